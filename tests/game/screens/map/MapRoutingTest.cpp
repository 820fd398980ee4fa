// Where the map's buttons and clicks lead, on the real game: the play button by
// level, view and kind of level; the restaurant view's signs; the replay
// dialog's play-again by kind of level; and the two screens the flow never
// shows. Each case reads the screen change that was started.
#include "MapFixture.h"

#include <gtest/gtest.h>

#include "game/comics/Comics.h"
#include "game/data/ResourceBindings.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/map/ReplayWnd.h"
#include "game/screens/results/GameOverWnd.h"
#include "game/screens/shops/UpgradeWnd.h"
#include "game/screens/title/StoryScreens.h"
#include "game/screens/title/TitleWnd.h"
#include "graphics/Image.h"
#include "support/GameHarness.h"
#include "support/LevelRooms.h"
#include "support/MapWndTestAccess.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using Kiln::MapWnd;

// Handlers are called directly instead of through clicks, and the checks follow at once without
// running updates. The change a handler started is therefore still pending, and its target and the
// map's flags can be read before the fade moves on.
class MapRoutingTest : public maptest::MapHarness {
 protected:
  void SetUp() override {
    // The data has to be chosen and its files written before StartGame, which loads them.
    UseSmallData();
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(ClickThroughToTitle("Ann"));
  }
  Kiln::GameApp& app() { return App(); }
  MapWnd& map() { return *App().mMapWnd; }
  Kiln::BoardTransition& transition() { return *App().mTransition; }
  // The map shown at that level, as ShowMap leaves it, with no change running.
  void MapAt(int level) {
    Kiln::PlayerProfile& player = *app().CurrentPlayer();
    // MapAt(5) stores a score of 10 for levels 1 to 4. The cap at kNumLevels keeps the loop from
    // storing a result for a level past the last one, as a player level of 71 stands beyond the
    // end of the map.
    for (int n = 1; n < level && n <= Kiln::kNumLevels; ++n) app().mRoster.StoreLevelResult(n, 10, {});
    player.mLevel = level;
    app().ShowMap();
    // The change ShowMap began is dropped, so that Started() afterwards answers only for what the
    // test itself sets off.
    app().mWidgetManager->RemoveChild(&transition());
    transition().Reset();
    // With the change cut short, the map may not have been put on screen yet; it is added only if
    // it isn't there, never twice.
    if (!app().mWidgetManager->HasChild(&map())) app().mWidgetManager->AddChild(&map());
  }
  // One transition object serves every screen change, so a change left over from an earlier step
  // would count as started here too.
  bool Started() { return OnScreen(&transition()); }
};

TEST_F(MapRoutingTest, PlayButtonByLevelViewAndKind) {
  Kiln::Widget* board = app().mBoardInterface.get();
  const struct {
    const char* what;
    int level;
    bool restaurantView;
    int levelType;
    bool scene;
    Kiln::Widget* target;  // null: the map itself
    bool leaving;
  } cases[] = {
      {"level 1 goes straight to the board", 1, false, 0, false, board, true},
      {"a normal level turns to the restaurant first", 5, false, 0, false, nullptr, false},
      {"the restaurant view goes to the board", 5, true, 0, false, board, true},
      {"a mini-game level goes straight to the board", 5, false, 1, false, board, true},
      {"a level scene waiting goes to the board", 5, false, 0, true, board, true},
  };
  for (const auto& c : cases) {
    MapAt(c.level);
    Kiln::MapWndTestAccess::SetWorldView(map(), !c.restaurantView);
    // The LevelRooms object lasts only for this statement; the level type it sets stays behind in
    // the game's data, where the play button reads it.
    testsupport::LevelRooms(app()).Data().mLevelType = c.levelType;
    Kiln::MapWndTestAccess::SetLevelScenePending(map(), c.scene);
    map().ButtonReleased(MapWnd::kPlayButtonId);
    ASSERT_TRUE(Started()) << c.what;
    EXPECT_EQ(transition().Target(), c.target != nullptr ? c.target : &map()) << c.what;
    EXPECT_EQ(map().LeavingForBoard(), c.leaving) << c.what;
    // Only the second row, a normal level seen in the world view with no scene waiting, asks for
    // the shop view; it is also the one row whose target is the map.
    EXPECT_EQ(map().ShopViewRequested(), c.target == nullptr) << c.what;
  }
}

