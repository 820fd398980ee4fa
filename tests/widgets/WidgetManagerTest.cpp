// The widget manager: routing of mouse and keys, hover, capture, focus, modal
// layers, mouse mapping, and drawing only what is dirty into the screen image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"
#include "support/RecordingWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using Kiln::Color;
using Kiln::Rect;
using Kiln::WidgetManager;
using testsupport::EventLog;
using testsupport::RecordingWidget;
using Lines = std::vector<std::string>;

// A screen-sized widget with two 40-pixel children, left and right, is the tree that the tests
// send input through. The widgets write to one shared log, each entry led by the widget's name and
// with points in its own coordinates, so the order of calls between widgets can be checked as
// well.
class WidgetManagerTest : public ::testing::Test {
 protected:
  WidgetManagerTest() : mManager(&mApp) {
    mManager.SetMouseRects(Rect(0, 0, 200, 100), Rect(0, 0, 200, 100));
    mScreen = Make("screen", 0, 0, 200, 100);
    mLeft = Make("left", 10, 10, 40, 40);
    mRight = Make("right", 100, 10, 40, 40);
    mScreen->AddChild(mLeft);
    mScreen->AddChild(mRight);
    mManager.AddChild(mScreen);
    mLog.Clear();
  }

  RecordingWidget* Make(const std::string& name, int x, int y, int width, int height) {
    // mWidgets owns the widget until the fixture goes; the manager and the parents are given bare
    // pointers to it. Growing the vector moves the unique_ptrs, not the widgets, so earlier
    // results of Make stay valid.
    mWidgets.push_back(std::make_unique<RecordingWidget>(name, &mLog, x, y, width, height));
    return mWidgets.back().get();
  }

