// The hint bubble on a real level: where each arrow puts it, the fade, input
// passed on to the level, and the ways of closing it.
#include "game/screens/board/HintWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/ResourceBindings.h"
#include "game/level/dining/LevelTables.h"
#include "game/program/GameApp.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "support/GameHarness.h"
#include "support/LevelRooms.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/WidgetManager.h"

namespace {

using Kiln::HintWnd;

// Drives the running game up to a level by clicks, so the hint bubble is tested as part of the
// real widget tree and with a current player whose profile it can read.
class HintWndTest : public testsupport::GameHarness {
 protected:
  bool StartLevel() {
    // The steps depend on one another, so the first failure returns false and the caller's
    // ASSERT_TRUE ends the test there. The hint flags below need the current player, so they are
    // filled after the name is entered and before the level is opened.
    if (!StartGame() || !ClickThroughToTitle("Ann") || !WaitForScreen(App().mTitleWnd.get())) return false;
    // These hints are placed by hand; the tutorial has nothing left to say.
    App().CurrentPlayer()->mHintShown.fill(1);
    Click(App().mTitleWnd->mSpots[0].mX + 20, App().mTitleWnd->mSpots[0].mY + 20);
    if (!WaitForScreen(App().mMapWnd.get())) return false;
    const Kiln::ButtonWidget& play = *App().mMapWnd->mPlayButton;
    Click(play.mX + play.mWidth / 2, play.mY + play.mHeight / 2);
    return WaitForScreen(App().mBoardInterface.get()) && RunUpdates(350);
  }
  // Asks the widget manager whether the bubble is attached, so closing counts only once the window
  // has left the tree.
  bool Shown() { return App().mWidgetManager->HasChild(App().mHintWnd.get()); }
};

TEST_F(HintWndTest, EachArrowPointsAtItsAnchor) {
  // Checked before StartLevel, so a machine without the generated data reports a skip instead of a
  // failed start.
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartLevel());
  HintWnd& hint = *App().mHintWnd;
  const int w = hint.mWidth;
  const int leftUpA = Kiln::IMAGE_W_HINT_ARROW_LEFT_UP->GetHeight();
  const int rightUpA = Kiln::IMAGE_W_HINT_ARROW_RIGHT_UP->GetHeight();
  // The x and y are the anchor handed to ShowHint, the rest is the expected result. In the last
  // row the arrow offset is w - 20, which puts the left edge at 780 - (w - 20) - 10 = 790 - w. The
  // right edge then lies at 790, inside the 800 limit.
  const struct {
    int placement, x, y;
    int wantX, wantY, wantArrowX;
  } cases[] = {
      {HintWnd::kLeftDown, 300, 400, 300 - 43 - 10, 165, 43},
      {HintWnd::kLeftUp, 200, 100, 200 - 43 - 1, 100 + leftUpA / 2 - 8, 43},
      {HintWnd::kRightDown, 500, 450, 223, 147, 43},
      {HintWnd::kRightUp, 600, 120, 326, 120 + rightUpA / 2 - 10, 43},
      // Near the right edge the bubble stays on screen and the arrow moves.
      {HintWnd::kLeftDown, 780, 400, 780 - (w + 780 - 800) - 10, 165, w + 780 - 800},
  };
  // These names pair with the first three rows of cases by position, so reordering the rows would
  // save pictures under the wrong names.
  const char* shots[] = {"menus/hint-arrow-left-down", "menus/hint-arrow-left-up", "menus/hint-arrow-right-down"};
  int shot = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "placement " << c.placement << " at " << c.x);
    App().ShowHint(c.x, c.y, c.placement, "Swap two neighbours to line up three of a kind.");
    EXPECT_EQ(hint.mX, c.wantX);
    EXPECT_EQ(hint.mY, c.wantY);
    EXPECT_EQ(hint.mArrowX, c.wantArrowX);
    // Read before any update runs. Earlier rows have already played their fade, so this also shows
    // that each ShowHint starts it again.
    EXPECT_EQ(hint.mFadeTick, 0);
    EXPECT_EQ(hint.mTextRect.mWidth, w - 56);
    if (shot < 3) {
      ASSERT_TRUE(RunUpdates(HintWnd::kFadeTicks));
      SaveFrame(shots[shot++]);
    }
    App().HideHint();
  }
}

TEST_F(HintWndTest, ClosingAlwaysClearsTheLevelsHint) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartLevel());
  HintWnd& hint = *App().mHintWnd;
  testsupport::LevelRooms level(App());
  // Sets the same hint number in the tutorial and in the app, because closing has to reset both to
  // -1. The focus is needed for the key press to reach the bubble.
  auto show = [&] {
    App().ShowHint(400, 400, HintWnd::kLeftDown, "A hint");
    level.Tutorial().SetUpActiveHint(3);
    App().mShownHint = 3;
    App().mWidgetManager->SetFocusWidget(&hint);
  };

  show();
  Key(27);
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(level.Tutorial().ActiveHint(), -1);
  EXPECT_EQ(App().mShownHint, -1);

  show();
  const Kiln::ButtonWidget& close = *hint.mCloseButton;
  ASSERT_TRUE(RunUpdates(40));
  // The button's position is relative to the bubble, so the bubble's own position is added to get
  // a screen point.
  Click(hint.mX + close.mX + close.mWidth / 2, hint.mY + close.mY + close.mHeight / 2);
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(level.Tutorial().ActiveHint(), -1);
  EXPECT_EQ(App().mShownHint, -1);

  // A move over the bubble arms a click anywhere on it to close it.
  show();
  ASSERT_TRUE(RunUpdates(40));
  MoveMouse(hint.mX + 60, hint.mY + 60);
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_TRUE(hint.mCloseArmed);
  Click(hint.mX + 60, hint.mY + 60);
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(level.Tutorial().ActiveHint(), -1);
  // The flag must not outlive the bubble, or it would carry over to the next hint shown.
  EXPECT_FALSE(hint.mCloseArmed);
}

