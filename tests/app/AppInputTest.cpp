// The window procedure and the input queue: collapsing rules, the key-down hook,
// click codes, wheel notches, mouse capture, window placement, Alt+Enter, focus
// and mute on activation and minimising.
#include <gtest/gtest.h>

#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "support/AppFixture.h"
#include "support/RecordingWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using platform::EventKind;
using platform::InputEvent;
using testsupport::AppFixture;
using testsupport::EventLog;
using testsupport::RecordingWidget;

class AppInputTest : public AppFixture {
 protected:
  void SetUp() override {
    InitAndRun();
    // Start-up messages are handled before the widget exists, so none of them can show up in its
    // log.
    DrainMessages();
    mWidget = std::make_unique<RecordingWidget>("w", &mLog, 0, 0, 640, 480);
    mWidget->mWantsFocus = true;
    App().mWidgetManager->AddChild(mWidget.get());
    App().mWidgetManager->SetFocusWidget(mWidget.get());
    // Drops whatever adding and focusing the widget logged; each test starts from an empty log.
    mLog.Clear();
  }
  // The manager holds a plain pointer, and mWidget is destroyed before the base fixture's members,
  // so the widget has to be taken out first.
  void TearDown() override { App().mWidgetManager->RemoveChild(mWidget.get()); }

  // Runs the window procedure over events without handling the queue.
  void Send(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) App().WindowProc(e);
  }
  // Gives the kinds in queue order and leaves the queue as it was; keys and positions are not
  // compared.
  std::vector<EventKind> QueuedKinds() {
    std::vector<EventKind> out;
    for (const Kiln::QueuedEvent& m : App().Window().Queue()) out.push_back(m.mEvent.kind);
    return out;
  }

  // The widget keeps a pointer to this log, so the log is declared first and therefore destroyed
  // last.
  EventLog mLog;
  std::unique_ptr<RecordingWidget> mWidget;
};

TEST_F(AppInputTest, TimersCollapseKeysDoNot) {
  Send({InputEvent::Of(EventKind::Timer), InputEvent::Of(EventKind::Timer)});
  EXPECT_EQ(QueuedKinds(), std::vector<EventKind>{EventKind::Timer});
  // Send never handles the queue, so it is emptied by hand between the parts.
  App().Window().Queue().clear();
  for (int i = 0; i < 10; ++i) Send({InputEvent::KeyDown('K')});
  EXPECT_EQ(QueuedKinds().size(), 10u);
  App().Window().Queue().clear();
  // A timer after another message is queued again.
  Send({InputEvent::Of(EventKind::Timer), InputEvent::KeyDown('K'), InputEvent::Of(EventKind::Timer)});
  // Collapsing looks at the neighbour: the key between the two timers keeps both, giving timer,
  // key, timer.
  EXPECT_EQ(QueuedKinds().size(), 3u);
}

TEST_F(AppInputTest, NothingIsQueuedAfterAClose) {
  Send({InputEvent::Of(EventKind::Close), InputEvent::KeyDown('K'), InputEvent::Of(EventKind::Timer),
        InputEvent::MouseMove(1, 2)});
  // The key, the timer and the mouse move sent behind the close are all dropped, not merely put
  // off.
  EXPECT_EQ(QueuedKinds(), std::vector<EventKind>{EventKind::Close});
  EXPECT_EQ(App().mCloseRequests, 1);
}

TEST_F(AppInputTest, OneDisplayChangeAtATime) {
  Send({InputEvent::Of(EventKind::DisplayChange), InputEvent::KeyDown('K'), InputEvent::Of(EventKind::DisplayChange)});
  // Unlike a timer, the second display change is dropped even though a key stands between it and
  // the first.
  EXPECT_EQ(QueuedKinds(), (std::vector<EventKind>{EventKind::DisplayChange, EventKind::KeyDown}));
}

TEST_F(AppInputTest, TheKeyDownHookConsumesKeysBeforeTheyAreQueued) {
  std::vector<std::string> seen;
  App().mKeyDownHook = [&](int key, bool ctrl, bool alt) {
    seen.push_back(std::to_string(key) + (ctrl ? " ctrl" : "") + (alt ? " alt" : ""));
    // True consumes the key: X never reaches the queue, while Ctrl and Y pass.
    return key == 'X';
  };
  Send({InputEvent::KeyDown(Kiln::VK_CONTROL), InputEvent::KeyDown('X'), InputEvent::KeyDown('Y'),
        InputEvent::KeyUp('X')});
  // Ctrl already counts as held in the call for its own key-down, hence "17 ctrl". The release of
  // X is not shown to the hook.
  EXPECT_EQ(seen, (std::vector<std::string>{"17 ctrl", "88 ctrl", "89 ctrl"}));
  // These are Ctrl down, Y down and X up: the release is queued although its key-down was
  // consumed.
  EXPECT_EQ(QueuedKinds(), (std::vector<EventKind>{EventKind::KeyDown, EventKind::KeyDown, EventKind::KeyUp}));
}

