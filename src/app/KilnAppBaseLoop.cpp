// The main thread's loop: the pump, fixed-step timing, drawing and presenting,
// and deferred deletion.
#include <algorithm>
#include <cmath>

#include "app/DemoStream.h"
#include "app/KilnAppBase.h"
#include "audio/MusicInterface.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
// Wrap-safe: how far a lies after b on the millisecond counter (negative: before).
int32_t Since(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }
}  // namespace

void KilnAppBase::MainLoop() {
  while (!mShutdown) {
    if (mExitToTop) mExitToTop = false;
    PumpUntilUpdate();
  }
}

bool KilnAppBase::PumpUntilUpdate() {
  bool updated = false;
  while (PumpOnce(&updated)) {
    if (updated) return true;
  }
  return false;
}

bool KilnAppBase::PumpOnce(bool* updated) {
  if (updated != nullptr) *updated = false;
  if (mExitToTop) return false;
  if (mPumpState == 3) mPumpState = 0;
  ++mPumpDepth;
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } guard{mPumpDepth};

  if (mPumpState == 0) {
    DrainWindowEvents();
    ProcessDemoEvents();
    ProcessQueuedMessage();
    if (mMainWindow.Queue().empty()) mPumpState = 1;
    return true;
  }
  switch (mStepMode) {
    case 2:
      mPlatform.clock->SleepMs(static_cast<uint32_t>(std::max(mFrameTime, 0)));
      mPumpState = 3;
      return true;
    case 1:
      mStepMode = 2;
      TryUpdate();
      UpdateSmooth(1.0f);
      Redraw();
      return true;
    default: {
      int before = mUpdateCount;
      TimedStep(true);
      if (updated != nullptr) *updated = mUpdateCount != before;
      return true;
    }
  }
}

void KilnAppBase::UpdateLag() { mFrameClock.Measure(mPlatform.clock->NowMs()); }

void KilnAppBase::ClearUpdateBacklog() { mFrameClock.ClearBacklog(mPlatform.clock->NowMs()); }

