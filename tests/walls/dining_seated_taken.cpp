// Must not compile: a seated guest taken as a mutable pointer.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  const Kiln::Chair* c = room.Tables().front()->mChairs.front().get();
  Kiln::Person* person = c->mPerson;  // WALL
}
