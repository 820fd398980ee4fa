// Must not compile: a private field of the stove written from outside.
#include "Probe.h"

void Probe(Kiln::Stove& stove) {
  stove.mHoveredCell = nullptr;  // WALL
}
