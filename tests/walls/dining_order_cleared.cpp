// Must not compile: a table's order cleared.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.Tables().front()->mOrder.clear();  // WALL
}
