// The purse: money booked with its goals, and money written as the game writes it.
#include "game/level/purse/Purse.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "game/data/PlayerProfile.h"
#include "game/level/LevelHost.h"

namespace Kiln {

// Keeps the attempt's money and coins and reports when a booking crosses a goal. Placements become
// amounts that go through BookMoney, and an extra coin goes through BookBonusCoin, so it raises
// both counts and the player's money.
Purse::Purse(LevelContext& context, const LevelData& data) : mContext(context), mData(data) {}

GoalCrossed Purse::BookMoney(int amount) {
  const int old = mMoney;
  // The sum is made in 64 bits so that it cannot overflow before it is bounded. Holding 30, a
  // booking of -50 leaves 0 held, while the earned total drops by the full 50.
  mMoney = std::max(BoundedMoney(int64_t{old} + amount), 0);
  mMoneyEarned = BoundedMoney(int64_t{mMoneyEarned} + amount);
  if (mData.mLevelType != LEVEL_NORMAL) return GoalCrossed::kNone;
  // A change that passes both goals announces only the expert one.
  if (old < mData.mExpertGoal && mData.mExpertGoal <= mMoney) return GoalCrossed::kExpertGoal;
  // From 490 to 500 crosses a goal of 500; a further booking from 500 does not.
  if (old < mData.mGoal && mData.mGoal <= mMoney) return GoalCrossed::kGoal;
  return GoalCrossed::kNone;
}

int Purse::PlacementValue(Placement placement, int traysOnStove) {
  switch (placement) {
    case Placement::kCombo: return traysOnStove;
    case Placement::kGood: return 10;
    case Placement::kExcellent: return 20;
    case Placement::kIncredible: return 30;
  }
  return 0;
}

GoalCrossed Purse::BookPlacement(Placement placement, int traysOnStove) {
  return BookMoney(PlacementValue(placement, traysOnStove));
}

void Purse::AddServiceMoney(int tips) { mServiceMoney = BoundedMoney(int64_t{mServiceMoney} + tips); }

void Purse::BookBonusCoin() {
  ++mBonusCoins;
  if (PlayerProfile* player = mContext.mApp->Player()) player->Earn(1);
}

void Purse::BookExtraCoin() {
  ++mExtraCoins;
  BookBonusCoin();
}

void Purse::BookWinCoins() {
  if (mMoney >= mData.mExpertGoal) {
    mBonusCoins += 20;
    // With an expert goal of 800, holding 1050 gives 250 / 100 = 2 extras.
    mExtraCoins = (mMoney - mData.mExpertGoal) / 100;
  } else {
    mBonusCoins += 10;
  }
}

std::string Purse::GoalText(bool expert) const {
  return mContext.mApp->LevelText(expert ? 75 : 74) + " " + mContext.Money(expert ? mData.mExpertGoal : mData.mGoal);
}

}  // namespace Kiln
