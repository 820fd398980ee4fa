// Must not compile: an effect spawned.
#include "Probe.h"

void Probe(const Kiln::LevelContext& context) {
  context.SpawnEffect("effects/fog.psi", 0, 0);  // WALL
}
