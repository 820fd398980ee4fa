// Windows over the board that hold a few lines and a button or two, on the
// real game and the generated data: the hunt's intro and the level-failed
// window leave no tall empty band on their boards. Each is saved to
// build/gallery/windows/.
#include <gtest/gtest.h>

#include <string>

#include "game/program/GameApp.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "support/LayoutBoxes.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Dialog.h"
#include "widgets/InputCodes.h"

namespace {

class WindowBandsTest : public testsupport::TestPlayer {
 protected:
  void SetUp() override {
    if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  }
  // The tallest empty band on the dialog's board, its wooden frame left aside,
  // with the pointer off the board.
  int TallestBandOn(int dialogId, const std::string& shot) {
    const Kiln::Dialog* dialog = App().GetDialog(dialogId);
    if (dialog == nullptr) {
      ADD_FAILURE() << shot << " is not open";
      return 0;
    }
    MoveMouse(testsupport::kScreenW - 1, testsupport::kScreenH - 1);
    RunUpdates(2);
    EXPECT_TRUE(SaveFrame("windows/" + shot));
    constexpr int kFrame = 40;
    const Kiln::Rect board(dialog->mX + kFrame, dialog->mY + kFrame, dialog->mWidth - 2 * kFrame,
                           dialog->mHeight - 2 * kFrame);
    return testsupport::TallestEmptyBand(PresentFrame(), board);
  }
  // The map's play button, once the map is at rest.
  bool ClickPlay() {
    Kiln::MapWnd& map = *App().mMapWnd;
    if (!WaitForScreen(&map) || !RunUpdates(250)) return false;
    const Kiln::ButtonWidget& play = *map.mPlayButton;
    Click(map.mX + play.mX + play.mWidth / 2, map.mY + play.mY + play.mHeight / 2);
    return true;
  }
};

// The hunt's intro: its title and two lines at the top, its button at y 350;
// what lies between is not a bare board.
TEST_F(WindowBandsTest, TheHuntIntroHasNoBareBoardBetweenItsWordsAndItsButton) {
  ASSERT_TRUE(StartPreparedGame("Ann", 12));
  ASSERT_TRUE(ClickPlay());
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_MINI_GAME, 2000));
  RunUpdates(40);
  EXPECT_LE(TallestBandOn(Kiln::DIALOG_MINI_GAME, "hunt-intro"), 90);
}

// The level-failed window: no blank band parts its headline from the day's
// figures.
TEST_F(WindowBandsTest, TheLevelFailedWindowHasNoBlankBandUnderItsHeadline) {
  ASSERT_TRUE(StartPreparedGame("Ann", 3));
  ASSERT_TRUE(ClickPlay());  // to the restaurant view
  ASSERT_TRUE(RunUntil([&] { return !App().mMapWnd->WorldView() && App().mMapWnd->ProductAlpha() == 255; }, 1500));
  ASSERT_TRUE(ClickPlay());  // to the board
  ASSERT_TRUE(RunUntil([&] { return App().Level() != nullptr && OnScreen(App().mBoardInterface.get()); }, 1500));
  testsupport::LevelRooms state = Rooms();
  ASSERT_TRUE(RunUntil([&] { return state.Clock().Tick() >= state.Run().mIntroEndTick; }, 1500));
  state.Clock().SetUpTimeLeft(2);  // closing time before a single swap: the day is lost
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_LEVEL_FAILED, 8000));
  RunUpdates(80);
  EXPECT_LE(TallestBandOn(Kiln::DIALOG_LEVEL_FAILED, "level-failed"), 50);
}

}  // namespace
