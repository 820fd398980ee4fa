// The main window, the window procedure with its input queue, focus, cursors and
// the clipboard.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/DemoStream.h"
#include "app/KilnAppBase.h"
#include "base/Common.h"
#include "display/D3DTester.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "files/ImageLib.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

// ---- the main window -----------------------------------------------------------------------------

void KilnAppBase::LoadWindowIcon() {
  if (mWindowIconFile.empty()) return;
  std::unique_ptr<ImageLib::Image> picture(ImageLib::GetImage(mWindowIconFile, false));
  if (picture == nullptr || picture->GetBits() == nullptr) {
    Trace("Window icon not found: " + ForwardSlashes(mWindowIconFile) + "\n");
    return;
  }
  const uint32_t* bits = picture->GetBits();
  mWindowIcon.width = picture->GetWidth();
  mWindowIcon.height = picture->GetHeight();
  mWindowIcon.pixels.assign(bits, bits + size_t(mWindowIcon.width) * size_t(mWindowIcon.height));
}

void KilnAppBase::MakeWindow() {
  if (mMainWindow.Handle() != nullptr) {
    mMainWindow.Destroy();
    mWidgetManager->mScreenImage = nullptr;
  }

  platform::WindowOptions options;
  options.title = mTitle;
  options.client = {mWidth, mHeight};
  options.allowMaximize = mAllowMaximize;
  options.iconSize = {mWindowIcon.width, mWindowIcon.height};
  options.iconPixels = mWindowIcon.pixels;
  if (!mDemo.mPlayingDemo && !mIsWindowed) {
    options.fullScreen = true;
    options.shown = true;
  } else {
    // Windowed, always while a demo plays.
    options.position =
        MainWindow::WindowedPosition(mPlatform.windows->WorkArea(), options.client, mPreferredX, mPreferredY);
    options.shown = false;
  }
  if (!mMainWindow.Create(*mPlatform.windows, options)) {
    FatalError(GetString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
               mPlatform.windows->LastError());
    ExitWithCode(1);
  }

  if (mDisplay == nullptr) {
    mDisplay = std::make_unique<DDInterface>(this);
    ApplyStored3DChoice();
  }
  int result = InitDisplay();
  // The stored choice was made on another machine, or before a driver change.
  if (mDisplay->mD3DTester != nullptr && mDisplay->mD3DTester->mResultsChanged) RegistryEraseValue(kIs3DValue);

  if (mIsWindowed && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
    if (mFullScreenFailed) {
      FatalError(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
      ExitWithCode(1);
    }
    mWindowedFailed = true;
    SetWindowed(false);
    return;
  }
  if (!mIsWindowed && (result == DDInterface::RESULT_EXCLUSIVE_FAIL || result == DDInterface::RESULT_DISPCHANGE_FAIL)) {
    mFullScreenFailed = true;
    if (mWindowedFailed) {
      // Windowed mode failed before: no mode is left to show the game in.
      FatalError(DisplayFailureText(result));
      ExitWithCode(1);
    }
    SetWindowed(true);
  } else if (result == DDInterface::RESULT_3D_FAIL) {
    Set3DAcceleration(false, true);
  } else if (result != DDInterface::RESULT_OK) {
    if (Is3DAccelerated()) {
      Set3DAcceleration(false, true);
    } else {
      FatalError(DisplayFailureText(result));
      ExitWithCode(1);
    }
  }
  // After a fall-back to 2-D the window still needs its focus state and frame
  // timer, so both cases go on here.

  bool was = mMainWindow.Active();
  // A replay's focus follows its recording, not the window it happens to get
  // (always a hidden one at first); the recording keeps what its window said.
  if (!mDemo.mPlayingDemo) mMainWindow.SetActive(mMainWindow.Handle()->IsActive());
  if (mDemo.mRecordingDemo) mDemo.RecordAnswer(DEMO_ACTIVATE, mMainWindow.Active());
  mMainWindow.SetWindowMinimized(false);
  if (mMainWindow.SetMinimized(false)) {
    if (mLevels.MuteOnFocusLoss()) Unmute(true);
    was = mMainWindow.Active();
    RehupFocus();
  }
  if (was != mMainWindow.Active()) RehupFocus();

  ReoptimizeAllImages();
  SetScreenImageToDisplay();
  MarkAllDirty();
  mPlatform.windows->StartFrameTimer(static_cast<uint32_t>(std::max(mFrameTime, 1)));
}

// A choice the player made ("Is3D") settles the 3-D mode: the capability test
// still runs, so that the options can say whether 3-D is supported, but it no
// longer switches 3-D on by itself.
void KilnAppBase::ApplyStored3DChoice() {
  bool is3D = false;
  if (!RegistryReadBoolean(kIs3DValue, &is3D)) return;
  if (mDisplayConfig.auto3D) {
    mDisplayConfig.auto3D = false;
    mDisplayConfig.run3DTest = true;
  }
  if (is3D) mDisplayConfig.run3DTest = true;
  mDisplay->mIs3D = is3D;
}

std::string KilnAppBase::DisplayFailureText(int result) {
  return GetString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
         DDInterface::ResultToString(result) + " " + (mDisplay ? mDisplay->mErrorString : std::string());
}

int KilnAppBase::InitDisplay() {
  BeforeDisplayReinit();
  FreeAllImageCaches();
  DisplayInitResult outcome = mDisplay->Init(mMainWindow.Handle(), mMainWindow.PhysWindowed(), GetDisplayConfig());
  ApplyDisplayInitResult(outcome);
  int result = outcome.code;
  // A replay keeps the recorded rate.
  if (!mDemo.mPlayingDemo) mRecordedRefreshRate = mDisplay->mRefreshRate;
  if (mDemo.mRecordingDemo) mDemo.RecordDisplayMode(mIsWindowed, mRecordedRefreshRate);
  if (result == DDInterface::RESULT_OK) {
    mScreenBounds =
        Rect((mWidth - mDisplay->mWidth) / 2, (mHeight - mDisplay->mHeight) / 2, mDisplay->mWidth, mDisplay->mHeight);
    mWidgetManager->SetMouseRects(mScreenBounds, mDisplay->mPresentationRect);
    mNativeFormat = mDisplay->GetNativePixelFormat();
    mHasNativeFormat = true;
    AfterDisplayReinit();
  }
  return result;
}

DisplayConfig KilnAppBase::GetDisplayConfig() const {
  DisplayConfig config = mDisplayConfig;
  config.width = mWidth;
  config.height = mHeight;
  config.fullScreenBits = mFullScreenBits;
  config.pageFlip = mPageFlip;
  return config;
}

void KilnAppBase::ApplyDisplayInitResult(const DisplayInitResult& outcome) {
  if (outcome.refreshRateClamped) mRefreshRateClamped = true;
  if (outcome.test3DResultsChanged) Test3DResultsChanged();
}

platform::DisplayDevice* KilnAppBase::DisplayDevice() { return mPlatform.display.get(); }

platform::RenderSystem* KilnAppBase::RenderSystem() { return mPlatform.render.get(); }

void KilnAppBase::PostToMainThread(std::function<void()> task) { mPlatform.mainThreadTasks.Post(std::move(task)); }

void KilnAppBase::SetScreenImageToDisplay() {
  mWidgetManager->mScreenImage = mDisplay != nullptr ? mDisplay->GetDrawImage() : nullptr;
  // A display made again holds none of the last frame, wherever its image lies.
  mWidgetManager->ScreenDrawnElsewhere();
}

void KilnAppBase::MarkAllDirty() { mWidgetManager->MarkAllDirty(); }

void KilnAppBase::HideWindow() {
  SetMusicVolume(0);
  if (platform::Window* window = mMainWindow.Handle()) window->Show(platform::ShowMode::Hide);
  mWindowHidden = true;
  ApplyCursor();
}

void KilnAppBase::RestoreAndActivate(uint32_t wParam, int32_t lParam) {
  (void)lParam;
  platform::Window* window = mMainWindow.Handle();
  if (wParam != 0 || window == nullptr) return;
  if (window->IsMinimized()) window->Show(platform::ShowMode::Restore);
  window->Raise();
}

bool KilnAppBase::IsHandledSysChar(uint32_t character) {
  // Alt+Enter and Alt+R are swallowed without the system's beep.
  uint32_t lower = character >= 'A' && character <= 'Z' ? character + 32 : character;
  return lower == '\r' || lower == 'r';
}

bool KilnAppBase::KeyDownHook(int key, bool ctrl, bool alt) {
  (void)key, (void)ctrl, (void)alt;
  return false;
}

// ---- the window procedure -----------------------------------------------------------------------

void KilnAppBase::DrainWindowEvents() {
  if (!mPlatform.windows) return;
  platform::InputEvent event;
  while (!mShutdown && mPlatform.windows->PollEvent(&event)) WindowProc(event);
}

bool KilnAppBase::IsMeaningful(const platform::InputEvent& event) const {
  using platform::EventKind;
  switch (event.kind) {
    case EventKind::ButtonDown:
    case EventKind::ButtonUp: return IsClickCode(event.button);
    case EventKind::InstanceNotice:
      // Heard only once this copy listens for second copies.
      return mNotifyMessage != 0;
    default: return true;
  }
}

void KilnAppBase::WindowProc(const platform::InputEvent& event) {
  using platform::EventKind;
  const QueuedEvent entry{mMainWindow.Handle(), event};
  if (!IsMeaningful(event)) return;
  if (mIsScreenSaver && ScreenSaverFilter(event)) return;
  switch (event.kind) {
    case EventKind::Paint:
      if (mInitialized && !mWindowHidden && mRunning) Present(0);
      return;
    case EventKind::EndSession:
      // The session's end is never part of a recording: a replay stops reading
      // its stream, so the writes of the way out are not taken for a drift.
      mDemo.mUserClosedWindow = true;
      Shutdown();
      return;
    case EventKind::InstanceNotice: RestoreAndActivate(0, 0); return;
    case EventKind::ActivateApp:
      if (!mDemo.mPlayingDemo) mMainWindow.SetActive(event.active);
      break;
    default: break;
  }

  // Queued events. While a system box is up in full screen, input waits.
  if (mInSystemPopup) return;
  const bool keyDown = event.kind == EventKind::KeyDown;
  if (keyDown || event.kind == EventKind::KeyUp) {
    mMainWindow.NoteKey(event);
    if (keyDown && KeyDownHook(event.key, mMainWindow.CtrlDown(), mMainWindow.AltDown())) return;
  }
  // Live keys during playback are the developer's, and typed characters steer
  // the replay, unless a navigation window is up: then they are its input.
  const bool steering = mDemo.mPlayingDemo && !DemoNavigationOpen();
  if (steering && keyDown && !event.sys) DebugKeyDown(event.key);
  if (steering && event.kind == EventKind::Char) {
    DemoPlaybackKey(static_cast<char>(event.ch));
    return;
  }
  if (steering && event.kind == EventKind::CharRefused) return;
  mMainWindow.Queue().Push(entry);
  if (event.kind == EventKind::Size) mMainWindow.SetWindowMinimized(event.sizeKind == platform::SizeKind::Minimized);
  if (event.kind == EventKind::Close) CloseRequested();
}

bool KilnAppBase::ProcessQueuedMessage() {
  using platform::EventKind;
  QueuedEvent entry;
  if (!mMainWindow.Queue().Pop(&entry)) return false;
  platform::Window* window = mMainWindow.Handle();
  const bool forMain = entry.mWindow != nullptr && entry.mWindow == window;
  // A recorded run handles each event as its replay will read it.
  if (mDemo.mRecordingDemo && !mShutdown) entry.mEvent = mDemo.RecordInput(entry.mEvent, forMain);
  const platform::InputEvent& e = entry.mEvent;

  // While a demo plays, its recorded input is handled and live input only
  // reaches an open navigation window.
  if (entry.mReplayed || !mDemo.mPlayingDemo || (DemoNavigationOpen() && IsUserInput(e.kind))) {
    switch (e.kind) {
      case EventKind::Move:
        if (forMain && mIsWindowed && !window->IsMinimized() && !window->IsMaximized()) {
          platform::Point p = window->NormalPosition();
          mPreferredX = p.x;
          mPreferredY = p.y;
        }
        break;
      case EventKind::Size:
        if (forMain && !mShutdown) {
          ApplyMinimized(e.sizeKind == platform::SizeKind::Minimized);
          // Maximising switches to full screen.
          if (e.sizeKind == platform::SizeKind::Maximized) SetWindowed(false);
        }
        break;
      case EventKind::DisplayChange:
        mWidgetManager->SysColorChangedAll();
        MarkAllDirty();
        break;
      case EventKind::ActivateApp:
        // A live activation was noted as it came (WindowProc); a replayed one here.
        if (entry.mReplayed) mMainWindow.SetActive(e.active);
        if (forMain && !mWindowHidden && !mShutdown) {
          RehupFocus();
          if (mMainWindow.Active() && !mIsWindowed) MarkAllDirty();
          // Losing activation counts as the browser having come up.
          if (mUrlPending && !mMainWindow.Active()) UrlOpened(mPendingUrl);
        }
        break;
      case EventKind::KeyDown:
        mLastUserInput = mLastTimerTick;
        if (e.key == VK_RETURN && e.sys) {
          // Alt+Enter toggles the screen mode, unless one mode has failed.
          if (!mWindowedFailed && !mFullScreenFailed) {
            SetWindowed(!mIsWindowed);
            ClearKeysDown();
          }
          break;
        }
        if (e.key == 'D' && mWidgetManager->mKeysHeld[VK_CONTROL] && mWidgetManager->mKeysHeld[VK_MENU]) {
          mDeveloperAids.mKeysOn = !mDeveloperAids.mKeysOn;
          PlayDebugClick();
        }
        if (mDeveloperAids.mKeysOn && DebugKeyDown(e.key)) break;
        mWidgetManager->KeyDown(e.key);
        break;
      case EventKind::KeyUp:
        mLastUserInput = mLastTimerTick;
        mWidgetManager->KeyUp(e.key);
        break;
      case EventKind::Char:
        mLastUserInput = mLastTimerTick;
        mWidgetManager->KeyChar(static_cast<char>(e.ch));
        break;
      case EventKind::CharRefused:
        mLastUserInput = mLastTimerTick;
        mWidgetManager->KeyCharRefused(static_cast<char32_t>(e.key));
        break;
      case EventKind::Timer:
        if (!mWindowHidden && mRunning) HandleTimerMessage();
        break;
      case EventKind::Wheel: mWidgetManager->MouseWheel(WheelNotches(e.wheelDelta)); break;
      case EventKind::MouseMove:
      case EventKind::ButtonDown:
      case EventKind::ButtonUp:
        if (!mWindowHidden) HandleMouseEvent(e, entry.mReplayed);
        break;
      default: break;
    }
  }
  if (e.kind == EventKind::Close && forMain) {
    // A recorded close ends the replay as it ended the recording; a live one
    // also stops reading the stream.
    if (!entry.mReplayed) mDemo.mUserClosedWindow = true;
    Shutdown();
  }
  return !mMainWindow.Queue().empty();
}

void KilnAppBase::HandleMouseEvent(const platform::InputEvent& e, bool replayed) {
  int x = e.x, y = e.y;
  MapMousePoint(&x, &y);
  mLastUserInput = mLastTimerTick;
  mWidgetManager->MousePosition(x, y);
  if (mMainWindow.SetMouseIn(true)) {
    if (mDemo.mRecordingDemo) mDemo.Long(DEMO_MOUSE_ENTER);
    ApplyCursor();
  }
  if (e.kind == platform::EventKind::ButtonDown) {
    if (platform::Window* window = mMainWindow.Handle(); window != nullptr && !replayed) window->SetCapture(true);
    mWidgetManager->MouseDown(x, y, e.button);
  } else if (e.kind == platform::EventKind::ButtonUp) {
    const int clickCode = ReleasedClickCode(e.button);
    const int buttonBit = clickCode == platform::kClickLeft ? 1 : clickCode == platform::kClickRight ? 2 : 4;
    // The capture stays while another button is held.
    if ((mWidgetManager->mHeldButtons & ~buttonBit) == 0 && !replayed) ReleaseCapture();
    mWidgetManager->MouseUp(x, y, clickCode);
  }
}

void KilnAppBase::HandleTimerMessage() {
  const uint32_t now = mPlatform.clock->NowMs();
  if (now - mLastTimerTick > 500) mTimerRunStart = now;
  mLastTimerTick = now;

  // A web page being opened: settled once timer messages flow regularly.
  if (mUrlPending && now - mTimerRunStart > 5000) {
    if (now - mUrlOpenTime > 8000 && !mMainWindow.Active()) {
      UrlOpened(mPendingUrl);
    } else if (now - mUrlOpenTime > 12000 && mMainWindow.Active()) {
      UrlOpenFailed(mPendingUrl);
    }
  }

  // The mouse-in-window watch.
  platform::Window* window = mMainWindow.Handle();
  if (window == nullptr || mDisplay == nullptr) return;
  const bool inside = window->PointerInClient(mDisplay->mDisplayWidth, mDisplay->mDisplayHeight);
  if (!mMainWindow.SetMouseIn(inside)) return;
  if (mDemo.mRecordingDemo) mDemo.Long(inside ? DEMO_MOUSE_ENTER : DEMO_MOUSE_LEAVE);
  if (!inside) mWidgetManager->MouseExit();
  ApplyCursor();
}

void KilnAppBase::UrlOpened(const std::string& url) {
  (void)url;
  mUrlPending = false;
  if (mShutdownAfterUrl) Shutdown();
}

void KilnAppBase::UrlOpenFailed(const std::string& url) {
  (void)url;
  mUrlPending = false;
}

void KilnAppBase::MapMousePoint(int* x, int* y) { mWidgetManager->MapMousePoint(x, y); }

void KilnAppBase::ReleaseCapture() {
  if (platform::Window* window = mMainWindow.Handle()) window->SetCapture(false);
}

void KilnAppBase::RehupFocus() {
  const MainWindow::FocusChange change = mMainWindow.RehupFocus();
  if (change == MainWindow::FocusChange::None) return;
  if (change == MainWindow::FocusChange::Gained) {
    if (mLevels.MuteOnFocusLoss()) Unmute(true);
    mWidgetManager->AppGotFocus();
    AppGotFocus();
  } else {
    if (mLevels.MuteOnFocusLoss()) Mute(true);
    mWidgetManager->AppLostFocus();
    AppLostFocus();
    ReleaseCapture();
    mWidgetManager->ReleasePressedWidget();
  }
}

void KilnAppBase::ClearKeysDown() {
  mWidgetManager->mKeysHeld.fill(false);
  mMainWindow.ClearModifiers();
}

// ---- cursors ------------------------------------------------------------------------------------

void KilnAppBase::SetCursor(int cursorId) {
  mCursor.SetId(cursorId);
  ApplyCursor();
}

void KilnAppBase::SetCursorImage(int cursorId, Image* image) {
  if (mCursor.SetImage(cursorId, image)) ApplyCursor();
}

void KilnAppBase::EnableCustomCursors(bool enabled) {
  mCursor.EnableCustom(enabled);
  ApplyCursor();
}

void KilnAppBase::ApplyCursor() {
  if (mDisplay == nullptr) return;
  AppCursor::Scene scene;
  scene.windowHidden = mWindowHidden;
  scene.mouseIn = mMainWindow.MouseIn();
  scene.playingDemo = mDemo.mPlayingDemo;
  scene.window = mMainWindow.Handle();
  scene.logicalSize = {mWidth, mHeight};
  if (mDisplay->SetCursorImage(mCursor.Apply(scene))) mForceRedraw = true;
}

// ---- clipboard ------------------------------------------------------------------------------------

void KilnAppBase::CopyToClipboard(const std::string& text) {
  if ((mDemo.mPlayingDemo && !DemoNavigationOpen()) || !mPlatform.desktop) return;
  mPlatform.desktop->SetClipboardText(text);
}

std::string KilnAppBase::ReadClipboardText() {
  std::string text;
  // A navigation window's edit box pastes from the live clipboard, outside the replay.
  const bool live = !mDemo.mPlayingDemo || DemoNavigationOpen();
  if (live && mPlatform.desktop) text = mPlatform.desktop->GetClipboardText().value_or(std::string());
  if (mDemo.mPlayingDemo && live) return text;
  // A replay sees the recorded clipboard.
  mDemo.SyncString(text);
  return text;
}

}  // namespace Kiln
