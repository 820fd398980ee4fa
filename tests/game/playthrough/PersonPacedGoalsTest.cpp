// Every normal level's goals against the days persons play there, on the real
// game with the generated data. The player arrives with one of two kits the
// coins of every earlier level, each won just at its goal, buy (the saver's
// kitchen and decor, or the collector's recipes first), and plays with one of
// three hands: slow (an act every 3.3 seconds), steady (2) or brisk (1), the
// pointer travelling to each click. Each day of a level runs on a random
// stream of its own.
//
// The test plays one day per level and kit and holds it to the goals:
//   - the slow hand serving every table reaches the goal;
//   - the steady hand serving every table pays 15 % above it, and its day
//     closes within a minute of the clock running out (the seconds are
//     printed: guests seated in the clock's last seconds are still served);
//   - the brisk hand serving every table reaches the expert goal;
//   - one table in three served, at a brisk or a steady hand, misses the goal
//     by 10 % or more;
//   - and the expert goal stands at least 15 % above the goal.
// KILN_GOALS_DAYS=n plays n days a level and kit and judges the sweep as the
// goals were set: the slow hand's worst day, the steady and brisk hands'
// median days, the thirds' best day (scripts/goals-sweep gathers the lines).
// The tutorial (level 1) ends only at its expert goal, its clock standing at
// one second until then: its days are judged when the clock gets there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/level/LevelDoor.h"
#include "game/program/GameApp.h"
#include "game/screens/results/LevelResult.h"
#include "support/LevelRooms.h"
#include "support/PacedPlayer.h"
#include "support/PlayerKit.h"

namespace {

using testsupport::Hand;
using testsupport::KitStyle;
using testsupport::PlayerKit;
using testsupport::ServiceShare;

constexpr const char* kPlayer = "Tester";
constexpr int kTutorialLevel = 1;
// Longer than any level takes a player.
constexpr int kMaxDayUpdates = 60000;
// What the steady hand's full day keeps above the goal, the expert goal above
// the goal, and what a third of the tables keeps below it.
constexpr double kSteadyMargin = 1.15, kExpertOverGoal = 1.15, kThirdMargin = 0.9;
// Seconds a steady day may stay open after its clock has run out: its last
// guests are still served, most days within half a minute, but a room that
// keeps a day open longer than this has a group nobody can serve or send away,
// or more dishes left to cook than a hand gets through.
constexpr double kMostClosingSeconds = 60;
// The levels whose days are pictured, won by a slow hand and lost by a third.
constexpr int kPicturedLevels[] = {10, 37, 67};

// How one day went, read as the result window reads it.
struct Day {
  Kiln::LevelResult mResult;
  int mGroups = 0;             // groups that sat down
  bool mClosed = false;        // the day ended, or the tutorial's clock came to its last second
  double mClosingSeconds = 0;  // from the clock's last second to the result window
};

// One game, started for one day of the level.
class DaySession : public testsupport::PacedPlayer {
 public:
  void TestBody() override {}
  using TestPlayer::UseGeneratedData;

  // A new game standing at the level, on the map.
  bool Prepare(int level) { return StartPreparedGame(kPlayer, level); }
  bool MiniGame() { return App().InlayLevelFlag(App().ProfileLevel() - 1) != 0; }

