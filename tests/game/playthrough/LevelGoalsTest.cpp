// Every normal level's goals against what a day of it pays, on the real game
// with the generated data. The test player plays the level from a profile
// standing at it, carrying what a player who shops wherever the map stops
// would carry, and serves a share of the groups that sit down:
//   - one group in three: the day misses the goal;
//   - every group: the day reaches the goal and the expert goal;
//   - two less perfect players still reach the goal: one who serves three
//     groups in four, one who serves every group at a slower pace.
// The tutorial (level 1) ends only at its expert goal, its clock standing at
// one second until then: its days are judged when the clock gets there.
// Prints one line a level with what each day paid.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/level/LevelDoor.h"
#include "game/program/GameApp.h"
#include "game/screens/results/LevelResult.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"

namespace {

using testsupport::ServiceShare;

constexpr const char* kPlayer = "Tester";
constexpr int kTutorialLevel = 1;
// Longer than any level takes the test player.
constexpr int kMaxDayUpdates = 60000;
// Updates between two acts of the slower player: more than half a second.
constexpr int kSlowThinkUpdates = 60;

// What a player has bought: recipes, equipment, decor and table sets.
struct Kit {
  std::vector<std::string> mOwnedDishes;
  std::array<int, Kiln::kNumUpgradeSlots> mUpgradeLevels{};
  int mDecor1 = 0, mDecor2 = 0;
  Kiln::TablePairs mTablePairs{};
};

// How one day went, read as the result window reads it.
struct Day {
  Kiln::LevelResult mResult;
  bool mClosed = false;  // the day ended, or the tutorial's clock came to its last second
};

// One game, started for one day of the level.
class DaySession : public testsupport::TestPlayer {
 public:
  void TestBody() override {}
  using TestPlayer::kQuickThinkUpdates;
  using TestPlayer::UseGeneratedData;

  // A new game standing at the level, on the map.
  bool Prepare(int level) { return StartPreparedGame(kPlayer, level); }
  bool MiniGame() { return App().InlayLevelFlag(App().ProfileLevel() - 1) != 0; }
  // A restaurant's first level opens with its scene on the map, which leads
  // into the level past the restaurant where the shops are.
  bool MapSkipsTheShops() { return App().MapScenePending(); }

  // Shops on the way into the level and returns what the player then holds.
  std::optional<Kit> ShopForLevel() {
    mShopping = true;
    if (!EnterLevelFromMap()) return std::nullopt;
    const Kiln::PlayerProfile& p = *App().CurrentPlayer();
    return Kit{p.mOwnedDishes, p.mUpgradeLevels, p.mDecor1, p.mDecor2, p.mTablePairs};
  }

  // The tutorial's days that need not reach the expert goal are judged when
  // its clock comes to its last second, where it then stops.
  // With a name, the result window is pictured once it has settled.
  Day Play(ServiceShare share, int thinkUpdates, const std::optional<Kit>& kit, bool toTheEnd,
           const std::string& shot) {
    Day day;
    if (kit) {
      Kiln::PlayerProfile& p = *App().CurrentPlayer();
      p.mOwnedDishes = kit->mOwnedDishes;
      p.mOwnedDishCount = static_cast<int>(kit->mOwnedDishes.size());
      p.mUpgradeLevels = kit->mUpgradeLevels;
      p.mDecor1 = kit->mDecor1;
      p.mDecor2 = kit->mDecor2;
      p.mTablePairs = kit->mTablePairs;
    }
    mShopping = !kit;
    mServiceShare = share;
    mThinkUpdates = thinkUpdates;
    const int level = App().ProfileLevel();
    if (!EnterLevelFromMap()) return day;
    const Kiln::LevelClock& clock = Rooms().Clock();
    auto ended = [this] { return Dialog(Kiln::DIALOG_LEVEL_COMPLETE) || Dialog(Kiln::DIALOG_LEVEL_FAILED); };
    auto closed = [&] { return ended() || (!toTheEnd && level == kTutorialLevel && clock.TimeLeft() <= 1); };
    PlayFor(kMaxDayUpdates, closed);
    day.mClosed = closed();
    if (!shot.empty()) {
      // The won day's window counts its lines up; the lost day's slides up.
      if (!SettleResultWindow()) Step(kLookUpdates);
      SaveFrame(shot);
    }
    day.mResult = Kiln::ReadLevelResult(App().Door()->View());
    return day;
  }
};

class LevelGoalsTest : public ::testing::TestWithParam<int> {
 protected:
  int LevelNumber() const { return GetParam(); }

