// Must not compile: a guest served through what the hunt asks of a const level.
#include "Probe.h"

void Probe(const Kiln::LevelState& level) {
  level.mHuntLevel->AddServed();  // WALL
}
