#pragma once
// How the trophy room shows the ten trophies: their scene and node names and
// their texts, in the order of the trophy table (game/level/trophies/TrophyCheck.h),
// which alone says how each one is won.
#include <array>
#include <string>

#include "game/level/trophies/TrophyCheck.h"

namespace Kiln {

struct CupTrophy {
  const char* mId;       // node of the won trophy in the room scene, and its scene name
  const char* mContour;  // node of the unwon trophy's outline
  const char* mCaptionMarker;
  const char* mDescriptionMarker;
};

constexpr int kNumCupTrophies = kNumTrophies;
extern const std::array<CupTrophy, kNumCupTrophies> kCupTrophies;

std::string CupSceneFile(int index);   // the trophy's own scene
std::string CupScriptFile(int index);  // the patch that shows it won in the room

}  // namespace Kiln
