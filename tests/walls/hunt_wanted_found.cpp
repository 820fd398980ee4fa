// Must not compile: a guest's wanted object found.
#include "Probe.h"

void Probe(const Kiln::PixelHunt& hunt) {
  hunt.mPersonList->mPersons.front()->mWanted.front()->mFound = true;  // WALL
}
