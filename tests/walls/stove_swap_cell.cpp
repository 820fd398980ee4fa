// Must not compile: a swapped cell moved.
#include "Probe.h"

void Probe(const Kiln::Stove& stove) {
  stove.SwapClicked()->mX = 0;  // WALL
}
