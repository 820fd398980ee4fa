// Must not compile: a trophy counter written.
#include "Probe.h"

void Probe(const Kiln::LevelContext& context) {
  context.Trophies()[Kiln::TROPHY_COUNT_BOMBS] = 15;  // WALL
}
