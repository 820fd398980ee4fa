// Must not compile: a table's ordered tray cooked.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.Tables().front()->mOrder.front()->mCooked = true;  // WALL
}
