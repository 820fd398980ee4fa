// What a won level is worth: the count-up of the result window simulated update
// by update, and the settlement in its normal and replay forms.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "game/screens/results/LevelResult.h"

namespace {

using namespace Kiln;

LevelResult Normal(int money, int service, int served, int lost, int bonus, int extra) {
  LevelResult r;
  r.mMoney = money;
  r.mServiceMoney = service;
  r.mGoal = 500;
  r.mExpertGoal = 800;
  r.mServedCount = served;
  r.mLostCount = lost;
  r.mBonusCoins = bonus;
  r.mExtraCoins = extra;
  return r;
}

// Runs the count as the window does (a step, then the counter + 1) and notes,
// per update, which line moved and which signalled.
struct Trace {
  std::vector<std::pair<int, ResultLine>> signals;  // (update, line)
  std::vector<std::array<int, LINE_COUNT>> shown;   // after each update
};

Trace CountAll(const LevelResult& result, int purse, int updates) {
  const std::vector<ResultStage> stages = ResultStages(result, purse);
  CountUpState state;
  state.mShown[LINE_PURSE] = PurseStart(result, purse);
  Trace trace;
  for (int u = 0; u < updates; ++u) {
    if (const ResultStage* s = CountUpStep(stages, &state)) trace.signals.push_back({u, s->mLine});
    ++state.mStep;
    trace.shown.push_back(state.mShown);
  }
  return trace;
}

int FirstUpdateAt(const Trace& trace, ResultLine line, int value) {
  for (size_t u = 0; u < trace.shown.size(); ++u)
    if (trace.shown[u][line] == value) return static_cast<int>(u);
  return -1;
}

TEST(LevelResultTest, NormalLevelCountsLineByLine) {
  // 7 served take 7 updates, 2 lost one every third update, then the shares.
  const Trace trace = CountAll(Normal(900, 600, 7, 2, 27, 1), 100, 400);
  EXPECT_EQ(FirstUpdateAt(trace, LINE_SERVED, 7), 6);
  EXPECT_EQ(FirstUpdateAt(trace, LINE_LOST, 1), 9);
  EXPECT_EQ(FirstUpdateAt(trace, LINE_LOST, 2), 12);
  // Tips 300 climb by a thirtieth: 10, 20, ... and reach 300 on the 30th call.
  const int firstTip = FirstUpdateAt(trace, LINE_TIPS, 10);
  EXPECT_EQ(firstTip, 13);
  EXPECT_EQ(trace.shown[firstTip + 1][LINE_TIPS], 20);
  EXPECT_EQ(FirstUpdateAt(trace, LINE_TIPS, 300), firstTip + 29);
  const std::array<int, LINE_COUNT> last = trace.shown.back();
  EXPECT_EQ(last, (std::array<int, LINE_COUNT>{7, 2, 300, 600, 900, 27, 1, 121}));

  // The first served step signals at once; the lost line only when nothing was served.
  ASSERT_FALSE(trace.signals.empty());
  EXPECT_EQ(trace.signals[0], (std::pair<int, ResultLine>{0, LINE_SERVED}));
  int lostSignals = 0, shareSignals = 0;
  for (const auto& [u, line] : trace.signals) {
    lostSignals += line == LINE_LOST;
    shareSignals += line == LINE_TIPS || line == LINE_SERVICE || line == LINE_MONEY;
  }
  EXPECT_EQ(lostSignals, 0);
  EXPECT_EQ(shareSignals, 3);  // each share line signals on its first call only

  const Trace noneServed = CountAll(Normal(900, 600, 0, 2, 0, 0), 0, 10);
  EXPECT_EQ(noneServed.signals.front(), (std::pair<int, ResultLine>{0, LINE_LOST}));
  // With no table at all the first share line signals on two calls in a row.
  const Trace empty = CountAll(Normal(900, 600, 0, 0, 0, 0), 0, 3);
  ASSERT_GE(empty.signals.size(), 2u);
  EXPECT_EQ(empty.signals[0], (std::pair<int, ResultLine>{0, LINE_TIPS}));
  EXPECT_EQ(empty.signals[1], (std::pair<int, ResultLine>{1, LINE_TIPS}));
}

// A share line climbs by a thirtieth of its target whatever the target: the
// largest whose thirty steps fit an int counts as it always did, and the lines
// past it reach their end on the 30th call as well.
TEST(LevelResultTest, AShareLineOfAnySizeReachesItsTargetOnTheThirtiethCall) {
  for (const int target : {300, 71582788, 71582789, 80000000, INT_MAX}) {
    const std::vector<ResultStage> stages = {{LINE_MONEY, target, ResultStage::AFTER_LOST, true, 0, 1, 340}};
    CountUpState state;
    for (int call = 1; call <= 30; ++call) {
      ++state.mStep;
      CountUpStep(stages, &state);
      const int64_t share = int64_t{target} * call / 30;
      ASSERT_EQ(state.mShown[LINE_MONEY], share) << target << " at call " << call;
      if (target <= 71582788) {
        ASSERT_EQ(state.mShown[LINE_MONEY], target * call / 30) << target;
      }
    }
    EXPECT_EQ(state.mShown[LINE_MONEY], target);
    EXPECT_EQ(state.mStep, 0) << "the line is done";
  }
}

TEST(LevelResultTest, PurseTargetsAndSkipping) {
  const struct {
    const char* what;
    LevelResult result;
    int purseEnd;
  } cases[] = {
      {"expert: extra coins + 20", Normal(900, 0, 0, 0, 27, 3), 100 + 23},
      {"money equal to the expert goal: goal only", Normal(800, 0, 0, 0, 10, 0), 110},
      {"money equal to the goal: no purse line", Normal(500, 0, 0, 0, 10, 0), 100},
  };
  for (const auto& c : cases) {
    const std::vector<ResultStage> stages = ResultStages(c.result, 100);
    CountUpState state;
    state.mShown[LINE_PURSE] = PurseStart(c.result, 100);
    SkipCountUp(stages, &state);
    EXPECT_EQ(state.mShown[LINE_PURSE], c.purseEnd) << c.what;
    // After a skip nothing counts any more.
    EXPECT_EQ(CountUpStep(stages, &state), nullptr) << c.what;
  }
  // Inlay: the extra coins were paid during the level and count up again.
  LevelResult inlay;
  inlay.mLevelType = 1;
  inlay.mInlayStage = 4;
  inlay.mBonusCoins = 16;
  inlay.mExtraCoins = 6;
  EXPECT_EQ(PurseStart(inlay, 100), 94);
  const std::vector<ResultStage> stages = ResultStages(inlay, 100);
  ASSERT_EQ(stages.size(), 3u);
  EXPECT_EQ(stages[0].mTarget, 10);
  EXPECT_EQ(stages[2].mTarget, 110);
  inlay.mLevelType = 2;
  inlay.mObjectsLeft = true;
  EXPECT_EQ(ResultStages(inlay, 100).back().mTarget, 105);
  EXPECT_EQ(ResultStages(inlay, 100).front().mLine, LINE_SERVED);
}

struct Roster {
  Roster() {
    roster.Add("Ann");
    roster.mCurrentPlayer = 0;
  }
  PlayerProfile& player() { return *roster.Current(); }
  PlayerRoster roster;
};

TEST(LevelResultTest, SettlementPaysByKindOfLevel) {
  LevelResult inlay;
  inlay.mLevelType = 1;
  inlay.mInlayStage = 4;
  inlay.mBonusCoins = 16;
  inlay.mExtraCoins = 6;
  LevelResult hunt = inlay;
  hunt.mLevelType = 2;
  hunt.mObjectsLeft = true;
  const struct {
    const char* what;
    LevelResult result;
    int purseGain, score, expert;
  } cases[] = {
      {"expert normal level", Normal(900, 0, 0, 0, 27, 3), 23, 30, 1},
      {"money equal to the expert goal", Normal(800, 0, 0, 0, 10, 0), 10, 10, 0},
      {"goal missed yet won", Normal(400, 0, 0, 0, 10, 0), 10, 10, 0},
      {"perfect Inlay", inlay, 10, 16, 1},
      {"pixel hunt with objects left", hunt, 5, 16, 0},
  };
  for (const auto& c : cases) {
    Roster r;
    r.player().mLevel = 4;
    r.player().mMoney = 100;
    for (int level = 1; level <= 3; ++level) r.player().mLevels[level - 1].mScore = 10;
    EXPECT_TRUE(SettleLevel(&r.roster, c.result, false)) << c.what;
    EXPECT_EQ(r.player().mMoney, 100 + c.purseGain) << c.what;
    EXPECT_EQ(r.player().mLevels[3].mScore, c.score) << c.what;
    EXPECT_EQ(r.player().mLevels[3].mMoney, 100 + c.purseGain) << c.what;  // the snapshot after the pay
    EXPECT_EQ(r.player().mLastLevelScore, c.score) << c.what;
    EXPECT_EQ(r.player().mExpertLevels[3], c.expert) << c.what;
    EXPECT_EQ(r.player().mLevel, 5) << c.what;
  }
}

// A purse at the bound stays there through a won level and an improved
// replay, and its line counts to what it will hold.
TEST(LevelResultTest, APurseAtTheBoundIsHeldThere) {
  const LevelResult expert = Normal(900, 0, 0, 0, 27, 3);
  EXPECT_EQ(NormalPurseLine(expert, kMaxMoney).mTarget, kMaxMoney);
  EXPECT_EQ(NormalPurseLine(expert, kMaxMoney - 5).mTarget, kMaxMoney);
  {
    Roster r;
    r.player().mMoney = kMaxMoney - 5;
    EXPECT_TRUE(SettleLevel(&r.roster, expert, false));
    EXPECT_EQ(r.player().mMoney, kMaxMoney);
    EXPECT_EQ(r.player().mLevels[0].mMoney, kMaxMoney);
  }
  {
    // A replay of level 1 while level 2 is the last won: its record gains
    // the improvement, up to the bound.
    Roster r;
    for (PlayerLevelRecord* record : {&r.player().mLevels[0], &r.player().mLevels[1]}) {
      record->mScore = 10;
      record->mMoney = kMaxMoney - 3;
    }
    r.player().mLevel = 1;
    r.roster.RestoreProgressAtLevel(0);
    EXPECT_TRUE(SettleLevel(&r.roster, expert, true));
    EXPECT_EQ(r.player().mLevels[1].mMoney, kMaxMoney);
    EXPECT_EQ(r.player().mMoney, kMaxMoney);
  }
  // Coins without end score at most the bound.
  LevelResult hoard = expert;
  hoard.mExtraCoins = INT_MAX - 5;
  hoard.mBonusCoins = INT_MAX - 5;
  EXPECT_EQ(RewardOf(hoard).mScore, kMaxMoney);
  EXPECT_EQ(RewardOf(hoard).mPurseGain, kMaxMoney);
  EXPECT_EQ(ReplayRewardOf(hoard), kMaxMoney);
}

// The lines the window counts from a level's figures are held to the bound as
// well, whatever the figures: a difference past an int neither wraps nor
// flips its sign.
TEST(LevelResultTest, TheLinesOfFiguresPastTheBoundStopAtIt) {
  auto target = [](const LevelResult& r, ResultLine line) {
    for (const ResultStage& stage : ResultStages(r, 0))
      if (stage.mLine == line) return stage.mTarget;
    return -1;
  };
  EXPECT_EQ(target(Normal(INT_MAX, -5, 0, 0, 0, 0), LINE_TIPS), kMaxMoney);
  EXPECT_EQ(target(Normal(0, INT_MAX, 0, 0, 0, 0), LINE_TIPS), -kMaxMoney);
  EXPECT_EQ(target(Normal(900, 300, 0, 0, 0, 0), LINE_TIPS), 600);
  LevelResult inlay = Normal(0, 0, 0, 0, INT_MAX, -5);
  inlay.mLevelType = 1;
  EXPECT_EQ(target(inlay, LINE_BONUS), kMaxMoney);
  inlay.mExtraCoins = INT_MAX - 5;
  EXPECT_EQ(PurseStart(inlay, -kMaxMoney), -kMaxMoney);
}

TEST(LevelResultTest, ReplayPaysOnlyAnImprovement) {
  auto finishedFive = [] {
    Roster r;
    for (int level = 1; level <= 5; ++level) {
      PlayerLevelRecord& record = r.player().mLevels[level - 1];
      record.mScore = 10;
      record.mMoney = level * 100;
      record.mOwnedDishes = {"A"};
    }
    // Replaying level 3: the economy is the one after level 2.
    r.player().mLevel = 3;
    r.roster.RestoreProgressAtLevel(2);
    r.player().mOwnedDishes = {"A", "B"};  // bought on the way into the replay
    return r;
  };
  {
    Roster r = finishedFive();
    const PlayerProfile before = r.player();
    EXPECT_FALSE(SettleLevel(&r.roster, Normal(700, 0, 0, 0, 10, 0), true));
    EXPECT_EQ(r.player().mLevels, before.mLevels);
    EXPECT_EQ(r.player().mLevel, 6);
    EXPECT_EQ(r.player().mMoney, 500);  // back to the standing after level 5
  }
  {
    Roster r = finishedFive();
    // Expert: the whole reward (extra + bonus coins) counts.
    EXPECT_TRUE(SettleLevel(&r.roster, Normal(900, 0, 0, 0, 27, 3), true));
    EXPECT_EQ(r.player().mLevels[2].mScore, 30);
    EXPECT_EQ(r.player().mExpertLevels[2], 1);
    const PlayerLevelRecord& last = r.player().mLevels[4];
    EXPECT_EQ(last.mMoney, 500 + 30 - 10);
    EXPECT_EQ(last.mOwnedDishes, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(last.mOwnedDishCount, 2);
    EXPECT_EQ(r.player().mLevel, 6);
    EXPECT_EQ(r.player().mMoney, 520);
  }
}

}  // namespace
