// The trophy conditions (the one table the room and the level both ask) and
// where the room puts an outline's caption panel.
#include <gtest/gtest.h>

#include <functional>

#include "game/level/CupTrophies.h"
#include "game/screens/Cup.h"
#include "graphics/Image.h"

namespace {

using Kiln::TrophyFacts;

TEST(CupTrophiesTest, EachConditionHoldsFromItsThresholdOn) {
  struct Case {
    int index;
    std::function<void(TrophyFacts&, bool)> reach;   // sets the facts just below or at the threshold
  } cases[] = {
      {0, [](TrophyFacts& f, bool at) { f.mCounters[0] = at ? 5 : 4; }},
      {1, [](TrophyFacts& f, bool at) { f.mExtraCoins = at ? 30 : 29; }},
      {2, [](TrophyFacts& f, bool at) { f.mServedCount = at ? 30 : 29; }},
      {3, [](TrophyFacts& f, bool at) { f.mCounters[1] = at ? 3 : 2; }},
      {4, [](TrophyFacts& f, bool at) { f.mMenuBookSize = 6, f.mMenuBookOwned = at ? 6 : 5; }},
      {5, [](TrophyFacts& f, bool at) { f.mCoffeeSpeed = 8, f.mCoffeeSweetness = at ? 7 : 6; }},
      {6, [](TrophyFacts& f, bool at) { f.mCounters[2] = at ? 3 : 2; }},
      {7, [](TrophyFacts& f, bool at) { f.mExpertLevels = at ? 70 : 69; }},
      {8, [](TrophyFacts& f, bool at) { f.mCounters[3] = at ? 15 : 14; }},
      {9, [](TrophyFacts& f, bool at) { f.mInlayStage = at ? 4 : 3; }},
  };
  for (const Case& c : cases) {
    TrophyFacts below, at;
    c.reach(below, false);
    c.reach(at, true);
    EXPECT_FALSE(Kiln::TrophyConditionHolds(c.index, below)) << c.index;
    EXPECT_TRUE(Kiln::TrophyConditionHolds(c.index, at)) << c.index;
    // Only its own condition: no other trophy holds on these facts.
    for (int other = 0; other < Kiln::kNumCupTrophies; ++other) {
      if (other != c.index) EXPECT_FALSE(Kiln::TrophyConditionHolds(other, at)) << c.index << " made " << other;
    }
  }
}

TEST(CupTrophiesTest, EmptyMenuBookAndWrongCoffeeLevelsWinNothing) {
  TrophyFacts facts;
  EXPECT_FALSE(Kiln::TrophyConditionHolds(4, facts));
  facts.mCoffeeSpeed = 9;
  facts.mCoffeeSweetness = 7;
  EXPECT_FALSE(Kiln::TrophyConditionHolds(5, facts));
  EXPECT_FALSE(Kiln::TrophyConditionHolds(-1, facts));
  EXPECT_FALSE(Kiln::TrophyConditionHolds(10, facts));
}

TEST(CupTrophiesTest, FirstNewTrophySkipsWonOnesInTableOrder) {
  TrophyFacts facts;
  facts.mCounters[0] = 5;
  facts.mCounters[3] = 20;
  std::array<int, 11> won{};
  EXPECT_EQ(Kiln::FirstNewTrophy(won, facts), 0);
  won[0] = 1;
  EXPECT_EQ(Kiln::FirstNewTrophy(won, facts), 8);
  won[8] = 1;
  EXPECT_EQ(Kiln::FirstNewTrophy(won, facts), std::nullopt);
  EXPECT_EQ(Kiln::CupSceneFile(0), "levels/Cup/Cup_5_coin.xml");
  EXPECT_EQ(Kiln::CupScriptFile(9), "levels//Cup//Script//Cup_3_inlay_s.xml");
}

TEST(CupTest, CaptionPanelStandsBesideTheOutlineAndInsideTheScreen) {
  struct Case {
    double x, y;
    int pictureHeight;
    int px, py;
  } cases[] = {
      {100, 100, 40, 120, 170},   // left and high: right of it, below it
      {700, 100, 40, 496, 170},   // right: clamped to the screen's edge
      {450, 100, 40, 480, 170},   // right of centre, room to spare
      {100.7, 400, 40, 120, 170},  // low: above it
      {400, 300, 40, 420, 70},    // the centre itself counts as left and low
  };
  for (const Case& c : cases) {
    const Kiln::Point at = Kiln::TrophyPanelPlace(c.x, c.y, c.pictureHeight, 300, 200);
    EXPECT_EQ(at.mX, c.px) << c.x << "," << c.y;
    EXPECT_EQ(at.mY, c.py) << c.x << "," << c.y;
  }
}

}  // namespace
