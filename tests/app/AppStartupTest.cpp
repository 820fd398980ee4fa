// The application object's defaults, start-up, the loading hand-over, the second
// instance and shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <regex>
#include <thread>

#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "files/FileUtils.h"
#include "files/PakFormat.h"
#include "files/PakInterface.h"
#include "support/AppFixture.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

namespace {

using testsupport::AppFixture;
using testsupport::TestApp;

class AppStartupTest : public AppFixture {};

TEST_F(AppStartupTest, ABareApplicationHasTheFrameworkDefaults) {
  TestApp& app = App();
  EXPECT_EQ(app.mWidth, 640);
  EXPECT_EQ(app.mHeight, 480);
  EXPECT_EQ(app.mTitle, "KilnApp");
  EXPECT_EQ(app.mProductName, "Product");
  EXPECT_EQ(app.mFrameTime, 10);
  EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 1.0);
  EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.85);
  EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.85);
  EXPECT_EQ(app.mPreferredX, -1);
  EXPECT_TRUE(app.mIsWindowed);
  EXPECT_EQ(app.mFullScreenBits, 16);
  EXPECT_EQ(app.Demo().mDemoFileName, "kilnapp.dmo");
  EXPECT_TRUE(app.mRegKey.empty());
  EXPECT_EQ(app.mAspect, Kiln::Ratio(4, 3));
  EXPECT_EQ(app.GetString("DIALOG_BUTTON_OK"), "OK");
  EXPECT_EQ(app.GetString("FATAL_ERROR", "FATAL ERROR"), "FATAL ERROR");
  EXPECT_EQ(app.mAdd8BitMaxTable[100], 100);
  EXPECT_EQ(app.mAdd8BitMaxTable[300], 255);
  EXPECT_EQ(Kiln::CurrentApp(), &app);
  EXPECT_EQ(&Kiln::CurrentImageHost(), &app);
  // The constructor opens no window.
  EXPECT_TRUE(Windows().Log().empty());
}

TEST_F(AppStartupTest, InitOpensTheWindowCentredAtTheGoldenSection) {
  ASSERT_EQ(InitApp(), -1);
  // Work area 1920 x 1040: x = (1920 - 640) / 2, y = trunc(0.382 x (1040 - 480)).
  std::vector<std::string> log = Windows().Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "Create windowed 640x480 at 640,213 \"KilnApp\" hidden");
  EXPECT_EQ(Windows().TimerPeriod(), 10u);
  ASSERT_NE(App().mDisplay, nullptr);
  EXPECT_TRUE(App().mDisplay->mInitialized);
  EXPECT_EQ(App().mWidgetManager->mScreenImage, App().mDisplay->GetDrawImage());
  EXPECT_EQ(App().ScreenBounds(), Kiln::Rect(0, 0, 640, 480));
  // The client area maps one to one onto the logical screen.
  int x = 100, y = 50;
  App().MapMousePoint(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_TRUE(App().mInitialized);
  EXPECT_TRUE(App().Window().PhysWindowed());
  // The two one-bit cursors, with their hot spots.
  auto hand = Desktop().CursorImage(App().Cursor().HandCursor());
  auto dragging = Desktop().CursorImage(App().Cursor().DraggingCursor());
  ASSERT_TRUE(hand && dragging);
  EXPECT_EQ(hand->hotX, 11);
  EXPECT_EQ(hand->hotY, 4);
  EXPECT_EQ(dragging->hotX, 15);
  EXPECT_EQ(dragging->hotY, 10);
  // The hot spot lies on the hand, not on a see-through pixel.
  EXPECT_EQ(hand->andMask[4 * 4 + 11 / 8] & (0x80 >> (11 % 8)), 0);
  EXPECT_EQ(dragging->andMask[10 * 4 + 15 / 8] & (0x80 >> (15 % 8)), 0);
}

TEST_F(AppStartupTest, ALogicalSizeAsLargeAsTheDesktopStartsFullScreenForTheWholeRun) {
  App().mWidth = 1920;
  App().mHeight = 1017;  // the fake desktop's full-screen client limit
  ASSERT_EQ(InitApp(), -1);
  EXPECT_FALSE(App().mIsWindowed);
  EXPECT_TRUE(App().WindowedFailed());
  EXPECT_FALSE(App().Window().PhysWindowed());
  App().SetWindowed(true);
  EXPECT_FALSE(App().mIsWindowed);
  EXPECT_TRUE(Windows().Current()->IsFullScreen());
}

