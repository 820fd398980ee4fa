// The application object: construction, start-up, the threads, shutdown, destruction.
#include "app/KilnAppBase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "audio/DSoundManager.h"
#include "audio/MusicInterface.h"
#include "base/Common.h"
#include "base/Debug.h"
#include "base/Random.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "files/FileUtils.h"
#include "files/PakInterface.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

KilnAppBase* CurrentApp() { return platform::HasCurrent() ? platform::Current().Attached<KilnAppBase>() : nullptr; }

namespace {

std::mutex gExitHandlerMutex;
std::function<void(int)> gExitHandler;

}  // namespace

void SetExitHandler(std::function<void(int)> handler) {
  std::lock_guard lock(gExitHandlerMutex);
  gExitHandler = std::move(handler);
}

// ---- construction -------------------------------------------------------------------------

KilnAppBase::KilnAppBase(platform::Platform& platform) : mPlatform(platform) {
  for (size_t i = 0; i < mAdd8BitMaxTable.size(); ++i)
    mAdd8BitMaxTable[i] = static_cast<uint8_t>(std::min<size_t>(i, 255));

  if (mPlatform.desktop) {
    std::string exePath = mPlatform.desktop->Process().exePath;
    mProductVersion = GetProductVersion(exePath);
    mChangeDirTo = GetFileDirectory(exePath);
  }
  const uint32_t now = mPlatform.clock->NowMs();
  mTimeLoaded = now;
  mPrimaryThreadSystemId = platform::ThisThreadId();
  mLastPresentTime = now;
  mNextDrawTime = now;

  StoreDefaultStrings();
  mDemo.Reader().OnStop([this](const std::string& why) { DemoPlaybackStopped(why); });

  mWidgetManager = std::make_unique<WidgetManager>(this);
  mResourceManager = std::make_unique<ResourceManager>(this);

  mPlatform.Attach<KilnAppBase>(this);
  if (mPlatform.desktop) {
    mIsTabletPC = mPlatform.desktop->Facts().tabletPC;
    mNotTabletPC = !mIsTabletPC;
  }
  SetImageHost(mPlatform, this);
}

KilnAppBase::~KilnAppBase() {
  Shutdown();
  // Threads first: the loading thread works on the resource and sound managers,
  // the cursor thread on the display and the window.
  WaitForLoadingThread();
  if (mLoadingThread.joinable()) mLoadingThread.join();
  mCursor.JoinThread();

  AskAboutAcceleration();
  DeleteAllDialogs();

  // Explicit resets, not declaration order: each part below still uses the ones
  // after it while it goes. The widgets go before the resources they draw.
  mWidgetManager.reset();
  // The resources let go of their shared images and sound ids first.
  mResourceManager.reset();
  mSharedImages.reset();
  // Display images go before their display.
  mDeveloperAids.ReleaseImages();

  mDisplay.reset();
  // Music players before the sound manager; both before the device, which the
  // platform bundle keeps until the application is gone.
  mMusicInterface.reset();
  mSoundManager.reset();
  mDebugClickSound.reset();

  mMainWindow.Destroy();
  if (mPlatform.desktop) mPlatform.desktop->SetInstanceNotifyHandler(nullptr);
  WriteDemoFile();

  // A later application on the same bundle may have attached itself already.
  if (mPlatform.Attached<ImageHost>() == this) SetImageHost(mPlatform, nullptr);
  if (mPlatform.Attached<KilnAppBase>() == this) mPlatform.Attach<KilnAppBase>(nullptr);
}

std::string KilnAppBase::GetProductVersion(const std::string& path) {
  return mPlatform.desktop ? mPlatform.desktop->ProductVersion(path) : std::string();
}

void KilnAppBase::Trace(const std::string& text) {
  if (mPlatform.desktop) {
    mPlatform.desktop->DebugOutput(text);
  } else {
    std::fputs(text.c_str(), stderr);
  }
}

// ---- start-up -------------------------------------------------------------------------------

