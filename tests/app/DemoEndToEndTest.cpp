// A run recorded with "-record" from injected input, then played with "-play":
// every frame the replay presents at an update is the frame the recording
// presented there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "base/Random.h"
#include "graphics/Graphics.h"
#include "graphics/ParticleEmitter.h"
#include "support/AppFixture.h"
#include "support/RecordingWidget.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

namespace {

using platform::InputEvent;
using testsupport::AppFixture;
using testsupport::EventLog;
using testsupport::RecordingWidget;

uint64_t Hash(const std::vector<uint32_t>& pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
  return h;
}

// Notes the hash of every presented frame under the update it shows.
class FrameApp : public testsupport::TestApp {
 public:
  FrameApp(platform::FakePlatform& platform) : TestApp(platform), mFake(platform) {}
  void Present(int flags) override {
    const int before = mFake.Display().PresentCount();
    TestApp::Present(flags);
    if (mFake.Display().PresentCount() == before) return;
    mFrames[mUpdateCount] = Hash(mFake.Display().Frames().back().pixels);
    mFake.Display().ClearFrames();  // only the newest is needed
  }
  platform::FakePlatform& mFake;
  std::map<int, uint64_t> mFrames;
};

class DemoEndToEndTest : public AppFixture {
 protected:
  std::map<int, uint64_t> RunApp(const std::string& mode) {
    mApp.reset();
    auto app = std::make_unique<FrameApp>(*mPlatform);
    FrameApp* frames = app.get();
    mApp = std::move(app);
    mApp->mCursorThreadEnabled = false;
    platform::ProcessFacts facts;
    facts.commandLine = "game " + mode + " -demofile=" + mDir.File("e2e.dmo");
    Desktop().SetProcess(facts);

    // A widget whose picture follows the mouse, the keys and the random numbers.
    EventLog log;
    RecordingWidget board("board", &log, 0, 0, 640, 480);
    board.mWantsFocus = true;
    board.mFill = Kiln::Color(20, 30, 40);
    int mouseX = 0, mouseY = 0, keys = 0, clicks = 0;
    uint32_t noise = 0;
    board.mOnUpdate = [&] {
      // Each generator the game draws from: the framework's, the C library's
      // and the particles' (whose seed outlives an application in one process).
      Kiln::InitParticleRandom();
      noise = (Kiln::Rand() ^ static_cast<uint32_t>(std::rand()) ^
               static_cast<uint32_t>(Kiln::ParticleRandom(0.0f, 255.0f))) &
              0xFF;
      board.MarkDirty();
    };
    board.mOnDraw = [&](Kiln::Graphics* g) {
      g->SetColor(Kiln::Color(static_cast<int>(noise), keys * 40 % 256, clicks * 60 % 256));
      g->FillRect(mouseX - 5, mouseY - 5, 10, 10);
      g->FillRect(static_cast<int>(noise), 400, 20, 20);
    };
    InitAndRun();
    App().mWidgetManager->AddChild(&board);
    App().mWidgetManager->SetFocusWidget(&board);
    // The widget's own handlers only log; the picture reads the manager's state.
    board.mOnUpdate = [&, inner = board.mOnUpdate] {
      inner();
      mouseX = App().mWidgetManager->mMouseX;
      mouseY = App().mWidgetManager->mMouseY;
      keys = static_cast<int>(log.Matching("board KeyDown").size());
      clicks = static_cast<int>(log.Matching("board MouseDown ").size());
    };
    if (mode == "-record") {
      const uint32_t t = Clock().NowMs();
      for (int i = 0; i < 20; ++i) Windows().PushAt(t + 30 + i * 17, InputEvent::MouseMove(50 + i * 13, 60 + i * 7));
      Windows().PushAt(t + 420, InputEvent::ButtonDown(1, 310, 200));
      Windows().PushAt(t + 470, InputEvent::ButtonUp(1, 310, 200));
      Windows().PushAt(t + 600, InputEvent::KeyDown('A'));
      Windows().PushAt(t + 650, InputEvent::KeyUp('A'));
      Windows().PushAt(t + 900, InputEvent::MouseMove(600, 20));
      Windows().PushAt(t + 1500, InputEvent::Of(platform::EventKind::Close));
    }
    RunFor(3000);
    App().mWidgetManager->RemoveChild(&board);
    return frames->mFrames;
  }
  testsupport::TempDir mDir;
};

TEST_F(DemoEndToEndTest, TheReplayPresentsTheRecordedFrames) {
  const std::map<int, uint64_t> recorded = RunApp("-record");
  const int recordedUpdates = App().mUpdateCount;
  mApp.reset();
  Clock().Advance(12345);  // another start time: another live seed
  const std::map<int, uint64_t> replayed = RunApp("-play");
  EXPECT_FALSE(App().Demo().Failed()) << App().Demo().Error();
  ASSERT_GT(recorded.size(), 50u);
  int compared = 0, distinct = 0;
  uint64_t last = 0;
  for (const auto& [update, hash] : recorded) {
    auto it = replayed.find(update);
    if (it == replayed.end()) continue;
    ++compared;
    EXPECT_EQ(it->second, hash) << "frame at update " << update;
    if (hash != last) ++distinct;
    last = hash;
  }
  // Nearly every frame of the recording has its twin, and the frames differ.
  EXPECT_GT(compared, static_cast<int>(recorded.size() * 9 / 10));
  EXPECT_GT(distinct, 20);
  // The replay ends where the recording was closed (it may skip the frame drawn
  // between the last update and the close).
  EXPECT_EQ(App().mUpdateCount, recordedUpdates);
}

}  // namespace
