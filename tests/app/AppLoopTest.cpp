// The fixed-step loop: the lag account, forced draws, loading pace, deferred
// deletion by pump depth, minimised updates and the recovery after a failed present.
#include <gtest/gtest.h>

#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "support/AppFixture.h"
#include "support/RecordingWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using testsupport::AppFixture;
using testsupport::EventLog;
using testsupport::RecordingWidget;
using testsupport::TestApp;

class AppLoopTest : public AppFixture {
 protected:
  void SetUp() override {
    InitAndRun();
    // Loading is over, so that draws may be forced.
    App().mLoadingFinishedCalled = true;
    mWidget = std::make_unique<RecordingWidget>("screen", &mLog, 0, 0, 640, 480);
    App().mWidgetManager->AddChild(mWidget.get());
    RunFor(100);  // settle: the lag account has its first reading
  }
  void TearDown() override { App().mWidgetManager->RemoveChild(mWidget.get()); }

  // Pumps until the next sleep of the loop; returns the updates and draws in order ("U", "D").
  std::string PumpUntilSleep() {
    std::string trace;
    const int sleeps = App().SleepCount();
    for (int guard = 0; guard < 10000 && App().SleepCount() == sleeps; ++guard) {
      int updates = App().mUpdateCount, draws = App().mDrawCount;
      App().PumpOnce();
      if (App().mUpdateCount != updates) trace += "U";
      if (App().mDrawCount != draws) trace += "D";
    }
    return trace;
  }

  EventLog mLog;
  std::unique_ptr<RecordingWidget> mWidget;
};

TEST_F(AppLoopTest, AOneSecondStallIsCaughtUpByTwentyUpdatesThenNormalPace) {
  PumpUntilSleep();
  const int before = App().mUpdateCount;
  Clock().Advance(1000);
  std::string trace = PumpUntilSleep();
  EXPECT_EQ(App().mUpdateCount - before, 20);  // 200 ms of updates, not 1000
  // A draw is forced once ten updates ran without one.
  EXPECT_EQ(trace.find('D'), 9u);
  const int caughtUp = App().mUpdateCount;
  RunFor(100);
  EXPECT_NEAR(App().mUpdateCount - caughtUp, 10, 1);
}

TEST_F(AppLoopTest, AQuarterMultiplierMakesFortyMillisecondStepsAndForcesDrawsSooner) {
  App().mUpdateMultiplier = 0.25;
  mWidget->mOnUpdate = [this] { mWidget->MarkDirty(); };
  PumpUntilSleep();
  int start = App().mUpdateCount;
  RunFor(400);
  EXPECT_NEAR(App().mUpdateCount - start, 10, 1);  // one update every 40 ms
  // Behind by 200 ms (five steps): the draw is forced at the third step.
  PumpUntilSleep();
  Clock().Advance(200);
  std::string trace = PumpUntilSleep();
  EXPECT_EQ(trace.substr(0, 3), "UUD");
}

TEST_F(AppLoopTest, ANullMultiplierStopsUpdatesButMessagesAreHandled) {
  App().mUpdateMultiplier = 0;
  const int before = App().mUpdateCount;
  Windows().Push(platform::InputEvent::KeyDown('A'));
  for (int i = 0; i < 50; ++i) {
    App().PumpOnce();
    Clock().Advance(10);
  }
  EXPECT_EQ(App().mUpdateCount, before);
  EXPECT_EQ(mLog.Matching("screen KeyDown").size(), 0u);  // no focus: the manager saw it
  EXPECT_TRUE(App().mWidgetManager->mKeysHeld['A']);
}

