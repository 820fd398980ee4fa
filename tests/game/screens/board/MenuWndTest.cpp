// The in-game menu over a real level: Escape pauses and slides it up, Escape
// or resume slides it away, restart begins the level afresh.
#include "game/screens/board/MenuWnd.h"

#include <gtest/gtest.h>

#include "game/level/LevelDoor.h"
#include "game/program/GameApp.h"
#include "game/screens/DialogMotion.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "support/GameHarness.h"
#include "support/LevelRooms.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace {

TEST(DialogMotionTest, SlidesUpToRestAndDownOutOfSight) {
  const struct {
    int y, rest;
    bool closing;
    int wantY;
    bool wantGone;
  } cases[] = {
      {600, 20, false, 588, false}, {25, 20, false, 20, false}, {20, 20, false, 20, false},
      {20, 20, true, 32, false},    {590, 20, true, 602, true},
  };
  for (const auto& c : cases) {
    bool gone = !c.wantGone;
    EXPECT_EQ(Kiln::SlideStep(c.y, c.rest, c.closing, &gone), c.wantY) << c.y;
    EXPECT_EQ(gone, c.wantGone) << c.y;
  }
  EXPECT_EQ(Kiln::SlideVeilAlpha(600, 560), 0);    // below the screen
  EXPECT_EQ(Kiln::SlideVeilAlpha(20, 560), 200);   // at rest, centred
  EXPECT_EQ(Kiln::SlideVeilAlpha(320, 560), 100);  // half way up: (1 - 280 / 560) * 200
}

class MenuWndTest : public testsupport::GameHarness {
 protected:
  Kiln::MenuWnd* Menu() { return dynamic_cast<Kiln::MenuWnd*>(App().GetDialog(Kiln::DIALOG_MENU)); }
  bool MenuAtRest() { return Menu() != nullptr && Menu()->mY == 300 - Menu()->mHeight / 2; }
  void ClickButton(const Kiln::ButtonWidget& button) {
    Click(Menu()->mX + button.mX + button.mWidth / 2, Menu()->mY + button.mY + button.mHeight / 2);
  }
};

TEST_F(MenuWndTest, EscapePausesResumesAndRestarts) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  App().CurrentPlayer()->mHintShown.fill(1);  // the tutorial has nothing left to say
  Kiln::GameApp& app = App();
  ASSERT_TRUE(WaitForScreen(app.mTitleWnd.get()));
  Click(app.mTitleWnd->mSpots[0].mX + 20, app.mTitleWnd->mSpots[0].mY + 20);
  ASSERT_TRUE(WaitForScreen(app.mMapWnd.get()));
  const Kiln::ButtonWidget& play = *app.mMapWnd->mPlayButton;
  Click(play.mX + play.mWidth / 2, play.mY + play.mHeight / 2);
  ASSERT_TRUE(WaitForScreen(app.mBoardInterface.get()));
  ASSERT_TRUE(RunUpdates(350));
  app.HideHint();  // a tutorial hint refuses the menu
  testsupport::LevelRooms level(app);

  Key(27);
  ASSERT_TRUE(RunUpdates(1));
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(app.mWidgetManager->mFocusWidget, Menu());
  ASSERT_TRUE(RunUpdates(10));
  SaveFrame("menus/ingame-menu-rising");
  ASSERT_TRUE(RunUntil([&] { return MenuAtRest(); }, 100));
  const int tickAtPause = level.Clock().Tick();
  ASSERT_TRUE(RunUpdates(30));
  EXPECT_EQ(level.Clock().Tick(), tickAtPause);  // the level stands still below the menu
  SaveFrame("menus/ingame-menu");

  Key(27);
  ASSERT_TRUE(RunUntil([&] { return Menu() == nullptr; }, 100));
  EXPECT_EQ(app.mWidgetManager->mFocusWidget, app.mBoardInterface.get());
  ASSERT_TRUE(RunUpdates(5));
  EXPECT_GT(level.Clock().Tick(), tickAtPause);  // and runs on once it has gone

  // Resume by its button.
  Key(27);
  ASSERT_TRUE(RunUntil([&] { return MenuAtRest(); }, 100));
  ASSERT_TRUE(RunUpdates(40));  // no double click with the key's press
  ClickButton(*Menu()->mResumeButton);
  ASSERT_TRUE(RunUntil([&] { return Menu() == nullptr; }, 100));

  // Restart: the level begins again from its first update.
  ASSERT_TRUE(RunUpdates(50));
  Key(27);
  ASSERT_TRUE(RunUntil([&] { return MenuAtRest(); }, 100));
  ASSERT_TRUE(RunUpdates(40));
  ClickButton(*Menu()->mRestartButton);
  ASSERT_TRUE(RunUpdates(2));
  EXPECT_EQ(Menu(), nullptr);
  EXPECT_LT(level.Clock().Tick(), 5);
  EXPECT_FALSE(app.Door()->View().mStopped);
}

}  // namespace
