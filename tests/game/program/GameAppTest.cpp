// The game application on its own small data: the dialog answers it acts on,
// the geometry of its message dialogs, the pause under modal dialogs, the
// board interface's keys and buttons, and profiles.
#include "game/program/GameApp.h"

#include <gtest/gtest.h>

#include <fstream>

#include "game/comics/Comics.h"

#include "game/screens/BoardTransition.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/board/HintWnd.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/results/GameCompleteWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "support/GameHarness.h"
#include "support/LevelRooms.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace {

// The button ids handed to DialogButtonReleased together with a dialog's id in the cases below.
constexpr int kYes = 1000, kNo = 1001;

// Googletest builds a new fixture for each test and SetUp starts the game at the title again, so
// members a test changes directly on App() need no undoing for the next one.
class GameAppTest : public testsupport::GameHarness {
 protected:
  void SetUp() override { StartAtTitleOnFixtureData(); }
  // Level 1 on the board, its intro over, the board interface focused.
  void EnterBoard() {
    App().mBoard->PrepareLevel();
    App().StartTransition({App().mBoard.get(), App().mBoardInterface.get()}, {App().mTitleWnd.get()},
                          App().mBoardInterface.get());
    // A failed ASSERT here returns only from EnterBoard; the calling test still runs on, so its
    // later failures may merely follow from this one.
    ASSERT_TRUE(WaitForScreen(App().mBoardInterface.get()));
  }
  testsupport::LevelRooms Rooms() { return testsupport::LevelRooms(App()); }
};

TEST_F(GameAppTest, DialogAnswers) {
  struct Case {
    int dialog, button;
    bool closed, toMap;
  };
  // Dialog 101 answered with kYes closes and makes the map the transition's target; with kNo it
  // stays up and nothing moves. Dialog 55 stays open even on kYes.
  const Case cases[] = {{100, kYes, true, false}, {111, kYes, true, false}, {182, kYes, true, false},
                        {101, kYes, true, true},  {101, kNo, false, false}, {100, kNo, false, false},
                        {55, kYes, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dialog << "/" << c.button);
    // The row for 101 with kYes leaves the map as target, and the rows after it expect another, so
    // each row starts from a reset transition.
    App().mTransition->Reset();
    App().AddDialog(c.dialog, App().MakeDialog(c.dialog, false, "", "", "", 1));
    App().DialogButtonReleased(c.dialog, c.button);
    EXPECT_EQ(App().GetDialog(c.dialog) == nullptr, c.closed);
    EXPECT_EQ(App().mTransition->Target() == App().mMapWnd.get(), c.toMap);
    // Rows that expect the dialog to stay leave it up, and ids 100 and 101 come more than once, so
    // it is removed before the next row.
    App().KillDialog(c.dialog);
  }
}

TEST_F(GameAppTest, MessageDialogSitsCentredAtTheMonitorSize) {
  // This dialog is never given to AddDialog, so the test owns it and deletes it through the
  // unique_ptr.
  std::unique_ptr<Kiln::Dialog> dialog(App().MakeDialog(7, true, "h", "l", "f", 3));
  // The fixture's monitor picture is 41 x 31: halves truncate.
  EXPECT_EQ(dialog->mX, 380);
  // Each half is truncated by itself: on an 800 x 600 screen 300 - 31 / 2 = 300 - 15 = 285, where
  // (600 - 31) / 2 would give 284. Likewise 400 - 20 = 380 across.
  EXPECT_EQ(dialog->mY, 285);
  EXPECT_EQ(dialog->mWidth, 41);
  EXPECT_EQ(dialog->mHeight, 31);
  EXPECT_EQ(dialog->mBackgroundInsets.mBottom, 50);
  EXPECT_EQ(dialog->mSpaceAfterHeader, 20);
}

TEST_F(GameAppTest, ModalMenuStopsTheLevelAndClosingItLetsItRun) {
  EnterBoard();
  Key(27);  // Escape opens the in-game menu
  ASSERT_TRUE(Dialog(Kiln::DIALOG_MENU));
  // Read only once the menu is up, so the 50 updates under it must leave the tick exactly here.
  const int tick = Rooms().Clock().Tick();
  ASSERT_TRUE(RunUpdates(50));
  EXPECT_EQ(Rooms().Clock().Tick(), tick);
  App().KillDialog(Kiln::DIALOG_MENU);
  ASSERT_TRUE(RunUpdates(10));
  EXPECT_GT(Rooms().Clock().Tick(), tick);
}

