/*
 * Checks the player state held in memory: a profile's running economy, its 70 level records, and
 * the roster that picks the current profile by index. StoreLevelResult copies the economy into a
 * level's record, RestoreProgressAtLevel brings it back, and PrepareCurrentForPlay does so from
 * the record before the first unfinished level. KeepPurchases refreshes the last finished record
 * after shopping. Several tests take a copy or a fresh profile, change the fields that should
 * differ and compare it whole, so a field altered by mistake fails too.
 */
#include "game/data/PlayerProfile.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Kiln::LevelOutcome;
using Kiln::PlayerLevelRecord;
using Kiln::PlayerProfile;
using Kiln::PlayerRoster;

// The dish list of a new profile, which a restore of level 0 must also bring back.
const std::vector<std::string> kStarter{"TobrelMain"};

// A roster with one current profile that has bought and built things.
PlayerRoster RichRoster() {
  PlayerRoster roster;
  PlayerProfile& p = roster.Add("Mira");
  roster.mCurrentPlayer = 0;
  p.mRestaurant = 3;
  p.mMoney = 4200;
  p.mReserved = 6;
  p.mCarriedCharge = 7;
  p.mTablePairs = {{{0, 2}, {1, 3}, {2, 1}, {3, 4}, {4, 0}}};
  p.mDecor1 = 4;
  p.mDecor2 = 2;
  p.mUpgradeLevels = {1, 2, 3, 4, 2, 5, 9, 8};
  // The start state is 1 followed by zeros. With 0 in front and 5s behind it, a restore that sets
  // the first flag can be told from one that rewrites the whole array.
  p.mReservedFlags = {0, 5, 5, 5, 5, 5, 5, 5};
  p.mOwnedDishCount = 3;
  p.mOwnedDishes = {"TobrelMain", "Soup", "Pie"};
  p.mHintsDisabled = true;
  p.mHintShown[4] = 1;
  p.mTrophies[2] = 1;
  p.mExpertLevels[0] = 1;
  p.mLastLevelScore = 77;
  return roster;
}

