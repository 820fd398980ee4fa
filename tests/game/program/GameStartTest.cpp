// The real program from its first frame to level 1: logos, loading, the
// continue link, the title menu and its first-run name, the world map and the
// board. Runs on the generated data when it is there (and saves the pictures of
// each stage to the gallery), else on a small data set of its own.
#include <gtest/gtest.h>

#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/title/TitleScreen.h"
#include "game/screens/title/TitleWnd.h"
#include "support/GameHarness.h"
#include "widgets/HyperlinkWidget.h"
#include "widgets/WidgetManager.h"

namespace {

class GameStartTest : public testsupport::GameHarness {
 protected:
  // The generated data when present; the pictures are only worth keeping then.
  bool UseBestData() {
    mGenerated = UseGeneratedData();
    if (!mGenerated) UseFixtureData();
    return mGenerated;
  }
  void Shot(const std::string& name) {
    if (mGenerated) {
      EXPECT_TRUE(SaveFrame("start/" + name));
    }
  }
  bool mGenerated = false;
};

TEST_F(GameStartTest, WalksFromTheLogosToTheFirstLevel) {
  UseBestData();
  ASSERT_TRUE(StartGame()) << "exit code " << ExitCode().value_or(-1);
  DrawEveryFrame(true);
  Kiln::GameApp& app = App();
  EXPECT_EQ(app.mTitle, "Emberdish 2");
  EXPECT_EQ(app.mWidth, 800);
  EXPECT_EQ(app.mWidgetManager->mDefaultBelowModalFlagsRemove, 49);
  Kiln::TitleScreen* loading = app.mTitleScreen;
  ASSERT_NE(loading, nullptr);

  if (!loading->mLogoSteps.empty()) {
    ASSERT_TRUE(RunUpdates(2));
    Shot("1-logos");
  }
  ASSERT_TRUE(RunUntil([loading] { return loading->mLoadingVisible; }, 3000));
  Shot("2-loading");
  App().WaitForLoadingThread();
  ASSERT_TRUE(RunUntil([loading] { return loading->mContinueLink->mVisible; }, 3000));
  EXPECT_EQ(app.GetLoadingProgress(), 1.0);
  Shot("3-continue");

  ASSERT_TRUE(WaitForLoading());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  ASSERT_NE(app.mTitleWnd, nullptr);
  ASSERT_NE(app.CurrentPlayer(), nullptr);
  EXPECT_EQ(app.CurrentPlayer()->mName, "Ann");
  EXPECT_TRUE(std::filesystem::exists(SaveDir() / "players.dat"));
  ASSERT_TRUE(WaitForScreen(app.mTitleWnd.get()));
  MoveMouse(app.mTitleWnd->mSpots[0].mX + 20, app.mTitleWnd->mSpots[0].mY + 20);
  ASSERT_TRUE(RunUpdates(20));
  EXPECT_TRUE(app.mTitleWnd->mSpots[0].mSwinging);
  Shot("4-title");

  Click(app.mTitleWnd->mSpots[0].mX + 20, app.mTitleWnd->mSpots[0].mY + 20);
  ASSERT_TRUE(RunUntil([&] { return app.mTransition->Tick() >= 40; }, 100));
  Shot("5-transition");
  ASSERT_TRUE(WaitForScreen(app.mMapWnd.get()));
  EXPECT_FALSE(OnScreen(app.mTitleWnd.get()));
  Shot("6-map");

  const Kiln::ButtonWidget& play = *app.mMapWnd->mPlayButton;
  Click(play.mX + play.mWidth / 2, play.mY + play.mHeight / 2);
  ASSERT_TRUE(WaitForScreen(app.mBoardInterface.get()));
  EXPECT_TRUE(OnScreen(app.mBoard.get()));
  EXPECT_EQ(app.mWidgetManager->mFocusWidget, app.mBoardInterface.get());
  EXPECT_EQ(app.CurrentPlayer()->mLevel, 1);
  // Past the level's intro.
  ASSERT_TRUE(RunUpdates(350));
  Shot("7-level");
}

}  // namespace