TEST_F(GameAppTest, LeavingTheProgramDuringAMapScenePausesTheLevelItLeadsTo) {
  App().ShowMap();
  ASSERT_TRUE(WaitForScreen(App().mMapWnd.get()));
  App().mMapComicsFile = "scene.xml";  // a level's scene plays on the map
  App().AppLostFocus();
  EXPECT_TRUE(App().mBoard->PausesOnEntry());
  App().mMapComicsFile.clear();
  EnterBoard();
  EXPECT_TRUE(Dialog(Kiln::DIALOG_MENU)) << "the level comes in paused";
  // The request to pause is used up by the entry that obeyed it; a later entry does not pause
  // again because of it.
  EXPECT_FALSE(App().mBoard->PausesOnEntry());
}

TEST_F(GameAppTest, EscapeClosesAShownHintInsteadOfOpeningTheMenu) {
  EnterBoard();
  // A hint has two parts, the number the tutorial holds and the window ShowHint puts up. Escape
  // must clear both; -1 means no active hint.
  Rooms().Tutorial().SetUpActiveHint(3);
  App().ShowHint(400, 300, 0, "hint");
  App().mWidgetManager->SetFocusWidget(App().mBoardInterface.get());
  Key(27);
  EXPECT_FALSE(Dialog(Kiln::DIALOG_MENU));
  EXPECT_EQ(Rooms().Tutorial().ActiveHint(), -1);
  EXPECT_FALSE(OnScreen(App().mHintWnd.get()));
  // The pause button while a hint shows only clicks.
  Rooms().Tutorial().SetUpActiveHint(3);
  // Only the tutorial's number is set this time, with the window still gone from the check above,
  // so the number alone must keep the menu shut. With -1 the same button opens it.
  App().mBoardInterface->ButtonReleased(Kiln::BoardInterface::kPauseButtonId);
  EXPECT_FALSE(Dialog(Kiln::DIALOG_MENU));
  Rooms().Tutorial().SetUpActiveHint(-1);
  App().mBoardInterface->ButtonReleased(Kiln::BoardInterface::kPauseButtonId);
  EXPECT_TRUE(Dialog(Kiln::DIALOG_MENU));
}

TEST_F(GameAppTest, ShiftIsTrackedAndEditorButtonsStayHiddenAndInert) {
  EnterBoard();
  Kiln::BoardInterface& board = *App().mBoardInterface;
  board.KeyDown(16);
  EXPECT_TRUE(board.mShiftDown);
  board.KeyUp(16);
  EXPECT_FALSE(board.mShiftDown);
  for (const auto& button : board.mEditorButtons) EXPECT_FALSE(button->mVisible);
  // Calling the handler directly passes by the button's hidden state, so the handler itself has to
  // ignore this id.
  board.ButtonReleased(14);  // the editor's menu button, outside the editor
  EXPECT_FALSE(Dialog(Kiln::DIALOG_MENU));
}

TEST_F(GameAppTest, PauseButtonSlidesInDuringTheIntro) {
  EnterBoard();
  testsupport::LevelRooms level = Rooms();
  Kiln::BoardInterface& board = *App().mBoardInterface;
  // The button moves left 5 pixels a tick: 1300 - 5 * (260 - 200) = 1000, and 1300 - 5 * 119 = 705
  // at tick 319. It counts as visible all the way, even while its x is far to the right.
  const std::pair<int, int> cases[] = {{200, 1300}, {260, 1000}, {319, 705}};
  for (const auto& [tick, x] : cases) {
    level.Clock().SetUpTick(tick);
    board.PlacePauseButton();
    EXPECT_EQ(board.mPauseButton->mX, x) << tick;
    EXPECT_TRUE(board.mPauseButton->mVisible);
  }
  // The tick is still 319, so the change from 705 to 698 comes from the level type alone: a pixel
  // hunt has its own place for the button.
  level.Data().mLevelType = Kiln::LEVEL_PIXEL_HUNT;
  board.PlacePauseButton();
  EXPECT_EQ(board.mPauseButton->mX, 698);
  EXPECT_EQ(board.mPauseButton->mY, 557);
  level.Data().mLevelType = Kiln::LEVEL_NORMAL;
}

