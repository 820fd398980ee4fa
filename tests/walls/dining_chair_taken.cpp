// Must not compile: a chair taken as a mutable pointer.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  Kiln::Chair* chair = room.Tables().front()->mChairs.front().get();  // WALL
}