// Decoded sounds are a cache: below the user's cache folder, named after the
// program, never a second data folder beside the saved games.
TEST_F(AppStartupTest, SoundsAreCachedBelowTheUsersCacheFolder) {
  testsupport::TempDir cache;
  const char* old = std::getenv("XDG_CACHE_HOME");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  const std::string oldFolder = Kiln::gCacheFolder;
  setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
  App().mProgramName = "emberdish";
  ASSERT_EQ(InitApp(), -1);
  EXPECT_EQ(Kiln::GetCacheFolder(), cache.Path().string() + "/emberdish/");
  EXPECT_EQ(Kiln::GetCacheFolder().find(' '), std::string::npos);
  saved ? setenv("XDG_CACHE_HOME", saved->c_str(), 1) : unsetenv("XDG_CACHE_HOME");
  Kiln::gCacheFolder = oldFolder;
}

TEST_F(AppStartupTest, NoWindowSystemGivesAClearMessageAndAFailureCode) {
  Platform().windows.reset();
  EXPECT_EQ(InitApp(), 1);
  ASSERT_EQ(Desktop().MessageBoxes().size(), 1u);
  EXPECT_EQ(Desktop().MessageBoxes()[0].caption, "No display");
  // This system has no DirectX to get: the text says what is missing here.
  EXPECT_EQ(Desktop().MessageBoxes()[0].text.find("DirectX"), std::string::npos);
  EXPECT_NE(Desktop().MessageBoxes()[0].text.find("video driver"), std::string::npos);
}

TEST_F(AppStartupTest, AWindowThatCannotBeMadeIsAFatalError) {
  Windows().FailNextCreate("no screen");
  EXPECT_EQ(InitApp(), 1);
  ASSERT_EQ(Desktop().MessageBoxes().size(), 1u);
  EXPECT_EQ(Desktop().MessageBoxes()[0].text, "Failed to initialize DirectDraw: no screen");
  EXPECT_EQ(Desktop().MessageBoxes()[0].caption, "FATAL ERROR");
}

TEST_F(AppStartupTest, InitAddsThePackOfTheWorkingFolderToTheFileLayer) {
  testsupport::TempDir dir;
  std::string pack, error;
  ASSERT_TRUE(Kiln::BuildPak({{"properties\\data.txt", 0, "from the pack"}}, &pack, &error)) << error;
  dir.Write("main.pak", pack);
  dir.Write("loose.txt", "loose");
  const std::string before = Platform().files->CurrentDir();
  App().mChangeDirTo = dir.Path().string();
  ASSERT_EQ(InitApp(), -1);
  auto readAll = [](const char* name) {
    std::string bytes;
    if (PakFileHandle* h = PakOpen(name, "rb")) {
      char buf[64];
      int n;
      while ((n = PakRead(buf, 1, sizeof buf, h)) > 0) bytes.append(buf, size_t(n));
      PakClose(h);
    }
    return bytes;
  };
  EXPECT_EQ(readAll("properties/data.txt"), "from the pack");
  EXPECT_EQ(readAll("loose.txt"), "loose");
  Platform().files->ChangeDir(before);
  CurrentPakInterface()->mPakRecordMap.clear();
  CurrentPakInterface()->mPakCollection.clear();
}

TEST_F(AppStartupTest, DestroyingAfterAFailedInitIsSafe) {
  Windows().FailNextCreate("no screen");
  EXPECT_EQ(InitApp(), 1);
  mApp.reset();
  EXPECT_EQ(Kiln::CurrentApp(), nullptr);
}

