// Stand-in for the tutorial hints' share of the level tick, until the hints'
// own definition replaces this file.
#include "game/level/LevelState.h"

namespace Kiln {

void LevelState::UpdateHints() {}

}  // namespace Kiln
