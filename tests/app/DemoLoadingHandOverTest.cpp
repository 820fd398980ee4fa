// A recording whose loading hand-over reads files: the replay meets the files'
// answers where the hand-over happens, even when its own loading thread ends
// many updates later than the recorded one did.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/AppFixture.h"
#include "support/TempDir.h"

namespace {

// Asks for a file at the hand-over, as a game reading its saves does.
class HandOverApp : public testsupport::TestApp {
 public:
  using TestApp::TestApp;
  void LoadingFinished() override {
    TestApp::LoadingFinished();
    mFound = FileExists(mFile);
  }
  std::string mFile;
  bool mFound = false;
};

class DemoLoadingHandOverTest : public testsupport::AppFixture {
 protected:
  // Runs the app in the mode; its loading thread takes loadingMs of real time.
  void RunApp(const std::string& mode, int loadingMs) {
    mApp.reset();
    auto app = std::make_unique<HandOverApp>(*mPlatform);
    mHandOver = app.get();
    mApp = std::move(app);
    mApp->mCursorThreadEnabled = false;
    mHandOver->mFile = mDir.File("save.dat");
    mApp->mLoadingBody = [loadingMs] { std::this_thread::sleep_for(std::chrono::milliseconds(loadingMs)); };
    platform::ProcessFacts facts;
    facts.commandLine = "game " + mode + " -demofile=" + mDir.File("handover.dmo");
    Desktop().SetProcess(facts);
    InitAndRun();
    mApp->StartLoadingThread();
    if (mode == "-record") {
      // Input on both sides of the hand-over.
      const uint32_t t = Clock().NowMs();
      for (int i = 0; i < 30; ++i) Windows().PushAt(t + 20 + i * 20, platform::InputEvent::MouseMove(10 + i, 20 + i));
      Windows().PushAt(t + 1000, platform::InputEvent::Of(platform::EventKind::Close));
    }
    // Real time for the loading thread: the virtual clock alone would race past it.
    for (int i = 0; i < 400 && !mApp->mShutdown; ++i) {
      RunFor(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  testsupport::TempDir mDir;
  HandOverApp* mHandOver = nullptr;
};

TEST_F(DemoLoadingHandOverTest, FilesReadAtTheHandOverReplayInPlace) {
  mDir.Write("save.dat", "x");
  RunApp("-record", 0);
  ASSERT_EQ(App().mLoadingFinishedCalls, 1);
  ASSERT_TRUE(mHandOver->mFound);
  const int recordedUpdates = App().mUpdateCount;
  std::filesystem::remove(mDir.Path() / "save.dat");  // the replay answers from the recording

  RunApp("-play", 150);
  EXPECT_FALSE(App().Demo().Failed()) << App().Demo().Error();
  EXPECT_TRUE(mHandOver->mFound);
  EXPECT_EQ(App().mUpdateCount, recordedUpdates);
}

}  // namespace
