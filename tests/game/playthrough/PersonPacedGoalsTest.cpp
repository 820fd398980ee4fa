// Every normal level's goals against what a day of it pays a person, on the
// real game with the generated data. The player arrives with the kit the coins
// of every earlier level, each won just at its goal, have bought, and plays at
// a person's pace (one act a second, brisk, or every two seconds, steady):
//   - steady, serving every table: no table lost, the goal with at least
//     15 % to spare;
//   - brisk, serving every table: no table lost, the expert goal;
//   - serving one table in three, at either pace: the goal is missed;
//   - and the expert goal stands at least 15 % above the goal.
// The tutorial (level 1) ends only at its expert goal, its clock standing at
// one second until then: its days are judged when the clock gets there.
// Prints one line a level with what each day paid and the margins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/level/LevelDoor.h"
#include "game/program/GameApp.h"
#include "game/screens/results/LevelResult.h"
#include "support/LevelRooms.h"
#include "support/PacedPlayer.h"
#include "support/PlayerKit.h"

namespace {

using testsupport::Pace;
using testsupport::PlayerKit;
using testsupport::ServiceShare;

constexpr const char* kPlayer = "Tester";
constexpr int kTutorialLevel = 1;
// Longer than any level takes a player.
constexpr int kMaxDayUpdates = 60000;
// What the steady player's full day keeps above the goal, and the expert goal
// above the goal.
constexpr double kSteadyMargin = 1.15, kExpertOverGoal = 1.15;
// The levels whose days are pictured, won and lost.
constexpr int kPicturedLevels[] = {3, 34, 59};

// How one day went, read as the result window reads it.
struct Day {
  Kiln::LevelResult mResult;
  int mGroups = 0;       // groups that sat down
  bool mClosed = false;  // the day ended, or the tutorial's clock came to its last second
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
  Day Play(Pace pace, ServiceShare share, const PlayerKit& kit, bool toTheEnd, const std::string& shot) {
    Day day;
    kit.WriteTo(*App().CurrentPlayer());
    SetPace(pace);
    mServiceShare = share;
    const int level = App().ProfileLevel();
    if (!EnterLevelFromMap()) return day;
    const Kiln::LevelClock& clock = Rooms().Clock();
    auto ended = [this] { return Dialog(Kiln::DIALOG_LEVEL_COMPLETE) || Dialog(Kiln::DIALOG_LEVEL_FAILED); };
    auto closed = [&] { return ended() || (!toTheEnd && level == kTutorialLevel && clock.TimeLeft() <= 1); };
    PlayFor(kMaxDayUpdates, closed);
    day.mClosed = closed();
    day.mGroups = GroupsSeen();
    if (!shot.empty()) {
      // The won day's window counts its lines up; the lost day's slides up.
      if (!SettleResultWindow()) Step(kLookUpdates);
      SaveFrame(shot);
    }
    day.mResult = Kiln::ReadLevelResult(App().Door()->View());
    return day;
  }
};

Day PlayDay(int level, Pace pace, ServiceShare share, const PlayerKit& kit, bool toTheEnd = false,
            const std::string& shot = "") {
  DaySession session;
  session.UseGeneratedData();
  if (!session.Prepare(level)) return {};
  return session.Play(pace, share, kit, toTheEnd, shot);
}

std::string Shot(int level, const std::string& what) {
  return "goals/level-" + std::string(level < 10 ? "0" : "") + std::to_string(level) + "-" + what;
}

bool Pictured(int level) {
  return std::find(std::begin(kPicturedLevels), std::end(kPicturedLevels), level) != std::end(kPicturedLevels);
}

double Share(int money, int of) { return of > 0 ? 100.0 * money / of : 0; }

class PersonPacedGoalsTest : public ::testing::TestWithParam<int> {};

TEST_P(PersonPacedGoalsTest, APersonsPaceWithTheKitOfEarlierGoalsMeetsTheGoals) {
  const int level = GetParam();
  PlayerKit kit;
  {
    DaySession look;
    if (!look.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "days of play on every level are left to the plain build";
    ASSERT_TRUE(look.Prepare(level));
    if (look.MiniGame()) GTEST_SKIP() << "level " << level << " is a mini-game: its result does not weigh money";
    kit = testsupport::KitAtLevel(level);
  }
  const bool pictured = Pictured(level);
  const Day steady = PlayDay(level, Pace::kSteady, {1, 1}, kit, false, pictured ? Shot(level, "won") : "");
  const Day brisk = PlayDay(level, Pace::kBrisk, {1, 1}, kit, true);
  const Day thirdBrisk = PlayDay(level, Pace::kBrisk, {1, 3}, kit, false, pictured ? Shot(level, "lost") : "");
  const Day thirdSteady = PlayDay(level, Pace::kSteady, {1, 3}, kit);
  const Kiln::LevelResult &s = steady.mResult, &b = brisk.mResult, &tb = thirdBrisk.mResult, &ts = thirdSteady.mResult;
  std::printf(
      "level %2d  goal %5d  expert %5d (%3.0f%%) | steady %5d (%3.0f%% of goal, %2d served, %d lost)  brisk %5d "
      "(%3.0f%% of expert, %2d served, %d lost) | one in three: steady %5d  brisk %5d (%3.0f%% of goal) | %s\n",
      level, s.mGoal, s.mExpertGoal, Share(s.mExpertGoal, s.mGoal), s.mMoney, Share(s.mMoney, s.mGoal), s.mServedCount,
      s.mLostCount, b.mMoney, Share(b.mMoney, b.mExpertGoal), b.mServedCount, b.mLostCount, ts.mMoney, tb.mMoney,
      Share(std::max(tb.mMoney, ts.mMoney), tb.mGoal), kit.Describe().c_str());
  std::fflush(stdout);

  for (const Day* day : {&steady, &brisk, &thirdBrisk, &thirdSteady}) ASSERT_TRUE(day->mClosed) << "level " << level;
  // Every table of a full day is served at either pace: the levels ask no more of a person.
  for (const Kiln::LevelResult* full : {&s, &b})
    EXPECT_EQ(full->mLostCount, 0) << "level " << level << ": a full day loses tables at a person's pace";
  EXPECT_GE(s.mMoney, kSteadyMargin * s.mGoal)
      << "level " << level << ": the steady player pays " << s.mMoney << " of the goal " << s.mGoal;
  EXPECT_TRUE(b.Expert()) << "level " << level << ": the brisk player pays " << b.mMoney << " of the expert goal "
                          << b.mExpertGoal;
  for (const Kiln::LevelResult* third : {&tb, &ts}) {
    EXPECT_FALSE(third->GoalReached()) << "level " << level << ": a third of the tables pays " << third->mMoney
                                       << " of the goal " << third->mGoal;
  }
  EXPECT_GE(s.mExpertGoal, kExpertOverGoal * s.mGoal) << "level " << level;
}

// The steady player's day against a person's days at the stove (groups that
// sat down over a day with every table served): level 3 with its kit, and
// level 34 with the restaurant's decor bought and no kitchen upgrades.
TEST(PacedPlayerTest, SeesAsManyGroupsInADayAsAPerson) {
  struct Case {
    int mLevel;
    bool mDecorOnly;
    int mFewest, mMost;
  };
  for (const Case& c : {Case{3, false, 13, 18}, Case{34, true, 21, 24}}) {
    PlayerKit kit;
    {
      DaySession look;
      if (!look.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
      if (testsupport::kSanitizedBuild) GTEST_SKIP() << "days of play are left to the plain build";
      ASSERT_TRUE(look.Prepare(c.mLevel));
      kit = testsupport::KitAtLevel(c.mLevel);
    }
    if (c.mDecorOnly) {
      kit.mUpgradeLevels = {};
      kit.mDecor1 = kit.mDecor2 = (c.mLevel - 1) / 14 + 1;
    }
    const Day day = PlayDay(c.mLevel, Pace::kSteady, {1, 1}, kit);
    std::printf("level %2d  steady day: %2d groups, %2d served, %2d lost, %5d of goal %5d | %s\n", c.mLevel,
                day.mGroups, day.mResult.mServedCount, day.mResult.mLostCount, day.mResult.mMoney, day.mResult.mGoal,
                kit.Describe().c_str());
    std::fflush(stdout);
    EXPECT_GE(day.mGroups, c.mFewest) << "level " << c.mLevel;
    EXPECT_LE(day.mGroups, c.mMost) << "level " << c.mLevel;
  }
}

// Only the normal levels: the mini-games skip themselves.
INSTANTIATE_TEST_SUITE_P(Levels, PersonPacedGoalsTest, ::testing::Range(1, 71),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
