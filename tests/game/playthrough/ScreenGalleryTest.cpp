// Every screen a player meets, from the loading picture to the high scores,
// reached through the real game on the generated data and saved as pictures in
// build/gallery/polish/ for a person to look over. The checks are only that
// each screen was reached; what it looks like is the pictures' business.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/results/GameCompleteWnd.h"
#include "game/screens/shops/UpgradeFish.h"
#include "game/screens/shops/UpgradeWnd.h"
#include "game/screens/title/TitleScreen.h"
#include "game/screens/title/TitleWnd.h"
#include "game/screens/windows/Cup.h"
#include "game/screens/windows/DemoDialog.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/ButtonWidget.h"
#include "widgets/HyperlinkWidget.h"
#include "widgets/InputCodes.h"

namespace {

constexpr int kEscape = 27;

class ScreenGalleryTest : public testsupport::TestPlayer {
 protected:
  void SetUp() override {
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "gallery pictures are made by the plain build";
    if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  }
  bool Shot(const std::string& name) { return SaveFrame("polish/" + name); }
  void ClickWidget(Kiln::Widget& widget) {
    const Kiln::Point at = widget.GetAbsolutePosition();
    Click(at.mX + widget.mWidth / 2, at.mY + widget.mHeight / 2);
  }
  // Opens a dialog, lets it settle, keeps its picture and closes it again.
  void Look(int dialogId, const std::string& name, int settle = 60) {
    ASSERT_TRUE(WaitForDialog(dialogId)) << name;
    RunUpdates(settle);
    EXPECT_TRUE(Shot(name));
    App().KillDialog(dialogId);
    RunUpdates(5);
  }
  Kiln::MapWnd& Map() { return *App().mMapWnd; }
  // On the world map at rest, a level scene or help scene left as it stands.
  bool SettleOnMap() { return WaitForScreen(&Map(), 1000) && RunUpdates(250); }
  // The world view's play button, to the restaurant view.
  bool ToRestaurantView() {
    ClickWidget(*Map().mPlayButton);
    return RunUntil([&] { return !Map().WorldView() && !OnScreen(App().mTransition.get()); }, 600) &&
           RunUntil([&] { return Map().ProductAlpha() == 255; }, 600) && RunUpdates(60);
  }
  bool ToBoard() {
    ClickWidget(*Map().mPlayButton);
    return RunUntil(
        [&] {
          return App().mBoard != nullptr && OnScreen(App().mBoardInterface.get()) && !OnScreen(App().mTransition.get());
        },
        800);
  }
  // A game whose profile has won every level before this one, on the map: a
  // new run for the first level of a test, the same run for those after it.
  bool OnMapAt(int level, bool first) {
    if (first) return StartPreparedGame("Ann", level);
    PrepareProfileAt(level, 3000);
    App().ShowMap();
    return true;
  }
  static std::string Numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
  }
};

TEST_F(ScreenGalleryTest, LoadingTitleAndItsDialogs) {
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(WaitForLoading());
  Kiln::TitleScreen* loading = App().mTitleScreen;
  ASSERT_NE(loading, nullptr);
  ASSERT_TRUE(RunUntil([loading] { return loading->mContinueLink->mVisible; }, 3000));
  EXPECT_TRUE(Shot("01-loading"));
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  Kiln::TitleWnd& title = *App().mTitleWnd;
  ASSERT_TRUE(WaitForScreen(&title));
  RunUpdates(200);
  EXPECT_TRUE(Shot("02-title"));

  ClickWidget(*title.mPlayersButton);
  Look(Kiln::DIALOG_MENU, "03-player-list");
  const auto spot = [&](int which) { return title.mSpots[static_cast<size_t>(which)]; };
  Click(spot(Kiln::TitleWnd::SPOT_OPTIONS).mX + 20, spot(Kiln::TitleWnd::SPOT_OPTIONS).mY + 20);
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_OPTIONS));
  RunUpdates(60);
  EXPECT_TRUE(Shot("04-options"));
  auto* options = dynamic_cast<Kiln::DemoDialog*>(App().GetDialog(Kiln::DIALOG_OPTIONS));
  ASSERT_NE(options, nullptr);
  ClickWidget(*options->mCreditsButton);
  Look(Kiln::DIALOG_CREDITS, "05-credits", 150);
  App().KillDialog(Kiln::DIALOG_OPTIONS);
  RunUpdates(5);
  Click(spot(Kiln::TitleWnd::SPOT_HIGH_SCORES).mX + 20, spot(Kiln::TitleWnd::SPOT_HIGH_SCORES).mY + 20);
  Look(Kiln::DIALOG_HIGH_SCORES, "06-high-scores");
  Click(title.mHowRect.mX + title.mHowRect.mWidth / 2, title.mHowRect.mY + title.mHowRect.mHeight / 2);
  Look(Kiln::DIALOG_HOW_TO_PLAY, "07-how-to-play", 150);
  Kiln::OpenTrophyRoom(&App());
  Look(Kiln::DIALOG_TROPHY_ROOM, "08-trophy-room", 150);
}

