// Must not compile: a cell's effect changed.
#include "Probe.h"

void Probe(const Kiln::Stove& stove) {
  stove.CellAt(0, 0)->mEffect->mAdditive = false;  // WALL
}