bool KilnAppBase::TimedStep(bool allowSleep) {
  if (mShutdownRequested) Shutdown();
  const double step = mFrameTime / mUpdateMultiplier;

  // Demo fast-forward: updates as fast as possible, a frame once a second.
  auto seeking = [this] { return mDemo.FastForwarding() && !DemoNavigationOpen(); };
  if (seeking()) {
    // A single step is heard as the run plays.
    if (!mDemo.mDemoSingleStep && mLevels.SetFastForwardMuted(true)) Mute(true);
    std::optional<uint32_t>& redrawTime = mDemo.FastForwardRedrawTime();
    if (!redrawTime) redrawTime = mPlatform.clock->NowMs();
    while (seeking()) {
      ClearUpdateBacklog();
      ProcessDemoEvents();
      if (mShutdown) return true;
      int before = mUpdateCount;
      if (TryUpdate()) {
        ProcessDeferredDeletes();
        UpdateSmooth(1.0f);
        ProcessDeferredDeletes();
      }
      if (mUpdateCount == before) return true;
      uint32_t now = mPlatform.clock->NowMs();
      if (mDemo.TakeSingleStep() || Since(now, *redrawTime) >= 1000) {
        redrawTime = now;
        Redraw();
        return true;
      }
    }
    // The sound manager stops every sound here.
    if (mLevels.SetFastForwardMuted(false)) Unmute(true);
  }

  if (!mPaused && mUpdateMultiplier > 0) {
    const uint32_t now = mPlatform.clock->NowMs();
    UpdateLag();
    uint32_t slept = 0;

    // Draws when a draw is pending, else sleeps for the rest of the step.
    auto drawOrWait = [&]() -> bool {
      mPumpState = 3;
      mUpdatesSinceDraw = 0;
      if (mHasPendingDraw) {
        Redraw();
      } else {
        // Updates no frame shows before the next one is due run together just
        // before it: a wake of their own would cost the machine a wake and a
        // start on cold caches, and show nothing sooner.
        const double rest = step - mFrameClock.LagMs();
        const double wait = rest + StepsBeforeNextFrame(now, rest, step) * step;
        // The rest of one step is truncated; a wait through more steps ends
        // past the last of them, so that they are all due when it ends.
        int ms = wait > rest ? static_cast<int>(std::ceil(wait)) : static_cast<int>(rest);
        if (ms > 0) {
          if (!allowSleep) return false;
          ++mSleepCount;
          mPlatform.clock->SleepMs(static_cast<uint32_t>(ms));
          slept = static_cast<uint32_t>(ms);
        }
      }
      return true;
    };

    if (mPumpState == 1) {
      ++mUpdatesSinceDraw;
      const int limit = static_cast<int>(std::ceil(mUpdateMultiplier * 10));
      // While loading, no draw is forced.
      const bool forceDraw = mUpdatesSinceDraw >= limit && mLoadingFinishedCalled;
      if (!forceDraw && mFrameClock.UpdateDue(step)) {
        if (TryUpdate()) {
          mPumpState = 2;
        } else if (IsScreenSaverRunning()) {
          // Paused for the system's screen saver: no backlog builds up, so the
          // loop sleeps between its checks instead of spinning on held updates.
          ClearUpdateBacklog();
        } else if (mDemo.mPlayingDemo && allowSleep) {
          // A replay holding its updates (a recorded event or the loading thread
          // is awaited) waits a step instead of spinning.
          mPumpState = 3;
          ++mSleepCount;
          mPlatform.clock->SleepMs(static_cast<uint32_t>(std::max(step, 1.0)));
        }
        mHasPendingDraw = true;
      } else if (!drawOrWait()) {
        return false;
      }
    } else if (mPumpState == 2) {
      mPumpState = 3;
      ProcessDeferredDeletes();
      UpdateSmooth(1.0f);
      ProcessDeferredDeletes();
      mFrameClock.Spend(step);
    } else if (!drawOrWait()) {
      return false;
    }

    // While loading, the main thread sleeps about twice the time it worked,
    // leaving the rest to the loading thread.
    if (mYieldWhileLoading) {
      int64_t worked = static_cast<int32_t>(mPlatform.clock->NowMs() - slept - now);
      int64_t extra = std::min<int64_t>(worked * 2 - slept, 250);
      if (extra >= 0) {
        if (!allowSleep) return false;
        mPlatform.clock->SleepMs(static_cast<uint32_t>(extra));
      }
    }
  }
  ProcessDeferredDeletes();
  return true;
}

int KilnAppBase::StepsBeforeNextFrame(uint32_t now, double rest, double step) const {
  // Only between frames of a level or screen drawn at the display's pace: not
  // while loading, seeking through a replay or without a display.
  if (!mLoadingFinishedCalled || mDisplay == nullptr || mDemo.FastForwarding() || step <= 0) return 0;
  // An update due already is never slept through.
  if (rest <= 0) return 0;
  const int untilFrame = std::min(Since(mNextDrawTime.load(), now), mDisplay->mMillisPerFrame);
  int steps = 0;
  while (rest + steps * step < untilFrame) ++steps;
  return steps;
}

bool KilnAppBase::TryUpdate() {
  if (IsScreenSaverRunning()) return false;
  auto handOver = [this] {
    mLoadingFinishedCalled = true;
    platform::SetThisThreadPriority(platform::Priority::Normal);
    mYieldWhileLoading = false;
    if (mLoadingThread.joinable()) mLoadingThread.join();
    LoadingFinished();
  };
  if (mDemo.mPlayingDemo) {
    if (DemoNavigationOpen()) return false;
    if (mLoadingThreadCompleted && !mLoadingFinishedCalled && mDemo.LoadingDone()) handOver();
    if (mLoadingFinishedCalled != mDemo.LoadingDone() || mUpdateCount == mDemo.Reader().EventTime()) return false;
  } else if (mLoadingThreadCompleted && !mLoadingFinishedCalled) {
    // The hand-over is noted before LoadingFinished runs: the files it reads are
    // recorded after it, in the order a replay meets them.
    if (mDemo.mRecordingDemo) mDemo.Long(DEMO_LOADING_DONE);
    handOver();
  }
  DoUpdate();
  return true;
}

