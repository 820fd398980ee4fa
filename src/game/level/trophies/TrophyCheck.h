#pragma once
// The ten trophies: their ids, in the order of the player's trophy flags, and
// the condition each one is won by. The level asks whether the level just played
// earns one the player does not hold yet; the trophy room uses the same table to
// award them, so the two can never disagree.
#include <array>
#include <string_view>

namespace Kiln {

struct PlayerProfile;

constexpr int kNumTrophies = 10;

// The level's trophy counters (LevelState::mTrophyCounters), by index.
constexpr int kTrophyCoinsPlaced = 0;  // bonus coins placed on the field
constexpr int kTrophyIncredible = 1;   // incredible placements in a row
constexpr int kTrophyBatteryUses = 2;  // battery firings
constexpr int kTrophyBombs = 3;        // bombs exploded
constexpr int kNumTrophyCounters = 4;

// What the conditions look at: the level just played and the player's totals.
struct TrophyFacts {
  std::array<int, kNumTrophyCounters> mCounters{};
  int mExtraCoins = 0;
  int mServedCount = 0;
  int mBoardStage = 0;
  bool mMenuBookAllOwned = false;          // an empty menu book does not count as all owned
  const PlayerProfile* mPlayer = nullptr;  // null: the player's totals count as not met
};

struct TrophyRule {
  std::string_view mId;  // the trophy room's id
  bool (*mMet)(const TrophyFacts& facts);
};

// The rules in flag order: rule i is won by flag i of PlayerProfile::mTrophies.
const std::array<TrophyRule, kNumTrophies>& TrophyRules();

// The first trophy, in flag order, whose flag is 0 and whose condition holds;
// -1 when there is none.
int FirstNewTrophy(const TrophyFacts& facts);

}  // namespace Kiln