TEST_F(AppLoopTest, WhileLoadingNoDrawIsForcedAndFramesAreSpacedOut) {
  App().mLoadingFinishedCalled = false;
  App().mLoadingThreadStarted = true;  // a loading thread that has not finished
  mWidget->mOnUpdate = [this] { mWidget->MarkDirty(); };
  PumpUntilSleep();
  Clock().Advance(1000);
  // Twenty updates with no forced draw, then the pending draw.
  EXPECT_EQ(PumpUntilSleep(), std::string(20, 'U') + "D");

  // Frames follow at least 35 ms beyond their cost (at least 15 ms) apart.
  App().mYieldWhileLoading = false;
  std::vector<uint32_t> drawTimes;
  int draws = App().mDrawCount;
  const uint32_t start = Clock().NowMs();
  while (Clock().NowMs() - start < 500) {
    App().PumpOnce();
    if (App().mDrawCount != draws) {
      draws = App().mDrawCount;
      drawTimes.push_back(Clock().NowMs());
    }
  }
  // Each frame is booked at least 50 ms (15 ms of cost at least, plus 35) after
  // the one before; a frame drawn late on its step leaves the next one a little less.
  ASSERT_GE(drawTimes.size(), 3u);
  EXPECT_LE(drawTimes.size(), 11u);
  for (size_t i = 1; i < drawTimes.size(); ++i) EXPECT_GE(drawTimes[i] - drawTimes[i - 1], 35u);
  App().mLoadingThreadStarted = false;
}

TEST_F(AppLoopTest, AnUpdatedWidgetIsDrawnAndPresented) {
  mWidget->mFill = Kiln::Color(200, 10, 20);
  mWidget->mOnUpdate = [this] { mWidget->MarkDirty(); };
  Display().ClearFrames();
  RunFor(100);
  std::vector<platform::CapturedFrame> frames = Display().Frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().RgbAt(320, 240), 0xFFC80A14u);
  EXPECT_GE(mWidget->mDraws, 5);
}

// Updates come every 10 ms; frames no sooner than the display shows them.
// The loop wakes once a frame: the updates no frame shows in between run
// together just before the next one.
TEST_F(AppLoopTest, AWidgetChangedEveryUpdateIsDrawnOncePerDisplayRefresh) {
  mWidget->mOnUpdate = [this] { mWidget->MarkDirty(); };
  const struct {
    int millisPerFrame;
    int draws;  // in one second
    const char* betweenSleeps;
  } cases[] = {{16, 50, "UUD"}, {10, 100, "UD"}, {25, 33, "UUUD"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.millisPerFrame);
    App().mDisplay->mMillisPerFrame = c.millisPerFrame;
    RunFor(100);
    PumpUntilSleep();
    const int updates = App().mUpdateCount, draws = mWidget->mDraws, sleeps = App().SleepCount();
    RunFor(1000);
    EXPECT_NEAR(App().mUpdateCount - updates, 100, 3);  // up to three steps slept through at either end
    EXPECT_NEAR(mWidget->mDraws - draws, c.draws, 2);
    EXPECT_NEAR(App().SleepCount() - sleeps, c.draws, 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(PumpUntilSleep(), c.betweenSleeps);
  }
  // A change made on a skipped update still reaches the screen with the next frame.
  App().mDisplay->mMillisPerFrame = 16;
  mWidget->mFill = Kiln::Color(10, 200, 20);
  Display().ClearFrames();
  RunFor(30);
  std::vector<platform::CapturedFrame> frames = Display().Frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().RgbAt(320, 240), 0xFF0AC814u);
  // With nothing to draw the loop wakes for every update again.
  mWidget->mOnUpdate = nullptr;
  RunFor(100);
  PumpUntilSleep();
  EXPECT_EQ(PumpUntilSleep(), "U");
}

// How far the loop sleeps past the rest of a step: up to the update after
// which the next frame may be drawn, and no further than one refresh.
TEST_F(AppLoopTest, TheLoopSleepsThroughTheStepsBeforeTheNextFrameOnly) {
  App().mDisplay->mMillisPerFrame = 16;
  const uint32_t now = Clock().NowMs();
  const struct {
    double rest;
    int frameDueIn;  // ms from now
    int steps;
  } cases[] = {
      {10, 15, 1},   // the frame is due after the second update
      {9.5, 15, 1},  // a step partly gone
      {10, 10, 0},   // due with the next update
      {10, 40, 1},   // looked at no further than one refresh ahead
      {10, -5, 0},   // no frame since it was due: every update wakes
      {0, 15, 0},    // an update due already is never slept through
      {-2, 15, 0},
  };
  for (const auto& c : cases) {
    App().mNextDrawTime = now + static_cast<uint32_t>(c.frameDueIn);
    EXPECT_EQ(App().StepsBeforeNextFrame(now, c.rest, 10), c.steps) << c.rest << " " << c.frameDueIn;
  }
  App().mNextDrawTime = now + 15;
  App().mLoadingFinishedCalled = false;
  EXPECT_EQ(App().StepsBeforeNextFrame(now, 10, 10), 0) << "while loading";
  App().mLoadingFinishedCalled = true;
}

