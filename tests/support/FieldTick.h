#pragma once
// The field's share of one level tick, on a level state driven without the
// rest of the level: cells move, finished cells go, the swap is judged, runs
// are searched, the idle check. False when a swap without a run was sent back
// (the tick ends there).
#include "game/level/LevelState.h"

namespace testsupport {

inline bool TickField(Kiln::LevelState& level) {
  if (level.mLevelType != Kiln::LEVEL_NORMAL) return true;
  level.UpdateCells();
  level.ProcessClearedCells();
  if (!level.JudgeSwapAndRuns()) return false;
  level.CheckIdle();
  return true;
}

}  // namespace testsupport
