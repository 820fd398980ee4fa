// Must not compile: a hidden object found through a const view of the level.
#include "Probe.h"

void Probe(const Kiln::LevelState& level) {
  level.mPixelHunt->mGroups.front().mObjects.front()->mFound = true;  // WALL
}