  // The kit for the level is bought in its restaurant on the way in, or,
  // where the map skips the restaurant, on the way into the level before.
  std::optional<Kit> KitBefore(int level) {
    DaySession before;
    before.UseGeneratedData();
    if (!before.Prepare(level - 1)) return std::nullopt;
    return before.ShopForLevel();
  }

  Day PlayDay(ServiceShare share, int thinkUpdates, const std::optional<Kit>& kit, bool toTheEnd = false,
              const std::string& shot = "") {
    DaySession session;
    session.UseGeneratedData();
    if (!session.Prepare(LevelNumber())) return {};
    return session.Play(share, thinkUpdates, kit, toTheEnd, shot);
  }

  std::string Shot(const std::string& what) const {
    return "goals/level-" + std::string(LevelNumber() < 10 ? "0" : "") + std::to_string(LevelNumber()) + "-" + what;
  }
};

TEST_P(LevelGoalsTest, AThirdOfTheTablesMissesTheGoalAndEveryTableReachesTheExpertGoal) {
  const int level = LevelNumber();
  bool skipsTheShops = false;
  {
    DaySession look;
    if (!look.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    if (testsupport::kSanitizedBuild) GTEST_SKIP() << "sixty days of play are left to the plain build";
    ASSERT_TRUE(look.Prepare(level));
    if (look.MiniGame()) GTEST_SKIP() << "level " << level << " is a mini-game: its result does not weigh money";
    skipsTheShops = look.MapSkipsTheShops() && level != kTutorialLevel;
  }
  std::optional<Kit> kit;
  if (skipsTheShops) {
    kit = KitBefore(level);
    ASSERT_TRUE(kit) << "level " << level - 1;
  }
  constexpr int kQuick = DaySession::kQuickThinkUpdates;
  const Day full = PlayDay({1, 1}, kQuick, kit, true, Shot("every-table"));
  const Day third = PlayDay({1, 3}, kQuick, kit, false, Shot("one-in-three"));
  const Day most = PlayDay({3, 4}, kQuick, kit);
  const Day slow = PlayDay({1, 1}, kSlowThinkUpdates, kit);
  const Kiln::LevelResult &f = full.mResult, &t = third.mResult, &m = most.mResult, &s = slow.mResult;
  std::printf(
      "level %2d  goal %6d  expert %6d | every table %6d (%2d served)  one in three %6d (%2d served, %2d lost)"
      "  three in four %6d  slower %6d\n",
      level, f.mGoal, f.mExpertGoal, f.mMoney, f.mServedCount, t.mMoney, t.mServedCount, t.mLostCount, m.mMoney,
      s.mMoney);
  std::fflush(stdout);

  for (const Day* day : {&full, &third, &most, &slow}) ASSERT_TRUE(day->mClosed) << "level " << level;
  EXPECT_FALSE(t.GoalReached()) << "level " << level << ": a third of the tables pays " << t.mMoney << " of the goal "
                                << t.mGoal;
  EXPECT_TRUE(f.GoalReached()) << "level " << level << ": every table pays " << f.mMoney;
  EXPECT_TRUE(f.Expert()) << "level " << level << ": every table pays " << f.mMoney << " of the expert goal "
                          << f.mExpertGoal;
  // The tutorial cannot be lost: its clock waits for the expert goal.
  if (level == kTutorialLevel) return;
  EXPECT_TRUE(m.GoalReached()) << "level " << level << ": three tables in four pay " << m.mMoney << " of " << m.mGoal;
  EXPECT_TRUE(s.GoalReached()) << "level " << level << ": the slower player pays " << s.mMoney << " of " << s.mGoal;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelGoalsTest, ::testing::Range(1, 71),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
