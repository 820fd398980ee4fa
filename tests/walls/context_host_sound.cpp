// Must not compile: a sound played through the host.
#include "Probe.h"

void Probe(const Kiln::LevelContext& context) {
  context.mApp->PlaySample(0);  // WALL
}
