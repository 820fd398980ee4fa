// Must not compile: the whole stove reached through a cell.
#include "Probe.h"

void Probe(const Kiln::Stove& s) {
  s.CellAt(0, 0)->mStove->CellAt(1, 1)->mProduct = 7;  // WALL
}