TEST_F(AppStartupTest, ASecondCopyNotifiesTheFirstAndExitsWithZero) {
  // The first copy holds the name.
  ASSERT_EQ(InitApp(), -1);
  App().Window().Handle()->Show(platform::ShowMode::Show);
  Windows().Push(platform::InputEvent::Sized(platform::SizeKind::Minimized));
  DrainMessages();

  platform::FakePlatform otherProcess;  // a second process on the same desktop
  TestApp second(otherProcess);
  second.mCursorThreadEnabled = false;
  int code = -1;
  try {
    second.Init();
  } catch (const testsupport::ExitCalled& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 0);
  // Whoever started it is told, never left with a silent end.
  const std::vector<std::string> said = otherProcess.Desktop().DebugLines();
  EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& line) {
    return line.find(second.mProductName + " is already running") != std::string::npos;
  })) << testing::PrintToString(said);
  // The notice reaches the first copy through the main thread's tasks: it comes
  // to the front, restored from the minimised state.
  Platform().mainThreadTasks.RunPending();
  Windows().ClearLog();
  DrainMessages();
  std::vector<std::string> log = Windows().Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "Show Restore"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Raise"), log.end());
}

TEST_F(AppStartupTest, InScreenSaverModeASecondCopyRuns) {
  ASSERT_EQ(InitApp(), -1);
  platform::FakePlatform otherProcess;
  TestApp second(otherProcess);
  second.mCursorThreadEnabled = false;
  second.mIsScreenSaver = true;
  second.mCommandLineParsed = true;
  EXPECT_NO_THROW(second.Init());
  EXPECT_TRUE(second.mInitialized);
}

TEST_F(AppStartupTest, LoadingProgressAndTheHandOverToTheMainThread) {
  ASSERT_EQ(InitApp(), -1);
  EXPECT_DOUBLE_EQ(App().GetLoadingProgress(), 0.0);

  std::atomic<bool> release{false};
  App().mLoadingBody = [&] {
    // The steps done first: the test reads the progress as soon as it sees the count.
    App().mLoadingStepsDone = 3;
    App().mNumLoadingSteps = 4;
    while (!release) std::this_thread::yield();
  };
  App().StartLoadingThread();
  while (App().mNumLoadingSteps == 0) std::this_thread::yield();
  EXPECT_DOUBLE_EQ(App().GetLoadingProgress(), 0.75);
  App().mLoadingStepsDone = 9;
  EXPECT_DOUBLE_EQ(App().GetLoadingProgress(), 1.0);  // capped
  EXPECT_TRUE(App().mYieldWhileLoading);

  release = true;
  while (!App().mLoadingThreadCompleted) std::this_thread::yield();
  EXPECT_EQ(App().mLoadingFinishedCalls, 0);  // only the main thread hands over
  EXPECT_TRUE(App().TryUpdate());
  EXPECT_EQ(App().mLoadingFinishedCalls, 1);
  EXPECT_TRUE(App().mLoadingFinishedCalled);
  EXPECT_FALSE(App().mYieldWhileLoading);
  EXPECT_DOUBLE_EQ(App().GetLoadingProgress(), 1.0);
  App().TryUpdate();
  EXPECT_EQ(App().mLoadingFinishedCalls, 1);
}

// Loads with nothing of its own, so that only the base's destructor can keep the
// loading thread from outliving what it works on.
class SlowLoader : public Kiln::KilnAppBase {
 public:
  using Kiln::KilnAppBase::KilnAppBase;
  void LoadingThreadBody() override {
    sStarted = true;
    while (!mShutdown) std::this_thread::yield();
    // Still busy for a while after the shutdown began.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    sSawManagers = mResourceManager != nullptr && mSoundManager != nullptr && mWidgetManager != nullptr;
  }
  static inline std::atomic<bool> sStarted{false}, sSawManagers{false};
};

TEST_F(AppStartupTest, DestroyingWaitsForTheLoadingThreadBeforeItsManagersGo) {
  auto app = std::make_unique<SlowLoader>(Platform());
  app->mCursorThreadEnabled = false;
  app->Init();
  ASSERT_NE(app->mResourceManager, nullptr);
  ASSERT_NE(app->mSoundManager, nullptr);
  app->StartLoadingThread();
  while (!SlowLoader::sStarted) std::this_thread::yield();
  app.reset();
  EXPECT_TRUE(SlowLoader::sSawManagers);
}

