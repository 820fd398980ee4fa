// Between levels, in the real game on the headless platform: a won level counts
// up, pays and saves, and the map glides to the next level; a lost level plays
// again or goes back to the map without saving; a finished level is replayed
// from the map's hover, and only a better result counts; winning level 70 ends
// the game and takes the score to the high-score table. Runs on the generated
// data when it is there (and keeps the pictures), else on a small set with a
// map and menu book of its own.
#include "MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "game/data/PlayersFile.h"
#include "game/data/ResourceBindings.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/map/ReplayWnd.h"
#include "game/screens/results/GameCompleteWnd.h"
#include "game/screens/results/GameOverWnd.h"
#include "game/screens/results/LevelCompleteWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "support/GameHarness.h"
#include "support/Pixels.h"
#include "support/TracingFont.h"
#include "widgets/ButtonWidget.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetManager.h"

namespace {

using Kiln::LevelResult;

LevelResult Won(int money, int bonus, int extra) {
  LevelResult r;
  r.mMoney = money;
  r.mServiceMoney = money / 2;
  r.mGoal = 500;
  r.mExpertGoal = 800;
  r.mServedCount = 6;
  r.mLostCount = 1;
  r.mBonusCoins = bonus;
  r.mExtraCoins = extra;
  return r;
}

// A pixel hunt with everything found.
LevelResult Hunt(int bonus, int extra) {
  LevelResult r;
  r.mLevelType = 2;
  r.mServedCount = 3;
  r.mBonusCoins = bonus;
  r.mExtraCoins = extra;
  return r;
}

class MapFlowTest : public maptest::MapHarness {
 protected:
  void Start() {
    mGenerated = UseBestData();
    ASSERT_TRUE(StartGame()) << "exit code " << ExitCode().value_or(-1);
    ASSERT_TRUE(ClickThroughToTitle("Ann"));
  }
  void Shot(const std::string& name) {
    if (mGenerated) {
      EXPECT_TRUE(SaveFrame("map/" + name));
    }
  }
  Kiln::PlayerProfile& Player() { return *App().CurrentPlayer(); }
  Kiln::MapWnd& Map() { return *App().mMapWnd; }

