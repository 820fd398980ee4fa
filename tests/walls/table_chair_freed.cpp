// Must not compile: a const table's chair freed.
#include "Probe.h"

void Probe(const Kiln::GroupChair& table) {
  table.mChairs.front()->mFree = true;  // WALL
}
