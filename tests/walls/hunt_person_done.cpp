// Must not compile: a hunt's guest done.
#include "Probe.h"

void Probe(const Kiln::PixelHunt& hunt) {
  hunt.mPersonList->mPersons.front()->mDone = true;  // WALL
}
