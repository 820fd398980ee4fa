#pragma once
// The room fixture with the room standing in the whole level, for the tests
// that run the level's own steps around it: a load of the level file, an
// Inlay stage that lights the stove and brings the groups.
#include "game/level/LevelState.h"
#include "game/level/RoomFixture.h"

namespace gametest {

using RoomTest = RoomTestOn<Kiln::LevelState>;

}  // namespace gametest