TEST_F(MapRoutingTest, PlayButtonAfterTheLastLevelAndUnderAHint) {
  MapAt(71);
  EXPECT_FALSE(map().mPlayButton->mVisible);
  EXPECT_TRUE(map().mTitleButton->mVisible);  // the way out stays
  // The handler is called although the button is hidden: past the last level it arms the ending
  // and starts no screen change.
  map().ButtonReleased(MapWnd::kPlayButtonId);
  EXPECT_TRUE(map().EndArmed());
  EXPECT_FALSE(Started());

  // A tutorial hint holds every button.
  MapAt(5);
  testsupport::LevelRooms(app()).Tutorial().SetUpActiveHint(32);
  // Without the hint, Play at level 5 starts a change from either view, as the table above shows,
  // so the quiet transition is the hint's doing.
  map().ButtonReleased(MapWnd::kPlayButtonId);
  EXPECT_FALSE(Started());
  EXPECT_FALSE(map().ShopViewRequested());
}

TEST_F(MapRoutingTest, SignsOpenTheirShopsFromTheLevelAfterTheirThreshold) {
  MapAt(8);
  Kiln::MapWndTestAccess::SetWorldView(map(), false);
  testsupport::LevelRooms level(app());
  // A sign opens only when the level is greater than its threshold. At level 8, plates (3) and
  // decor (5) open, while coffee (8) and battery (10) stay shut.
  level.Run().mEnableLevels = {3, 8, 10, 5};  // plates, coffee, battery, decor
  const Kiln::SignLayout& signs = map().mSigns;
  const struct {
    const char* what;
    Kiln::MapPoint at;
    bool opens;
    int dialog;
    int kind;
  } cases[] = {
      {"plates, threshold 3", signs.mPlate, true, Kiln::DIALOG_HOW_TO_PLAY, 6},
      {"coffee machine at its threshold: coming soon", signs.mCoffee, false, 0, 0},
      {"battery above the level", signs.mBattery, false, 0, 0},
      {"decor, threshold 5", signs.mDecor, true, Kiln::DIALOG_DECOR_SHOP, 0},
  };
  for (const auto& c : cases) {
    map().MouseMove(c.at.mX, c.at.mY);
    map().MouseDown(c.at.mX, c.at.mY, 1);
    Kiln::Dialog* shop = app().GetDialog(c.dialog);
    EXPECT_EQ(shop != nullptr, c.opens) << c.what;
    // The plates shop is an UpgradeWnd under the how-to-play dialog's id, so its kind is checked
    // as well. The cast gives null for a shop of another type or none at all, and the check is
    // skipped.
    if (auto* equipment = dynamic_cast<Kiln::UpgradeWnd*>(shop)) {
      EXPECT_EQ(equipment->mKind, c.kind) << c.what;
    }
    if (c.dialog == Kiln::DIALOG_DECOR_SHOP) {
      EXPECT_TRUE(map().DecorPreview()) << c.what;
    }
    // Each shop is closed before the next sign is tried, so that no row meets the dialog of the
    // row before.
    if (c.opens) app().KillDialog(c.dialog);
  }
  // The hint that points at the coffee machine makes it hoverable at its threshold.
  level.Tutorial().SetUpActiveHint(32);
  map().MouseMove(signs.mCoffee.mX, signs.mCoffee.mY);
  EXPECT_TRUE(map().HintView().mHoverCoffee);
  // The plates sign opened its shop above, yet it doesn't react to the pointer while the hint is
  // about another sign.
  map().MouseMove(signs.mPlate.mX, signs.mPlate.mY);
  EXPECT_FALSE(map().HintView().mHoverPlate);
}

