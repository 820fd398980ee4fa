// Must not compile: a chair's guest pointer cleared.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.Tables().front()->mChairs.front()->mPerson = nullptr;  // WALL
}