// The first level of each restaurant: the map, the restaurant's front with its
// signs, the level's greeting and the level in full swing.
class RestaurantGalleryTest : public ScreenGalleryTest, public ::testing::WithParamInterface<int> {};

TEST_P(RestaurantGalleryTest, MapFrontAndFirstLevel) {
  const int level = GetParam();
  ASSERT_TRUE(StartPreparedGame("Ann", level));
  ASSERT_TRUE(SettleOnMap());
  if (Map().LevelScene() != nullptr) {
    RunUpdates(300);
    EXPECT_TRUE(Shot(Numbered("level-%02d-0-scene", level)));
  }
  EXPECT_TRUE(Shot(Numbered("level-%02d-1-map", level)));
  if (level > 1 && Map().LevelScene() == nullptr) {
    if (Map().HelpScene() != nullptr && Map().mCloseHelpButton->mVisible) {
      ClickWidget(*Map().mCloseHelpButton);
      RunUpdates(20);
    }
    ASSERT_TRUE(ToRestaurantView());
    EXPECT_TRUE(Shot(Numbered("level-%02d-2-front", level)));
  }
  ASSERT_TRUE(ToBoard());
  testsupport::LevelRooms state = Rooms();
  ASSERT_TRUE(RunUntil([&] { return state.Clock().Tick() >= 150; }, 400));
  EXPECT_TRUE(Shot(Numbered("level-%02d-3-greeting", level)));
  ASSERT_TRUE(RunUntil([&] { return state.Clock().Tick() >= state.Run().mIntroEndTick; }, 1000));
  PlayFor(2500);
  EXPECT_TRUE(Shot(Numbered("level-%02d-4-busy", level)));
  Key(kEscape);
  Look(Kiln::DIALOG_MENU, Numbered("level-%02d-5-menu", level));
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, RestaurantGalleryTest, ::testing::Values(1, 15, 29, 43, 57));

TEST_F(ScreenGalleryTest, ShopsOfTheRestaurantFront) {
  ASSERT_TRUE(StartPreparedGame("Ann", 45));
  App().CurrentPlayer()->mMoney = 5000;
  ASSERT_TRUE(SettleOnMap());
  if (Map().LevelScene() != nullptr) GTEST_SKIP() << "a level scene stands before the front";
  ASSERT_TRUE(ToRestaurantView());
  EXPECT_TRUE(Shot("shop-0-front"));
  const struct {
    int kind;
    const char* name;
  } kinds[] = {{3, "shop-1-coffee"}, {5, "shop-2-battery"}, {6, "shop-3-plates"}, {8, "shop-4-dish"}};
  for (const auto& kind : kinds) {
    Kiln::OpenUpgradeWnd(&App(), *App().mMapWnd, kind.kind, kind.kind == 8 ? 1 : -1);
    Look(Kiln::DIALOG_HOW_TO_PLAY, kind.name);
  }
  Kiln::OpenUpgradeFish(&App());
  Look(Kiln::DIALOG_DECOR_SHOP, "shop-5-decor", 100);
}

TEST_F(ScreenGalleryTest, MiniGames) {
  for (const int level : {5, 12}) {
    ASSERT_TRUE(OnMapAt(level, level == 5));
    ASSERT_TRUE(SettleOnMap());
    ClickWidget(*Map().mPlayButton);
    ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_MINI_GAME, 1500));
    RunUpdates(40);
    EXPECT_TRUE(Shot(Numbered("minigame-%02d-0-intro", level)));
    Key(Kiln::KEYCODE_ENTER);
    ASSERT_TRUE(RunUntil([&] { return !Dialog(Kiln::DIALOG_MINI_GAME); }, 300));
    PlayFor(1500);
    EXPECT_TRUE(Shot(Numbered("minigame-%02d-1-busy", level)));
    PlayLevelToEnd(60000);
    ASSERT_TRUE(Dialog(Kiln::DIALOG_LEVEL_COMPLETE));
    ASSERT_TRUE(SettleResultWindow());
    EXPECT_TRUE(Shot(Numbered("minigame-%02d-2-result", level)));
    App().KillDialog(Kiln::DIALOG_LEVEL_COMPLETE);
    RunUpdates(5);
  }
}

