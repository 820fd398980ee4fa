// Must not compile: a cell's stove taken as a mutable pointer.
#include "Probe.h"

void Probe(const Kiln::Stove& stove) {
  Kiln::Stove* own = stove.CellAt(0, 0)->mStove;  // WALL
}
