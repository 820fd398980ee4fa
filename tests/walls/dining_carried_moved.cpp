// Must not compile: the carried tray moved.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.Carried()->mX = 0;  // WALL
}