void KilnAppBase::DoUpdate() {
  ++mUpdateCount;
  // While minimised the widgets and the game stand still; the count and music fades go on.
  if (!mMainWindow.Minimized()) mWidgetManager->UpdateFrame();
  if (mMusicInterface != nullptr) mMusicInterface->Update();
  CleanSharedImages();
}

bool KilnAppBase::Redraw() {
  if (mPresentFailed) {
    Present(0);
    mHasPendingDraw = false;
    return false;
  }
  const uint32_t now = mPlatform.clock->NowMs();
  if (!mLastSecondCheck || Since(now, *mLastSecondCheck) > 1000) {
    mLastSecondCheck = now;
    CheckIdle(now);
  }
  if (IsScreenSaverRunning()) {
    mHasPendingDraw = false;
    return false;
  }
  // No frame sooner than the display can show it: an update that comes first
  // leaves its changes to the next frame, and the loop sleeps instead.
  if (!mForceRedraw && Since(now, mNextDrawTime.load()) < 0) {
    mHasPendingDraw = false;
    return false;
  }
  mDrawing = true;
  UpdateDeveloperOverlays();
  if (mDisplay != nullptr) mDisplay->BeginDrawing();
  bool drew = mWidgetManager->DrawScreen();
  if (drew) {
    const std::vector<Rect>& changed = mWidgetManager->ChangedAreas();
    // A frame drawn but not presented leaves its changes to the next present;
    // past a few dozen rectangles they are shown as one.
    constexpr size_t kMostAreas = 48;
    mUnshownAreas.insert(mUnshownAreas.end(), changed.begin(), changed.end());
    if (DrawDeveloperOverlays()) {
      // Drawn over the widgets' frame, they leave it to be drawn whole next time.
      mWidgetManager->ScreenDrawnElsewhere();
      mUnshownAreas.push_back(Rect(0, 0, mScreenBounds.mWidth, mScreenBounds.mHeight));
    }
    if (mUnshownAreas.size() > kMostAreas) {
      Rect bounds;
      for (const Rect& area : mUnshownAreas) bounds = Bounding(bounds, area);
      mUnshownAreas.assign(1, bounds);
    }
  }
  // A cursor drawn in software is shown afresh with every frame, changed or not
  // (a present of only the frame's changes shows little more than it).
  const bool softCursor = mDisplay != nullptr && mDisplay->SoftwareCursorShown();
  const bool due = (drew || softCursor || Since(now, mLastPresentTime) >= 1000 || mForceRedraw) &&
                   Since(now, mNextDrawTime.load()) >= 0;
  if (mDisplay != nullptr) mDisplay->EndDrawing(due);
  mDrawing = false;
  if (!due) {
    mHasPendingDraw = false;
    return false;
  }
  ++mDrawCount;
  mDrawTime += static_cast<int>(mPlatform.clock->NowMs() - now);

  if (mWaitForVSync && mMainWindow.PhysWindowed() && mSoftVSyncWait && mDisplay != nullptr) {
    int32_t since = Since(mPlatform.clock->NowMs(), mLastPresentTime);
    if (since >= 0 && since < mDisplay->mMillisPerFrame) {
      mPlatform.clock->SleepMs(static_cast<uint32_t>(mDisplay->mMillisPerFrame - since));
    }
  }
  const uint32_t presentStart = mPlatform.clock->NowMs();
  mLastPresentTime = presentStart;
  mPresentAreas = mUnshownAreas;
  Present(0);
  UpdateLag();
  const uint32_t end = mPlatform.clock->NowMs();
  mScreenBltTime = static_cast<int>(end - presentStart);

  if (mLoadingThreadStarted && !mLoadingThreadCompleted) {
    // While loading, frames are at least 35 ms apart beyond their own cost.
    uint32_t next = mNextDrawTime + std::max<uint32_t>(end - now, 15) + 35;
    mNextDrawTime = Since(next, end) <= 0 ? end : next;
  } else {
    // Due again a refresh after this one started (1 ms early, for the timer's
    // rounding): with updates every 10 ms a 60 Hz display gets every other one.
    const int refresh = mDisplay != nullptr ? std::max(mDisplay->mMillisPerFrame - 1, 0) : 0;
    mNextDrawTime = Since(presentStart + refresh, end) > 0 ? presentStart + refresh : end;
  }
  mHasPendingDraw = false;
  mForceRedraw = false;
  return true;
}

