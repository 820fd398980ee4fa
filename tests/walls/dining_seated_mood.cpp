// Must not compile: a seated guest's mood set.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  const Kiln::Chair* c = room.Tables().front()->mChairs.front().get();
  c->mPerson->mMood = 0;  // WALL
}
