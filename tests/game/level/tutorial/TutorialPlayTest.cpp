// The first level's tutorial through the real game: a new player with hints on
// is taught one step at a time, each hint waiting for what it asks; after a
// restart of the program the same player is not taught again.
#include <gtest/gtest.h>

#include "game/program/GameApp.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/board/HintWnd.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "support/GameHarness.h"
#include "support/LevelRooms.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace {

class TutorialPlayTest : public testsupport::GameHarness {
 protected:
  // From the loading screen to the board; a new player is named on the way.
  bool EnterLevelOne() {
    if (!WaitForLoading() || !ClickThroughToTitle("Ann")) return false;
    Kiln::GameApp& app = App();
    if (!WaitForScreen(app.mTitleWnd.get())) return false;
    Click(app.mTitleWnd->mSpots[0].mX + 20, app.mTitleWnd->mSpots[0].mY + 20);
    if (!WaitForScreen(app.mMapWnd.get())) return false;
    const Kiln::ButtonWidget& play = *app.mMapWnd->mPlayButton;
    Click(play.mX + play.mWidth / 2, play.mY + play.mHeight / 2);
    return WaitForScreen(app.mBoardInterface.get());
  }
  testsupport::LevelRoomsView Level() { return testsupport::LevelRoomsView(App()); }
  bool HintOnScreen() { return App().mWidgetManager->HasChild(App().mHintWnd.get()); }
  bool WaitForHint(int hint, int maxUpdates) {
    return RunUntil([&] { return Level().Tutorial().ActiveHint() == hint && HintOnScreen(); }, maxUpdates);
  }
  // The hint stays while the player does something else.
  void ExpectItWaits(int hint) {
    ASSERT_TRUE(RunUpdates(120));
    EXPECT_EQ(Level().Tutorial().ActiveHint(), hint);
  }
  void ClickCell(int column, int row) {
    const int x = Level().Stove().CellCentreX(column), y = Level().Stove().CellCentreY(row);
    MoveMouse(x, y);
    ASSERT_TRUE(RunUpdates(2));
    Click(x, y);
    ASSERT_TRUE(RunUpdates(2));
  }
};

TEST_F(TutorialPlayTest, FirstLevelTeachesStepByStepAndNotAgainAfterARestart) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(EnterLevelOne());
  DrawEveryFrame(true);

  // First lesson: press the lower of the two cells.
  ASSERT_TRUE(WaitForHint(0, 2000));
  ASSERT_TRUE(RunUpdates(Kiln::HintWnd::kFadeTicks));
  SaveFrame("hints/0-press-a-cell");
  ExpectItWaits(0);
  ClickCell(2, 2);  // not the cell it asks for
  EXPECT_EQ(Level().Tutorial().ActiveHint(), 0);
  ClickCell(4, 3);

  // Second lesson: swap it with the one above.
  ASSERT_TRUE(WaitForHint(1, 200));
  ASSERT_TRUE(RunUpdates(Kiln::HintWnd::kFadeTicks));
  SaveFrame("hints/1-swap-cells");
  ExpectItWaits(1);
  ClickCell(4, 4);
  EXPECT_EQ(Level().Tutorial().ActiveHint(), -1);

  // Third: the lit burner is told about, with a button to close the bubble.
  ASSERT_TRUE(WaitForHint(23, 1000));
  ASSERT_TRUE(RunUpdates(Kiln::HintWnd::kFadeTicks));
  SaveFrame("hints/23-lit-burner");
  ExpectItWaits(23);
  const Kiln::HintWnd& bubble = *App().mHintWnd;
  const Kiln::ButtonWidget& close = *bubble.mCloseButton;
  ASSERT_TRUE(close.mVisible);
  Click(bubble.mX + close.mX + close.mWidth / 2, bubble.mY + close.mY + close.mHeight / 2);
  ASSERT_TRUE(RunUpdates(2));
  EXPECT_EQ(Level().Tutorial().ActiveHint(), -1);
  EXPECT_FALSE(HintOnScreen());

  // The move lessons are over for this player and the order they came in is kept.
  const Kiln::PlayerProfile& ann = *App().CurrentPlayer();
  for (int n : {0, 1, 23}) EXPECT_EQ(ann.mHintShown[static_cast<size_t>(n)], 1) << n;
  EXPECT_EQ(ann.mHintShown[2], 0);

  // A new run of the program: the same player meets none of them again.
  ASSERT_TRUE(RestartGame());
  ASSERT_TRUE(EnterLevelOne());
  ASSERT_NE(App().CurrentPlayer(), nullptr);
  EXPECT_EQ(App().CurrentPlayer()->mName, "Ann");
  ASSERT_TRUE(RunUntil(
      [&] { return Level().Clock().Tick() > Level().Run().mIntroEndTick && Level().Stove().IsFieldAtRest(); }, 2000));
  ASSERT_TRUE(RunUpdates(200));
  EXPECT_EQ(Level().Tutorial().ActiveHint(), -1);
  EXPECT_FALSE(HintOnScreen());
}

}  // namespace