// A platform button code with the click codes the widget should see. A double click shows only in
// the press: the left button gives 2 going down but 1 coming up.
struct ClickCase {
  int button;
  int down;
  int up;
};

TEST_F(AppInputTest, EveryButtonReachesTheWidgetsWithItsClickCode) {
  const ClickCase cases[] = {{platform::kClickLeft, 1, 1},
                             {platform::kClickLeftDouble, 2, 1},
                             {platform::kClickRight, -1, -1},
                             {platform::kClickRightDouble, -2, -1},
                             {platform::kClickMiddle, 3, 3}};
  for (const ClickCase& c : cases) {
    // Matching would otherwise still find the clicks of the earlier cases.
    mLog.Clear();
    Windows().Push(InputEvent::ButtonDown(c.button, 30, 40));
    Windows().Push(InputEvent::ButtonUp(c.button, 30, 40));
    DrainMessages();
    EXPECT_EQ(mLog.Matching("w MouseDown "), std::vector<std::string>{"w MouseDown 30,40," + std::to_string(c.down)})
        << c.button;
    EXPECT_EQ(mLog.Matching("w MouseUp "), std::vector<std::string>{"w MouseUp 30,40," + std::to_string(c.up)})
        << c.button;
  }
}

// The capture lasts until the last held button is up: with right and left down, releasing left
// keeps it and releasing right ends it.
TEST_F(AppInputTest, ReleasingOneButtonWhileAnotherIsHeldKeepsTheCapture) {
  Windows().Push(InputEvent::ButtonDown(platform::kClickRight, 5, 5));
  Windows().Push(InputEvent::ButtonDown(platform::kClickLeft, 5, 5));
  DrainMessages();
  EXPECT_TRUE(Windows().Current()->Captured());
  Windows().Push(InputEvent::ButtonUp(platform::kClickLeft, 5, 5));
  DrainMessages();
  EXPECT_TRUE(Windows().Current()->Captured());
  Windows().Push(InputEvent::ButtonUp(platform::kClickRight, 5, 5));
  DrainMessages();
  EXPECT_FALSE(Windows().Current()->Captured());
}

TEST_F(AppInputTest, WheelTurnsBecomeWholeNotches) {
  for (int delta : {-240, 120, 60, -360}) Windows().Push(InputEvent::Wheel(delta));
  DrainMessages();
  // A notch is 120 units, so -240 gives -2. The half notch of 60 is reported as 0 and not carried
  // over: added to -360 it would leave -300, short of the three notches expected.
  EXPECT_EQ(mLog.Matching("w MouseWheel"),
            (std::vector<std::string>{"w MouseWheel -2", "w MouseWheel 1", "w MouseWheel 0", "w MouseWheel -3"}));
}

TEST_F(AppInputTest, KeysAndCharactersReachTheFocusWidget) {
  Windows().Push(InputEvent::KeyDown('A'));
  Windows().Push(InputEvent::Char('a'));
  Windows().Push(InputEvent::Char(8));
  Windows().Push(InputEvent::KeyUp('A'));
  DrainMessages();
  // "w Key" matches downs, characters and ups alike, so one comparison also checks their order.
  EXPECT_EQ(mLog.Matching("w Key"),
            (std::vector<std::string>{"w KeyDown 65", "w KeyChar 97", "w KeyChar 8", "w KeyUp 65"}));
}

