// The level's clock: its steps, the first level's slower clock, and its face.
#include "game/level/purse/LevelClock.h"

#include <algorithm>

#include "game/data/ResourceBindings.h"
#include "game/level/LevelHost.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Kiln {

namespace {

int Width(const Image* image) { return image ? image->GetWidth() : 0; }
int Height(const Image* image) { return image ? image->GetHeight() : 0; }
int CelColumns(const Image* image) { return image ? std::max(image->mNumCols, 1) : 1; }

// Time turns into coins ten seconds at a time, one coin per 15 updates.
constexpr int kCoinSeconds = 10;
constexpr int kCoinPeriod = 15;

}  // namespace

LevelClock::LevelClock(LevelContext& context, const LevelData& data, const Purse& purse)
    : mContext(context), mData(data), mPurse(purse) {}

bool LevelClock::TurnTimeIntoCoin(Purse& purse) {
  if (mTimeLeft > kCoinSeconds && mContext.mApp->UpdateCount() % kCoinPeriod == 0) {
    mTimeLeft -= kCoinSeconds;
    purse.BookExtraCoin();
    return true;
  }
  if (mTimeLeft < kCoinSeconds) RunOut();
  return false;
}

void LevelClock::StepClock() {
  const int period = mPurse.MoneyEarned() >= mData.mExpertGoal ? 50 : 100;
  if (mContext.mApp->UpdateCount() % period != 0) return;
  const auto timeUp = [this](bool sound) {
    mTimeUpTick = mContext.mApp->UpdateCount();
    if (sound) mContext.mApp->PlaySample(SOUND_TIME_IS_UP);
  };
  if (mContext.mApp->ProfileLevel() == 1) {
    StepFirstLevelClock(timeUp);
    return;
  }
  if (mTimeLeft <= 0) return;
  --mTimeLeft;
  if (mTimeLeft == 1) timeUp(mData.mLevelType != LEVEL_PIXEL_HUNT);
}

// The first level's clock stops at 1 second until the expert goal is reached,
// then runs on at two seconds per step. It always lands on 1 and holds there for
// one step, so the time-up sound and the closed sign are never skipped.
template <typename TimeUp>
void LevelClock::StepFirstLevelClock(const TimeUp& timeUp) {
  const int before = mTimeLeft;
  if (mTimeLeft > 1) --mTimeLeft;
  if (mPurse.MoneyEarned() < mData.mExpertGoal) return;
  if (mTimeLeft > 1) {
    --mTimeLeft;
    if (mTimeLeft == 1) timeUp(true);
  } else if (mTimeLeft == 1) {
    if (before == 1 && mTimeUpTick >= 0) {
      mTimeLeft = 0;
    } else if (mTimeUpTick < 0) {
      timeUp(true);
    }
  }
}

int LevelClock::ClockCel(int cels) const {
  // A level without time shows the clock run down rather than dividing by zero.
  if (mTimeTotal <= 0) return std::max(cels - 1, 0);
  return std::max(cels - cels * mTimeLeft / mTimeTotal - 1, 0);
}

void LevelClock::DrawClock(Graphics* g) {
  if (IMAGE_CLOCK) g->DrawImageCel(IMAGE_CLOCK, 0, 0, ClockCel(CelColumns(IMAGE_CLOCK)));
  if (IMAGE_CLOSED == nullptr) return;
  if (mTimeLeft <= 0) {
    g->DrawImage(IMAGE_CLOSED, 0, 0);
  } else if (mTimeLeft == 1 && mTimeUpTick >= 0) {
    // The closed sign slides in from the top-left over the last second.
    const double t = std::min((mContext.mApp->UpdateCount() - mTimeUpTick) / 100.0 - 1.0, 0.0);
    g->DrawImageF(IMAGE_CLOSED, static_cast<float>(Width(IMAGE_CLOSED) * t),
                  static_cast<float>(Height(IMAGE_CLOSED) * t));
  }
}

}  // namespace Kiln
