// Money and the feedback the player sees for it: money booked by the purse
// with its two goal announcements, hearts where a coffee is served, and a
// collected bonus coin flying to the coin counter.
#include <cmath>
#include <cstdlib>

#include "base/Random.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "graphics/Image.h"
#include "graphics/ParticleEmitter.h"

namespace Kiln {

namespace {

constexpr int kHeartBursts = 9;
constexpr int kCoinFlightTicks = 70;
constexpr int kCoinFlightArc = 100;
constexpr int kAnnounceLife = 50;
constexpr int kAnnounceDelay = 120;  // the burst plays first

}  // namespace

void LevelState::AddMoney(int amount) { AnnounceGoalCrossed(BookMoney(amount)); }

void LevelState::AnnounceGoalCrossed(GoalCrossed crossed) {
  switch (crossed) {
    case GoalCrossed::kExpertGoal: AnnounceGoal(IMAGE_EXPERT_GOAL, SOUND_EXPERT_GOAL); break;
    case GoalCrossed::kGoal: AnnounceGoal(IMAGE_GOAL, SOUND_MAIN_GOAL); break;
    case GoalCrossed::kNone: break;
  }
}

void LevelState::AnnounceGoal(Image* image, int sound) {
  const int cx = FieldX() + Columns() * mCellSize / 2;
  const int cy = mFieldY + mRows * mCellSize / 2;
  // The burst is read afresh each time with the banner's picture; the copy in
  // the particle layer keeps its own parameters.
  const ParticleEmitter burst("effects/goal.psi", image, 0.0f, false);
  ParticleEmitter* spawned = mEffects.SpawnEmitter(burst, static_cast<float>(cx), static_cast<float>(cy));
  if (spawned != nullptr) spawned->mAdditive = true;
  const int w = image ? image->GetWidth() : 0;
  const int h = image ? image->GetHeight() : 0;
  FloatingItem* banner = AddFloatingItem(image, static_cast<float>(cx - w / 2), static_cast<float>(cy - h / 2), 0, 0,
                                         spawned ? kAnnounceLife : kAnnounceLife + kAnnounceDelay);
  banner->mDelay = spawned ? kAnnounceDelay : 0;
  mApp->PlaySample(sound);
}

void LevelState::SprayHearts(int x, int y) {
  const ParticleEmitter hearts("effects/harts.psi", IM_BONUS_HART, 20.0f, true);
  for (int i = 0; i < kHeartBursts; ++i) {
    // The first number drawn moves y, the second x: odd offsets from -45 to 45.
    const int r1 = static_cast<int>(Rand() % 46);
    const int r2 = static_cast<int>(Rand() % 46);
    ParticleEmitter* spawned =
        mEffects.SpawnEmitter(hearts, static_cast<float>(x - 2 * r2 + 45), static_cast<float>(y - 2 * r1 + 45));
    if (spawned != nullptr) spawned->mAdditive = false;
  }
}

void LevelState::SendChargeToBattery(FieldCell& cell) {
  const ChargeFlight flight = ChargeFlightToBattery();
  RetireCell(cell, flight.mTicks, flight.mToX, flight.mToY);
  CountCharge(static_cast<int>(cell.mX), static_cast<int>(cell.mY), flight);
}

void LevelState::CollectBonusCoin(FieldCell& cell) {
  const int w = IMAGE_COIN1 ? IMAGE_COIN1->GetWidth() : 0;
  const int h = IMAGE_COIN1 ? IMAGE_COIN1->GetHeight() : 0;
  FloatingItem* coin = AddFloatingItem(IMAGE_COIN1, 0, 0, 650.0f, 10.0f, 30);
  coin->SetMotion(static_cast<int>(cell.mX - static_cast<float>(w / 2)),
                  static_cast<int>(cell.mY - static_cast<float>(h / 2)), mCoinX, mCoinY, kCoinFlightArc,
                  kCoinFlightTicks);
  coin->mAlpha = 255;
  coin->mInFront = true;
  coin->mDelay = 0;
  // The coin is booked at once, not when it arrives.
  BookBonusCoin();
}

}  // namespace Kiln
