/*
 * Turns named catalogue templates into emitters in the particle layer, singly or strung along a
 * wavy trail, and formats money with the host's currency text; a missing template yields no
 * effect, not an error.
 */
#include "game/level/LevelContext.h"

#include <cmath>
#include <cstdlib>

#include "game/data/LanguageTable.h"
#include "game/level/LevelHost.h"
#include "game/level/RunCatalogues.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleManager.h"

namespace Kiln {

namespace {

constexpr const char* kTrailEffect = "effects/electro5.psi";
// A trail near the end of a short flight would only clutter the battery.
constexpr float kShortTrail = 150.0f;
constexpr int kLateTrailSteps = 20;
constexpr int kTrailSpacing = 10;

}  // namespace

std::string LevelContext::Money(int amount, bool gain) const {
  return MoneyText(mApp->LevelText(kCurrencyText), amount, gain);
}

ParticleEmitter* LevelContext::SpawnEffect(std::string_view name, float x, float y) {
  const ParticleEmitter* model = mCatalogues->EffectTemplate(name);
  if (model == nullptr) return nullptr;
  ParticleEmitter* emitter = mParticles->SpawnEmitter(*model, x, y);
  if (emitter != nullptr) emitter->mAdditive = true;
  return emitter;
}

void LevelContext::SpawnTrail(int x0, int y0, int x1, int y1, int steps) {
  const float d = static_cast<float>(
      std::sqrt(static_cast<double>(x0 - x1) * (x0 - x1) + static_cast<double>(y0 - y1) * (y0 - y1)));
  // Both must hold to skip: distance 149 with 19 steps left draws nothing, with 20 it goes on.
  if (d < kShortTrail && steps < kLateTrailSteps) return;
  const int n = static_cast<int>(d / kTrailSpacing);
  // Under 10 pixels n is 0, which would divide by zero below.
  if (n == 0) return;
  // Asked once here, so a missing template does not cost a failed lookup per spark.
  if (mCatalogues->EffectTemplate(kTrailEffect) == nullptr) return;
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  // A trail that falls far swings wider.
  const float amplitude = y1 - y0 > 200 ? 25.0f : 10.0f;
  // Both ends are included: distance 250 gives n = 25 and 26 spawns.
  for (int i = 0; i <= n; ++i) {
    const int gx = x0 < x1 ? x0 + i * dx / n : x0 - i * dx / n;
    const int gy = y0 < y1 ? y0 + i * dy / n : y0 - i * dy / n;
    // 6 pi over the whole trail makes three full waves, so the sideways swing is near zero at both
    // ends.
    const float a = static_cast<float>(6 * i * 3.1415927 / n);
    const float s = std::sin(a);
    const int px = static_cast<int>(s * amplitude + static_cast<float>(gx));
    SpawnEffect(kTrailEffect, static_cast<float>(px), static_cast<float>(gy));
  }
}

}  // namespace Kiln