void KilnAppBase::Present(int flags) {
  (void)flags;
  if (mDrawing || mShutdown || IsScreenSaverRunning()) return;
  // A frame's present shows again only what changed since the last one, while
  // the display keeps the rest; any other present shows it all.
  std::optional<std::vector<Rect>> areas;
  areas.swap(mPresentAreas);
  if (mPresentFailed) areas.reset();
  if (mDisplay != nullptr && mDisplay->Redraw(areas ? &*areas : nullptr)) {
    mUnshownAreas.clear();
    mPresentFailed = false;
    mLastPresentRetry.reset();
    return;
  }
  gD3DRenderTargetFailed = false;
  mPresentFailed = true;
  const uint32_t now = mPlatform.clock->NowMs();
  platform::Window* window = mMainWindow.Handle();
  const bool minimized = mMainWindow.Minimized() || (window != nullptr && window->IsMinimized());
  const bool retryDue = !mLastPresentRetry || Since(now, *mLastPresentRetry) > 1000;
  // Retried on every present while active, at most once a second while inactive
  // in a window, never while minimised.
  if (!(mMainWindow.Active() || (retryDue && mMainWindow.PhysWindowed())) || minimized || mDisplay == nullptr) return;
  mLastPresentRetry = now;
  mWidgetManager->mScreenImage = nullptr;

  if (mIsWindowed && !FitsWindowed()) {
    if (mFullScreenFailed) {
      FatalError(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
      Shutdown();
    } else {
      mWindowedFailed = true;
      SetWindowed(false);
    }
    return;
  }
  int result = InitDisplay();
  if (result == DDInterface::RESULT_INVALID_COLORDEPTH && mIsWindowed) {
    if (mMainWindow.Active()) {
      SetWindowed(false);
      mWindowedFailed = true;
    }
    return;
  }
  if (result == DDInterface::RESULT_3D_FAIL) {
    Set3DAcceleration(false, true);
    return;
  }
  if (result != DDInterface::RESULT_OK) return;
  ReoptimizeAllImages();
  SetScreenImageToDisplay();
  MarkAllDirty();
}

// ---- deferred deletion --------------------------------------------------------------------------

void KilnAppBase::DeferredDeleteWith(void* object, void (*deleter)(void*)) {
  if (object == nullptr) return;
  mDeferredDeletes.push_back(DeferredEntry{mPumpDepth, object, deleter});
}

void KilnAppBase::ProcessDeferredDeletes() {
  // An object queued inside a modal wait goes at the first processing at its
  // depth or below; one queued further out outlives every nested pump.
  for (auto it = mDeferredDeletes.begin(); it != mDeferredDeletes.end();) {
    if (it->mDepth >= mPumpDepth) {
      DeferredEntry entry = *it;
      it = mDeferredDeletes.erase(it);
      entry.mDeleter(entry.mObject);
    } else {
      ++it;
    }
  }
}

}  // namespace Kiln
