// Must not compile: the hovered cell turned into a bomb.
#include "Probe.h"

void Probe(const Kiln::Stove& stove) {
  stove.HoveredCell()->mBomb = 1;  // WALL
}
