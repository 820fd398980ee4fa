// Feedback the player sees for three small events: hearts where a coffee is
// served, a wavy trail of sparks behind a battery charge, and a collected bonus
// coin flying to the coin counter.
#include <cmath>
#include <cstdlib>

#include "base/Random.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "graphics/Image.h"
#include "graphics/ParticleEmitter.h"

namespace Kiln {

namespace {

constexpr int kHeartBursts = 9;
constexpr const char* kTrailEffect = "effects/electro5.psi";
// A trail near the end of a short flight would only clutter the battery.
constexpr float kShortTrail = 150.0f;
constexpr int kLateTrailSteps = 20;
constexpr int kTrailSpacing = 10;
constexpr int kCoinFlightTicks = 70;
constexpr int kCoinFlightArc = 100;

}  // namespace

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

void LevelState::SpawnTrail(int x0, int y0, int x1, int y1, int steps) {
  const float d = static_cast<float>(
      std::sqrt(static_cast<double>(x0 - x1) * (x0 - x1) + static_cast<double>(y0 - y1) * (y0 - y1)));
  if (d < kShortTrail && steps < kLateTrailSteps) return;
  const int n = static_cast<int>(d / kTrailSpacing);
  if (n == 0) return;
  if (mCatalogues.EffectTemplate(kTrailEffect) == nullptr) return;
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  // A trail that falls far swings wider.
  const float amplitude = y1 - y0 > 200 ? 25.0f : 10.0f;
  for (int i = 0; i <= n; ++i) {
    const int gx = x0 < x1 ? x0 + i * dx / n : x0 - i * dx / n;
    const int gy = y0 < y1 ? y0 + i * dy / n : y0 - i * dy / n;
    const float a = static_cast<float>(6 * i * 3.1415927 / n);
    const float s = std::sin(a);
    const int px = static_cast<int>(s * amplitude + static_cast<float>(gx));
    SpawnEffect(kTrailEffect, static_cast<float>(px), static_cast<float>(gy));
  }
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
  ++mBonusCoins;
  if (PlayerProfile* player = Player()) ++player->mMoney;
}

}  // namespace Kiln
