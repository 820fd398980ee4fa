/*
 * Counts frames and turns them into a rate once at least 1000 ms have passed, or at once after a
 * restart.
 */
#include "app/FrameRateMeter.h"

#include <cmath>

namespace Kiln {

void FrameRateMeter::Restart(uint32_t now) {
  mFrames = 0;
  mRate = 0;
  mRestarted = true;
  mMeasureStart = now;
}

bool FrameRateMeter::Frame(uint32_t now) {
  ++mFrames;
  const uint32_t elapsed = now - mMeasureStart;
  if (elapsed < 1000 && !mRestarted) return false;
  // 61 frames in 1016 ms give 60.04, rounded to 60.
  mRate = mRestarted ? 0 : static_cast<int>(std::lround(mFrames * 1000.0 / elapsed));
  mRestarted = false;
  mMeasureStart = now;
  mFrames = 0;
  return true;
}

}  // namespace Kiln
