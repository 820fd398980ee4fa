// The program and the desktop's screen saver: running as the screen saver itself
// ("-screensaver"), and pausing itself while the user is away so that the
// desktop's own screen saver can take over.
#include <algorithm>

#include "app/KilnAppBase.h"
#include "display/DDInterface.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
// Pointer moves that a screen saver lets pass before it ends: a desk knocked or a
// mouse settling is no user.
constexpr int kMovesBeforeClose = 4;
}  // namespace

bool KilnAppBase::ScreenSaverFilter(const platform::InputEvent& e) {
  using platform::EventKind;
  if (mSaverFilter.mBusyOrClosing) return false;
  if (!mSaverFilter.mCreated) {
    // The first event stands for the window's creation.
    mSaverFilter.mCreated = true;
    if (mHWnd) mSaverFilter.mLastPointer = mHWnd->LastPointer();
    // Only the older desktop family leaves the password check to the screen saver.
    if (mPlatform.desktop && mPlatform.desktop->Facts().windows9x) {
      mSaverFilter.mVerifier = mPlatform.desktop->LoadScreenSaverVerifier();
    }
  }

  bool handled = false;
  switch (e.kind) {
    case EventKind::MouseMove: {
      if (e.x == mSaverFilter.mLastPointer.x && e.y == mSaverFilter.mLastPointer.y) break;
      mSaverFilter.mLastPointer = {e.x, e.y};
      if (++mSaverFilter.mMoves < kMovesBeforeClose) {
        handled = true;
      } else {
        CloseScreenSaver(&handled);
      }
      break;
    }
    case EventKind::ButtonDown:
    case EventKind::KeyDown:
    case EventKind::Close:
      CloseScreenSaver(&handled);
      break;
    case EventKind::ActivateApp:
      if (!e.active) CloseScreenSaver(&handled);
      break;
    default:
      break;
  }
  return handled;
}

void KilnAppBase::CloseScreenSaver(bool* handled) {
  if (mSaverFilter.mVerifier && mInitialized) {
    // The check's window must not sit behind our picture.
    if (mDisplay != nullptr && mDisplay->HasDirectDraw()) mDisplay->Device()->FlipToDesktop();
    mInSystemPopup = true;
    mSaverFilter.mBusyOrClosing = true;
    const bool accepted = mSaverFilter.mVerifier(mHWnd.get());
    mSaverFilter.mBusyOrClosing = false;
    mInSystemPopup = false;
    ClearUpdateBacklog();
    if (!accepted) {
      // Four fresh moves (or a key or button) before the next attempt.
      if (mHWnd) mSaverFilter.mLastPointer = mHWnd->LastPointer();
      mSaverFilter.mMoves = 0;
      *handled = false;
      return;
    }
    mSaverFilter.mVerifier = nullptr;
  }
  mSaverFilter.mBusyOrClosing = true;
  mMessageQueue.Append({mHWnd.get(), platform::InputEvent::Of(platform::EventKind::Close)});
  *handled = true;
}

void KilnAppBase::CheckIdle(uint32_t now) {
  if (mIsScreenSaver || !mIsPhysWindowed || !mPlatform.desktop) return;
  const platform::DesktopFacts facts = mPlatform.desktop->Facts();
  if (!mIdle.mLastRefresh || static_cast<int32_t>(now - *mIdle.mLastRefresh) > 10000) {
    mIdle.mLastRefresh = now;
    mIdle.mSaverEnabled = facts.saver.enabled;
    // Two seconds before the system's own timeout, and never under one second.
    mIdle.mDelayMs = static_cast<uint32_t>(std::max(facts.saver.timeoutSec - 2, 1)) * 1000;
    if (!mIdle.mSaverEnabled) mIdle.mPaused = false;
  }
  if (facts.lastInputMs) {
    // Never later than now.
    const uint32_t last = *facts.lastInputMs;
    mLastUserInput = static_cast<int32_t>(now - last) < 0 ? now : last;
  }
  if (!mIdle.mSaverEnabled) return;

  const uint32_t idle = now - mLastUserInput;
  if (mIdle.mPaused) {
    if (facts.saver.running || idle >= mIdle.mDelayMs) return;
    mIdle.mPaused = false;
    // The picture may have been covered: the next frame repaints everything.
    MarkAllDirty();
  } else if (idle > mIdle.mDelayMs) {
    mIdle.mPaused = true;
  }
}

}  // namespace Kiln
