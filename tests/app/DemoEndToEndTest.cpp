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

// A fresh application for each run, recording ("-record") or playing ("-play") the demo file.
class DemoRunTest : public AppFixture {
 protected:
  void NewRun(std::unique_ptr<testsupport::TestApp> app, const std::string& mode, const std::string& demoFile) {
    mApp.reset();
    mApp = std::move(app);
    mApp->mCursorThreadEnabled = false;
    platform::ProcessFacts facts;
    facts.commandLine = "game " + mode + " -demofile=" + mDir.File(demoFile);
    Desktop().SetProcess(facts);
  }
  // A recording app writes its file as it goes: it goes before its folder.
  void TearDown() override { mApp.reset(); }
  testsupport::TempDir mDir;
};

class DemoEndToEndTest : public DemoRunTest {
 protected:
  std::map<int, uint64_t> RunApp(const std::string& mode) {
    auto app = std::make_unique<FrameApp>(*mPlatform);
    FrameApp* frames = app.get();
    NewRun(std::move(app), mode, "e2e.dmo");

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

// Each shape of mouse input, recorded from the window and replayed: the widget
// under it gets the same calls, one by one, in both runs.
class DemoMouseShapesTest : public DemoRunTest {
 protected:
  // The input comes gapMs apart (0: all of it before one update).
  std::vector<std::string> Run(const std::string& mode, const std::vector<InputEvent>& input, uint32_t gapMs = 30) {
    NewRun(std::make_unique<testsupport::TestApp>(*mPlatform), mode, "shape.dmo");
    EventLog log;
    RecordingWidget board("board", &log, 0, 0, 640, 480);
    board.mWantsFocus = true;
    InitAndRun();
    App().mWidgetManager->AddChild(&board);
    App().mWidgetManager->SetFocusWidget(&board);
    if (mode == "-record") {
      const uint32_t t = Clock().NowMs();
      for (size_t i = 0; i < input.size(); ++i) Windows().PushAt(t + 40 + gapMs * static_cast<uint32_t>(i), input[i]);
      Windows().PushAt(t + 60 + gapMs * static_cast<uint32_t>(input.size()),
                       InputEvent::Of(platform::EventKind::Close));
    }
    RunFor(1500);
    App().mWidgetManager->RemoveChild(&board);
    return log.Matching("board Mouse");
  }
};

TEST_F(DemoMouseShapesTest, TheReplayCallsTheWidgetAsTheRecordedRunDid) {
  using E = InputEvent;
  const auto wheel = [](int notches, int x, int y) {
    E e = E::Wheel(notches * platform::kWheelNotch);
    e.x = x;
    e.y = y;
    return e;
  };
  struct Shape {
    const char* name;
    std::vector<InputEvent> input;
    uint32_t gapMs = 30;
  };
  const Shape shapes[] = {
      {"release at a new point", {E::MouseMove(10, 10), E::ButtonDown(1, 10, 10), E::ButtonUp(1, 60, 10)}},
      {"release far away", {E::MouseMove(10, 10), E::ButtonDown(1, 10, 10), E::ButtonUp(1, 300, 200)}},
      {"press at a new point", {E::MouseMove(10, 10), E::ButtonDown(1, 30, 12), E::ButtonUp(1, 30, 12)}},
      {"double click at a new point",
       {E::ButtonDown(1, 10, 10), E::ButtonUp(1, 10, 10), E::ButtonDown(2, 14, 11), E::ButtonUp(1, 14, 11)}},
      {"second button pressed at a new point while one is held",
       {E::ButtonDown(1, 10, 10), E::ButtonDown(-1, 40, 10), E::ButtonUp(-1, 45, 10), E::ButtonUp(1, 50, 10)}},
      {"middle button at new points", {E::ButtonDown(3, 100, 100), E::ButtonUp(3, 90, 120)}},
      {"release after a move to its point", {E::ButtonDown(1, 10, 10), E::MouseMove(60, 10), E::ButtonUp(1, 60, 10)}},
      {"a move that stays put while held",
       {E::ButtonDown(1, 10, 10), E::MouseMove(20, 10), E::MouseMove(20, 10), E::ButtonUp(1, 20, 10)}},
      {"a drag captured outside the window",
       {E::ButtonDown(1, 5, 5), E::MouseMove(-20, 5), E::MouseMove(-40, 5), E::ButtonUp(1, -50, 5)}},
      {"wheel turns at new points", {E::MouseMove(10, 10), wheel(2, 200, 100), wheel(-1, 220, 90)}},
      {"wheel turns while a button is held",
       {E::ButtonDown(1, 10, 10), wheel(1, 50, 50), wheel(1, 10, 10), E::ButtonUp(1, 10, 10)}},
      {"second button pressed and let go at the held point",
       {E::ButtonDown(1, 10, 10), E::ButtonDown(-1, 10, 10), E::ButtonUp(-1, 10, 10), E::ButtonUp(1, 10, 10)}},
      {"right double click let go a step away",
       {E::ButtonDown(-1, 30, 30), E::ButtonUp(-1, 30, 30), E::ButtonDown(-2, 30, 30), E::ButtonUp(-1, 31, 30)}},
      {"a press beyond the window's edge", {E::MouseMove(10, 10), E::ButtonDown(1, -30, 5), E::ButtonUp(1, -30, 5)}},
      // Within one update a release at a new point and a move there followed
      // by the release differ only in what the live run handed the widget.
      {"release at a new point within one update",
       {E::MouseMove(10, 10), E::ButtonDown(1, 10, 10), E::ButtonUp(1, 60, 10)},
       0},
      {"release after a move to its point within one update",
       {E::MouseMove(10, 10), E::ButtonDown(1, 10, 10), E::MouseMove(60, 10), E::ButtonUp(1, 60, 10)},
       0},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const std::vector<std::string> recorded = Run("-record", shape.input, shape.gapMs);
    const std::vector<std::string> replayed = Run("-play", shape.input, shape.gapMs);
    EXPECT_FALSE(App().Demo().Failed()) << App().Demo().Error();
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(replayed, recorded);
  }
  // Live, a release at a new point drags the widget there once; a move there
  // and then the release drag it twice.
  const auto pressAndDrag = [&](const Shape& shape) {
    std::vector<std::string> live = Run("-record", shape.input, shape.gapMs);
    std::erase_if(live, [](const std::string& call) {
      return call.starts_with("board MouseDownButton") || call.starts_with("board MouseUpButton") ||
             (!call.starts_with("board MouseDown") && !call.starts_with("board MouseDrag") &&
              !call.starts_with("board MouseUp"));
    });
    return live;
  };
  const std::vector<std::string> once = {"board MouseDown 10,10,1", "board MouseDrag 60,10", "board MouseUp 60,10,1"};
  const std::vector<std::string> twice = {"board MouseDown 10,10,1", "board MouseDrag 60,10", "board MouseDrag 60,10",
                                          "board MouseUp 60,10,1"};
  const size_t n = std::size(shapes);
  EXPECT_EQ(pressAndDrag(shapes[0]), once);
  EXPECT_EQ(pressAndDrag(shapes[n - 2]), once);
  EXPECT_EQ(pressAndDrag(shapes[n - 1]), twice);
}

}  // namespace