  // The profile has won levels 1 .. level - 1 with that score each.
  void FinishLevelsBefore(int level, int score) {
    for (int n = 1; n < level; ++n) {
      App().mRoster.StoreLevelResult(n, score, {500, 800, 600});
      Player().mLevels[static_cast<size_t>(n - 1)].mMoney = n * 10;
    }
    Player().mLevel = level;
    App().mRoster.RestoreProgressAtLevel(level - 1);
  }
  void ShowMapAt(int level) {
    FinishLevelsBefore(level, 10);
    App().ShowMap();
    ASSERT_TRUE(WaitForScreen(&Map()));
  }
  void ClickButton(const Kiln::Widget& parent, const Kiln::ButtonWidget& button) {
    Click(parent.mX + button.mX + button.mWidth / 2, parent.mY + button.mY + button.mHeight / 2);
  }
  void PlayIntoBoard() {
    ClickButton(Map(), *Map().mPlayButton);
    if (!Map().LeavingForBoard()) {  // a normal level shows the restaurant first
      ASSERT_TRUE(WaitForScreen(&Map()));
      ASSERT_FALSE(Map().WorldView());
      ClickButton(Map(), *Map().mPlayButton);
    }
    ASSERT_TRUE(WaitForScreen(App().mBoardInterface.get()));
  }
  // As the level's end opens it.
  Kiln::LevelCompleteWnd* OpenResult(const LevelResult& result) {
    auto* window = new Kiln::LevelCompleteWnd(&App(), *App().mBoard, *App().mMapWnd, *App().mTransition, result);
    const int w = Kiln::IMAGE_W_LEVEL_COMPLETE->GetWidth(), h = Kiln::IMAGE_W_LEVEL_COMPLETE->GetHeight();
    window->Resize(400 - w / 2, 0, w, h);
    App().AddDialog(Kiln::DIALOG_LEVEL_COMPLETE, window);
    return window;
  }
  Kiln::GameOverWnd* OpenFailed() {
    auto* window = new Kiln::GameOverWnd(&App(), *App().mBoard, *App().mMapWnd);
    const int w = Kiln::IMAGE_GAME_OVER_WND->GetWidth(), h = Kiln::IMAGE_GAME_OVER_WND->GetHeight();
    window->Resize(400 - w / 2, 600 - h / 2, w, h);
    App().AddDialog(Kiln::DIALOG_LEVEL_FAILED, window);
    return window;
  }
  // Continue, then the 20 updates to the settlement.
  void Continue(Kiln::LevelCompleteWnd* window) {
    ClickButton(*window, *window->mContinueButton);
    ASSERT_TRUE(RunUpdates(Kiln::LevelCompleteWnd::kWaitTicks));
  }
  // The button opens the name entry over the title and the table; Enter, after
  // the entry has shown for enterAfterMs, keeps the name.
  void PressEndingButtonKeepingTheName(const Kiln::GameCompleteWnd& ending, uint32_t enterAfterMs = 0) {
    const Kiln::ButtonWidget& button = *ending.mButton;
    const int x = button.mX + button.mWidth / 2, y = button.mY + button.mHeight / 2;
    for (const platform::InputEvent& e :
         {platform::InputEvent::MouseMove(x, y), platform::InputEvent::ButtonDown(1, x, y),
          platform::InputEvent::ButtonUp(1, x, y)}) {
      Platform().Windows().Push(e);
    }
    const uint32_t enterAt = Platform().Clock().NowMs() + enterAfterMs;
    Platform().Windows().PushAt(enterAt, platform::InputEvent::KeyDown(Kiln::KEYCODE_ENTER));
    Platform().Windows().PushAt(enterAt, platform::InputEvent::KeyUp(Kiln::KEYCODE_ENTER));
    ASSERT_TRUE(RunUpdates(10));
  }
  std::string SavedBytes() {
    std::ifstream in(SaveDir() / Kiln::kPlayersFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  Kiln::PlayerProfile SavedPlayer() {
    const std::string bytes = SavedBytes();
    Kiln::Buffer buffer;
    buffer.WriteBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    buffer.SeekFront();
    Kiln::PlayerRoster roster;
    EXPECT_EQ(Kiln::DecodePlayers(buffer, &roster), Kiln::SaveResult::Ok);
    return roster.Current() != nullptr ? *roster.Current() : Kiln::PlayerProfile();
  }

  bool mGenerated = false;
};

TEST_F(MapFlowTest, AWonLevelCountsUpPaysSavesAndTheCursorGlidesOn) {
  Start();
  ShowMapAt(1);
  Shot("1-map-level1");
  PlayIntoBoard();
  const int purse = Player().mMoney;
  Kiln::LevelCompleteWnd* window = OpenResult(Won(900, 27, 3));
  ASSERT_TRUE(RunUpdates(60));
  EXPECT_GT(window->mCount.mShown[Kiln::LINE_SERVED], 0);
  EXPECT_LT(window->mCount.mShown[Kiln::LINE_PURSE], purse + 23);
  Shot("2-result-counting");
  // A click on the window finishes every line at once.
  Click(window->mX + 5, window->mY + 5);
  EXPECT_EQ(window->mCount.mShown[Kiln::LINE_PURSE], purse + 23);
  EXPECT_EQ(window->mCount.mShown[Kiln::LINE_MONEY], 900);
  ASSERT_TRUE(RunUpdates(5));
  Shot("3-result-finished");

  Continue(window);
  EXPECT_FALSE(Dialog(Kiln::DIALOG_LEVEL_COMPLETE));
  EXPECT_EQ(Player().mLevel, 2);
  EXPECT_EQ(Player().mMoney, purse + 23);
  EXPECT_EQ(Player().mExpertLevels[0], 1);
  const Kiln::PlayerProfile saved = SavedPlayer();
  EXPECT_EQ(saved.mLevels[0].mScore, 30);
  EXPECT_EQ(saved.mLevels[0].mMoney, purse + 23);

  // The fade was shortened: the map is there a little over a second later.
  ASSERT_TRUE(WaitForScreen(&Map(), 150));
  EXPECT_TRUE(Map().WorldView());
  const Kiln::MapPoint one = Kiln::PointOfLevel(Map().mPoints, 1), two = Kiln::PointOfLevel(Map().mPoints, 2);
  EXPECT_EQ(Map().CursorTarget().mX, two.mX);
  EXPECT_GT(Map().CursorSteps(), 0);
  // Part of the way from level 1's point to level 2's.
  const float done = (Map().CursorX() - one.mX) / static_cast<float>(two.mX - one.mX);
  EXPECT_GT(done, 0.0f);
  EXPECT_LT(done, 1.0f);
  Shot("4-map-gliding-to-level2");
  ASSERT_TRUE(RunUpdates(200));
  EXPECT_FLOAT_EQ(Map().CursorX(), static_cast<float>(two.mX));
}

TEST_F(MapFlowTest, ALostLevelPlaysAgainOrGoesBackToTheMapUnsaved) {
  Start();
  ShowMapAt(3);
  PlayIntoBoard();
  App().SavePlayers();
  const std::string before = SavedBytes();
  Kiln::GameOverWnd* failed = OpenFailed();
  ASSERT_TRUE(RunUpdates(80));
  EXPECT_EQ(failed->mY, Kiln::GameOverWnd::RestY());
  Shot("5-failed");

  ClickButton(*failed, *failed->mRetryButton);
  ASSERT_TRUE(RunUpdates(2));
  EXPECT_FALSE(Dialog(Kiln::DIALOG_LEVEL_FAILED));
  EXPECT_FALSE(OnScreen(App().mTransition.get()));  // no fade: the level starts at once
  EXPECT_EQ(App().mWidgetManager->mFocusWidget, App().mBoardInterface.get());

  failed = OpenFailed();
  Player().mMoney += 500;  // whatever the level changed is not kept
  ASSERT_TRUE(RunUpdates(80));
  ClickButton(*failed, *failed->mMapButton);
  ASSERT_TRUE(WaitForScreen(&Map()));
  EXPECT_EQ(Player().mLevel, 3);
  EXPECT_EQ(Player().mMoney, 20);
  EXPECT_EQ(SavedBytes(), before);
}

TEST_F(MapFlowTest, AFinishedLevelIsReplayedAndOnlyABetterResultCounts) {
  Start();
  ShowMapAt(5);
  const Kiln::MapPoint two = Kiln::PointOfLevel(Map().mPoints, 2);
  MoveMouse(two.mX, two.mY);
  ASSERT_TRUE(RunUpdates(110));
  EXPECT_EQ(Map().HoverPoint(), 2);
  Shot("6-map-hover");
  Click(two.mX, two.mY);
  ASSERT_TRUE(Dialog(Kiln::DIALOG_REPLAY));
  auto* replay = static_cast<Kiln::ReplayWnd*>(App().GetDialog(Kiln::DIALOG_REPLAY));
  EXPECT_EQ(replay->mLevel, 2);
  ASSERT_TRUE(RunUpdates(60));
  EXPECT_EQ(replay->mY, 300 - replay->mHeight / 2);
  Shot("7-replay");
  ClickButton(*replay, *replay->mPlayButton);
  EXPECT_FALSE(Dialog(Kiln::DIALOG_REPLAY));
  ASSERT_TRUE(Map().Replaying());
  EXPECT_EQ(Player().mMoney, 10);  // the economy after level 1

  // A save in between writes the real standing, not the rolled-back one.
  App().SavePlayers();
  EXPECT_EQ(SavedPlayer().mMoney, 40);
  EXPECT_EQ(SavedPlayer().mLevel, 5);

  ASSERT_TRUE(WaitForScreen(&Map()));
  EXPECT_FALSE(Map().WorldView());
  EXPECT_EQ(Player().mLevel, 2);
  ASSERT_TRUE(RunUpdates(120));
  Shot("8-restaurant-view");
  ClickButton(Map(), *Map().mPlayButton);
  ASSERT_TRUE(WaitForScreen(App().mBoardInterface.get()));

  // Better: the level's record rises; the player is back at level 5.
  Continue(OpenResult(Won(900, 27, 3)));
  EXPECT_FALSE(Map().Replaying());
  EXPECT_EQ(Player().mLevel, 5);
  EXPECT_EQ(Player().mLevels[1].mScore, 30);
  EXPECT_EQ(Player().mLevels[3].mMoney, 40 + 20);
  EXPECT_EQ(Player().mMoney, 60);
  EXPECT_EQ(SavedPlayer().mLevels[1].mScore, 30);
  ASSERT_TRUE(WaitForScreen(&Map()));

  // Worse: nothing changes, nothing is written.
  const std::string before = SavedBytes();
  const auto records = Player().mLevels;
  Map().BeginReplay(2);
  App().mRoster.RestoreProgressAtLevel(1);
  Player().mLevel = 2;
  Continue(OpenResult(Won(700, 10, 0)));
  EXPECT_EQ(Player().mLevels, records);
  EXPECT_EQ(Player().mLevel, 5);
  EXPECT_EQ(SavedBytes(), before);
}

// A player at level 5 with 450 coins buys a recipe and an upgrade for 30, then
// replays a finished level from the map and beats its score of 10 by 15: the
// purse, the recipes and the equipment are the real ones plus the improvement,
// in the game and in the file, whether the replayed level is the last one won
// or an earlier one. During the replay the purse is the one of back then.
class ReplaySettlementTest : public MapFlowTest {
 protected:
  void ReplayAndBeat(int level) {
    Start();
    ShowMapAt(5);
    Player().mMoney = 450;
    App().KeepPurchases();
    const std::string dish = Map().MenuBook().size() > 1 ? Map().MenuBook()[1].mName : "BoughtDish";
    Player().mMoney -= 30;  // as the shops pay for what they sell
    Player().mOwnedDishes.push_back(dish);
    Player().mUpgradeLevels[0] += 1;
    App().KeepPurchases();
    const Kiln::PlayerProfile real = Player();

    const Kiln::MapPoint point = Kiln::PointOfLevel(Map().mPoints, level);
    MoveMouse(point.mX, point.mY);
    ASSERT_TRUE(RunUpdates(110));
    ASSERT_EQ(Map().HoverPoint(), level);
    Click(point.mX, point.mY);
    auto* replay = static_cast<Kiln::ReplayWnd*>(App().GetDialog(Kiln::DIALOG_REPLAY));
    ASSERT_NE(replay, nullptr);
    ASSERT_TRUE(RunUpdates(60));
    ClickButton(*replay, *replay->mPlayButton);
    ASSERT_TRUE(Map().Replaying());
    EXPECT_EQ(Player().mMoney, (level - 1) * 10) << "the replay plays with the purse of back then";
    ASSERT_TRUE(WaitForScreen(&Map()));
    ASSERT_TRUE(RunUpdates(120));
    ClickButton(Map(), *Map().mPlayButton);
    ASSERT_TRUE(WaitForScreen(App().mBoardInterface.get()));
    Continue(OpenResult(Won(900, 22, 3)));  // an expert result worth 25

    EXPECT_FALSE(Map().Replaying());
    EXPECT_EQ(Player().mLevel, 5);
    EXPECT_EQ(Player().mLevels[static_cast<size_t>(level - 1)].mScore, 25);
    EXPECT_EQ(Player().mExpertLevels[static_cast<size_t>(level - 1)], 1);
    ExpectRealProgressPlus(real, 15, "after the replay");
    EXPECT_EQ(SavedPlayer().mMoney, real.mMoney + 15) << "in the file";
    ASSERT_TRUE(RestartGame());
    ASSERT_TRUE(ClickThroughToTitle("Ann"));
    ExpectRealProgressPlus(real, 15, "after a restart");
  }
  void ExpectRealProgressPlus(const Kiln::PlayerProfile& real, int improvement, const std::string& when) {
    EXPECT_EQ(Player().mMoney, real.mMoney + improvement) << when;
    EXPECT_EQ(Player().mOwnedDishes, real.mOwnedDishes) << when;
    EXPECT_EQ(Player().mUpgradeLevels, real.mUpgradeLevels) << when;
    EXPECT_EQ(Player().mTablePairs, real.mTablePairs) << when;
  }
};

TEST_F(ReplaySettlementTest, TheLastLevelWonReplayedKeepsTheRealProgressAndAddsTheImprovement) { ReplayAndBeat(4); }

TEST_F(ReplaySettlementTest, AnEarlierLevelReplayedKeepsTheRealProgressAndAddsTheImprovement) { ReplayAndBeat(2); }

// Whatever a replay earns or not, the purse line of its result counts to the
// purse the player has once the window closes: the player's own, plus the
// improvement on the stored score of 10, never the purse of back then the
// replay was played with. The lines above it count the day's coins either way,
// so the window says in words whether they are paid.
TEST_F(MapFlowTest, AReplaysResultSaysWhetherItPaysAndEndsOnThePurseKept) {
  Start();
  ShowMapAt(5);
  const std::string bestStands = App().GetTextByMarker("marker_replay_best_stands");
  const std::string newBest = App().GetTextByMarker("marker_replay_new_best");
  // The words weigh the day as the rule does, by its coins: a day of more
  // money may still be no better.
  if (mGenerated) {
    for (const std::string& words : {bestStands, newBest}) {
      EXPECT_NE(words.find("coins than your best"), std::string::npos) << words;
      EXPECT_EQ(words.find("best day"), std::string::npos) << words;
    }
  }
  const struct {
    const char* what;
    int level;
    LevelResult result;
    int gain;
    const char* shot;
  } cases[] = {
      {"not better, the last level won", 4, Won(700, 10, 0), 0, "11-replay-not-better-result"},
      // The best is kept in coins: a day of more money and fewer coins is no better.
      {"more money, fewer coins", 4, Won(99999, 7, 0), 0, "11b-replay-more-money-fewer-coins"},
      {"not better, an earlier level", 2, Won(700, 10, 0), 0, nullptr},
      {"expert, not better", 2, Won(900, 7, 3), 0, nullptr},
      {"expert and better", 4, Won(900, 22, 3), 15, "13-replay-better-result"},
      {"expert and better, an earlier level", 2, Won(900, 22, 3), 15, nullptr},
      {"hunt, not better", 3, Hunt(8, 2), 0, nullptr},
      {"hunt, better", 3, Hunt(14, 2), 4, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int purse = Player().mMoney;
    Map().BeginReplay(c.level);
    App().mRoster.RestoreProgressAtLevel(c.level - 1);
    Player().mLevel = c.level;
    Kiln::LevelCompleteWnd* window = OpenResult(c.result);
    ASSERT_TRUE(RunUpdates(Kiln::LevelCompleteWnd::kWaitTicks + 400));  // counted up to the end
    const int counted = window->mCount.mShown[Kiln::LINE_PURSE];
    EXPECT_EQ(counted, purse + c.gain);
    // The fixture data's texts are placeholders that wrap letter by letter.
    if (mGenerated) {
      const std::string words = testsupport::DrawnWords(*window);
      EXPECT_NE(words.find(c.gain > 0 ? newBest : bestStands), std::string::npos) << words;
      EXPECT_EQ(words.find(c.gain > 0 ? bestStands : newBest), std::string::npos) << words;
    }
    if (c.shot != nullptr) Shot(c.shot);
    Continue(window);
    EXPECT_EQ(Player().mMoney, counted);
    ASSERT_TRUE(WaitForScreen(&Map()));
    if (&c == &cases[0]) {
      ASSERT_TRUE(RunUpdates(150));
      Shot("12-replay-not-better-map");
    }
    // The next case replays against a score of 10 again.
    Player().mLevels[static_cast<size_t>(c.level - 1)].mScore = 10;
  }
  // A level played for the first time has no word on replays.
  ASSERT_FALSE(Map().Replaying());
  const std::string words = testsupport::DrawnWords(*OpenResult(Won(700, 10, 0)));
  EXPECT_EQ(words.find(bestStands), std::string::npos) << words;
  EXPECT_EQ(words.find(newBest), std::string::npos) << words;
  App().KillDialog(Kiln::DIALOG_LEVEL_COMPLETE);
}

// A finished game whose ending was closed before its button (the window shut,
// the machine stopped) starts at level 71. Play on the title goes back to the
// ending, not to a new game: the records, the purse and the file stay whole,
// and the ending's button opens the last level, from where only the continue
// dialog's fresh start gives the game up.
TEST_F(MapFlowTest, PlayWithAFinishedGameShowsItsEndingAndErasesNothing) {
  Start();
  FinishLevelsBefore(71, 10);
  App().SavePlayers();
  ASSERT_TRUE(RestartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  ASSERT_EQ(Player().mLevel, 71);
  ASSERT_EQ(Player().mMoney, 700);

  const Kiln::TitleSpot& play = App().mTitleWnd->mSpots[Kiln::TitleWnd::SPOT_PLAY];
  Click(play.mX + 20, play.mY + 20);
  EXPECT_FALSE(Dialog(Kiln::DIALOG_CONTINUE));
  ASSERT_TRUE(RunUpdates(300));
  App().SavePlayers();  // as the options dialog does when it closes
  const Kiln::PlayerProfile saved = SavedPlayer();
  EXPECT_EQ(saved.mLevel, 71);
  EXPECT_EQ(saved.mMoney, 700);
  EXPECT_EQ(std::count_if(saved.mLevels.begin(), saved.mLevels.end(), [](const auto& r) { return r.mScore == 10; }),
            70);
  Kiln::GameCompleteWnd& ending = *App().mGameCompleteWnd;
  ASSERT_TRUE(OnScreen(&ending));
  EXPECT_EQ(ending.mTotalScore, 70 * 10);
  Shot("10-play-with-a-finished-game");

  App().RunProcedure("GameCompleteButton");
  ASSERT_TRUE(RunUpdates(10));
  PressEndingButtonKeepingTheName(ending);
  ASSERT_TRUE(WaitForScreen(App().mTitleWnd.get()));
  const auto& rows = App().mHighScores.mEntries;
  EXPECT_TRUE(
      std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.mName == "Ann" && row.mScore == 700; }));
  EXPECT_EQ(Player().mLevel, 70);
  EXPECT_EQ(Player().mMoney, 690);
  App().KillDialog(Kiln::DIALOG_HIGH_SCORES);
  Click(play.mX + 20, play.mY + 20);
  EXPECT_TRUE(Dialog(Kiln::DIALOG_CONTINUE));
}

TEST_F(MapFlowTest, WinningTheLastLevelEndsTheGameWithAHighScore) {
  Start();
  ShowMapAt(70);
  PlayIntoBoard();
  Continue(OpenResult(Won(700, 10, 0)));
  EXPECT_EQ(Player().mLevel, 71);
  Kiln::GameCompleteWnd& ending = *App().mGameCompleteWnd;
  ASSERT_TRUE(WaitForScreen(&ending, 300));
  EXPECT_EQ(ending.mTotalScore, 70 * 10);
  EXPECT_FALSE(ending.mButton->mVisible);
  App().RunProcedure("GameCompleteButton");  // as the ending scene does at its end
  ASSERT_TRUE(ending.mButton->mVisible);
  ASSERT_TRUE(RunUpdates(100));
  Shot("9-game-complete");

  {
    // The name entry writes its score and its question in the game's own
    // fonts, which are swapped for tracing ones while it shows.
    std::vector<testsupport::PlacedText> placed;
    testsupport::FontSwap swap(&placed);
    DrawEveryFrame(true);
    PressEndingButtonKeepingTheName(ending, 500);
    DrawEveryFrame(false);
    const std::string words = testsupport::Joined(placed);
    EXPECT_NE(words.find(App().GetText(47) + " 700!"), std::string::npos) << words;
    // The fixture data's question is a placeholder that wraps letter by letter.
    if (mGenerated) {
      EXPECT_NE(words.find(App().GetText(43)), std::string::npos) << words;
    }
  }
  EXPECT_TRUE(OnScreen(App().mTitleWnd.get()));
  EXPECT_FALSE(OnScreen(&ending));
  EXPECT_TRUE(Dialog(Kiln::DIALOG_HIGH_SCORES));
  const auto& rows = App().mHighScores.mEntries;
  EXPECT_TRUE(
      std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.mName == "Ann" && row.mScore == 700; }));
  // The last level is open again, with the economy saved after level 69.
  EXPECT_EQ(Player().mLevel, 70);
  EXPECT_EQ(Player().mLevels[69].mScore, 0);
  EXPECT_EQ(Player().mMoney, 690);
  EXPECT_EQ(SavedPlayer().mLevel, 70);
}

}  // namespace