void KilnAppBase::Init() {
  mPrimaryThreadId = std::this_thread::get_id();
  mPrimaryThreadSystemId = platform::ThisThreadId();
  if (platform::MainThreadClock* clock = mPlatform.ServingClock()) clock->SetMainThread(mPrimaryThreadId);
  if (mShutdown) return;

  // Without a window system and a display there is nothing to show the game on.
  if (!mPlatform.windows || !mPlatform.display) {
    ShowMessageBox(GetString(texts::kAppRequiresDirectX), GetString(texts::kYouNeedDirectX), MB_OK | MB_ICONERROR);
    ExitWithCode(1);
  }

  BeforeInit();
  ReadSettings();

  if (IsVistaOrLater() && mPlatform.files) {
    std::string common = mPlatform.files->KnownFolderPath(platform::KnownFolder::CommonAppData, false);
    if (!common.empty()) {
      SetAppDataFolder(RemoveTrailingSlash(common) + "\\" + mCompanyName + "\\" + mProductName + "\\");
      mDemo.mDemoFileName = MakeDemoPathAbsolute(mDemo.mDemoFileName);
    }
  }

  // Decoded sounds are a cache: below the user's cache folder, in a folder named
  // after the program, never beside the saved games.
  if (mPlatform.files) {
    const std::string cache = mPlatform.files->KnownFolderPath(platform::KnownFolder::Cache, false);
    if (!cache.empty()) SetCacheFolder(cache + "/" + mProgramName + "/");
  }

  if (!mCommandLineParsed) ReadCommandLine();
  if (mIsScreenSaver) mOnlyAllowOneCopyToRun = false;

  if (!ChangeDirectoryHook(mChangeDirTo) && mPlatform.files && !mChangeDirTo.empty()) {
    // A folder the user named must be there: data taken silently from another
    // folder would be a worse surprise than stopping here.
    if (!mPlatform.files->ChangeDir(mChangeDirTo) && mChangeDirGiven) {
      FatalError(GetString("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") +
                 "-changedir=" + mChangeDirTo + " (not a folder)");
      ExitWithCode(1);
    }
  }
  // The game's data comes from its pack before the loose files; without a pack the
  // loose files serve alone, so the result does not matter.
  CurrentPakInterface()->AddPakFile("main.pak");
  LoadWindowIcon();

  mNotifyMessage = kInstanceNotifyId;
  if (mPlatform.desktop) {
    if (mPlatform.desktop->AcquireSingleInstance(mProductName + "Mutex")) {
      mHoldsInstance = true;
      platform::WindowSystem* windows = mPlatform.windows.get();
      mPlatform.desktop->SetInstanceNotifyHandler([windows] { windows->PostInstanceNotice(); });
    } else {
      OnSecondInstance();
    }
  }
  HoldExclusiveFolder();
  MarkRunInProgress();

  mRandomSeed = mPlatform.clock->NowMs();
  SeedGenerators(mRandomSeed);
  if (mDemo.mPlayingDemo) {
    std::string error;
    if (!ReadDemoFile(&error)) {
      mDemo.mPlayingDemo = false;
      FatalError(error);
      ExitWithCode(1);
    }
  }

  mCursor.MakeHandCursors();

  BeforeDisplayInit();
  mWidgetManager->SetMouseRects(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));
  if (mIsWindowed && !FitsWindowed()) {
    mIsWindowed = false;
    mWindowedFailed = true;
  }
  MakeWindow();
  MakeSharedImageCache();
  if (mDemo.mPlayingDemo) StartDemoPlayback();

  // Without sound needed the devices get nothing to play on.
  platform::SoundDevice* output = mNoSoundNeeded ? nullptr : mPlatform.sound.get();
  if (mSoundManager == nullptr) mSoundManager = std::make_unique<DSoundManager>(output, mWantFMod);
  SetSfxVolume(mLevels.Sfx());
  if (mMusicInterface == nullptr) mMusicInterface = CreateMusicPlayer(output);
  SetMusicVolume(mLevels.Music());
  if (mIsScreenSaver) SetCursor(CURSOR_NONE);

  AfterInit();
  mInitialized = true;
}

bool KilnAppBase::FitsWindowed() {
  platform::Size limit = mPlatform.windows->FullScreenClientLimit();
  return mWidth < limit.width && mHeight < limit.height;
}

void KilnAppBase::OnSecondInstance() {
  if (!mOnlyAllowOneCopyToRun) return;
  HandOver(mProductName + " is already running on this display: its window is brought to the front.\n");
}

