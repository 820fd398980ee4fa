// Must not compile: the host pointer replaced.
#include "Probe.h"

void Probe(const Kiln::LevelContext& context) {
  context.mApp = nullptr;  // WALL
}
