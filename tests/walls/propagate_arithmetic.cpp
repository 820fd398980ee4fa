// Must not compile: a wrapped pointer moved by arithmetic.
#include "Probe.h"

void Probe(Kiln::PropagateConst<int*> pointer) {
  *(pointer + 1) = 0;  // WALL
}
