// Must not compile: the floating layer cleared.
#include "Probe.h"

void Probe(const Kiln::LevelContext& context) {
  context.mFloating->ClearFloatingItems();  // WALL
}