TEST_F(AppStartupTest, ShutdownDoesItsWorkOnce) {
  InitAndRun();
  App().Shutdown();
  App().Shutdown();
  EXPECT_EQ(App().mBeforeShutdown, 1);
  EXPECT_TRUE(App().mShutdown);
  EXPECT_TRUE(App().ExitingToTop());
  EXPECT_FALSE(App().PumpOnce());
  EXPECT_FALSE(Windows().Current()->Visible());
}

TEST_F(AppStartupTest, ShutdownFromAnotherThreadIsOnlyARequest) {
  InitAndRun();
  std::thread other([&] { App().Shutdown(); });
  other.join();
  EXPECT_TRUE(App().mShutdownRequested);
  EXPECT_FALSE(App().mShutdown);
  EXPECT_EQ(App().mBeforeShutdown, 0);
  // The main thread's next timing step performs it.
  RunFor(50);
  EXPECT_TRUE(App().mShutdown);
  EXPECT_EQ(App().mBeforeShutdown, 1);
}

TEST_F(AppStartupTest, StartRunsAHundredUpdatesASecondUntilTheWindowCloses) {
  ASSERT_EQ(InitApp(), -1);
  // The loading thread runs in real time while the loop runs on the virtual
  // clock: let it finish first, so that the hand-over surely falls in the run.
  App().StartLoadingThread();
  while (!App().mLoadingThreadCompleted) std::this_thread::yield();
  const uint32_t start = Clock().NowMs();
  Windows().PushAt(start + 3000, platform::InputEvent::Of(platform::EventKind::Close));
  App().Start();
  EXPECT_TRUE(App().Demo().mUserClosedWindow);
  EXPECT_EQ(App().mCloseRequests, 1);
  // Three seconds at 100 updates a second (the first step waits for its lag).
  EXPECT_GE(App().mUpdateCount, 298);
  EXPECT_LE(App().mUpdateCount, 301);
  EXPECT_GE(App().mDrawCount, 2);  // nothing changed: a frame a second
  EXPECT_EQ(App().mLoadingFinishedCalls, 1);
  EXPECT_FALSE(App().mRunning);
  // The run's figures are a developer's aid: a player's run ends without them.
  EXPECT_EQ(Desktop().DebugText().find("Update Count"), std::string::npos) << Desktop().DebugText();
  EXPECT_EQ(Desktop().DebugText().find("Resource Loading Time"), std::string::npos) << Desktop().DebugText();
}

TEST_F(AppStartupTest, WithStatisticsTheRunEndsWithItsFiguresAndItsFrameRate) {
  ASSERT_EQ(InitApp(), -1);
  App().mPrintRunStatistics = true;
  App().mCursorThreadEnabled = false;
  const uint32_t start = Clock().NowMs();
  Windows().PushAt(start + 2000, platform::InputEvent::Of(platform::EventKind::Close));
  App().Start();
  const std::string said = Desktop().DebugText();
  std::smatch seconds, draws, fps;
  ASSERT_TRUE(std::regex_search(said, seconds, std::regex(R"(Seconds       = ([0-9.]+)\r\n)"))) << said;
  ASSERT_TRUE(std::regex_search(said, draws, std::regex(R"(Draw Count    = (\d+)\r\n)"))) << said;
  ASSERT_TRUE(std::regex_search(said, fps, std::regex(R"(Avg FPS       = (\d+)\r\n)"))) << said;
  for (const char* line : {"Sleep Count   = ", "Update Count  = ", "Draw Time     = ", "Screen Blt    = "})
    EXPECT_NE(said.find(line), std::string::npos) << line;
  // Frames drawn per second of the run, not per second spent drawing.
  const double elapsed = std::stod(seconds[1]);
  ASSERT_GT(elapsed, 1.9);
  EXPECT_EQ(std::stoi(fps[1]), static_cast<int>(std::stoi(draws[1]) * 1000 / std::lround(elapsed * 1000)));
  EXPECT_GE(std::stoi(draws[1]), 1);
}

TEST_F(AppStartupTest, EndOfSessionShutsDown) {
  InitAndRun();
  Windows().Push(platform::InputEvent::Of(platform::EventKind::EndSession));
  Pump(1);
  EXPECT_TRUE(App().mShutdown);
}

}  // namespace