  // The tutorial's days that need not reach the expert goal are judged when
  // its clock comes to its last second, where it then stops. With a name, the
  // result window is pictured once it has settled.
  Day Play(Hand hand, ServiceShare share, const PlayerKit& kit, uint32_t seed, bool toTheEnd, const std::string& shot) {
    Day day;
    kit.WriteTo(*App().CurrentPlayer());
    SetHand(hand);
    mServiceShare = share;
    const int level = App().ProfileLevel();
    // The level is built anew behind the play button: its day draws from this stream.
    App().SeedGenerators(seed);
    if (!EnterLevelFromMap()) return day;
    const Kiln::LevelClock& clock = Rooms().Clock();
    auto ended = [this] { return Dialog(Kiln::DIALOG_LEVEL_COMPLETE) || Dialog(Kiln::DIALOG_LEVEL_FAILED); };
    auto closed = [&] { return ended() || (!toTheEnd && level == kTutorialLevel && clock.TimeLeft() <= 1); };
    int timeUp = -1, windowOpen = -1;
    mEachUpdate = [&] {
      if (timeUp < 0 && clock.TimeLeft() <= 0) timeUp = App().mUpdateCount;
      if (windowOpen < 0 && ended()) windowOpen = App().mUpdateCount;
    };
    PlayFor(kMaxDayUpdates, closed);
    mEachUpdate = nullptr;
    day.mClosed = closed();
    day.mGroups = GroupsSeen();
    if (timeUp >= 0 && windowOpen >= timeUp) day.mClosingSeconds = (windowOpen - timeUp) / 100.0;
    if (!shot.empty()) {
      // The won day's window counts its lines up; the lost day's slides up.
      if (!SettleResultWindow()) Step(kLookUpdates);
      SaveFrame(shot);
    }
    day.mResult = Kiln::ReadLevelResult(App().Door()->View());
    return day;
  }
};

Day PlayDay(int level, Hand hand, ServiceShare share, const PlayerKit& kit, uint32_t seed, bool toTheEnd = false,
            const std::string& shot = "") {
  DaySession session;
  session.UseGeneratedData();
  if (!session.Prepare(level)) return {};
  return session.Play(hand, share, kit, seed, toTheEnd, shot);
}

// Each day of each level draws from a stream of its own.
uint32_t DaySeed(int level, int day) {
  return 7919u * static_cast<uint32_t>(level) + 104729u * static_cast<uint32_t>(day) + 1u;
}

int DaysToPlay() {
  const char* days = std::getenv("KILN_GOALS_DAYS");
  return days != nullptr ? std::clamp(std::atoi(days), 1, 20) : 1;
}

bool Pictured(int level) {
  return std::find(std::begin(kPicturedLevels), std::end(kPicturedLevels), level) != std::end(kPicturedLevels);
}

std::string Shot(int level, KitStyle style, const std::string& what) {
  return "goals/level-" + std::string(level < 10 ? "0" : "") + std::to_string(level) + "-" +
         testsupport::KitStyleName(style) + "-" + what;
}

// What the days of one hand and share paid: the worst, the median and the best.
struct Spread {
  int mWorst = 0, mMedian = 0, mBest = 0;
};
Spread SpreadOf(std::vector<int> money) {
  std::sort(money.begin(), money.end());
  if (money.empty()) return {};
  return {money.front(), money[money.size() / 2], money.back()};
}

// One day's line, for the sweep to gather.
void PrintDay(int level, KitStyle style, const char* what, int day, const Day& d) {
  const Kiln::LevelResult& r = d.mResult;
  std::printf(
      "day level=%d kit=%s play=%s day=%d money=%d goal=%d expert=%d served=%d lost=%d groups=%d closing=%.2f\n", level,
      testsupport::KitStyleName(style), what, day, r.mMoney, r.mGoal, r.mExpertGoal, r.mServedCount, r.mLostCount,
      d.mGroups, d.mClosingSeconds);
  std::fflush(stdout);
}

class PersonPacedGoalsTest : public ::testing::TestWithParam<std::tuple<int, KitStyle>> {};

TEST_P(PersonPacedGoalsTest, PersonsDaysWithEitherKitMeetTheGoals) {
  const auto [level, style] = GetParam();
  PlayerKit kit;
  {
    DaySession look;
    if (!look.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "days of play on every level are left to the plain build";
    ASSERT_TRUE(look.Prepare(level));
    if (look.MiniGame()) GTEST_SKIP() << "level " << level << " is a mini-game: its result does not weigh money";
    kit = testsupport::KitAtLevel(level, style);
  }
  struct Play {
    const char* mName;
    Hand mHand;
    ServiceShare mShare;
    bool mToTheEnd;
    std::vector<int> mMoney;
  };
  std::vector<Play> plays = {{"slow", Hand::kSlow, {1, 1}, false, {}},
                             {"steady", Hand::kSteady, {1, 1}, false, {}},
                             {"brisk", Hand::kBrisk, {1, 1}, true, {}},
                             {"third-brisk", Hand::kBrisk, {1, 3}, false, {}},
                             {"third-steady", Hand::kSteady, {1, 3}, false, {}}};
  const bool pictured = Pictured(level) && style == KitStyle::kSaver;
  int goal = 0, expert = 0;
  double steadyClosing = 0;
  const int days = DaysToPlay();
  for (int d = 0; d < days; ++d) {
    for (Play& play : plays) {
      const std::string name = play.mName;
      const std::string shot = !pictured || d > 0      ? ""
                               : name == "slow"        ? Shot(level, style, "slow-won")
                               : name == "third-brisk" ? Shot(level, style, "third-lost")
                                                       : "";
      const Day day = PlayDay(level, play.mHand, play.mShare, kit, DaySeed(level, d), play.mToTheEnd, shot);
      PrintDay(level, style, play.mName, d, day);
      ASSERT_TRUE(day.mClosed) << "level " << level << ", " << play.mName << " day " << d;
      play.mMoney.push_back(day.mResult.mMoney);
      goal = day.mResult.mGoal;
      expert = day.mResult.mExpertGoal;
      if (name == "steady") steadyClosing = std::max(steadyClosing, day.mClosingSeconds);
    }
  }
  const Spread slow = SpreadOf(plays[0].mMoney), steady = SpreadOf(plays[1].mMoney), brisk = SpreadOf(plays[2].mMoney);
  const int thirdBest = std::max(SpreadOf(plays[3].mMoney).mBest, SpreadOf(plays[4].mMoney).mBest);
  std::printf(
      "level %2d %-9s goal %5d expert %5d (%.2fx) | slow %5d/%5d/%5d (worst %3.0f%% of goal) | steady %5d/%5d/%5d "
      "(median %3.0f%% of goal, %3.0f%% of expert) | brisk %5d/%5d/%5d (median %3.0f%% of expert) | third best %5d "
      "(%3.0f%% of goal) | closing %.1f s | %s\n",
      level, testsupport::KitStyleName(style), goal, expert, goal > 0 ? double(expert) / goal : 0, slow.mWorst,
      slow.mMedian, slow.mBest, 100.0 * slow.mWorst / std::max(goal, 1), steady.mWorst, steady.mMedian, steady.mBest,
      100.0 * steady.mMedian / std::max(goal, 1), 100.0 * steady.mMedian / std::max(expert, 1), brisk.mWorst,
      brisk.mMedian, brisk.mBest, 100.0 * brisk.mMedian / std::max(expert, 1), thirdBest,
      100.0 * thirdBest / std::max(goal, 1), steadyClosing, kit.Describe().c_str());
  std::fflush(stdout);

  EXPECT_GT(slow.mWorst, goal) << "level " << level << ": a slow hand's worst day pays " << slow.mWorst;
  EXPECT_GE(steady.mMedian, kSteadyMargin * goal) << "level " << level << ": a steady hand pays " << steady.mMedian;
  EXPECT_GT(brisk.mMedian, expert) << "level " << level << ": a brisk hand pays " << brisk.mMedian;
  EXPECT_LE(thirdBest, kThirdMargin * goal) << "level " << level << ": a third of the tables pays " << thirdBest;
  EXPECT_GE(expert, kExpertOverGoal * goal) << "level " << level;
  EXPECT_LE(steadyClosing, kMostClosingSeconds) << "level " << level << ": the day stays open after closing time";
}

// The steady hand's day against a person's days at the stove (groups that
// sat down over a day with every table served): level 3 with the saver's kit,
// and level 34 with the restaurant's decor bought and no kitchen upgrades. A
// person saw 21-24 groups at 34 when one or two a day on a one-dish menu
// ordered nothing and walked out; now that every group orders and waits for
// its dish, the same hand sees about two fewer.
TEST(PacedPlayerTest, SeesAsManyGroupsInADayAsAPerson) {
  struct Case {
    int mLevel;
    bool mDecorOnly;
    int mFewest, mMost;
  };
  for (const Case& c : {Case{3, false, 13, 18}, Case{34, true, 19, 24}}) {
    PlayerKit kit;
    {
      DaySession look;
      if (!look.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
      if (testsupport::kSanitizedBuild) GTEST_SKIP() << "days of play are left to the plain build";
      ASSERT_TRUE(look.Prepare(c.mLevel));
      kit = testsupport::KitAtLevel(c.mLevel, KitStyle::kSaver);
    }
    if (c.mDecorOnly) {
      kit.mUpgradeLevels = {};
      kit.mDecor1 = kit.mDecor2 = (c.mLevel - 1) / 14 + 1;
    }
    const Day day = PlayDay(c.mLevel, Hand::kSteady, {1, 1}, kit, DaySeed(c.mLevel, 0));
    std::printf("level %2d  steady day: %2d groups, %2d served, %2d lost, %5d of goal %5d | %s\n", c.mLevel,
                day.mGroups, day.mResult.mServedCount, day.mResult.mLostCount, day.mResult.mMoney, day.mResult.mGoal,
                kit.Describe().c_str());
    std::fflush(stdout);
    EXPECT_GE(day.mGroups, c.mFewest) << "level " << c.mLevel;
    EXPECT_LE(day.mGroups, c.mMost) << "level " << c.mLevel;
  }
}

// Only the normal levels: the mini-games skip themselves.
INSTANTIATE_TEST_SUITE_P(Levels, PersonPacedGoalsTest,
                         ::testing::Combine(::testing::Range(1, 71),
                                            ::testing::Values(KitStyle::kSaver, KitStyle::kCollector)),
                         [](const ::testing::TestParamInfo<std::tuple<int, KitStyle>>& info) {
                           return "Level" + std::to_string(std::get<0>(info.param)) + "_" +
                                  testsupport::KitStyleName(std::get<1>(info.param));
                         });

}  // namespace
