// The program and the desktop's screen saver: running as the screen saver itself
// ("-screensaver"), and pausing itself while the user is away so that the
// desktop's own screen saver can take over.
#include <algorithm>

#include "app/KilnAppBase.h"
#include "display/DDInterface.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

bool KilnAppBase::ScreenSaverFilter(const platform::InputEvent& e) {
  if (mSaverFilter.mBusyOrClosing) return false;
  if (!mSaverFilter.mInput.Started()) {
    mSaverFilter.mInput.Start(mMainWindow.LastPointer().value_or(platform::Point{}));
    // Only the older desktop family leaves the password check to the screen saver.
    if (mPlatform.desktop && mPlatform.desktop->Facts().windows9x) {
      mSaverFilter.mVerifier = mPlatform.desktop->LoadScreenSaverVerifier();
    }
  }
  switch (mSaverFilter.mInput.Offer(e)) {
    case ScreenSaverInput::Verdict::Swallow: return true;
    case ScreenSaverInput::Verdict::Close: {
      bool handled = false;
      CloseScreenSaver(&handled);
      return handled;
    }
    default: return false;
  }
}

void KilnAppBase::CloseScreenSaver(bool* handled) {
  if (mSaverFilter.mVerifier && mInitialized) {
    // The check's window must not sit behind our picture.
    if (mDisplay != nullptr && mDisplay->HasDirectDraw()) mDisplay->Device()->FlipToDesktop();
    mInSystemPopup = true;
    mSaverFilter.mBusyOrClosing = true;
    const bool accepted = mSaverFilter.mVerifier(mMainWindow.Handle());
    mSaverFilter.mBusyOrClosing = false;
    mInSystemPopup = false;
    ClearUpdateBacklog();
    if (!accepted) {
      // Four fresh moves (or a key or button) before the next attempt.
      mSaverFilter.mInput.Rearm(mMainWindow.LastPointer());
      *handled = false;
      return;
    }
    mSaverFilter.mVerifier = nullptr;
  }
  mSaverFilter.mBusyOrClosing = true;
  mMainWindow.Queue().Append({mMainWindow.Handle(), platform::InputEvent::Of(platform::EventKind::Close)});
  *handled = true;
}

void KilnAppBase::CheckIdle(uint32_t now) {
  if (mIsScreenSaver || !mMainWindow.PhysWindowed() || !mPlatform.desktop) return;
  if (mIdle.Check(now, mPlatform.desktop->Facts(), &mLastUserInput)) MarkAllDirty();
}

}  // namespace Kiln