TEST(PlayerProfile, NewProfileHoldsTheStartStateInEveryRecord) {
  PlayerProfile p;
  EXPECT_EQ(p.mLevel, 1);
  EXPECT_TRUE(p.mNewGameFlag);
  EXPECT_FALSE(p.mHintsDisabled);
  EXPECT_EQ(p.mReservedFlags, (std::array<int, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(p.mOwnedDishes, kStarter);
  EXPECT_EQ(p.mTablePairs, Kiln::StartTablePairs());
  EXPECT_EQ(p.mTablePairs[4], (Kiln::TablePair{4, 0}));
  for (const PlayerLevelRecord& record : p.mLevels) {
    // The starter dish and start pairs are set by hand; the other fields are expected at the
    // record's own defaults.
    PlayerLevelRecord start;
    start.mOwnedDishes = kStarter;
    start.mTablePairs = Kiln::StartTablePairs();
    ASSERT_EQ(record, start);
  }
}

TEST(PlayerProfile, ResetKeepsNameHintsAndTrophiesAndClearsTheEconomy) {
  PlayerRoster roster = RichRoster();
  PlayerProfile& p = *roster.Current();
  p.mLevel = 12;
  p.mNewGameFlag = false;
  // Gives the reset a stored record to wipe, besides the purse, level and flags set above.
  ASSERT_TRUE(roster.StoreLevelResult(5, 900, {1, 2, 3}));
  p.ResetProgress();

  // Built from a fresh profile, so whatever is not named below, the level 5 record included, must
  // be back at its start value.
  PlayerProfile expected;
  expected.mName = "Mira";
  expected.mHintsDisabled = true;
  expected.mHintShown[4] = 1;
  expected.mTrophies[2] = 1;
  EXPECT_EQ(p, expected);
}

TEST(PlayerProfile, SpendPaysOnlyWhatThePlayerHolds) {
  // A price must be above zero and no more than the purse: 500 of 500 pays and leaves 0, while 501
  // is refused. Prices of 0 and -1000000 are refused as well, so a negative price cannot add
  // money.
  struct Case {
    int held, price;
    bool paid;
    int left;
  } const cases[] = {{500, 200, true, 300}, {500, 500, true, 0},  {500, 501, false, 500},
                     {0, 0, false, 0},      {500, 0, false, 500}, {500, -1000000, false, 500}};
  for (const Case& c : cases) {
    PlayerProfile p;
    p.mMoney = c.held;
    // Asked before Spend, which changes the purse the answer depends on.
    EXPECT_EQ(p.CanAfford(c.price), c.paid) << c.held << " for " << c.price;
    EXPECT_EQ(p.Spend(c.price), c.paid) << c.held << " for " << c.price;
    EXPECT_EQ(p.mMoney, c.left) << c.held << " for " << c.price;
  }
  PlayerProfile p;
  p.Earn(250);
  p.Earn(1);
  EXPECT_EQ(p.mMoney, 251);
  p.EmptyMoney();
  EXPECT_EQ(p.mMoney, 0);
}

// However much is earned, the purse stops at the bound, and a record takes
// its score and the level's figures held to it, so that no saved value is one
// a reader refuses.
TEST(PlayerProfile, MoneyAndRecordsAreHeldToTheBound) {
  // The bound holds on both sides of zero. kMax - 30 plus 31 stops at kMax, and -kMax plus INT_MIN
  // stays at -kMax. kMax plus INT_MAX does not fit an int, so the sum has to be bounded without
  // overflowing. A loss inside the bound is plain addition: kMax - 1 less kMax is -1.
  constexpr int kMax = Kiln::kMaxMoney;
  struct Case {
    int held, earned, after;
  } const cases[] = {
      {kMax - 30, 30, kMax},           {kMax - 30, 31, kMax},   {kMax, 1, kMax},       {kMax, INT_MAX, kMax},
      {2147483642 / 3, INT_MAX, kMax}, {-kMax, INT_MIN, -kMax}, {kMax - 1, -kMax, -1},
  };
  for (const Case& c : cases) {
    PlayerProfile p;
    p.mMoney = c.held;
    p.Earn(c.earned);
    EXPECT_EQ(p.mMoney, c.after) << c.held << " + " << c.earned;
  }

  PlayerRoster roster = RichRoster();
  // The figures are the goal, the expert goal and the end money, in that order; level 3 is stored
  // at index 2.
  ASSERT_TRUE(roster.StoreLevelResult(3, INT_MAX, {INT_MAX, INT_MIN, 2100000000}));
  const PlayerLevelRecord& record = roster.Current()->mLevels[2];
  EXPECT_EQ(record.mScore, kMax);
  EXPECT_EQ(record.mGoal, kMax);
  EXPECT_EQ(record.mExpertGoal, -kMax);
  EXPECT_EQ(record.mEndMoney, kMax);
  // Values inside the bound are stored unchanged.
  ASSERT_TRUE(roster.StoreLevelResult(4, 30, {500, 800, 1234}));
  EXPECT_EQ(roster.Current()->mLevels[3].mScore, 30);
  EXPECT_EQ(roster.Current()->mLevels[3].mEndMoney, 1234);
}

TEST(PlayerProfile, ResetEconomyKeepsRecordsDishesAndTheLevel) {
  PlayerRoster roster = RichRoster();
  PlayerProfile& p = *roster.Current();
  p.mLevel = 1;
  ASSERT_TRUE(roster.StoreLevelResult(5, 900, {1, 2, 3}));
  // Taken after the store and before the reset, so the level 5 record, the dishes and the
  // restaurant are expected to stay.
  PlayerProfile expected = p;
  p.ResetEconomy();

  expected.mMoney = 0;
  expected.mReserved = 0;
  expected.mCarriedCharge = 0;
  // Here the last two upgrade levels are cleared too, unlike in a restore, which leaves them as
  // they are.
  expected.mUpgradeLevels.fill(0);
  expected.mReservedFlags = {1, 0, 0, 0, 0, 0, 0, 0};
  expected.mTablePairs = Kiln::StartTablePairs();
  expected.mDecor1 = expected.mDecor2 = 0;
  expected.mExpertLevels.fill(0);
  expected.mLastLevelScore = 0;
  EXPECT_EQ(p, expected);
}

TEST(PlayerRoster, StoreSnapshotsTheEconomyIntoTheLevelRecord) {
  PlayerRoster roster = RichRoster();
  PlayerProfile& p = *roster.Current();
  // The profile's own mReserved is 6, so a store that copied it would show as 6 instead of 31.
  p.mLevels[6].mReserved = 31;
  ASSERT_TRUE(roster.StoreLevelResult(7, 1234, {500, 800, 950}));
  const PlayerLevelRecord& r = p.mLevels[6];
  EXPECT_EQ(r.mMoney, 4200);
  EXPECT_EQ(r.mScore, 1234);
  EXPECT_EQ(r.mRestaurant, 3);
  EXPECT_EQ(r.mOwnedDishCount, 3);
  EXPECT_EQ(r.mOwnedDishes, p.mOwnedDishes);
  EXPECT_EQ(r.mDecor1, 4);
  EXPECT_EQ(r.mDecor2, 2);
  // The profile's eight upgrade levels are split: the first five go into the record's array and
  // the sixth into mUpgradeLevel5. The last two, 9 and 8, have no place in a record.
  EXPECT_EQ(r.mUpgradeLevels, (std::array<int, 5>{1, 2, 3, 4, 2}));
  EXPECT_EQ(r.mUpgradeLevel5, 5);
  EXPECT_EQ(r.mTablePairs, p.mTablePairs);
  EXPECT_EQ(r.mCarriedCharge, 7);
  EXPECT_EQ(r.mGoal, 500);
  EXPECT_EQ(r.mExpertGoal, 800);
  EXPECT_EQ(r.mEndMoney, 950);
  EXPECT_EQ(r.mReserved, 31) << "the reserved field is left alone";

  // Levels 0 and below store into level 1.
  for (int level : {0, 1, -3}) {
    // Cleared on each pass, so a store that landed elsewhere cannot pass on the score left by the
    // pass before. Level -3 gives 47.
    p.mLevels[0].mScore = 0;
    ASSERT_TRUE(roster.StoreLevelResult(level, 50 + level, {}));
    EXPECT_EQ(p.mLevels[0].mScore, 50 + level) << level;
  }
}

TEST(PlayerRoster, WithoutAValidProfileOrLevelNothingChanges) {
  PlayerRoster roster = RichRoster();
  const PlayerProfile before = *roster.Current();
  // 71 is one past the last record. Below the range the two calls differ: a store takes -3 as
  // level 1, while a restore accepts 0 but refuses -1.
  EXPECT_FALSE(roster.StoreLevelResult(71, 5, {}));
  EXPECT_FALSE(roster.RestoreProgressAtLevel(71));
  EXPECT_FALSE(roster.RestoreProgressAtLevel(-1));
  EXPECT_EQ(*roster.Current(), before);
  // The roster holds one profile, so index 0 alone names one; 1 is the first index past the end.
  for (int index : {-1, 1, 9}) {
    roster.mCurrentPlayer = index;
    EXPECT_EQ(roster.Current(), nullptr);
    EXPECT_FALSE(roster.StoreLevelResult(3, 5, {}));
    EXPECT_FALSE(roster.RestoreProgressAtLevel(0));
    // Without a current profile the answer falls back to level 1.
    EXPECT_EQ(roster.GetFirstUnfinishedLevel(), 1);
    roster.PrepareCurrentForPlay();
  }
  roster.mCurrentPlayer = 0;
  EXPECT_EQ(*roster.Current(), before);
}

TEST(PlayerRoster, RestoreOfLevelZeroGivesTheStartEconomyOnly) {
  PlayerRoster roster = RichRoster();
  PlayerProfile& p = *roster.Current();
  p.mLevel = 9;
  // Level 0 has no record; it stands for the state before the first level and still counts as a
  // successful restore.
  ASSERT_TRUE(roster.RestoreProgressAtLevel(0));
  EXPECT_EQ(p.mRestaurant, 0);
  EXPECT_EQ(p.mMoney, 0);
  EXPECT_EQ(p.mCarriedCharge, 0);
  EXPECT_EQ(p.mTablePairs, Kiln::StartTablePairs());
  EXPECT_EQ(p.mDecor1, 0);
  EXPECT_EQ(p.mDecor2, 0);
  // The six levels a record can hold go to 0, while the last two keep their 9 and 8.
  EXPECT_EQ(p.mUpgradeLevels, (std::array<int, 8>{0, 0, 0, 0, 0, 0, 9, 8}));
  EXPECT_EQ(p.mReservedFlags, (std::array<int, 8>{1, 5, 5, 5, 5, 5, 5, 5}));
  // The count goes to 0 although the list below still holds the starter dish, so the two are not
  // interchangeable.
  EXPECT_EQ(p.mOwnedDishCount, 0);
  EXPECT_EQ(p.mOwnedDishes, kStarter) << "bought recipes go";
  // Untouched by any restore.
  EXPECT_EQ(p.mLevel, 9);
  EXPECT_EQ(p.mReserved, 6);
  EXPECT_TRUE(p.mHintsDisabled);
  EXPECT_EQ(p.mHintShown[4], 1);
  EXPECT_EQ(p.mTrophies[2], 1);
  EXPECT_EQ(p.mExpertLevels[0], 1);
  EXPECT_EQ(p.mLastLevelScore, 77);
}

TEST(PlayerRoster, RestoreReturnsToAStoredSnapshotAndKeepsTheRest) {
  PlayerRoster roster = RichRoster();
  PlayerProfile& p = *roster.Current();
  ASSERT_TRUE(roster.StoreLevelResult(4, 300, {}));
  // Copied after the store, so its level 4 record matches the one the restore reads from.
  const PlayerProfile stored = p;
  // The player goes on spending and buying, then the snapshot comes back.
  p.mMoney = 1;
  p.mRestaurant = 4;
  p.mCarriedCharge = 0;
  p.mTablePairs[2] = {2, 9};
  p.mDecor1 = 0;
  p.mUpgradeLevels = {7, 7, 7, 7, 7, 7, 1, 2};
  p.mOwnedDishes.push_back("Cake");
  p.mOwnedDishCount = 4;
  p.mReservedFlags[0] = 0;
  ASSERT_TRUE(roster.RestoreProgressAtLevel(4));

  PlayerProfile expected = stored;
  // A record does not hold these two, so the values set after the store remain instead of the old
  // 9 and 8.
  expected.mUpgradeLevels[6] = 1;
  expected.mUpgradeLevels[7] = 2;
  // The restore sets this flag to 1 by itself: it was 0 both when the level was stored and just
  // before the restore.
  expected.mReservedFlags[0] = 1;
  EXPECT_EQ(p, expected);
}

TEST(PlayerRoster, FirstUnfinishedLevelIsTheFirstRecordWithoutAScore) {
  struct Case {
    std::vector<int> won;
    int expected;
  };
  std::vector<int> all;
  for (int level = 1; level <= 70; ++level) all.push_back(level);
  // A gap counts as unfinished: with levels 1 and 3 won the answer is 2. With all 70 won it is 71,
  // one past the last record.
  const Case cases[] = {{{}, 1}, {{1, 2, 3}, 4}, {{1, 3}, 2}, {{2}, 1}, {all, 71}};
  for (const Case& c : cases) {
    PlayerRoster roster = RichRoster();
    for (int level : c.won) roster.Current()->mLevels[static_cast<size_t>(level - 1)].mScore = 10;
    EXPECT_EQ(roster.GetFirstUnfinishedLevel(), c.expected);
  }
}

TEST(PlayerRoster, PrepareForPlayMovesToTheFirstUnfinishedLevelWithTheSnapshotBeforeIt) {
  PlayerRoster roster = RichRoster();
  PlayerProfile& p = *roster.Current();
  // The dishes pile up, so the level 5 record ends with the three from RichRoster and five more,
  // eight in all, and a purse of 500.
  for (int level = 1; level <= 5; ++level) {
    p.mMoney = level * 100;
    p.mOwnedDishes.push_back("Dish" + std::to_string(level));
    ASSERT_TRUE(roster.StoreLevelResult(level, level, {}));
  }
  p.mMoney = 1;
  p.mOwnedDishes = {"Other"};
  // A level that PrepareCurrentForPlay has to replace with 6, the first one without a score.
  p.mLevel = 40;
  roster.PrepareCurrentForPlay();
  EXPECT_EQ(p.mLevel, 6);
  EXPECT_EQ(p.mMoney, 500);
  EXPECT_EQ(p.mOwnedDishes, p.mLevels[4].mOwnedDishes);
  EXPECT_EQ(p.mOwnedDishes.size(), 8u);
}

TEST(PlayerRoster, PurchasesAreKeptInTheLastFinishedRecordOnly) {
  PlayerRoster roster = RichRoster();
  PlayerProfile& p = *roster.Current();
  // Nothing won yet: there is no record to return to, so none is written.
  EXPECT_FALSE(roster.KeepPurchases());
  EXPECT_EQ(p.mLevels[0], PlayerProfile().mLevels[0]);

  for (int level = 1; level <= 3; ++level) ASSERT_TRUE(roster.StoreLevelResult(level, 50, {9, 19, 29}));
  // Copies, not references, because KeepPurchases changes the live record below.
  const PlayerLevelRecord second = p.mLevels[1];
  const PlayerLevelRecord won = p.mLevels[2];
  // The shop: money spent on a recipe, a coffee level, decor and a table set.
  p.mMoney -= 300;
  p.mOwnedDishes.push_back("Cake");
  p.mUpgradeLevels[1] += 1;
  p.mUpgradeLevels[5] += 1;
  p.mDecor2 = 4;
  p.mTablePairs[3].second += 1;
  ASSERT_TRUE(roster.KeepPurchases());
  const PlayerLevelRecord& kept = p.mLevels[2];
  EXPECT_EQ(kept.mMoney, p.mMoney);
  EXPECT_EQ(kept.mOwnedDishes, p.mOwnedDishes);
  EXPECT_EQ(kept.mUpgradeLevels[1], p.mUpgradeLevels[1]);
  EXPECT_EQ(kept.mUpgradeLevel5, p.mUpgradeLevels[5]);
  EXPECT_EQ(kept.mDecor2, 4);
  EXPECT_EQ(kept.mTablePairs, p.mTablePairs);
  // What the level itself recorded stays.
  EXPECT_EQ(kept.mScore, won.mScore);
  EXPECT_EQ(kept.mGoal, won.mGoal);
  EXPECT_EQ(kept.mEndMoney, won.mEndMoney);
  EXPECT_EQ(kept.mRestaurant, won.mRestaurant);
  EXPECT_EQ(p.mLevels[1], second) << "a replay of level 3 starts from level 2 as it was";

  // A restart returns to the purchases; replaying the last level does not.
  const PlayerProfile bought = p;
  p.mMoney = 0;
  p.mOwnedDishes = kStarter;
  // Levels 1 to 3 have scores, so this restores record 3, which now holds the purse of 3900 left
  // after the shop.
  roster.PrepareCurrentForPlay();
  EXPECT_EQ(p.mMoney, bought.mMoney);
  EXPECT_EQ(p.mOwnedDishes, bought.mOwnedDishes);
  EXPECT_EQ(p.mTablePairs, bought.mTablePairs);
  // Record 2 was not touched by the purchases, so the purse goes back to 4200 and the cake is
  // gone.
  ASSERT_TRUE(roster.RestoreProgressAtLevel(2));
  EXPECT_EQ(p.mMoney, second.mMoney);
  EXPECT_EQ(p.mOwnedDishes, second.mOwnedDishes);
}

}  // namespace