  // The lines of the log about the input calls (no updates or draws), emptied.
  Lines Input() {
    Lines lines;
    for (const std::string& line : mLog.Take()) {
      if (line.find(" Update") == std::string::npos && line.find(" Draw") == std::string::npos &&
          line.find("MouseDownButton") == std::string::npos) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  // The manager is built with a pointer to this host, so it has to come first.
  testsupport::RecordingAppHost mApp;
  EventLog mLog;
  WidgetManager mManager;
  std::vector<std::unique_ptr<RecordingWidget>> mWidgets;
  RecordingWidget* mScreen = nullptr;
  RecordingWidget* mLeft = nullptr;
  RecordingWidget* mRight = nullptr;
};

// ---- hover and capture ----------------------------------------------------------------

TEST_F(WidgetManagerTest, HoverFollowsTheMouseWithAlternatingEnterAndLeave) {
  mManager.MousePosition(20, 20);
  mManager.MousePosition(20, 20);  // no move: nothing
  mManager.MousePosition(25, 20);
  // Straight from one widget to the other: left is told it lost the mouse before right hears of
  // it. The point is local, 110 - 100 and 15 - 10.
  mManager.MousePosition(110, 15);
  mManager.MouseExit();
  EXPECT_EQ(Input(), (Lines{"left MouseEnter", "left MouseMove 10,10", "left MouseMove 15,10", "left MouseLeave",
                            "right MouseEnter", "right MouseMove 10,5", "right MouseLeave"}));
  EXPECT_FALSE(mManager.mMouseInWindow);
  EXPECT_EQ(mManager.mHoverWidget, nullptr);
}

TEST_F(WidgetManagerTest, AHeldButtonFollowsTheMouseOutAndBackAndGetsTheRelease) {
  mManager.MousePosition(20, 20);
  // The press ties the mouse to left. Until the release it gets the moves as drags in its own
  // coordinates, x 70 as 60, while enter and leave still tell whether the mouse is over it. Right
  // hears nothing before the button is up, then gets its enter and move at once.
  mManager.MouseDown(20, 20, 1);
  mManager.MousePosition(70, 20);   // out of the button onto the screen
  mManager.MousePosition(30, 30);   // back in
  mManager.MousePosition(120, 20);  // over another button
  mManager.MouseUp(120, 20, 1);
  EXPECT_EQ(Input(), (Lines{"left MouseEnter", "left MouseMove 10,10", "left MouseDown 10,10,1", "left MouseDrag 60,10",
                            "left MouseLeave", "left MouseDrag 20,20", "left MouseEnter", "left MouseDrag 110,10",
                            "left MouseLeave", "left MouseUp 110,10,1", "right MouseEnter", "right MouseMove 20,10"}));
  EXPECT_EQ(mManager.mPressedWidget, nullptr);
  EXPECT_FALSE(mLeft->mIsDown);
}

TEST_F(WidgetManagerTest, ASecondButtonGoesToTheWidgetHoldingTheFirst) {
  mManager.MouseDown(20, 20, 1);
  // Over right, but left holds button 1, so this press goes to left too, as 120 - 10 = 110.
  // Capture ends with the last held button, not with the one that began it.
  mManager.MouseDown(120, 20, -1);
  mManager.MouseUp(120, 20, 1);
  EXPECT_EQ(mManager.mPressedWidget, mLeft);  // the right button still holds it
  mManager.MouseUp(120, 20, -1);
  EXPECT_EQ(mManager.mPressedWidget, nullptr);
  const Lines lines = mLog.Matching("left Mouse");
  EXPECT_EQ(mLog.Matching("left MouseDown "), (Lines{"left MouseDown 10,10,1", "left MouseDown 110,10,-1"}));
  EXPECT_EQ(mLog.Matching("left MouseUp "), (Lines{"left MouseUp 110,10,1", "left MouseUp 110,10,-1"}));
  EXPECT_TRUE(mLog.Matching("right MouseDown").empty());
  EXPECT_EQ(mManager.mLastPressButton, -1);
}

TEST_F(WidgetManagerTest, AWidgetRemovedWhilePressedGetsAReleaseForEveryHeldButton) {
  mManager.MouseDown(20, 20, 1);
  mManager.MouseDown(20, 20, -1);
  mManager.MouseDown(20, 20, 3);
  // Moves the mouse away from where the buttons went down: the releases must give the last point,
  // 30 - 10 and 25 - 10, not the pressed one.
  mManager.MousePosition(30, 25);
  mLog.Clear();
  // Removal ends hover and capture, and each held button gets its own MouseUp, in the order 1, -1,
  // 3, so the widget is not left pressed.
  mScreen->RemoveChild(mLeft);
  EXPECT_EQ(mLog.Matching("left Mouse"),
            (Lines{"left MouseLeave", "left MouseUp 20,15,1", "left MouseUp 20,15,-1", "left MouseUp 20,15,3"}));
  EXPECT_EQ(mManager.mPressedWidget, nullptr);
  EXPECT_EQ(mManager.mHeldButtons, 0);
}

TEST_F(WidgetManagerTest, ADisabledWidgetTakesThePressAwayFromWidgetsBelow) {
  mLeft->SetDisabled(true);
  mManager.MouseDown(20, 20, 1);
  mManager.MouseUp(20, 20, 1);
  EXPECT_TRUE(Input().empty());  // neither the button nor the screen below it
  mManager.MouseDown(70, 20, 1);
  EXPECT_EQ(mLog.Matching("screen MouseDown "), (Lines{"screen MouseDown 70,20,1"}));
  mManager.MouseUp(70, 20, 1);
  mLog.Clear();

  // Enabling it under the mouse makes it the hover widget at once.
  mManager.MousePosition(20, 20);
  mLeft->SetDisabled(false);
  EXPECT_EQ(mManager.mHoverWidget, mLeft);
  // Disabling it drops hover and capture.
  mManager.MouseDown(20, 20, 1);
  mLeft->SetDisabled(true);
  EXPECT_EQ(mManager.mHoverWidget, nullptr);
  EXPECT_EQ(mManager.mPressedWidget, nullptr);
  EXPECT_EQ(mLog.Matching("left MouseUp").size(), 1u);
}

TEST_F(WidgetManagerTest, HoverFollowsTheTreeWithoutAMouseMove) {
  // The mouse stays at this point for the whole test. Adding, moving and hiding the popup each
  // have to look up the hover widget again, and each time the popup comes under the mouse it gets
  // an enter and a move at 160 - 150, 60 - 50.
  mManager.MousePosition(160, 60);
  auto* popup = Make("popup", 150, 50, 30, 30);
  mManager.AddChild(popup);
  EXPECT_EQ(mManager.mHoverWidget, popup);
  popup->Move(0, 0);
  EXPECT_EQ(mManager.mHoverWidget, mScreen);
  popup->Move(150, 50);
  popup->SetVisible(false);
  EXPECT_EQ(mManager.mHoverWidget, mScreen);
  EXPECT_EQ(mLog.Matching("popup Mouse"), (Lines{"popup MouseEnter", "popup MouseMove 10,10", "popup MouseLeave",
                                                 "popup MouseEnter", "popup MouseMove 10,10", "popup MouseLeave"}));
}

TEST_F(WidgetManagerTest, TheHandCursorIsAskedForOnEnterAndDroppedOnLeave) {
  mLeft->mShowHandCursor = true;
  mManager.MousePosition(20, 20);
  mManager.MousePosition(70, 20);
  EXPECT_EQ(mApp.mCursors, (std::vector<int>{Kiln::CURSOR_HAND, Kiln::CURSOR_POINTER}));
}

// ---- focus and keys -------------------------------------------------------------------

TEST_F(WidgetManagerTest, KeysGoToTheFocusWidgetWhichAPressCanGive) {
  mLeft->mWantsFocus = true;
  mManager.KeyDown('A');  // no focus widget: dropped
  // A press on a widget with mWantsFocus both reaches it and makes it the focus widget; the keys
  // below follow from that.
  mManager.MouseDown(20, 20, 1);
  mManager.MouseUp(20, 20, 1);
  mManager.KeyDown('A');
  mManager.KeyChar('a');
  mManager.KeyUp('A');
  mManager.MouseWheel(-2);
  mManager.MouseDown(120, 20, 1);  // the right one does not want the focus
  EXPECT_EQ(mLog.Matching("left GotFocus").size(), 1u);
  EXPECT_EQ(mLog.Matching("left Key"), (Lines{"left KeyDown 65", "left KeyChar 97", "left KeyUp 65"}));
  EXPECT_EQ(mLog.Matching("left MouseWheel"), (Lines{"left MouseWheel -2"}));
  EXPECT_EQ(mManager.mFocusWidget, mLeft);
  EXPECT_TRUE(mLeft->mHasFocus);
}

TEST_F(WidgetManagerTest, TabMovesTheFocusAndCtrlTabReachesNobodyButItsKeyDown) {
  mLeft->mTabNext = mRight;
  mRight->mTabPrev = mLeft;
  mManager.SetFocusWidget(mLeft);
  mManager.KeyDown(Kiln::KEYCODE_TAB);
  EXPECT_EQ(mManager.mFocusWidget, mRight);
  mManager.KeyUp(Kiln::KEYCODE_TAB);
  // With Shift held Tab follows mTabPrev instead of mTabNext. The links are separate: right has a
  // previous widget but no next one.
  mManager.KeyDown(Kiln::KEYCODE_SHIFT);
  mManager.KeyDown(Kiln::KEYCODE_TAB);
  EXPECT_EQ(mManager.mFocusWidget, mLeft);
  mManager.KeyUp(Kiln::KEYCODE_TAB);
  mManager.KeyUp(Kiln::KEYCODE_SHIFT);
  mManager.SetFocusWidget(mRight);
  mManager.KeyDown(Kiln::KEYCODE_TAB);  // right has no next: the focus stays
  EXPECT_EQ(mManager.mFocusWidget, mRight);
  mManager.KeyUp(Kiln::KEYCODE_TAB);
  mLeft->mTabNext = nullptr;
  mManager.SetFocusWidget(mLeft);
  mLog.Clear();

  mManager.KeyDown(Kiln::KEYCODE_CONTROL);
  mManager.KeyDown(Kiln::KEYCODE_TAB);
  mManager.KeyChar('\t');
  mManager.KeyUp(Kiln::KEYCODE_TAB);
  mManager.KeyUp(Kiln::KEYCODE_CONTROL);
  // Tab's character and its release are held back; Ctrl's own press and release, 17, arrive.
  EXPECT_EQ(mLog.Matching("left Key"), (Lines{"left KeyDown 17", "left KeyDown 9", "left KeyUp 17"}));
}

TEST_F(WidgetManagerTest, LosingTheWindowFocusReleasesHeldKeysThenTheFocus) {
  mManager.SetFocusWidget(mLeft);
  // Pressed as 70 then 20, released as 20 then 70: the releases go through the table of held keys
  // in key order. 300 has no entry there, so no release is made up for it.
  mManager.KeyDown(70);
  mManager.KeyDown(20);
  mManager.KeyDown(300);  // delivered, but beyond the table
  mManager.MouseDown(70, 70, 1);
  mLog.Clear();
  mManager.AppLostFocus();
  // LostFocus has to be last, or the widget would get key releases after it gave up the focus.
  EXPECT_EQ(mLog.Matching("left "), (Lines{"left KeyUp 20", "left KeyUp 70", "left LostFocus"}));
  EXPECT_EQ(mManager.mPhysicalButtons, 0);
  EXPECT_FALSE(mManager.IsKeyHeld(70));
  mManager.AppLostFocus();  // once only
  mLog.Clear();

  // Focus moves while the window has no focus are not announced until it comes back.
  mManager.SetFocusWidget(mRight);
  EXPECT_EQ(mLog.Matching("right GotFocus").size(), 0u);
  mManager.AppGotFocus();
  EXPECT_EQ(mLog.Matching("right GotFocus").size(), 1u);
}

// ---- modal layers ---------------------------------------------------------------------

TEST_F(WidgetManagerTest, AModalDialogCutsOffInputBelowItWhileUpdateAndDrawGoOn) {
  testsupport::FakeImageHost host;
  auto image = testsupport::MakeImage(200, 100, 0xFF000000);
  mManager.mScreenImage = image.get();
  mManager.SetFocusWidget(mLeft);
  mManager.MousePosition(20, 20);
  auto* dialog = Make("dialog", 60, 60, 40, 30);
  mManager.AddChild(dialog);
  mLog.Clear();
  // Opening the layer takes hover and focus from left at once, without waiting for a mouse move or
  // key.
  mManager.PushModalDefault(dialog);
  EXPECT_EQ(mLog.Matching("left "), (Lines{"left MouseLeave", "left LostFocus"}));
  mLog.Clear();

  mManager.MouseDown(20, 20, 1);
  mManager.MouseUp(20, 20, 1);
  mManager.KeyDown('X');
  EXPECT_TRUE(Input().empty());
  mManager.MouseDown(70, 70, 1);
  EXPECT_EQ(mLog.Matching("dialog MouseDown "), (Lines{"dialog MouseDown 10,10,1"}));
  mManager.MouseUp(70, 70, 1);

  mLog.Clear();
  // The layer blocks input alone: widgets below it still update and, once dirty, draw.
  mManager.UpdateFrame();
  mScreen->MarkDirty();
  mManager.DrawScreen();
  EXPECT_EQ(mLog.Matching("left Update").size(), 1u);
  EXPECT_EQ(mLog.Matching("left Draw").size(), 1u);

  // Closing it gives the focus back to the widget that had it.
  mManager.PopModal(dialog);
  EXPECT_EQ(mManager.mFocusWidget, mLeft);
  EXPECT_EQ(mLog.Matching("left GotFocus").size(), 1u);
  EXPECT_EQ(mManager.mModalBaseWidget, nullptr);
  mManager.MouseDown(20, 20, 1);
  EXPECT_EQ(mLog.Matching("left MouseDown ").size(), 1u);
}

TEST_F(WidgetManagerTest, PoppingLayersRestoresTheirStateNewestFirst) {
  auto* first = Make("first", 0, 0, 50, 50);
  auto* second = Make("second", 0, 0, 50, 50);
  mManager.AddChild(first);
  mManager.AddChild(second);
  mManager.SetFocusWidget(mRight);
  // The last argument lists what widgets below the layer lose. Giving up ALLOW_FOCUS costs right
  // the focus, and the layer remembers right for when it closes.
  mManager.PushModal(first, 0, Kiln::WIDGETFLAG_ALLOW_MOUSE | Kiln::WIDGETFLAG_ALLOW_FOCUS);
  mManager.SetFocusWidget(first);
  mManager.PushModal(second, 0, Kiln::WIDGETFLAG_ALLOW_MOUSE);  // focus may stay below

  EXPECT_EQ(mManager.mFocusWidget, first);
  mManager.PopModal(first);  // not the newest: nothing
  EXPECT_EQ(mManager.mModalStack.size(), 2u);
  mManager.PopModal(second);
  EXPECT_EQ(mManager.mModalBaseWidget, first);
  EXPECT_EQ(mManager.mFocusWidget, first);  // it kept the focus: nothing to give back
  // Takes the focus from first, so nothing inside the layer has it when it closes and the saved
  // widget, right, gets it back.
  mManager.SetFocusWidget(nullptr);
  mManager.PopModal(first);
  EXPECT_EQ(mManager.mFocusWidget, mRight);
  EXPECT_TRUE(mManager.mModalStack.empty());
}

TEST_F(WidgetManagerTest, ALayerWhoseBaseWasRemovedClosesWithTheLayerAboveIt) {
  auto* first = Make("first", 0, 0, 50, 50);
  auto* second = Make("second", 0, 0, 50, 50);
  mManager.AddChild(first);
  mManager.AddChild(second);
  mManager.PushModalDefault(mScreen);
  mManager.PushModalDefault(first);
  mManager.PushModalDefault(second);
  // Popping second would normally make first the base again. As first has left the tree, its layer
  // closes along with second's, and the screen's layer is the one left of three.
  mManager.RemoveChild(first);  // second's saved base widget is now gone
  mManager.PopModal(second);
  EXPECT_EQ(mManager.mModalBaseWidget, mScreen);
  EXPECT_EQ(mManager.mModalStack.size(), 1u);
}

TEST_F(WidgetManagerTest, FocusIsNotGivenBackToADisabledOrDetachedWidget) {
  auto* dialog = Make("dialog", 60, 60, 40, 30);
  mManager.AddChild(dialog);

  mManager.SetFocusWidget(mLeft);
  mManager.PushModalDefault(dialog);
  // left was saved as the widget to give the focus back to, and can no longer take it when the
  // layer closes.
  mLeft->SetDisabled(true);
  mManager.PopModal(dialog);
  EXPECT_EQ(mManager.mFocusWidget, nullptr);
  mLeft->SetDisabled(false);

  mManager.SetFocusWidget(mLeft);
  mManager.PushModalDefault(dialog);
  mScreen->RemoveChild(mLeft);
  mManager.PopModal(dialog);
  EXPECT_EQ(mManager.mFocusWidget, nullptr);
  mScreen->AddChild(mLeft);

  // While the window has no focus the widget gets it back, but is told only later.
  mManager.SetFocusWidget(mLeft);
  mManager.PushModalDefault(dialog);
  mManager.AppLostFocus();
  mLog.Clear();
  mManager.PopModal(dialog);
  EXPECT_EQ(mManager.mFocusWidget, mLeft);
  EXPECT_TRUE(mLog.Matching("left GotFocus").empty());
  mManager.AppGotFocus();
  EXPECT_EQ(mLog.Matching("left GotFocus").size(), 1u);
}

// ---- mouse mapping --------------------------------------------------------------------

TEST_F(WidgetManagerTest, MouseMappingScalesFromTheWindowToTheLogicalScreen) {
  // A point loses the source's origin, is scaled by the ratio of the sizes and gains the target's
  // origin, with fractions dropped. In the third row (301 - 100) * 800 / 1600 = 100.5 gives 100,
  // and (651 - 50) * 600 / 1200 = 300.5 gives 300.
  struct Case {
    Rect to, from;
    int x, y, mappedX, mappedY;
  } cases[] = {
      {Rect(0, 0, 800, 600), Rect(0, 0, 800, 600), 123, 456, 123, 456},
      {Rect(0, 0, 800, 600), Rect(0, 0, 400, 300), 123, 51, 246, 102},
      {Rect(0, 0, 800, 600), Rect(100, 50, 1600, 1200), 301, 651, 100, 300},
      {Rect(10, 20, 800, 600), Rect(0, 0, 800, 600), 5, 5, 15, 25},
      // An empty source (before it is set, or minimised) only moves the point.
      {Rect(0, 0, 800, 600), Rect(0, 0, 0, 0), 7, 9, 7, 9},
      {Rect(0, 0, 800, 600), Rect(30, 40, 0, -5), 37, 49, 7, 9},
  };
  for (const Case& c : cases) {
    mManager.SetMouseRects(c.to, c.from);
    int x = c.x, y = c.y;
    mManager.MapMousePoint(&x, &y);
    EXPECT_EQ(x, c.mappedX);
    EXPECT_EQ(y, c.mappedY);
  }
  mManager.SetMouseRects(Rect(10, 20, 800, 600), Rect(0, 0, 1, 1));
  // The origin counts on both sides: 10 + 800 + 10 and 20 + 600 + 20.
  EXPECT_EQ(mManager.mWidth, 820);
  EXPECT_EQ(mManager.mHeight, 640);
}

// ---- drawing --------------------------------------------------------------------------

class DrawScreenTest : public WidgetManagerTest {
 protected:
  DrawScreenTest() : mImage(testsupport::MakeImage(200, 100, 0xFF000000)) {
    // Each widget has a colour of its own, so one pixel tells which was drawn last there.
    mScreen->mFill = Color(0, 0, 255);
    mLeft->mFill = Color(255, 0, 0);
    mRight->mFill = Color(0, 255, 0);
    mManager.mScreenImage = mImage.get();
  }

  uint32_t At(int x, int y) { return testsupport::PixelAt(*mImage, x, y); }

  testsupport::FakeImageHost mHost;
  std::unique_ptr<Kiln::MemoryImage> mImage;
};

TEST_F(DrawScreenTest, OnlyDirtyTopLevelWidgetsAreDrawnIntoTheFrame) {
  auto* badge = Make("badge", 150, 60, 20, 20);
  badge->mFill = Color(255, 255, 0);
  mManager.AddChild(badge);
  EXPECT_TRUE(mManager.DrawScreen());
  EXPECT_EQ(At(5, 5), 0xFF0000FFu);
  EXPECT_EQ(At(20, 20), 0xFFFF0000u);
  EXPECT_EQ(At(110, 20), 0xFF00FF00u);
  EXPECT_EQ(At(155, 65), 0xFFFFFF00u);
  EXPECT_FALSE(mScreen->mDirty);
  EXPECT_FALSE(mLeft->mDirty);

  // Nothing dirty: nothing drawn at all.
  mLog.Clear();
  EXPECT_FALSE(mManager.DrawScreen());
  EXPECT_TRUE(mLog.Lines().empty());

  // Paint over the frame, then dirty only the badge: the rest keeps the paint.
  Kiln::Graphics paint(mImage.get());
  // The manager does not know of this paint, so wherever it survives the next frame, nothing was
  // drawn.
  paint.SetColor(Color(9, 9, 9));
  paint.FillRect(0, 0, 200, 100);
  badge->mFill = Color(255, 0, 255);
  badge->MarkDirty();
  EXPECT_TRUE(mManager.DrawScreen());
  EXPECT_EQ(mLog.Matching("badge Draw").size(), 1u);
  EXPECT_TRUE(mLog.Matching("screen Draw").empty());
  EXPECT_EQ(At(155, 65), 0xFFFF00FFu);
  EXPECT_EQ(At(20, 20), 0xFF090909u);
  EXPECT_EQ(At(145, 65), 0xFF090909u);

  // A dirty child redraws its whole top-level widget, clipped to each child.
  mLeft->mOnDraw = [](Kiln::Graphics* g) { g->FillRect(-5, -5, 100, 100); };
  // The fill of 100 by 100 from -5 must be cut to left's own 40 by 40: 49 is its last pixel and 50
  // is the screen again. At (5, 5) the paint is gone, which shows that the parent was redrawn too.
  mLeft->MarkDirty();
  EXPECT_TRUE(mManager.DrawScreen());
  EXPECT_EQ(At(5, 5), 0xFF0000FFu);
  EXPECT_EQ(At(49, 49), 0xFFFF0000u);
  EXPECT_EQ(At(50, 50), 0xFF0000FFu);
  EXPECT_EQ(At(110, 20), 0xFF00FF00u);
}

TEST_F(DrawScreenTest, HiddenWidgetsAndTheirChildrenAreNotDrawn) {
  mLeft->SetVisible(false);
  mManager.DrawScreen();
  EXPECT_EQ(At(20, 20), 0xFF0000FFu);
  mScreen->SetVisible(false);
  mScreen->MarkDirty();
  mLog.Clear();
  EXPECT_FALSE(mManager.DrawScreen());
  EXPECT_TRUE(mLog.Matching("right Draw").empty());
}

TEST_F(DrawScreenTest, WithoutAScreenImageNothingIsDrawnAndThatIsReported) {
  mManager.mScreenImage = nullptr;
  EXPECT_FALSE(mManager.DrawScreen());
  EXPECT_FALSE(mManager.DrawScreen());
  EXPECT_EQ(mManager.mScreenDrawFailures, 2);
  EXPECT_TRUE(mLog.Matching("screen Draw").empty());
  EXPECT_TRUE(mScreen->mDirty);  // still waiting for a frame
}

TEST_F(DrawScreenTest, TheScreenImageIsLockedAroundTheWholeFrame) {
  mApp.mLockSucceeds = false;
  mManager.DrawScreen();
  // A lock that failed must not be unlocked. Both counts run on across the frames, so the second
  // frame adds one of each, however many widgets it draws.
  EXPECT_EQ(mApp.mLocks, 1);
  EXPECT_EQ(mApp.mUnlocks, 0);
  mApp.mLockSucceeds = true;
  mScreen->MarkDirty();
  mManager.DrawScreen();
  EXPECT_EQ(mApp.mLocks, 2);
  EXPECT_EQ(mApp.mUnlocks, 1);
}

TEST_F(DrawScreenTest, TheFrameIsDrawnShiftedByTheLogicalScreenOrigin) {
  // With the logical origin at x 50, the frame subtracts 50 from each x: the 200-wide screen
  // covers -50 to 149 of the image, and from 150 on the image keeps its black.
  mManager.SetMouseRects(Rect(50, 0, 200, 100), Rect(0, 0, 200, 100));
  mManager.MarkAllDirty();
  mManager.DrawScreen();
  EXPECT_EQ(At(49, 20), 0xFF0000FFu);
  EXPECT_EQ(At(50, 20), 0xFF00FF00u);   // right, at x 100, lands at 50
  EXPECT_EQ(At(150, 20), 0xFF000000u);  // the screen ends at 150
}

TEST_F(DrawScreenTest, OverlaysAreDrawnByPriorityBetweenWidgetsOfDrawPriority) {
  auto* low = Make("low", 0, 0, 10, 10);
  auto* high = Make("high", 0, 0, 10, 10);
  low->mDrawPriority = 3;
  high->mDrawPriority = 7;
  mManager.AddChild(low);
  mManager.AddChild(high);
  // Overlays are asked for out of order while the screen draws. Those below a widget's
  // mDrawPriority come before it: 1, low at 3, then 5, high at 7, then 9. The two of priority 5
  // keep the order in which they were asked for, left before screen.
  mScreen->mOnDraw = [&](Kiln::Graphics*) {
    mManager.DeferOverlay(mRight, 9);
    mManager.DeferOverlay(mLeft, 5);
    mManager.DeferOverlay(mRight, 1);
    mManager.DeferOverlay(mScreen, 5);
  };
  mRight->mOnDraw = [](Kiln::Graphics*) {};
  mManager.DrawScreen();
  Lines order;
  for (const std::string& line : mLog.Lines()) {
    if (line.find("Overlay") != std::string::npos || line == "low Draw" || line == "high Draw") {
      order.push_back(line);
    }
  }
  EXPECT_EQ(order, (Lines{"right Overlay 1", "low Draw", "left Overlay 5", "screen Overlay 5", "high Draw",
                          "right Overlay 9"}));
  EXPECT_TRUE(mManager.mPendingOverlays.empty());
  EXPECT_EQ(mManager.mDrawingGraphics, nullptr);
}

TEST_F(DrawScreenTest, AnOverlayIsDrawnAtItsWidgetsPlaceOnScreen) {
  struct Marker : RecordingWidget {
    using RecordingWidget::RecordingWidget;
    // (0, 0) is the marker's own corner, on screen 100 + 5 and 10 + 6. The square is 2 pixels
    // wide, so (107, 18) shows right's green again.
    void DrawOverlay(Kiln::Graphics* g) override {
      g->SetColor(Color(255, 255, 255));
      g->FillRect(0, 0, 2, 2);
    }
  };
  Marker marker("marker", &mLog, 5, 6, 10, 10);
  mRight->AddChild(&marker);
  mRight->mOnDraw = [&](Kiln::Graphics*) { mManager.DeferOverlay(&marker, 0); };
  mManager.DrawScreen();
  EXPECT_EQ(At(105, 16), 0xFFFFFFFFu);
  EXPECT_EQ(At(107, 18), 0xFF00FF00u);
  // The marker lives on the stack and goes before the fixture, so right must let go of it first.
  mRight->RemoveChild(&marker);
}

// Drawing only what changed, a frame's draws are seen whole first and then
// made from that record. A widget that draws a picture, changes it and draws
// it again within one Draw must still show both pictures: such a frame is
// drawn a second time, as is one in which a picture it drew from went.
TEST_F(DrawScreenTest, DrawnOnlyWhereChangedAPictureChangedWithinTheFrameShowsAsItWasWhenDrawn) {
  mManager.mDrawChangesOnly = true;
  auto scratch = testsupport::MakeImage(8, 8, 0xFFFF0000);
  bool reuse = false, dropOne = false;
  // Left paints the scratch picture red and draws it at (0, 0). With reuse it then turns the same
  // picture blue and draws it at (20, 0), so one Draw needs two states of it.
  mLeft->mOnDraw = [&](Kiln::Graphics* g) {
    Kiln::Graphics on(scratch.get());
    on.SetColor(Color(255, 0, 0));
    on.FillRect(0, 0, 8, 8);
    g->DrawImage(scratch.get(), 0, 0);
    if (reuse) {
      on.SetColor(Color(0, 0, 255));
      on.FillRect(0, 0, 8, 8);
      g->DrawImage(scratch.get(), 20, 0);
    }
    // The temporary picture is destroyed at the end of this statement, before the recorded draw
    // could be made from it.
    if (dropOne) g->DrawImage(testsupport::MakeImage(2, 2, 0xFFFFFFFF).get(), 30, 30);
  };
  // Draws one full frame and returns how often left was asked to draw: 1 when the record could be
  // used, 2 when the frame had to be drawn again.
  auto frame = [&](bool reused, bool dropped) {
    reuse = reused;
    dropOne = dropped;
    mLog.Clear();
    mManager.MarkAllDirty();
    EXPECT_TRUE(mManager.DrawScreen());
    return mLog.Matching("left Draw").size();
  };
  // Seen once and replayed.
  EXPECT_EQ(frame(false, false), 1u);
  EXPECT_EQ(At(12, 12), 0xFFFF0000u);
  EXPECT_EQ(At(32, 12), 0xFFFF0000u);  // the left widget's own fill
  // A replay from the record would find the picture blue in both places. (12, 12) is 2 pixels into
  // the first one and must be red, (32, 12) 2 pixels into the second and must be blue.
  EXPECT_EQ(frame(true, false), 2u);
  EXPECT_EQ(At(12, 12), 0xFFFF0000u);
  EXPECT_EQ(At(32, 12), 0xFF0000FFu);
  EXPECT_EQ(frame(false, true), 2u);
  EXPECT_EQ(At(32, 12), 0xFFFF0000u);
  EXPECT_FALSE(mLeft->mDirty);
}

}  // namespace