TEST_F(AppInputTest, AltEnterTogglesTheScreenModeUnlessAModeFailed) {
  Windows().Push(InputEvent::KeyDown(Kiln::VK_MENU, true));
  Windows().Push(InputEvent::KeyDown(Kiln::VK_RETURN, true));
  DrainMessages();
  EXPECT_FALSE(App().mIsWindowed);
  EXPECT_TRUE(Windows().Current()->IsFullScreen());
  EXPECT_FALSE(App().mWidgetManager->mKeysHeld[Kiln::VK_MENU]);  // keys cleared
  EXPECT_TRUE(mLog.Matching("w KeyDown 13").empty());
  // The held keys were just cleared and Alt is not pressed again, so the toggle back rests on the
  // flag in the event itself.
  Windows().Push(InputEvent::KeyDown(Kiln::VK_RETURN, true));
  DrainMessages();
  EXPECT_TRUE(App().mIsWindowed);
  EXPECT_FALSE(Windows().Current()->IsFullScreen());

  // Set by hand in place of a refused mode; the same key press now leaves the window as it is.
  App().mFullScreenFailed = true;
  Windows().Push(InputEvent::KeyDown(Kiln::VK_RETURN, true));
  DrainMessages();
  EXPECT_TRUE(App().mIsWindowed);
}

TEST_F(AppInputTest, AltF4ClosesTheWindowThroughAClose) {
  // The window system turns Alt+F4 into a close, as the system does.
  Windows().Push(InputEvent::KeyDown(Kiln::VK_F4, true));
  Windows().Push(InputEvent::Of(EventKind::Close));
  DrainMessages();
  EXPECT_TRUE(App().mShutdown);
  EXPECT_TRUE(App().Demo().mUserClosedWindow);
}

TEST_F(AppInputTest, MovesOfANormalWindowAreRememberedOthersAreNot) {
  Windows().Push(InputEvent::Moved(100, 120));
  DrainMessages();
  EXPECT_EQ(App().mPreferredX, 100);
  EXPECT_EQ(App().mPreferredY, 120);
  Windows().Push(InputEvent::Sized(platform::SizeKind::Minimized));
  // A minimised window reports a position far off the screen; remembering it would lose the user's
  // place.
  Windows().Push(InputEvent::Moved(-32000, -32000));
  DrainMessages();
  EXPECT_EQ(App().mPreferredX, 100);
  // Back to normal first, so that the next move is ignored for the maximised state alone.
  Windows().Push(InputEvent::Sized(platform::SizeKind::Restored));
  DrainMessages();
  Windows().Push(InputEvent::Sized(platform::SizeKind::Maximized));
  Windows().Push(InputEvent::Moved(0, 0));
  DrainMessages();
  EXPECT_EQ(App().mPreferredX, 100);
  EXPECT_EQ(App().mPreferredY, 120);
}

TEST_F(AppInputTest, MaximisingSwitchesToFullScreen) {
  Windows().Push(InputEvent::Sized(platform::SizeKind::Maximized));
  DrainMessages();
  EXPECT_FALSE(App().mIsWindowed);
}

struct PlacementCase {
  int preferredX, preferredY;
  int x, y;
};

TEST_F(AppInputTest, TheWindowIsKeptInsideTheWorkAreaWithAMargin) {
  // Work area (0, 0, 1920, 1040), client 640 x 480.
  const PlacementCase cases[] = {
      {100, 100, 100, 100},    // inside: kept
      {0, 2, 4, 4},            // too far up and left: 4 pixels in
      {1500, 700, 1276, 556},  // too far right and down: 4 pixels from the edge
      {1275, 555, 1275, 555},  // just inside
      {1276, 556, 1276, 556},  // on the margin: moved back onto it
  };
  for (const PlacementCase& c : cases) {
    App().mPreferredX = c.preferredX;
    App().mPreferredY = c.preferredY;
    // Each case must find its own Create line, not one left by an earlier case.
    Windows().ClearLog();
    App().ReapplyScreenMode();
    std::vector<std::string> log = Windows().Log();
    // The largest allowed position is 1920 - 640 - 4 = 1276 across and 1040 - 480 - 4 = 556 down;
    // the smallest is 4 either way. So 1500,700 becomes 1276,556.
    const std::string expected =
        "Create windowed 640x480 at " + std::to_string(c.x) + "," + std::to_string(c.y) + " \"KilnApp\" hidden";
    EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end()) << c.preferredX << "," << c.preferredY;
  }
}

