#pragma once
#include <array>

#include "game/data/Equipment.h"
#include "game/level/LevelFile.h"
#include "graphics/ParticleManager.h"

namespace Kiln {

// What lives across the levels of the run: set once with the board, or
// carried from one level to the next.
struct LevelRun {
  // field geometry and the intro's timing
  int mRows = kFieldRows;
  int mCellSize = 49;
  int mIntroStartTick = 200;
  int mIntroEndTick = 320;
  int mBatteryX = 661, mBatteryY = 511;
  // the equipment catalogue's numbers the level reads on every tick
  std::array<int, kNumEnableLevels> mEnableLevels{};
  std::array<int, kNumComboThresholds> mComboThresholds{};
  // Failed attempts at the level being played; a won level starts again from 0.
  int mRetryCount = 0;
  bool mSkipReadySoundPlayed = false;  // once per run
  bool mCullRoomUnderStove = true;  // off only to compare frames drawn both ways
  int mEditorMode = 0;              // 1 while the animation editor runs
  // The one particle layer of the level and the screens over it.
  ParticleManager mEffects{20.0f};
};

}  // namespace Kiln
