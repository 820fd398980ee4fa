// The program and the desktop's screen saver: run as the screen saver, real
// activity ends it (after the password check where the desktop wants one); run in
// a window, it pauses while the user is away and resumes with a full repaint.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/AppFixture.h"
#include "support/RecordingWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using platform::EventKind;
using platform::InputEvent;
using testsupport::AppFixture;

// Both fixtures run the whole application on pushed window events and timed runs, and read the
// outcome from its public state. The first starts the program and only then sets mIsScreenSaver,
// so later events are judged as screen-saver input and the result shows in mShutdown. The second
// describes the desktop's own saver through DesktopFacts and looks at IsScreenSaverRunning and the
// update and draw counts. Facts and mLastUserInput must be in place before the RunFor call whose
// checks depend on them.
class ScreenSaverModeTest : public AppFixture {
 protected:
  void SetUp() override {
    InitAndRun();
    App().mIsScreenSaver = true;
  }
  void Send(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) Windows().Push(e);
    RunFor(30);
  }
  // Installs a password check that gives the listed answers in order. The list is captured by
  // value because the callback outlives this call.
  void UseVerifier(std::vector<bool> answers, bool windows9x = true) {
    platform::DesktopFacts facts;
    facts.windows9x = windows9x;
    Desktop().SetFacts(facts);
    Desktop().SetScreenSaverVerifier([this, answers](platform::Window* window) {
      EXPECT_EQ(window, App().Window().Handle());
      EXPECT_TRUE(App().mInSystemPopup);
      // The bound is tested before the index is used. Once the answers run out a check counts as
      // refused, so with {false, true} a third check would not end the program.
      const bool answer = mChecks < static_cast<int>(answers.size()) && answers[mChecks];
      ++mChecks;
      return answer;
    });
  }
  int mChecks = 0;
};

// The first event at (10, 10) already counts as a change, its repeat does not, and x = 11 and 12
// make three. Only x = 13 is the fourth.
TEST_F(ScreenSaverModeTest, ThreeMovesPassTheFourthEndsIt) {
  Send({InputEvent::MouseMove(10, 10), InputEvent::MouseMove(10, 10), InputEvent::MouseMove(11, 10),
        InputEvent::MouseMove(12, 10)});
  // Only changes of position count, and a repeat is no move.
  EXPECT_FALSE(App().mShutdown);
  Send({InputEvent::MouseMove(13, 10)});
  EXPECT_TRUE(App().mShutdown);
}