void KilnAppBase::HoldExclusiveFolder() {
  // A screen saver runs beside the game, as it runs beside a copy on this display.
  if (!mOnlyAllowOneCopyToRun || mPlatform.files == nullptr) return;
  const std::string folder = ExclusiveFolder();
  if (folder.empty()) return;
  std::string why;
  switch (mPlatform.files->LockFolder(folder, &mFolderLock, &why)) {
    case platform::FolderLockResult::Held: RemoveLeftoverTemps(); return;
    case platform::FolderLockResult::Unguarded:
      // A folder that takes no locks must not keep the game from starting; but
      // whoever starts it learns that a second copy would not be stopped.
      Trace(mProductName + " runs without guarding its saves against a second copy: " + why + ".\n");
      RemoveLeftoverTemps();
      return;
    case platform::FolderLockResult::HeldElsewhere:
      // On another display, or another name of this one: two copies writing one
      // folder would each overwrite what the other saved.
      HandOver(mProductName + " is already running with its saves in " + mPlatform.files->Resolve(folder) +
               ": only one copy at a time may use them.\n");
      return;
  }
}

// A temporary file of a writer that is gone was left by a write cut short, and
// its target holds what was saved: the folders of this program's own files are
// cleared of them alike. A folder named on the command line (a recording's) may
// be anyone's, so it is left as it is; and in any folder only the temporary
// files of this program's own files are taken (each names the file it stands
// for), never a live writer's.
void KilnAppBase::RemoveLeftoverTemps() {
  std::map<std::string, std::vector<std::string>> namesByFolder;
  for (const std::string& file : OwnWrittenFiles()) {
    const std::string folder = GetFileDirectory(file);
    const std::string native = folder.empty() ? folder : RemoveTrailingSlash(mPlatform.files->Resolve(folder));
    if (!native.empty()) namesByFolder[native].push_back(GetFileName(file));
  }
  for (const auto& [folder, names] : namesByFolder) mPlatform.files->RemoveLeftoverTemps(folder, names);
}

std::vector<std::string> KilnAppBase::OwnWrittenFiles() {
  std::vector<std::string> files = OwnRecordings();
  if (mPlatform.settings && !mPlatform.settings->FilePath().empty()) files.push_back(mPlatform.settings->FilePath());
  return files;
}

void KilnAppBase::HandOver(const std::string& said) {
  // A copy that will not run leaves the settings, saves and recordings alone.
  mTurnedAway = true;
  if (mNotifyMessage != 0 && mPlatform.desktop) mPlatform.desktop->NotifyFirstInstance(mProductName + "Mutex");
  // Never a silent end: whoever started this copy learns where the game is.
  Trace(said);
  ExitWithCode(0);
}

void KilnAppBase::Start() {
  if (mShutdown) return;
  if (mCursorThreadEnabled) StartCursorThread();
  if (mAutoStartLoadingThread) StartLoadingThread();
  if (platform::Window* window = mMainWindow.Handle()) {
    window->Show(platform::ShowMode::Show);
    window->Raise();
  }
  const uint32_t t0 = mPlatform.clock->NowMs();
  mRunning = true;
  mLastUserInput = t0;
  mLastTimerTick = t0;

  MainLoop();
  ProcessDeferredDeletes();
  mRunning = false;
  WaitForLoadingThread();

  if (mPrintRunStatistics) TraceRunStatistics(mPlatform.clock->NowMs() - t0);
  EndRun();
}

void KilnAppBase::EndRun() {
  AfterMainLoop();
  WriteSettings();
  // Written here as well as at teardown, so that a lost recording reaches the
  // exit code the caller reads next.
  WriteDemoFile();
}

void KilnAppBase::TraceRunStatistics(uint32_t elapsedMs) {
  const int draws = mDrawCount.load();
  Trace(StrFormat("Seconds       = %g\r\n", elapsedMs / 1000.0));
  Trace(StrFormat("Sleep Count   = %d\r\n", mSleepCount));
  Trace(StrFormat("Update Count  = %d\r\n", mUpdateCount));
  Trace(StrFormat("Draw Count    = %d\r\n", draws));
  Trace(StrFormat("Draw Time     = %d\r\n", mDrawTime));
  Trace(StrFormat("Screen Blt    = %d\r\n", mScreenBltTime));
  // Frames drawn per second of the run: dividing by the time spent drawing alone
  // gave how fast it could draw, many times the rate a player saw.
  if (elapsedMs > 0) Trace(StrFormat("Avg FPS       = %d\r\n", static_cast<int>(int64_t(draws) * 1000 / elapsedMs)));
}

