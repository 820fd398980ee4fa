// The figures of the level just ended, as the result window reads them.
#include "game/level/LevelDoor.h"
#include "game/screens/results/LevelResult.h"

namespace Kiln {

LevelResult ReadLevelResult(const LevelView& level) {
  LevelResult r;
  r.mLevelType = level.mLevelType;
  r.mMoney = level.mMoney;
  r.mServiceMoney = level.mServiceMoney;
  r.mGoal = level.mGoal;
  r.mExpertGoal = level.mExpertGoal;
  r.mServedCount = level.mServedCount;
  r.mLostCount = level.mLostCount;
  r.mBonusCoins = level.mBonusCoins;
  r.mExtraCoins = level.mExtraCoins;
  r.mInlayStage = level.mBoardStage;
  r.mBatteryCharge = level.mBatteryCharge;
  r.mObjectsLeft = level.mObjectsLeft;
  return r;
}

}  // namespace Kiln