TEST_F(MapRoutingTest, ReplayOfAMiniGameLevelGoesStraightToTheBoard) {
  MapAt(10);
  // Level 4 becomes a mini-game level without a scene of its own.
  app().mInlayLevel[3] = 1;
  auto* replay = new Kiln::ReplayWnd(&app(), *app().mMapWnd, *app().mBoard);
  app().AddDialog(Kiln::DIALOG_REPLAY, replay);
  // No point on the map was clicked, so the dialog and the map are both told by hand that level 4
  // is the one to replay.
  replay->mLevel = 4;
  Kiln::MapWndTestAccess::SetReplayLevel(map(), 4);
  replay->ButtonReleased(Kiln::ReplayWnd::kPlayButtonId);
  EXPECT_FALSE(Dialog(Kiln::DIALOG_REPLAY));
  EXPECT_TRUE(map().Replaying());
  // The player's level drops from 10 to 4 for the length of the replay.
  EXPECT_EQ(app().CurrentPlayer()->mLevel, 4);
  ASSERT_TRUE(Started());
  EXPECT_EQ(transition().Target(), app().mBoardInterface.get());
  EXPECT_TRUE(map().LeavingForBoard());

  // Closed instead, the dialog slides out and is gone below the screen.
  auto* closed = new Kiln::ReplayWnd(&app(), *app().mMapWnd, *app().mBoard);
  app().AddDialog(Kiln::DIALOG_REPLAY, closed);
  // The dialog is put at its resting place, centred on y = 300, so the slide out starts from
  // there.
  closed->Resize(closed->mX, 300 - closed->mHeight / 2, closed->mWidth, closed->mHeight);
  closed->ButtonReleased(Kiln::ReplayWnd::kCloseButtonId);
  // Closing takes several updates, unlike play-again, which removes the dialog at once.
  ASSERT_TRUE(RunUntil([&] { return !Dialog(Kiln::DIALOG_REPLAY); }, 100));
}

TEST_F(MapRoutingTest, FailedWindowSlidesToItsRest) {
  auto* failed = new Kiln::GameOverWnd(&app(), *app().mBoard, *app().mMapWnd);
  const int rest = Kiln::GameOverWnd::RestY();
  // A step moves the window up by 12. From rest + 5 a full step would end at rest - 7, so it stops
  // at the rest; a window already above the rest stays where it is.
  EXPECT_EQ(Kiln::GameOverWnd::SlideStep(rest + 30), rest + 18);
  EXPECT_EQ(Kiln::GameOverWnd::SlideStep(rest + 5), rest);  // the last step is clamped
  EXPECT_EQ(Kiln::GameOverWnd::SlideStep(rest - 40), rest - 40);
  // This window was never handed to AddDialog, so the test deletes it itself.
  delete failed;
}

TEST_F(MapRoutingTest, TheUnreachedScreensStillLeadOn) {
  Kiln::GameModeWnd& mode = *app().mGameModeWnd;
  // Step 0 has the buttons off to opposite sides, at x = 851 and x = -146; by step 40 the layout
  // has settled.
  const auto start = Kiln::GameModeWnd::LayoutAt(0), settled = Kiln::GameModeWnd::LayoutAt(40);
  EXPECT_EQ(start.mButtons[0].mX, 434 + 417);
  EXPECT_EQ(start.mButtons[1].mX, 254 - 400);
  EXPECT_EQ(settled.mButtons[0].mY, 364);
  EXPECT_EQ(settled.mDecorations[1].mX, 184);
  // A purse that isn't empty shows that the button really resets the money.
  app().CurrentPlayer()->mMoney = 300;
  mode.ButtonReleased(1);
  EXPECT_EQ(app().CurrentPlayer()->mMoney, 0);
  EXPECT_EQ(app().CurrentPlayer()->mLevel, 1);
  ASSERT_TRUE(Started());
  EXPECT_EQ(transition().Target(), app().mHistoryWnd.get());
  // The first change is taken off so that the next Started() can only come from the history
  // screen's button.
  app().mWidgetManager->RemoveChild(&transition());

  app().mHistoryWnd->ButtonReleased(0);
  ASSERT_TRUE(Started());
  EXPECT_EQ(transition().Target(), app().mBoardInterface.get());
}

}  // namespace