TEST_F(ScreenGalleryTest, LevelWonAndLost) {
  ASSERT_TRUE(StartPreparedGame("Ann", 3));
  ASSERT_TRUE(SettleOnMap());
  ASSERT_TRUE(ToRestaurantView());
  ASSERT_TRUE(ToBoard());
  testsupport::LevelRooms state = Rooms();
  ASSERT_TRUE(RunUntil([&] { return state.Clock().Tick() >= state.Run().mIntroEndTick; }, 1000));
  // Closing time before a single swap: nothing earned, the level is lost.
  state.Clock().SetUpTimeLeft(2);  // closing time comes as the clock reaches 1
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_LEVEL_FAILED, 8000));
  RunUpdates(80);
  EXPECT_TRUE(Shot("result-0-lost"));
  App().KillDialog(Kiln::DIALOG_LEVEL_FAILED);
  RunUpdates(5);

  // The same level played again, this time with the goal made.
  ASSERT_TRUE(RestartGame());
  ASSERT_TRUE(WalkToMap("Ann"));
  ASSERT_TRUE(SettleOnMap());
  ASSERT_TRUE(ToRestaurantView());
  ASSERT_TRUE(ToBoard());
  testsupport::LevelRooms again = Rooms();
  ASSERT_TRUE(RunUntil([&] { return again.Clock().Tick() >= again.Run().mIntroEndTick; }, 1000));
  const testsupport::LevelOutcome outcome = PlayLevelToEnd(60000);
  ASSERT_TRUE(outcome.mWon);
  RunUpdates(100);
  EXPECT_TRUE(Shot("result-1-won-counting"));
  ASSERT_TRUE(SettleResultWindow());
  EXPECT_TRUE(Shot("result-2-won"));
}

TEST_F(ScreenGalleryTest, ReplayEndingAndHighScores) {
  ASSERT_TRUE(StartPreparedGame("Ann", 20));
  ASSERT_TRUE(SettleOnMap());
  const Kiln::MapPoint second = Kiln::PointOfLevel(Map().mPoints, 2);
  MoveMouse(Map().mX + second.mX, Map().mY + second.mY);
  RunUpdates(120);
  EXPECT_TRUE(Shot("map-hover-finished-level"));
  Click(Map().mX + second.mX, Map().mY + second.mY);
  Look(Kiln::DIALOG_REPLAY, "map-replay");

  PrepareProfileAt(71, 20000);
  App().ShowMap();
  Kiln::GameCompleteWnd* ending = App().mGameCompleteWnd.get();
  ASSERT_TRUE(WaitForScreen(ending, 3000));
  RunUpdates(600);
  EXPECT_TRUE(Shot("ending-0-scene"));
  ASSERT_TRUE(RunUntil([ending] { return ending->mButton->mVisible; }, 60000));
  RunUpdates(100);
  EXPECT_TRUE(Shot("ending-1-button"));
  PressEndingButton(ending);  // the name's Enter goes with the click; the table follows
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_HIGH_SCORES, 500));
  RunUpdates(80);
  EXPECT_TRUE(Shot("ending-3-high-scores"));
}

}  // namespace

// What only a player who plays on sees: the change to a new restaurant after
// the last level of the one before (the test player wins it, the map leads on),
// and after the last level of all the ending, the name for the high scores, the
// table and the credits.
class LateScreensGalleryTest : public ScreenGalleryTest {
 protected:
  // From the map to the level's end, won by the test player, and back to the map.
  void WinLevelFromMap(int level, const std::string& prefix) {
    if (Map().LevelScene() == nullptr) {
      ASSERT_TRUE(ToRestaurantView());
    }
    ASSERT_TRUE(ToBoard());
    testsupport::LevelRooms state = Rooms();
    ASSERT_TRUE(RunUntil([&] { return state.Clock().Tick() >= state.Run().mIntroEndTick; }, 1000));
    const testsupport::LevelOutcome outcome = PlayLevelToEnd(60000);
    ASSERT_TRUE(outcome.mWon) << "level " << level;
    ASSERT_TRUE(SettleResultWindow());
    EXPECT_TRUE(Shot(prefix + "-0-result"));
    ASSERT_TRUE(LeaveResultWindow());
  }
};

