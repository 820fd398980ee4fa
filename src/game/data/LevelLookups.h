#pragma once
// Two facts the game needs from "levels\levels.xml" outside a level: which
// levels bring a mini-game, and which scene plays on the map before a level.
// Each reads the file afresh and changes nothing else.
#include <array>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"

namespace Kiln {

class XMLParser;

// Entry n - 1 for the file's n-th Level element: 0 without a Type, 1 for
// "Inlay", 2 for any other Type. Non-zero means a mini-game level.
using InlayLevelFlags = std::array<int, kNumLevels>;

// Fills the flags in the file's Level order (Num is not looked at); Level
// elements beyond the table are left out. A missing file leaves the flags as
// they are. Returns the problems met, each naming the file.
std::vector<std::string> LoadInlayLevelFlags(InlayLevelFlags& flags);
std::vector<std::string> LoadInlayLevelFlags(InlayLevelFlags& flags, XMLParser& parser);

// The Comics scene of the first Level numbered level that names one; empty when
// none does or the file is missing. The map passes the player's level, or the
// replayed level in replay mode.
std::string GetLevelComicsFile(int level);
std::string GetLevelComicsFile(int level, XMLParser& parser);
// The level whose map scene plays: the replayed one in replay mode.
inline int MapSceneLevel(int playerLevel, bool replayMode, int replayLevel) {
  return replayMode ? replayLevel : playerLevel;
}

}  // namespace Kiln
