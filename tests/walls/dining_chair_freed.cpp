// Must not compile: a chair freed.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.Tables().front()->mChairs.front()->mFree = false;  // WALL
}
