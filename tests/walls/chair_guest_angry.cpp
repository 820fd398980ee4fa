// Must not compile: a const chair's guest made angry.
#include "Probe.h"

void Probe(const Kiln::Chair& chair) {
  chair.mPerson->mAngry = true;  // WALL
}
