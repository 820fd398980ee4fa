// Must not compile: an ordered tray cooked.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.Trays().front()->mCooked = true;  // WALL
}
