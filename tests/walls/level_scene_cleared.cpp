// Must not compile: the level's scene cleared through a const view of the level.
#include "Probe.h"

void Probe(const Kiln::LevelState& level) {
  level.mComics->Clear();  // WALL
}
