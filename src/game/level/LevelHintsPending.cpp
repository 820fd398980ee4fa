// Stand-ins for the tutorial hints and the pointer tracking that the level tick
// calls, until their own definitions replace this file.
#include "game/level/LevelState.h"

namespace Kiln {

void LevelState::UpdateHints() {}
void LevelState::RefreshHover() {}

}  // namespace Kiln