struct Tracked {
  explicit Tracked(std::vector<std::string>* deleted, std::string name) : mDeleted(deleted), mName(std::move(name)) {}
  ~Tracked() { mDeleted->push_back(mName); }
  std::vector<std::string>* mDeleted;
  std::string mName;
};

TEST_F(AppLoopTest, DeferredDeletesWaitForThePumpDepthThatQueuedThem) {
  std::vector<std::string> deleted;
  TestApp& app = App();
  // Queued by the outer loop: depth 1.
  app.mPumpDepth = 1;
  app.DeferredDelete(new Tracked(&deleted, "outer"));
  // A modal wait pumps one level deeper and queues its own object there.
  app.mPumpDepth = 2;
  app.DeferredDelete(new Tracked(&deleted, "inner"));
  app.ProcessDeferredDeletes();
  EXPECT_EQ(deleted, std::vector<std::string>{"inner"});
  app.mPumpDepth = 3;
  app.ProcessDeferredDeletes();  // deeper pumps leave the outer one's object alone
  EXPECT_EQ(deleted.size(), 1u);
  app.mPumpDepth = 0;
  // The outer loop's own pump (depth 1 inside PumpOnce) deletes it at its timing step.
  RunFor(30);
  EXPECT_EQ(deleted, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(AppLoopTest, WhileMinimisedTheCountRisesAndWidgetsStandStill) {
  Windows().Push(platform::InputEvent::Sized(platform::SizeKind::Minimized));
  RunFor(20);
  ASSERT_TRUE(App().Window().Minimized());
  const int updates = App().mUpdateCount, widgetUpdates = mWidget->mUpdates;
  RunFor(200);
  EXPECT_GE(App().mUpdateCount - updates, 19);
  EXPECT_EQ(mWidget->mUpdates, widgetUpdates);
}

// In a window the frame is drawn apart from the shown picture; in full screen
// it is drawn in the picture's own memory, which is lost with it.
TEST_F(AppLoopTest, ALostDisplayIsMadeAgainAndTheFramesComeBack) {
  mWidget->mFill = Kiln::Color(0, 0, 255);
  mWidget->mOnUpdate = [this] { mWidget->MarkDirty(); };
  for (const bool windowed : {true, false}) {
    SCOPED_TRACE(windowed ? "windowed" : "full screen");
    if (!windowed) App().SwitchScreenMode(false, false, true);
    RunFor(50);
    ASSERT_EQ(App().mDisplay->mShowsDrawSurface, !windowed);
    Kiln::DDImage* before = App().mDisplay->GetDrawImage();
    Display().LoseSurfaces();
    RunFor(100);
    EXPECT_FALSE(App().PresentFailed());
    EXPECT_TRUE(App().mDisplay->mInitialized);
    EXPECT_NE(App().mDisplay->GetDrawImage(), before);
    EXPECT_EQ(App().mWidgetManager->mScreenImage, App().mDisplay->GetDrawImage());
    Display().ClearFrames();
    RunFor(50);
    ASSERT_FALSE(Display().Frames().empty());
    // Full screen's mode may keep fewer bits a channel.
    EXPECT_EQ(Display().Frames().back().RgbAt(10, 10) & 0xF8F8F8u, 0x0000F8u);
  }
}

TEST_F(AppLoopTest, AFailedPresentWhoseReinitFailsDrawsNothingAndRetriesLater) {
  RunFor(50);
  Display().FailStep("CreatePrimary", platform::DDERR_OUTOFMEMORY);
  Display().LoseSurfaces();
  mWidget->mOnUpdate = [this] { mWidget->MarkDirty(); };
  RunFor(20);  // the frame whose present failed
  const int draws = mWidget->mDraws;
  RunFor(200);
  EXPECT_TRUE(App().PresentFailed());
  EXPECT_EQ(App().mWidgetManager->mScreenImage, nullptr);
  EXPECT_EQ(mWidget->mDraws, draws);  // no screen image: nothing is drawn into a null one
  Display().ClearFailures();
  RunFor(100);
  EXPECT_FALSE(App().PresentFailed());
  EXPECT_NE(App().mWidgetManager->mScreenImage, nullptr);
}

TEST_F(AppLoopTest, AWindowOnADesktopThatChangedDepthGoesFullScreen) {
  RunFor(50);
  Display().SetDesktopFormat(platform::PixelFormat::RGB888());
  Display().LoseSurfaces();
  mWidget->mOnUpdate = [this] { mWidget->MarkDirty(); };
  RunFor(100);
  EXPECT_TRUE(App().WindowedFailed());
  EXPECT_FALSE(App().mIsWindowed);
  EXPECT_TRUE(App().mDisplay->mInitialized);
  EXPECT_TRUE(Windows().Current()->IsFullScreen());
}

TEST_F(AppLoopTest, AnInactiveWindowRetriesOnceASecondAndAMinimisedOneNever) {
  RunFor(50);
  Windows().Push(platform::InputEvent::Activate(false));
  RunFor(20);
  ASSERT_FALSE(App().Window().Active());
  Display().FailStep("CreatePrimary", platform::DDERR_OUTOFMEMORY);
  Display().LoseSurfaces();
  Display().ClearCalls();
  mWidget->mOnUpdate = [this] { mWidget->MarkDirty(); };
  RunFor(2500);
  std::vector<std::string> calls = Display().Calls();
  int attempts = static_cast<int>(std::count(calls.begin(), calls.end(), "CreatePrimary"));
  EXPECT_GE(attempts, 2);
  EXPECT_LE(attempts, 3);

  Windows().Push(platform::InputEvent::Sized(platform::SizeKind::Minimized));
  RunFor(20);
  Display().ClearCalls();
  RunFor(2500);
  calls = Display().Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "CreatePrimary"), 0);
}

}  // namespace

