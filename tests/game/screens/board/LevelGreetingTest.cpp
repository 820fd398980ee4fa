// A normal level greets the player with its number and goals as it starts on
// the board, whichever view of the map it was entered from; the level that is
// prepared while the map comes in stays silent. Real game, generated data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/level/floating/FloatingItems.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/ButtonWidget.h"

namespace {

class LevelGreetingTest : public testsupport::TestPlayer {
 protected:
  bool Greeted(int level) {
    const std::string line = App().GetText(76) + " " + std::to_string(level);
    const auto& items = Rooms().Floating().FloatingItems();
    return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item->mText == line; });
  }
  void ClickPlay() {
    const Kiln::ButtonWidget& play = *App().mMapWnd->mPlayButton;
    Click(App().mMapWnd->mX + play.mX + play.mWidth / 2, App().mMapWnd->mY + play.mY + play.mHeight / 2);
  }
  bool OnBoard() {
    return RunUntil([&] { return OnScreen(App().mBoardInterface.get()) && !OnScreen(App().mTransition.get()); }, 800);
  }
  bool OnMapAtRest() { return WaitForScreen(App().mMapWnd.get(), 1000) && RunUpdates(20); }
};

TEST_F(LevelGreetingTest, EveryNormalLevelIsGreetedOnTheBoard) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  // The first level goes from the world view straight to the board.
  ASSERT_TRUE(StartNewGame("Ann"));
  ASSERT_TRUE(OnMapAtRest());
  EXPECT_FALSE(Greeted(1)) << "greeted behind the map";
  ClickPlay();
  ASSERT_TRUE(OnBoard());
  EXPECT_TRUE(Greeted(1));

  // A later level passes through the restaurant's front first.
  PrepareProfileAt(3, 500);
  App().ShowMap();
  ASSERT_TRUE(OnMapAtRest());
  ASSERT_FALSE(App().mMapWnd->LevelScenePending());
  EXPECT_FALSE(Greeted(3)) << "greeted behind the map";
  ClickPlay();
  ASSERT_TRUE(RunUntil([&] { return !App().mMapWnd->WorldView() && !OnScreen(App().mTransition.get()); }, 600));
  RunUpdates(100);
  ClickPlay();
  ASSERT_TRUE(OnBoard());
  EXPECT_TRUE(Greeted(3));
}

}  // namespace
