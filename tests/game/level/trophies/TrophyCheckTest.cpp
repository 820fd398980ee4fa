/*
 * Checks the trophy rules from both sides: ten trophies are each met alone on a fresh level, then
 * the conditions are held just short, and recipe lookup is tested apart. The facts are split
 * between the level's own state and the host's player profile, so a clean start needs both reset.
 */
#include "game/level/LevelLifeFixture.h"
#include "game/level/trophies/TrophyCheck.h"

namespace gametest {
namespace {

using TrophyCheckTest = LevelLifeTest;

TEST_F(TrophyCheckTest, EachConditionEarnsItsTrophyOnlyWhileNotHeld) {
  struct Case {
    int trophy;
    const char* id;
    // A plain function pointer suffices because the lambdas capture nothing.
    void (*meet)(Kiln::LevelState& level, Kiln::PlayerProfile& player, LevelLifeHost& host);
  };
  const Case cases[] = {
      {0, "Cup_5_coin", [](auto& l, auto&, auto&) { l.mTrophyCounters[Kiln::kTrophyCoinsPlaced] = 5; }},
      {1, "Cup_30_coin_bonus", [](auto& l, auto&, auto&) { l.SetUpExtraCoins(30); }},
      {2, "Cup_service_30", [](auto& l, auto&, auto&) { l.SetUpServedCount(40); }},
      {3, "Cup_3_incredibely", [](auto& l, auto&, auto&) { l.mTrophyCounters[Kiln::kTrophyIncredible] = 3; }},
      {4, "Cup_buy_all_recepte", [](auto& l, auto&, auto&) { l.mScreens.mMenuBookAllOwned = true; }},
      {5, "Cup_all_coffe", [](auto&, auto& p, auto&) { p.mUpgradeLevels[1] = 8, p.mUpgradeLevels[0] = 7; }},
      {6, "Cup_3_akkum_in_game", [](auto& l, auto&, auto&) { l.mTrophyCounters[Kiln::kTrophyBatteryUses] = 3; }},
      {7, "Cup_all_levels_expert", [](auto&, auto& p, auto&) { p.mExpertLevels.fill(1); }},
      {8, "Cup_bomb", [](auto& l, auto&, auto&) { l.mTrophyCounters[Kiln::kTrophyBombs] = 15; }},
      {9, "Cup_3_inlay", [](auto& l, auto&, auto&) { l.SetUpBoardStage(4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Kiln::RunCatalogues catalogues;
    // A level kept from the previous case would still hold its counters, such as the 5 coins, and
    // fail the first check below.
    Kiln::LevelState level(&mHost, catalogues);
    mHost.mPlayer = Kiln::PlayerProfile();
    EXPECT_FALSE(level.HasNewTrophy());
    c.meet(level, mHost.mPlayer, mHost);
    EXPECT_TRUE(level.HasNewTrophy());
    mHost.mPlayer.mTrophies[static_cast<size_t>(c.trophy)] = 1;
    // Holding this one trophy silences the level only if the case met no other condition. It also
    // needs the profile to be read afresh at each call.
    EXPECT_FALSE(level.HasNewTrophy());
    // The trophy room reads the same table.
    EXPECT_EQ(Kiln::TrophyRules()[static_cast<size_t>(c.trophy)].mId, c.id);
  }
}

TEST_F(TrophyCheckTest, JustBelowEveryThresholdEarnsNothing) {
  // One short of the 5, 3, 3 and 15 that earn trophies above.
  mLevel.mTrophyCounters = {4, 2, 2, 14};
  mLevel.SetUpExtraCoins(29);
  mLevel.SetUpServedCount(29);
  mLevel.SetUpBoardStage(3);
  mHost.mPlayer.mUpgradeLevels[1] = 8;
  mHost.mPlayer.mUpgradeLevels[0] = 6;
  mHost.mPlayer.mExpertLevels.fill(1);
  // A single level without expert must withhold the trophy.
  mHost.mPlayer.mExpertLevels[69] = 0;
  EXPECT_FALSE(mLevel.HasNewTrophy());
  Kiln::TrophyFacts facts;
  facts.mPlayer = &mHost.mPlayer;
  EXPECT_EQ(Kiln::FirstNewTrophy(facts), -1);  // an empty menu book is not "every recipe owned"
  facts.mMenuBookAllOwned = true;
  EXPECT_EQ(Kiln::FirstNewTrophy(facts), 4);
}

TEST_F(TrophyCheckTest, RecipeOwnedIsAnExactMatchAndNeverEmpty) {
  // The list holds an empty name on purpose: plain comparison would find it, yet the lookup must
  // refuse it.
  mHost.mPlayer.mOwnedDishes = {"", "Soup", "Pie"};
  EXPECT_TRUE(mLevel.IsRecipeOwned("Pie"));
  EXPECT_FALSE(mLevel.IsRecipeOwned("pie"));
  EXPECT_FALSE(mLevel.IsRecipeOwned(""));
  EXPECT_FALSE(mLevel.IsRecipeOwned("Cake"));
}

}  // namespace
}  // namespace gametest