namespace {

class AppClockWrapTest : public testsupport::AppFixture {
 protected:
  static platform::FakeConfig NearTheWrap() {
    platform::FakeConfig config;
    config.startMs = 0xFFFFFFFFu - 500;  // the counter wraps half a second in
    return config;
  }
  AppClockWrapTest() : AppFixture(NearTheWrap()) {}
};

TEST_F(AppClockWrapTest, TheLoopKeepsItsPaceAcrossTheCounterWrap) {
  InitAndRun();
  App().mLoadingFinishedCalled = true;
  RunFor(100);
  const int before = App().mUpdateCount;
  RunFor(1000);  // the counter passes 2^32 on the way
  EXPECT_NEAR(App().mUpdateCount - before, 100, 2);
}

TEST_F(AppClockWrapTest, TheCursorThreadMovesTheCursorOnlyBetweenFrames) {
  InitAndRun();
  Kiln::DDInterface* display = App().mDisplay.get();
  Kiln::MemoryImage cursor;
  std::vector<uint32_t> pixels(4, 0xFFFFFFFF);
  cursor.SetBits(pixels.data(), 2, 2);
  display->SetCursorImage(&cursor);
  App().mDrawCount = 1;
  // A frame is due soon (the last one was just now): the position is only stored.
  App().mNextDrawTime = Clock().NowMs();
  Windows().Current()->SetPointer(30, 40, true);
  App().CursorThreadStep();
  EXPECT_EQ(display->mCursorX, 30);
  EXPECT_EQ(display->mCursorDrawnX, 0);
  // Well after the last frame, even across the wrap of the counter, it moves at once.
  Clock().Advance(600);
  App().CursorThreadStep();
  EXPECT_EQ(display->mCursorDrawnX, 30);
  EXPECT_EQ(display->mCursorDrawnY, 40);
  EXPECT_TRUE(Platform().mainThreadTasks.HasPending());  // the present waits for the main thread
  Platform().mainThreadTasks.RunPending();
  display->SetCursorImage(nullptr);
}

}  // namespace