TEST_F(ScreenSaverModeTest, KeysButtonsDeactivationAndCloseEndItAtOnce) {
  struct Case {
    const char* name;
    InputEvent event;
    bool ends;
  };
  const std::vector<Case> cases = {
      {"key", InputEvent::KeyDown('A'), true},
      {"system key", InputEvent::KeyDown(0x12, true), true},
      {"left button", InputEvent::ButtonDown(platform::kClickLeft, 5, 5), true},
      {"right button", InputEvent::ButtonDown(platform::kClickRight, 5, 5), true},
      {"middle button", InputEvent::ButtonDown(platform::kClickMiddle, 5, 5), true},
      {"deactivation", InputEvent::Activate(false), true},
      {"close", InputEvent::Of(EventKind::Close), true},
      {"activation", InputEvent::Activate(true), false},
      {"key up", InputEvent::KeyUp('A'), false},
      {"wheel", InputEvent::Wheel(120), false},
      {"character", InputEvent::Char('a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old application has to be gone before the queue is drained and a new one is built on the
    // same platform. A new one is needed because a case that ends the program leaves mShutdown
    // set.
    mApp.reset();
    // What the old window said as it went is not for the new one.
    for (InputEvent leftover; Windows().PollEvent(&leftover);) {}
    mApp = std::make_unique<testsupport::TestApp>(*mPlatform);
    mApp->mCursorThreadEnabled = false;
    InitAndRun();
    App().mIsScreenSaver = true;
    EXPECT_FALSE(App().mShutdown.load());
    Send({c.event});
    EXPECT_EQ(App().mShutdown.load(), c.ends);
  }
}

TEST_F(ScreenSaverModeTest, ARefusedPasswordKeepsItRunningUntilFourFreshMoves) {
  UseVerifier({false, true});
  Send({InputEvent::KeyDown('A')});
  EXPECT_EQ(mChecks, 1);
  EXPECT_FALSE(App().mShutdown);
  EXPECT_FALSE(App().mInSystemPopup);
  Send({InputEvent::MouseMove(1, 1), InputEvent::MouseMove(2, 1), InputEvent::MouseMove(3, 1)});
  EXPECT_EQ(mChecks, 1);
  Send({InputEvent::MouseMove(4, 1)});
  EXPECT_EQ(mChecks, 2);
  EXPECT_TRUE(App().mShutdown);
}

// The verifier would refuse, so a shutdown with no check counted proves that it was skipped rather
// than passed.
TEST_F(ScreenSaverModeTest, OnlyTheOlderDesktopFamilyAsksForThePassword) {
  UseVerifier({false}, /*windows9x=*/false);
  Send({InputEvent::KeyDown('A')});
  EXPECT_EQ(mChecks, 0);
  EXPECT_TRUE(App().mShutdown);
}

class IdlePauseTest : public AppFixture {
 protected:
  void SetUp() override {
    InitAndRun();
    App().mLoadingFinishedCalled = true;
    mWidget = std::make_unique<testsupport::RecordingWidget>("screen", &mLog, 0, 0, 640, 480);
    App().mWidgetManager->AddChild(mWidget.get());
  }
  // The widget manager was given a bare pointer. The fixture's members are destroyed before those
  // of its base, so without this the application would outlive a widget it still lists.
  void TearDown() override { App().mWidgetManager->RemoveChild(mWidget.get()); }
  void SetSaver(bool enabled, int timeoutSec, bool running = false) {
    platform::DesktopFacts facts;
    facts.saver = {enabled, timeoutSec, running};
    Desktop().SetFacts(facts);
  }

  testsupport::EventLog mLog;
  std::unique_ptr<testsupport::RecordingWidget> mWidget;
};

TEST_F(IdlePauseTest, PausesTwoSecondsBeforeTheSystemTimeoutAndResumesOnInputWithARepaint) {
  SetSaver(true, 60);
  App().mLastUserInput = Clock().NowMs();
  // With a 60 s timeout the pause is due after 58 s without input: 57.5 s is too early, 59.5 s is
  // past it.
  RunFor(57500);
  EXPECT_FALSE(App().IsScreenSaverRunning());
  RunFor(2000);
  ASSERT_TRUE(App().IsScreenSaverRunning());

  // Paused: no updates, no frames.
  const int updates = App().mUpdateCount, draws = App().mDrawCount;
  RunFor(3000);
  EXPECT_EQ(App().mUpdateCount, updates);
  EXPECT_EQ(App().mDrawCount, draws);

  // The first input resumes it at the next check, with everything repainted.
  Windows().Push(InputEvent::KeyDown('A'));
  const int widgetDraws = mWidget->mDraws;
  RunFor(1500);
  EXPECT_FALSE(App().IsScreenSaverRunning());
  EXPECT_GT(App().mUpdateCount, updates);
  EXPECT_GT(mWidget->mDraws, widgetDraws);
}

TEST_F(IdlePauseTest, ARunningSystemSaverKeepsThePause) {
  SetSaver(true, 10);
  App().mLastUserInput = Clock().NowMs();
  RunFor(10000);
  ASSERT_TRUE(App().IsScreenSaverRunning());
  SetSaver(true, 10, /*running=*/true);
  Windows().Push(InputEvent::KeyDown('A'));
  RunFor(3000);
  EXPECT_TRUE(App().IsScreenSaverRunning());
}

TEST_F(IdlePauseTest, ShortTimeoutsGiveOneSecondAndNoSaverOrScreenSaverModeNoPause) {
  struct Case {
    bool enabled;
    int timeoutSec;
    bool screenSaverMode;
    bool pausedWithin1900;
  };
  // Two seconds off a timeout of 1 or 2 would leave nothing, so the wait is held to one second and
  // falls within 1900 ms. A timeout of 4 waits two seconds and misses it.
  for (const Case& c : {Case{true, 1, false, true}, Case{true, 2, false, true}, Case{true, 4, false, false},
                        Case{false, 1, false, false}, Case{true, 1, true, false}}) {
    SCOPED_TRACE(c.timeoutSec);
    SetSaver(c.enabled, c.timeoutSec);
    App().mIsScreenSaver = c.screenSaverMode;
    // A fresh idle state drops the previous case's pause and the saver settings it had read, which
    // are otherwise kept for ten seconds.
    App().Idle() = {};
    App().mLastSecondCheck.reset();
    App().mLastUserInput = Clock().NowMs();
    RunFor(1900);
    EXPECT_EQ(App().IsScreenSaverRunning(), c.pausedWithin1900);
    App().Idle() = {};
  }
}

TEST_F(IdlePauseTest, TheDesktopsLastInputTimeCountsButNeverAfterNow) {
  platform::DesktopFacts facts;
  facts.saver = {true, 3, false};
  facts.lastInputMs = Clock().NowMs() + 100000;
  Desktop().SetFacts(facts);
  RunFor(1500);
  // The signed difference stays right when the millisecond counter wraps. Had the future time been
  // taken over, it would be about 98500 here.
  EXPECT_LE(static_cast<int32_t>(App().mLastUserInput - Clock().NowMs()), 0);
}

}  // namespace
