/*
 * Finds the trophy a played level earns: a table pairs each id with a condition on the facts, and
 * the search walks it in flag order past the trophies already held. It only reads the facts, so
 * the same facts give the same trophy until its flag is set.
 */
#include "game/level/trophies/TrophyCheck.h"

#include <algorithm>

#include "game/data/Equipment.h"
#include "game/data/PlayerProfile.h"

namespace Kiln {

namespace {

bool AtTop(const PlayerProfile& player, EquipmentSlot item) {
  return player.mUpgradeLevels[static_cast<size_t>(item)] == kEquipment[item].mTop;
}

bool AllCoffeeUpgrades(const TrophyFacts& f) {
  // Both coffee-machine items at the highest level the shop sells.
  return f.mPlayer != nullptr && AtTop(*f.mPlayer, EQUIP_COFFEE_CAPACITY) && AtTop(*f.mPlayer, EQUIP_COFFEE_STRENGTH);
}

bool AllLevelsExpert(const TrophyFacts& f) {
  if (f.mPlayer == nullptr) return false;
  return std::all_of(f.mPlayer->mExpertLevels.begin(), f.mPlayer->mExpertLevels.end(), [](int e) { return e != 0; });
}

// The position is the flag index. The lambdas capture nothing, which lets them convert to plain
// function pointers.
const std::array<TrophyRule, kNumTrophies> kRules = {{
    {"Cup_5_coin", [](const TrophyFacts& f) { return f.mCounters[kTrophyCoinsPlaced] >= 5; }},
    {"Cup_30_coin_bonus", [](const TrophyFacts& f) { return f.mExtraCoins >= 30; }},
    {"Cup_service_30", [](const TrophyFacts& f) { return f.mServedCount >= 30; }},
    {"Cup_3_incredibely", [](const TrophyFacts& f) { return f.mCounters[kTrophyIncredible] >= 3; }},
    {"Cup_buy_all_recepte", [](const TrophyFacts& f) { return f.mMenuBookAllOwned; }},
    {"Cup_all_coffe", AllCoffeeUpgrades},
    {"Cup_3_akkum_in_game", [](const TrophyFacts& f) { return f.mCounters[kTrophyBatteryUses] >= 3; }},
    {"Cup_all_levels_expert", AllLevelsExpert},
    {"Cup_bomb", [](const TrophyFacts& f) { return f.mCounters[kTrophyBombs] >= 15; }},
    {"Cup_3_inlay", [](const TrophyFacts& f) { return f.mBoardStage > 3; }},
}};

}  // namespace

const std::array<TrophyRule, kNumTrophies>& TrophyRules() { return kRules; }

int FirstNewTrophy(const TrophyFacts& facts) {
  for (int i = 0; i < kNumTrophies; ++i) {
    // Without a player nothing counts as held, yet rules on the level's own counts can still be
    // met.
    const bool held = facts.mPlayer != nullptr && facts.mPlayer->mTrophies[static_cast<size_t>(i)] != 0;
    // One call reports one trophy: if 0 and 2 are both newly met, 2 waits until flag 0 is set.
    if (!held && kRules[static_cast<size_t>(i)].mMet(facts)) return i;
  }
  return -1;
}

}  // namespace Kiln
