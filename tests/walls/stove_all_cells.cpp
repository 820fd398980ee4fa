// Must not compile: a listed cell set dying.
#include "Probe.h"

void Probe(const Kiln::Stove& stove) {
  stove.AllCells().front()->mDying = true;  // WALL
}
