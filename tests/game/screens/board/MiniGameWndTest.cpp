// The mini-game intro on the real game: level 63, a pixel hunt with words of
// its own, opens it on its 70th update; the title fades in over 20 updates,
// start fades it out from the beginning and skips the level's own intro.
#include "game/screens/board/MiniGameWnd.h"

#include <gtest/gtest.h>

#include "game/level/LevelDoor.h"
#include "game/level/LevelFile.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/title/ContinueGameWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "support/GameHarness.h"
#include "support/LevelRooms.h"
#include "widgets/ButtonWidget.h"

namespace {

class MiniGameWndTest : public testsupport::GameHarness {
 protected:
  Kiln::MiniGameWnd* Intro() { return dynamic_cast<Kiln::MiniGameWnd*>(App().GetDialog(Kiln::DIALOG_MINI_GAME)); }
  // From the title to the level the profile stands at, until its intro opens.
  Kiln::MiniGameWnd* PlayLevel(int levelNumber) {
    EXPECT_TRUE(StartGame() && ClickThroughToTitle("Ann") && WaitForScreen(App().mTitleWnd.get()));
    App().CurrentPlayer()->mLevel = levelNumber;
    const auto& play = App().mTitleWnd->mSpots[Kiln::TitleWnd::SPOT_PLAY];
    Click(play.mX + 20, play.mY + 20);
    // A profile past level 1 is asked whether to go on; it does.
    EXPECT_TRUE(WaitForDialog(Kiln::DIALOG_CONTINUE));
    auto* question = dynamic_cast<Kiln::ContinueGameWnd*>(App().GetDialog(Kiln::DIALOG_CONTINUE));
    if (question == nullptr) return nullptr;
    RunUpdates(50);
    const Kiln::ButtonWidget& go = *question->mContinueButton;
    Click(question->mX + go.mX + go.mWidth / 2, question->mY + go.mY + go.mHeight / 2);
    EXPECT_TRUE(WaitForScreen(App().mMapWnd.get()));
    const Kiln::ButtonWidget& start = *App().mMapWnd->mPlayButton;
    Click(start.mX + start.mWidth / 2, start.mY + start.mHeight / 2);
    EXPECT_TRUE(WaitForDialog(Kiln::DIALOG_MINI_GAME, 300));
    return Intro();
  }
};

TEST_F(MiniGameWndTest, Level63FadesInItsOwnWordsAndStartSkipsTheHuntIntro) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  Kiln::MiniGameWnd* intro = PlayLevel(63);
  ASSERT_NE(intro, nullptr);
  testsupport::LevelRooms level(App());
  ASSERT_EQ(level.Data().mLevelType, Kiln::LEVEL_PIXEL_HUNT);
  EXPECT_EQ(level.Clock().Tick(), 70);
  EXPECT_EQ(intro->Title(), App().GetTextByMarker("PH_title63"));
  EXPECT_EQ(intro->Label(), App().GetTextByMarker("PH_lable63"));
  EXPECT_NE(intro->Title(), intro->mPixelHuntTitle);
  EXPECT_FALSE(intro->Title().empty());

  // In over exactly 20 updates, then steady.
  for (int tick = intro->mFadeTick + 1; tick <= 22; ++tick) {
    ASSERT_TRUE(RunUpdates(1));
    EXPECT_EQ(intro->mTextAlpha, std::min(tick, 20) * 255 / 20) << tick;
    if (tick == 8) SaveFrame("menus2/minigame-fading-in");
  }
  EXPECT_EQ(intro->VeilAlpha(), 200);
  SaveFrame("menus2/minigame-level63");

  const Kiln::ButtonWidget& start = *intro->mStartButton;
  Click(intro->mX + start.mX + start.mWidth / 2, intro->mY + start.mY + start.mHeight / 2);
  EXPECT_TRUE(intro->mClosing);
  EXPECT_EQ(level.Clock().Tick(), level.Run().mIntroEndTick);
  EXPECT_LE(intro->mFadeTick, 2);  // the fade-out starts from its beginning
  ASSERT_TRUE(RunUntil([&] { return intro->mFadeTick == 10; }, 20));
  EXPECT_EQ(intro->mTextAlpha, 255 - 10 * 255 / 20);
  EXPECT_EQ(intro->VeilAlpha(), 100);
  ASSERT_TRUE(RunUpdates(9));
  EXPECT_NE(Intro(), nullptr);
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_EQ(Intro(), nullptr);  // gone on the 20th update of the fade-out
}

TEST_F(MiniGameWndTest, InlayShowsItsWordsAndAPressDuringTheFadeInFadesOutFromTick0) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  Kiln::MiniGameWnd* intro = PlayLevel(5);
  ASSERT_NE(intro, nullptr);
  ASSERT_EQ(App().Door()->View().mLevelType, Kiln::LEVEL_INLAY);
  EXPECT_EQ(intro->Title(), App().GetTextByMarker("Inlay_title"));
  EXPECT_EQ(intro->Label(), App().GetTextByMarker("Inlay_lable"));
  EXPECT_TRUE(intro->mPixelHuntTitle63.empty());  // read only on level 63
  // A press during the fade-in starts the fade-out from tick 0; the inlay keeps its own clock.
  ASSERT_TRUE(RunUpdates(4));
  ASSERT_LT(intro->mFadeTick, 20);
  const int levelTick = App().Door()->View().mTick;
  Key(13);
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_TRUE(intro->mClosing);
  EXPECT_LE(intro->mFadeTick, 2);
  EXPECT_EQ(intro->mTextAlpha, 255 - intro->mFadeTick * 255 / 20);
  EXPECT_EQ(App().Door()->View().mTick, levelTick);
  ASSERT_TRUE(RunUntil([&] { return Intro() == nullptr; }, 20));

  App().mBoard->ActOn(Kiln::LevelEvent::kMiniGameIntro);
  ASSERT_TRUE(RunUntil([&] { return Intro() != nullptr && Intro()->mTextAlpha == 255; }, 30));
  SaveFrame("menus2/minigame-inlay");
}

}  // namespace