TEST_F(LateScreensGalleryTest, RestaurantChanges) {
  for (const int last : {42, 56}) {
    const std::string prefix = Numbered("late-%02d", last);
    ASSERT_TRUE(OnMapAt(last, last == 42));
    ASSERT_TRUE(SettleOnMap());
    WinLevelFromMap(last, prefix);
    if (OnScreen(App().mGameCompleteWnd.get())) FAIL() << "the game ended after level " << last;
    ASSERT_TRUE(WaitForScreen(&Map(), 1000));
    RunUpdates(60);
    EXPECT_TRUE(Shot(prefix + "-1-map-leaving"));
    RunUpdates(300);
    EXPECT_TRUE(Shot(prefix + "-2-map-next"));
    if (Map().LevelScene() != nullptr) {
      RunUpdates(600);
      EXPECT_TRUE(Shot(prefix + "-3-scene-later"));
    } else {
      ASSERT_TRUE(ToRestaurantView());
      EXPECT_TRUE(Shot(prefix + "-3-new-front"));
    }
  }
}

TEST_F(LateScreensGalleryTest, EndingNameEntryHighScoresAndCredits) {
  ASSERT_TRUE(StartPreparedGame("Ann", 70));
  ASSERT_TRUE(SettleOnMap());
  WinLevelFromMap(70, "late-70");
  Kiln::GameCompleteWnd* ending = App().mGameCompleteWnd.get();
  ASSERT_TRUE(WaitForScreen(ending, 3000));
  RunUpdates(100);
  EXPECT_TRUE(Shot("late-70-1-ending"));
  ASSERT_TRUE(RunUntil([ending] { return ending->mButton->mVisible; }, 60000));
  RunUpdates(100);
  EXPECT_TRUE(Shot("late-70-2-ending-button"));

  // The name entry waits inside the button's click: its Enter comes half a
  // second later, and the frames drawn meanwhile are kept.
  DrawEveryFrame(true);
  KeepDrawnFrames(true);
  const Kiln::Point at = ending->mButton->GetAbsolutePosition();
  const int x = at.mX + ending->mButton->mWidth / 2, y = at.mY + ending->mButton->mHeight / 2;
  MoveMouse(x, y);
  const uint32_t now = Platform().Clock().NowMs();
  Platform().Windows().Push(platform::InputEvent::ButtonDown(1, x, y));
  Platform().Windows().Push(platform::InputEvent::ButtonUp(1, x, y));
  Platform().Windows().PushAt(now + 500, platform::InputEvent::KeyDown(Kiln::KEYCODE_ENTER));
  Platform().Windows().PushAt(now + 500, platform::InputEvent::KeyUp(Kiln::KEYCODE_ENTER));
  RunUpdates(3);
  const std::vector<platform::CapturedFrame> frames = Platform().Display().Frames();
  KeepDrawnFrames(false);
  DrawEveryFrame(false);
  ASSERT_FALSE(frames.empty());
  const platform::CapturedFrame& entry = frames[frames.size() * 3 / 4];
  std::vector<uint32_t> rgb(entry.pixels.size());
  for (int py = 0; py < entry.size.height; ++py) {
    for (int px = 0; px < entry.size.width; ++px) {
      rgb[static_cast<size_t>(py) * entry.size.width + px] = entry.RgbAt(px, py);
    }
  }
  EXPECT_TRUE(SavePicture("polish/late-70-3-name-entry", entry.size.width, entry.size.height, rgb));

  ASSERT_TRUE(RunUntil([&] { return OnScreen(App().mTitleWnd.get()) && Dialog(Kiln::DIALOG_HIGH_SCORES); }, 500));
  RunUpdates(80);
  EXPECT_TRUE(Shot("late-70-4-high-scores"));
  App().KillDialog(Kiln::DIALOG_HIGH_SCORES);
  RunUpdates(5);
  const Kiln::TitleSpot& options = App().mTitleWnd->mSpots[Kiln::TitleWnd::SPOT_OPTIONS];
  Click(options.mX + 20, options.mY + 20);
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_OPTIONS));
  RunUpdates(60);
  auto* dialog = dynamic_cast<Kiln::DemoDialog*>(App().GetDialog(Kiln::DIALOG_OPTIONS));
  ASSERT_NE(dialog, nullptr);
  ClickWidget(*dialog->mCreditsButton);
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_CREDITS));
  RunUpdates(150);
  EXPECT_TRUE(Shot("late-70-5-credits"));
  RunUpdates(400);
  EXPECT_TRUE(Shot("late-70-6-credits-later"));
}
