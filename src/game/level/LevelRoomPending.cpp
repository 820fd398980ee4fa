// Stand-ins for the dining room's operations that the level tick and drawing
// call, until the room's own definitions replace this file.
#include "game/level/LevelState.h"

namespace Kiln {

void LevelState::ArriveScriptedGroups() {}
void LevelState::ArriveRandomGroup() {}
void LevelState::StartInlayStage() {}
void LevelState::UpdateTables() {}
void LevelState::ServeFinishedTrays() {}
void LevelState::RecycleTables() {}
void LevelState::UpdateTrays() {}
void LevelState::DrawTray(Graphics* /*g*/, DishTray& /*tray*/) {}

}  // namespace Kiln
