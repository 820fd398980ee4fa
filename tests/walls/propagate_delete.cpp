// Must not compile: a wrapped pointer deleted.
#include "Probe.h"

void Probe(Kiln::PropagateConst<int*> pointer) {
  delete pointer;  // WALL
}
