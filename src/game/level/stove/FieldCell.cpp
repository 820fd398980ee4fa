#include "game/level/stove/FieldCell.h"

#include "base/Random.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelHost.h"
#include "game/level/RunCatalogues.h"
#include "game/level/stove/Stove.h"
#include "graphics/ParticleEmitter.h"

namespace Kiln {

namespace {

constexpr int kTrailPeriod = 10;  // updates between the sparks of a flying charge

// A cell's own effect, read as from its file (these effects are no templates of
// the level's particle layer) with its picture, fired at (x, y) near the cell's
// origin and drawn additively. A file that cannot be read shows nothing.
std::unique_ptr<ParticleEmitter> MakeCellEffect(LevelContext& context, const char* file, Image* image, float x,
                                                float y) {
  auto effect = context.Catalogues().MakeCellEffect(file, image);
  effect->FireAt(x, y);
  effect->mAdditive = true;
  return effect;
}

}  // namespace

void FieldCell::Update() {
  if (mDying) {
    // A finished cell waits, frozen, for the field to remove it.
    if (mDyingTicks <= 0) {
      mAtRest = true;
      return;
    }
    --mDyingTicks;
  }

  if (mMoveDelay > 0) {
    --mMoveDelay;
  } else if (mMoveSteps > 0) {
    --mMoveSteps;
    if (mMoveSteps == 0) {
      // Land exactly on the target, whatever the steps added up to.
      mX = mTargetX;
      mY = mTargetY;
      return;
    }
    mMoveX += (mTargetX - mMoveX) / static_cast<float>(mMoveSteps);
    mMoveY += (mTargetY - mMoveY) / static_cast<float>(mMoveSteps);
    mX = mMoveX;
    mY = mMoveY;
    // A charge on its way to the battery keeps laying sparks ahead of it.
    if (mCharge && mStove->mContext.mApp->UpdateCount() % kTrailPeriod == 0) {
      mStove->mContext.SpawnTrail(static_cast<int>(mX), static_cast<int>(mY), static_cast<int>(mTargetX),
                                  static_cast<int>(mTargetY), mMoveSteps);
    }
  }

  StepFall();
  if (mEffect) {
    mEffect->Update(0.01f);
    mEffect->mDrawOffsetX = mX;
    mEffect->mDrawOffsetY = mY;
  }
}

void FieldCell::StepFall() {
  const float restY = static_cast<float>(mRestY);
  if (!IsMoving() && mY < restY) {
    mFallSpeed += mGravity;
    mY += mFallSpeed;
  } else {
    mFallSpeed = 0;
  }
  if (!IsMoving() && mY > restY) {
    mY = restY;
    mFallSpeed = 0;
  }

  if (!IsMoving() && mY == restY) {
    // Arriving asks for one run search; staying at rest does not.
    if (!mAtRest) {
      mAtRest = true;
      mFallSpeed = 0;
      mStove->mCheckRuns = true;
    }
  } else {
    mAtRest = false;
  }
}

int FieldCell::FallToRest(int maxTicks) {
  for (int tick = 1; tick <= maxTicks; ++tick) {
    StepFall();
    if (mAtRest) return tick;
  }
  return maxTicks;
}

bool FieldCell::HitTest(int x, int y) {
  if (mDying || IsMoving()) {
    mHovered = false;
    return false;
  }
  const int left = static_cast<int>(mX - 25);
  const int top = static_cast<int>(mY - 25);
  mHovered = x >= left && x < left + 50 && y >= top && y < top + 50;
  return mHovered;
}

void FieldCell::PlaceAt(float x, float y) {
  mX = x;
  mY = y;
  mRestY = static_cast<int>(y);
  if (IsMoving()) {
    mTargetX = x;
    mTargetY = y;
  }
}

void FieldCell::MoveTo(int steps, float fromX, float fromY, float toX, float toY) {
  mMoveSteps = steps;
  mMoveX = fromX;
  mMoveY = fromY;
  mMoveDelay = 0;
  mTargetX = toX;
  mTargetY = toY;
}

void FieldCell::TryElectrify() {
  if (static_cast<int>(Rand() % 1000) >= mStove->mData.mLightWeight) return;
  mElectrified = true;
  mEffect = MakeCellEffect(mStove->mContext, kElectrifiedEffect, IMAGE_AKKUM_LIGHT, 0.0f, 0.0f);
}

void FieldCell::BecomeSpecial() {
  mBomb = 0;
  mCharge = false;
  mRepair = false;
  mHovered = false;
  mProduct = -1;
  mBonusCoin = false;
  // A coin or bomb is no product: it must not strike lightning when it goes.
  mElectrified = false;
}

void FieldCell::TurnIntoBonusCoin() {
  BecomeSpecial();
  mBonusCoin = true;
  mCoinPhase = 20;
  mCoinTicks = 0;
  mEffect = MakeCellEffect(mStove->mContext, "effects/drink.psi", IM_BONUS_PARTICLE3, 5.0f, 0.0f);
}

void FieldCell::TurnIntoBomb() {
  BecomeSpecial();
  mBomb = 2;
  mEffect = MakeCellEffect(mStove->mContext, "effects/bomb_fire.psi", IM_BONUS_PARTICLE1, 16.0f, -3.0f);
}

}  // namespace Kiln
