// Must not compile: a wrapped pointer indexed as an array.
#include "Probe.h"

void Probe(Kiln::PropagateConst<int*> pointer) {
  pointer[1] = 0;  // WALL
}