TEST_F(HintWndTest, TheBoxFollowsTheProfileAndSetsIt) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartLevel());
  HintWnd& hint = *App().mHintWnd;
  App().CurrentPlayer()->mHintsDisabled = true;
  App().ShowHint(400, 400, HintWnd::kLeftDown, "A hint");
  // The profile stores "disabled" while the box shows "enabled", so the two are always opposite.
  // ShowHint still opens the bubble here, although hints are disabled.
  EXPECT_FALSE(hint.mShowHintsCheckbox->mChecked);
  App().HideHint();
  App().CurrentPlayer()->mHintsDisabled = false;
  App().ShowHint(400, 400, HintWnd::kLeftDown, "A hint");
  EXPECT_TRUE(hint.mShowHintsCheckbox->mChecked);
  // The profile flag was set to false just above, so only this call can make the next check pass.
  hint.CheckboxToggled(HintWnd::kShowHintsId, false);
  EXPECT_TRUE(App().CurrentPlayer()->mHintsDisabled);
}

TEST_F(HintWndTest, PointerMovesOverTheBubbleReachTheLevel) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartLevel());
  HintWnd& hint = *App().mHintWnd;
  testsupport::LevelRooms level(App());
  App().ShowHint(300, 400, HintWnd::kLeftDown, "A hint");
  // A marker value that no worked-out cell should equal, so any change proves the move got
  // through.
  level.Stove().SetUpPointerColumn(-7);
  // The point is relative to the bubble. The first arrow case puts this anchor's bubble at 247,
  // 165, so the level should see 267, 185.
  hint.MouseMove(20, 20);
  // The level saw the point in screen coordinates and worked out its cell.
  EXPECT_NE(level.Stove().PointerColumn(), -7);
}

// Every tutorial text, wrapped as the bubble draws it, ends above the bubble's
// button: a longer text would run under it or out of the bubble.
TEST_F(HintWndTest, EveryTutorialTextFitsItsBubble) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartLevel());
  HintWnd& hint = *App().mHintWnd;
  std::vector<std::string> texts;
  for (int n : {87, 88, 89, 90, 91, 93, 94, 95, 97, 98, 99, 107, 108, 109, 111, 112, 119, 120}) {
    texts.push_back(App().GetText(n));
  }
  for (const char* marker : {"Money", "SideMolnia", "hint_inlay_take_tobrel", "dish_shop", "decor_shop", "plate_shop",
                             "coffee_shop", "akkum_shop"}) {
    texts.push_back(App().GetTextByMarker(marker));
  }
  ASSERT_NE(Kiln::FONT_DEFAULT_BLUE, nullptr);
  // No target image is given, as this object only measures text and draws nothing.
  Kiln::Graphics measure(nullptr);
  measure.SetFont(Kiln::FONT_DEFAULT_BLUE);
  const int spacing = Kiln::FONT_DEFAULT_BLUE->GetLineSpacing();
  for (const std::string& text : texts) {
    App().ShowHint(300, 400, HintWnd::kLeftDown, text);
    const Kiln::Rect& box = hint.mTextRect;
    // Wrapping uses the width of the bubble's own text box. The result is relative to the bubble,
    // like the button's mY, so the two can be compared directly.
    const int bottom = box.mY + measure.GetWordWrappedHeight(box.mWidth, text, spacing);
    // An empty text would pass both height checks without proving anything.
    EXPECT_FALSE(text.empty());
    EXPECT_LE(bottom, box.mY + box.mHeight) << text;
    EXPECT_LE(bottom, hint.mCloseButton->mY) << text;
    App().HideHint();
  }
  // The payment's hint over the first table, beside its number plate, to look at.
  const Kiln::DiningRoom& dining = testsupport::LevelRoomsView(App()).Dining();
  // The empty check has to come first, since front() on an empty list is undefined. The wait ends
  // once the first table has a taken chair, or fails after 3000 updates.
  ASSERT_TRUE(RunUntil([&] { return !dining.Tables().empty() && !dining.Tables().front()->AllChairsFree(); }, 3000));
  const Kiln::GroupChair& first = *dining.Tables().front();
  App().ShowHint(static_cast<int>(first.mX), static_cast<int>(first.mY) - 90, HintWnd::kLeftDown,
                 App().GetTextByMarker("Money"));
  hint.mShowHintsCheckbox->SetVisible(false);  // as every tutorial hint has it
  ASSERT_TRUE(RunUpdates(HintWnd::kFadeTicks));
  SaveFrame("hints/29-payment-and-table-number");
}

}  // namespace
