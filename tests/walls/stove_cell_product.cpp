// Must not compile: a cell's product set.
#include "Probe.h"

void Probe(const Kiln::Stove& stove) {
  stove.CellAt(0, 0)->mProduct = 7;  // WALL
}