std::string KilnAppBase::GetUserDataFolder(bool create) {
  return mPlatform.files ? mPlatform.files->KnownFolderPath(platform::KnownFolder::CommonDocuments, create)
                         : std::string();
}

double KilnAppBase::GetLoadingProgress() {
  if (mLoadingFinishedCalled) return 1.0;
  if (!mLoadingThreadStarted) return 0.0;
  int total = mNumLoadingSteps;
  if (total == 0) return 0.0;
  return std::min(1.0, static_cast<double>(mLoadingStepsDone) / total);
}

void KilnAppBase::WaitForLoadingThread() {
  while (mLoadingThreadStarted && !mLoadingThreadCompleted) mPlatform.clock->SleepMs(20);
  if (mLoadingThreadCompleted && mLoadingThread.joinable()) mLoadingThread.join();
}

// ---- the threads ------------------------------------------------------------------------------

void KilnAppBase::StartLoadingThread() {
  if (mLoadingThreadStarted) return;
  mYieldWhileLoading = true;
  platform::SetThisThreadPriority(platform::Priority::AboveNormal);
  mLoadingThreadStarted = true;
  mLoadingThread = platform::StartThread([this] { LoadingThreadProc(); });
}

void KilnAppBase::LoadingThreadProc() {
  LoadingThreadBody();
  if (mPrintRunStatistics) {
    Trace(StrFormat("Resource Loading Time: %d\r\n", static_cast<int>(mPlatform.clock->NowMs() - mTimeLoaded)));
  }
  mLoadingThreadCompleted = true;
}

void KilnAppBase::StartCursorThread() {
  mCursor.StartThread(mShutdown, [this] { CursorThreadStep(); });
}

void KilnAppBase::CursorThreadStep() {
  DDInterface* display = mDisplay.get();
  if (display == nullptr) return;
  platform::Point pointer;
  // While a navigation window is up the person steers the live mouse.
  if (mDemo.mPlayingDemo && !mDemo.NavigationUp()) {
    const DemoPointer replayed = mDemo.Pointer();
    pointer = {replayed.mX, replayed.mY};
  } else {
    const std::optional<platform::Point> p = mMainWindow.LastPointer();
    if (!p) return;
    pointer = *p;
  }
  mCursor.Follow(*display, pointer, mDrawCount > 0, mNextDrawTime.load());
}

// ---- shutdown -----------------------------------------------------------------------------------

void KilnAppBase::Shutdown() {
  if (mPrimaryThreadId != std::thread::id() && std::this_thread::get_id() != mPrimaryThreadId) {
    // Only the main thread shuts down; its next timing step does it.
    mShutdownRequested = true;
    return;
  }
  if (mShutdown) return;
  mExitToTop = true;
  mShutdown = true;
  BeforeShutdown();
  if (mDemo.mPlayingDemo) {
    SetMusicVolume(mLevels.SavedMusic());
    SetSfxVolume(mLevels.SavedSfx());
  }
  mCursor.WaitForThread();
  StopAllMusic();
  if (!mMainWindow.PhysWindowed() && mDisplay != nullptr && mDisplay->HasDirectDraw())
    mDisplay->Device()->RestoreMode();
  if (platform::Window* window = mMainWindow.Handle()) window->Show(platform::ShowMode::Hide);
  if (mReadFromRegistry) WriteSettings();
  // The JPEG 2000 decoder is let go here.
}

void KilnAppBase::ExitWithCode(int code) {
  // Nothing the player set and nothing being recorded is lost on the way out.
  if (mReadFromRegistry) WriteSettings();
  WriteDemoFile();
  if (code == 0 && mDemo.RecordingLost()) code = kExitRecordingLost;
  mShutdown = true;
  mCursor.JoinThread();
  std::function<void(int)> handler;
  {
    std::lock_guard lock(gExitHandlerMutex);
    handler = gExitHandler;
  }
  if (handler) handler(code);
  std::fflush(nullptr);
  std::exit(code);
}

}  // namespace Kiln
