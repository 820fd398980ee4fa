/*
 * Turns input events and desktop readings into verdicts, leaving the caller to act on them. One
 * class counts pointer moves until the screen saver should close; the other weighs idle time
 * against the desktop's timeout. Both carry state from call to call.
 */
#include "app/ScreenSaverWatch.h"

#include <algorithm>

namespace Kiln {

using platform::EventKind;

void ScreenSaverInput::Start(platform::Point pointer) {
  mStarted = true;
  mLastPointer = pointer;
}

ScreenSaverInput::Verdict ScreenSaverInput::Offer(const platform::InputEvent& e) {
  switch (e.kind) {
    case EventKind::MouseMove:
      if (e.x == mLastPointer.x && e.y == mLastPointer.y) return Verdict::Pass;
      mLastPointer = {e.x, e.y};
      // The count rises before the test: with a limit of 4, three real moves are swallowed and the
      // fourth closes.
      return ++mMoves < kMovesBeforeClose ? Verdict::Swallow : Verdict::Close;
    case EventKind::ButtonDown:
    case EventKind::KeyDown:
    case EventKind::Close: return Verdict::Close;
    case EventKind::ActivateApp: return e.active ? Verdict::Pass : Verdict::Close;
    default: return Verdict::Pass;
  }
}

void ScreenSaverInput::Rearm(std::optional<platform::Point> pointer) {
  if (pointer) mLastPointer = *pointer;
  mMoves = 0;
}

bool IdlePause::Check(uint32_t now, const platform::DesktopFacts& facts, uint32_t* lastUserInput) {
  if (!mLastRefresh || static_cast<int32_t>(now - *mLastRefresh) > static_cast<int32_t>(kRefreshMs)) {
    mLastRefresh = now;
    mSaverEnabled = facts.saver.enabled;
    // Two seconds before the system's own timeout, and never under one second.
    mDelayMs = static_cast<uint32_t>(std::max(facts.saver.timeoutSec - 2, 1)) * 1000;
    if (!mSaverEnabled) mPaused = false;
  }
  if (facts.lastInputMs) {
    // Input stamped later than now would make the unsigned idle time below wrap to a huge value.
    const uint32_t last = *facts.lastInputMs;
    *lastUserInput = static_cast<int32_t>(now - last) < 0 ? now : last;
  }
  if (!mSaverEnabled) return false;

  const uint32_t idle = now - *lastUserInput;
  if (mPaused) {
    if (facts.saver.running || idle >= mDelayMs) return false;
    mPaused = false;
    return true;
  }
  // A 60 second timeout pauses once idle time exceeds 58000 ms.
  if (idle > mDelayMs) mPaused = true;
  return false;
}

}  // namespace Kiln
