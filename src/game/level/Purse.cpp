// The purse: money booked with its goals, and money written as the game writes it.
#include "game/level/Purse.h"

#include <algorithm>
#include <utility>

#include "game/data/ResourceBindings.h"
#include "game/level/LevelHost.h"

namespace Kiln {

Purse::Purse(LevelContext& context, const LevelData& data, Announce announce)
    : mContext(context), mData(data), mAnnounce(std::move(announce)) {}

void Purse::AddMoney(int amount) {
  const int old = mMoney;
  mMoney = std::max(old + amount, 0);
  mMoneyEarned += amount;
  if (mData.mLevelType != LEVEL_NORMAL) return;
  // A change that passes both goals announces only the expert one.
  if (old < mData.mExpertGoal && mData.mExpertGoal <= mMoney) {
    mAnnounce(IMAGE_EXPERT_GOAL, SOUND_EXPERT_GOAL);
  } else if (old < mData.mGoal && mData.mGoal <= mMoney) {
    mAnnounce(IMAGE_GOAL, SOUND_MAIN_GOAL);
  }
}

std::string Purse::GoalText(bool expert) const {
  return mContext.mApp->LevelText(expert ? 75 : 74) + " " + mContext.Money(expert ? mData.mExpertGoal : mData.mGoal);
}

}  // namespace Kiln
