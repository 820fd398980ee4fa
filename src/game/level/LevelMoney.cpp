// The level's money: booked by the purse, with its two goal announcements.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/data/LanguageTable.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "graphics/ParticleEmitter.h"

namespace Kiln {

namespace {

constexpr int kAnnounceLife = 50;
constexpr int kAnnounceDelay = 120;  // the burst plays first

}  // namespace

void LevelState::AddMoney(int amount) {
  switch (BookMoney(amount)) {
    case GoalCrossed::kExpertGoal: AnnounceGoal(IMAGE_EXPERT_GOAL, SOUND_EXPERT_GOAL); break;
    case GoalCrossed::kGoal: AnnounceGoal(IMAGE_GOAL, SOUND_MAIN_GOAL); break;
    case GoalCrossed::kNone: break;
  }
}

void LevelState::AnnounceGoal(Image* image, int sound) {
  const int cx = mFieldX + mColumns * mCellSize / 2;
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

}  // namespace Kiln