TEST_F(GameAppTest, PrepareLevelResetsTheEconomyOnlyForAFreshStart) {
  Kiln::PlayerProfile& player = *App().CurrentPlayer();
  struct Case {
    int level;
    bool replay;
    bool reset;
  };
  // Level 1 clears money and upgrades only outside a replay; level 4 keeps them without one.
  for (const Case& c : {Case{1, false, true}, Case{1, true, false}, Case{4, false, false}}) {
    player.mLevel = c.level;
    // Filled again for each case, since the first one empties both and the others must find
    // something to keep.
    player.mMoney = 900;
    player.mUpgradeLevels[2] = 3;
    if (c.replay) {
      App().mMapWnd->BeginReplay(c.level);
    } else {
      App().mMapWnd->EndReplay();
    }
    App().mBoard->PrepareLevel();
    EXPECT_EQ(player.mMoney == 0 && player.mUpgradeLevels[2] == 0, c.reset) << c.level << c.replay;
    EXPECT_EQ(player.mLevel, c.level);
  }
  App().mMapWnd->EndReplay();
}

TEST_F(GameAppTest, ProfileNamesAndSaveFolder) {
  EXPECT_TRUE(App().PlayerNameExists("Ann"));
  // Names match exactly: a different case or a trailing space makes another name.
  EXPECT_FALSE(App().PlayerNameExists("ann"));
  EXPECT_FALSE(App().PlayerNameExists("Ann "));
  EXPECT_EQ(App().mSaveFolder, (SaveDir().parent_path().parent_path() / "").string() + "Quillmoor\\Emberdish2\\");
}

TEST_F(GameAppTest, MapAfterTheLastLevelLeadsToTheEndOfTheGame) {
  Kiln::PlayerProfile& player = *App().CurrentPlayer();
  // One past the 70 levels scored below, which sends ShowMap to the end of the game instead of the
  // map.
  player.mLevel = 71;
  // Scores 1 to 70 add up to 70 * 71 / 2 = 2485, so a level left out or counted twice would change
  // the total.
  for (int i = 0; i < 70; ++i) player.mLevels[static_cast<size_t>(i)].mScore = i + 1;
  App().ShowMap();
  EXPECT_EQ(App().mTransition->Target(), App().mGameCompleteWnd.get());
  EXPECT_EQ(App().mGameCompleteWnd->mTotalScore, 70 * 71 / 2);
}

TEST_F(GameAppTest, WithoutACurrentPlayerTheFlowStillRuns) {
  // An index of -1 means no current player; the calls below must then fall back to an empty scene
  // name and the plain map.
  App().mRoster.mCurrentPlayer = -1;
  EXPECT_EQ(App().GetLevelComicsFile(), "");
  App().ShowMap();
  EXPECT_EQ(App().mTransition->Target(), App().mMapWnd.get());
  EXPECT_TRUE(App().mBoard->PrepareLevel());
  EXPECT_TRUE(RunUpdates(5));
}

TEST_F(GameAppTest, SceneNamingAResourceThatIsNotLoadedIsRefusedWithItsName) {
  // The loading screen's group, and its click sound with it, is gone by now.
  std::ofstream(DataDir() / "scene.xml") << R"(<Comics><ImagePart Sound="SOUND_CONTINUE"/></Comics>)";
  Kiln::Comics scene(&App());
  // The refusal must come as a false result with an error text; an exception leaving LoadScript
  // fails the test too.
  EXPECT_NO_THROW(EXPECT_FALSE(scene.LoadScript("scene.xml")));
  EXPECT_NE(scene.GetErrorText().find("SOUND_CONTINUE"), std::string::npos) << scene.GetErrorText();
  // The temporary stream closes at the end of this statement, so the file is complete before
  // LoadScript opens it. The same Comics object is used again, and its error text must now name
  // the font.
  std::ofstream(DataDir() / "font.xml") << R"(<Comics><ImagePart Type="T" Font="FONT_NONE" Text="a"/></Comics>)";
  EXPECT_NO_THROW(EXPECT_FALSE(scene.LoadScript("font.xml")));
  EXPECT_NE(scene.GetErrorText().find("FONT_NONE"), std::string::npos) << scene.GetErrorText();
}

}  // namespace
