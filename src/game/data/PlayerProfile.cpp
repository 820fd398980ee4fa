/*
 * Moves a player's economy between the live profile and its per-level records. Storing a result
 * copies the profile into that level's record, restoring copies a record back, and later purchases
 * are written into the record of the last finished level. A record's score doubles as its won
 * mark, so the next level to play is found by searching the records.
 */
#include "game/data/PlayerProfile.h"

#include <algorithm>

namespace Kiln {

// The sum must arrive already widened to 64 bits, as in Earn; once clamped it fits an int. A purse
// of 999999990 that earns 50 ends at 1000000000.
int BoundedMoney(int64_t sum) { return static_cast<int>(std::clamp<int64_t>(sum, -kMaxMoney, kMaxMoney)); }

TablePairs StartTablePairs() {
  TablePairs pairs{};
  for (int i = 0; i < kNumRestaurants; ++i) pairs[static_cast<size_t>(i)] = {i, 0};
  return pairs;
}

// --- profile ----------------------------------------------------------------------

PlayerProfile::PlayerProfile() : mOwnedDishes{kStarterDish} { ResetLevelRecords(); }

// ResetLevelRecords has to run last: it copies the dish list and table pairs into each record, so
// both must already be back at their start values.
void PlayerProfile::ResetProgress() {
  ResetEconomy();
  mLevel = 1;
  mRestaurant = 0;
  mNewGameFlag = true;
  mOwnedDishCount = 0;
  mOwnedDishes = {kStarterDish};
  ResetLevelRecords();
}

bool PlayerProfile::Spend(int price) {
  if (!CanAfford(price)) return false;
  mMoney -= price;
  return true;
}

void PlayerProfile::ResetEconomy() {
  EmptyMoney();
  mReserved = 0;
  mCarriedCharge = 0;
  mUpgradeLevels.fill(0);
  mReservedFlags = {1, 0, 0, 0, 0, 0, 0, 0};
  mTablePairs = StartTablePairs();
  mDecor1 = mDecor2 = 0;
  mExpertLevels.fill(0);
  mLastLevelScore = 0;
}

void PlayerProfile::ResetLevelRecords() {
  for (PlayerLevelRecord& record : mLevels) {
    record = PlayerLevelRecord{};
    record.mOwnedDishes = mOwnedDishes;
    record.mTablePairs = mTablePairs;
  }
}

namespace {

// What the shops change: the part of a snapshot that a purchase must reach.
void CopyPossessions(const PlayerProfile& profile, PlayerLevelRecord* record) {
  record->mMoney = profile.mMoney;
  record->mOwnedDishCount = profile.mOwnedDishCount;
  record->mOwnedDishes = profile.mOwnedDishes;
  record->mDecor1 = profile.mDecor1;
  record->mDecor2 = profile.mDecor2;
  for (size_t slot = 0; slot < record->mUpgradeLevels.size(); ++slot) {
    record->mUpgradeLevels[slot] = profile.mUpgradeLevels[slot];
  }
  // Slot 5 has a field of its own in the record, beside the array for 0 to 4; slots 6 and 7 are
  // not recorded.
  record->mUpgradeLevel5 = profile.mUpgradeLevels[5];
  record->mTablePairs = profile.mTablePairs;
}

}  // namespace

// --- roster -----------------------------------------------------------------------

PlayerProfile* PlayerRoster::Current() {
  if (mCurrentPlayer < 0 || mCurrentPlayer >= static_cast<int>(mPlayers.size())) return nullptr;
  return mPlayers[static_cast<size_t>(mCurrentPlayer)].get();
}

const PlayerProfile* PlayerRoster::Current() const { return const_cast<PlayerRoster*>(this)->Current(); }

// Each profile has its own allocation, so the returned reference stays valid when the list grows.
PlayerProfile& PlayerRoster::Add(const std::string& name) {
  mPlayers.push_back(std::make_unique<PlayerProfile>());
  mPlayers.back()->mName = name;
  return *mPlayers.back();
}

bool PlayerRoster::StoreLevelResult(int level, int score, const LevelOutcome& outcome) {
  PlayerProfile* profile = Current();
  if (profile == nullptr || level > kNumLevels) return false;
  PlayerLevelRecord& record = profile->mLevels[static_cast<size_t>(level > 0 ? level - 1 : 0)];
  CopyPossessions(*profile, &record);
  // A score of 0 leaves the level counting as unfinished.
  record.mScore = BoundedMoney(score);
  record.mRestaurant = profile->mRestaurant;
  record.mCarriedCharge = profile->mCarriedCharge;
  record.mGoal = BoundedMoney(outcome.mGoal);
  record.mExpertGoal = BoundedMoney(outcome.mExpertGoal);
  record.mEndMoney = BoundedMoney(outcome.mEndMoney);
  return true;
}

bool PlayerRoster::RestoreProgressAtLevel(int level) {
  PlayerProfile* profile = Current();
  if (profile == nullptr || level < 0 || level > kNumLevels) return false;
  // The level number, the new-game flag, slots 6 and 7, expert marks, the last
  // score, hints, trophies and the records themselves stay as they are.
  PlayerLevelRecord start;
  // A default record has no dishes and every table pair at (0, 0), so the start values are filled
  // in here.
  start.mOwnedDishes = {kStarterDish};
  start.mTablePairs = StartTablePairs();
  const PlayerLevelRecord& from = level == 0 ? start : profile->mLevels[static_cast<size_t>(level - 1)];
  profile->mRestaurant = from.mRestaurant;
  profile->mMoney = from.mMoney;
  profile->mCarriedCharge = from.mCarriedCharge;
  profile->mTablePairs = from.mTablePairs;
  profile->mDecor1 = from.mDecor1;
  profile->mDecor2 = from.mDecor2;
  for (size_t slot = 0; slot < from.mUpgradeLevels.size(); ++slot) {
    profile->mUpgradeLevels[slot] = from.mUpgradeLevels[slot];
  }
  profile->mUpgradeLevels[5] = from.mUpgradeLevel5;
  profile->mReservedFlags[0] = 1;
  profile->mOwnedDishCount = from.mOwnedDishCount;
  profile->mOwnedDishes = from.mOwnedDishes;
  return true;
}

bool PlayerRoster::KeepPurchases() {
  PlayerProfile* profile = Current();
  // With levels 1 to 4 won, the first unfinished is 5, last is 4 and index 3 is rewritten. Without
  // a current profile the search gives 1, so last is 0.
  const int last = GetFirstUnfinishedLevel() - 1;
  if (profile == nullptr || last < 1) return false;
  CopyPossessions(*profile, &profile->mLevels[static_cast<size_t>(last - 1)]);
  return true;
}

// Stops at the first gap: scores on levels 1, 2 and 4 give 3.
int PlayerRoster::GetFirstUnfinishedLevel() const {
  const PlayerProfile* profile = Current();
  if (profile == nullptr) return 1;
  for (int level = 1; level <= kNumLevels; ++level) {
    if (profile->mLevels[static_cast<size_t>(level - 1)].mScore == 0) return level;
  }
  return kNumLevels + 1;
}

void PlayerRoster::PrepareCurrentForPlay() {
  PlayerProfile* profile = Current();
  if (profile == nullptr) return;
  profile->mLevel = GetFirstUnfinishedLevel();
  // Replaces the live economy, so a purchase missing from that record is lost here. A new player
  // restores level 0; one with all seventy won has level 71 and restores 70.
  RestoreProgressAtLevel(profile->mLevel - 1);
}

}  // namespace Kiln
