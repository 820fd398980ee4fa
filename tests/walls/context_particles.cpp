// Must not compile: the particle layer emptied.
#include "Probe.h"

void Probe(const Kiln::LevelContext& context) {
  context.Particles().KillAll();  // WALL
}
