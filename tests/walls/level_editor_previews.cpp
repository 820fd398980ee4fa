// Must not compile: the editor's previews emptied through a const view of the level.
#include "Probe.h"

void Probe(const Kiln::LevelState& level) {
  level.mAnimationEditor->Previews().clear();  // WALL
}
