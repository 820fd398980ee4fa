// Must not compile: the hint cell made a charge.
#include "Probe.h"

void Probe(const Kiln::Stove& stove) {
  stove.HintCell()->mCharge = true;  // WALL
}
