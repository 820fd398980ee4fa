#pragma once
// The ten trophies: their scene and node names, their texts and the condition
// each one is won by. The trophy room and the level's own trophy check both ask
// this one table, so the two can never disagree.
#include <array>
#include <optional>
#include <string>

namespace Kiln {

struct CupTrophy {
  const char* mId;            // node of the won trophy in the room scene, and its scene name
  const char* mContour;       // node of the unwon trophy's outline
  const char* mCaptionMarker;
  const char* mDescriptionMarker;
};

constexpr int kNumCupTrophies = 10;
extern const std::array<CupTrophy, kNumCupTrophies> kCupTrophies;

// What the conditions look at, taken from the running level and the profile.
struct TrophyFacts {
  std::array<int, 4> mCounters{};   // the level's trophy counters
  int mExtraCoins = 0;
  int mServedCount = 0;
  int mInlayStage = 0;
  int mMenuBookSize = 0;
  int mMenuBookOwned = 0;
  int mCoffeeSweetness = 0;   // upgrade levels 0 and 1
  int mCoffeeSpeed = 0;
  int mExpertLevels = 0;      // levels won at expert grade
};

bool TrophyConditionHolds(int index, const TrophyFacts& facts);
// The first trophy not yet won (won[i] != 1) whose condition holds.
template <typename Flags>
std::optional<int> FirstNewTrophy(const Flags& won, const TrophyFacts& facts) {
  for (int i = 0; i < kNumCupTrophies; ++i) {
    if (won[static_cast<size_t>(i)] != 1 && TrophyConditionHolds(i, facts)) return i;
  }
  return std::nullopt;
}

std::string CupSceneFile(int index);    // the trophy's own scene
std::string CupScriptFile(int index);   // the patch that shows it won in the room

}  // namespace Kiln
