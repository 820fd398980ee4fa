// Must not compile: a const wrapper converted to a mutable pointer.
#include "Probe.h"

void Probe(const Kiln::PropagateConst<int*> pointer) {
  int* plain = pointer;  // WALL
}
