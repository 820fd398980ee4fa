/*
 * Computes the positions and opacities of a paper unrolling between two rollers, and of the veil
 * behind it. The rollers start together around the middle, and each Step moves them one tick
 * towards the edges, or back after StartClosing.
 */
#include "game/screens/PaperScroll.h"

namespace Kiln {

// With height 600 and rollers of 40 and 60, the top one starts at 300 - 50 = 250 and the bottom
// one at 290.
PaperScroll::PaperScroll(int height, int rollerTop, int rollerBottom)
    : mHeight(height),
      mRollerBottomHeight(rollerBottom),
      mTopClosedY(height / 2 - (rollerBottom + rollerTop) / 2),
      mBottomClosedY(mTopClosedY + rollerTop),
      mTopY(mTopClosedY),
      mBottomY(mBottomClosedY) {}

void PaperScroll::StartClosing() {
  mClosing = true;
  mTick = 0;
}

// Returns true only on the tick that reaches kTicks; later calls return false and change nothing
// until StartClosing rewinds the count.
bool PaperScroll::Step() {
  if (mTick >= kTicks) return false;
  ++mTick;
  const int travel = mHeight - mBottomClosedY - mRollerBottomHeight;
  if (mTick < kTicks) {
    const int t = mClosing ? kTicks - mTick : mTick;
    // Closing runs the opening backwards, except that the paper starts from full.
    mDimAlpha = mClosing ? kVeilAlpha - mTick * kVeilAlpha / kTicks : t * kVeilAlpha / kTicks;
    mPaperAlpha = mClosing ? 255 - mTick * 205 / kTicks : t * 205 / kTicks + kPaperStartAlpha;
    mTopY = mClosing ? mTick * mTopClosedY / kTicks : mTopClosedY - mTick * mTopClosedY / kTicks;
    mBottomY = mClosing ? mHeight - mTick * travel / kTicks - mRollerBottomHeight
                        : mBottomClosedY + mTick * travel / kTicks;
    return false;
  }
  // The last tick sets the end positions outright, and a closed paper drops to alpha 0, where the
  // formula would stop at 50.
  if (mClosing) {
    mDimAlpha = mPaperAlpha = 0;
    mTopY = mTopClosedY;
    mBottomY = mBottomClosedY;
  } else {
    mTopY = 0;
    mBottomY = mHeight - mRollerBottomHeight;
  }
  return true;
}

}  // namespace Kiln