TEST_F(AppInputTest, MinimisingMutesAndLosesFocusRestoringGivesBoth) {
  ASSERT_TRUE(App().Window().HasFocus());
  // Start-up may have counted focus changes already, so only the differences are checked.
  const int lost = App().mLostFocus, got = App().mGotFocus;
  // Pressed and never released, which leaves a held key for the focus loss to let go.
  Windows().Push(InputEvent::KeyDown('A'));
  Windows().Push(InputEvent::Sized(platform::SizeKind::Minimized));
  DrainMessages();
  EXPECT_TRUE(App().Window().Minimized());
  EXPECT_TRUE(App().Window().WindowMinimized());
  EXPECT_FALSE(App().Window().HasFocus());
  EXPECT_EQ(App().mLostFocus, lost + 1);
  // Minimised: muted once for minimising and once for the lost focus.
  EXPECT_EQ(App().Levels().MuteCount(), 2);
  EXPECT_TRUE(App().IsMuted());
  EXPECT_DOUBLE_EQ(App().GetMusicVolume(), 0.85);  // the volume is kept
  // The manager released the held key with the focus.
  EXPECT_EQ(mLog.Matching("w KeyUp"), std::vector<std::string>{"w KeyUp 65"});

  Windows().Push(InputEvent::Sized(platform::SizeKind::Restored));
  DrainMessages();
  EXPECT_FALSE(App().Window().Minimized());
  EXPECT_TRUE(App().Window().HasFocus());
  EXPECT_EQ(App().mGotFocus, got + 1);
  // Restoring takes back both mutes, 2 to 0; a single one left over would keep the sound off.
  EXPECT_EQ(App().Levels().MuteCount(), 0);
}

TEST_F(AppInputTest, DeactivationLosesFocusActivationRegainsIt) {
  Windows().Push(InputEvent::Activate(false));
  DrainMessages();
  EXPECT_FALSE(App().Window().Active());
  EXPECT_FALSE(App().Window().HasFocus());
  // Losing the focus alone mutes once, against twice when minimising.
  EXPECT_EQ(App().Levels().MuteCount(), 1);
  Windows().Push(InputEvent::Activate(true));
  DrainMessages();
  EXPECT_TRUE(App().Window().HasFocus());
  EXPECT_EQ(App().Levels().MuteCount(), 0);
  // Without the mute-on-focus-loss option focus changes leave the sound alone.
  App().SetMuteOnFocusLoss(false);
  Windows().Push(InputEvent::Activate(false));
  DrainMessages();
  EXPECT_EQ(App().Levels().MuteCount(), 0);
}

TEST_F(AppInputTest, TheMouseLeavingTheWindowIsNoticedByTheTimer) {
  Windows().Push(InputEvent::MouseMove(50, 60));
  DrainMessages();
  EXPECT_TRUE(App().Window().MouseIn());
  // Moves the pointer past the 640 pixel width without sending an event, so only the timer can
  // find out that it left.
  Windows().Current()->SetPointer(700, 60, false);
  Windows().Push(InputEvent::Of(EventKind::Timer));
  DrainMessages();
  EXPECT_FALSE(App().Window().MouseIn());
  EXPECT_FALSE(mLog.Matching("w MouseLeave").empty());
}

TEST_F(AppInputTest, CursorIdsPickSystemCursorsAndCustomImagesTheSoftwareCursor) {
  Windows().Push(InputEvent::MouseMove(50, 60));
  DrainMessages();
  App().SetCursor(Kiln::CURSOR_IBEAM);
  EXPECT_EQ(Desktop().CursorLog().back().system, platform::SysCursor::IBeam);
  App().SetCursor(Kiln::CURSOR_POINTING_HAND);
  EXPECT_TRUE(Desktop().CursorLog().back().custom);
  // The hand is a custom cursor made by the application, so it is checked by its id rather than by
  // a system cursor.
  EXPECT_EQ(Desktop().CursorLog().back().id, App().Cursor().HandCursor());

  Kiln::MemoryImage arrow;
  arrow.Create(8, 8);
  App().SetCursorImage(Kiln::CURSOR_ARROW, &arrow);
  App().SetCursor(Kiln::CURSOR_ARROW);
  EXPECT_EQ(App().mDisplay->mCursorImage, nullptr);  // custom cursors are off
  // Cleared so that the flag seen below can only come from switching custom cursors on.
  App().mForceRedraw = false;
  App().EnableCustomCursors(true);
  EXPECT_EQ(App().mDisplay->mCursorImage, &arrow);
  EXPECT_TRUE(App().mForceRedraw);
  // The picture is now drawn by the display, so the system cursor is hidden to avoid showing two.
  EXPECT_EQ(Desktop().CursorLog().back().system, platform::SysCursor::Hidden);
  // The display points at the local image, which has to be withdrawn before the test ends and
  // destroys it.
  App().SetCursorImage(Kiln::CURSOR_ARROW, nullptr);
  EXPECT_EQ(App().mDisplay->mCursorImage, nullptr);
}

}  // namespace
