// The run search on hand-made shapes, and what clearing runs brings: burners,
// lightning, cascade money, bombs and bonus coins.
#include <utility>

#include "game/level/FieldFixture.h"

namespace gametest {
namespace {

// The tests here put chosen products on a quiet field, call FindRuns directly, and then either
// search again or tick the level on. A search that succeeds marks the run's cells as dying,
// changes the burners under them and adds to the cascade count; the next one that finds nothing
// pays the cascade. Sounds and lightning come later, when the dying countdown ends. All of this
// state lives in mLevel and mHost, so tests that loop over cases lay out the field again and reset
// what they count.
class RunsTest : public QuietFieldTest {
 protected:
  void PutAll(std::initializer_list<std::pair<int, int>> cells, int product = 9) {
    for (auto [c, r] : cells) Put(c, r, product);
  }
  // Ticks until the field stands still with no search pending.
  void Settle() {
    // All three conditions must hold on the same tick. The cap of 2000 ticks ends the loop without
    // failing, so a field that never settles shows up only in the expectations that follow.
    for (int i = 0; i < 2000 && !(mLevel.IsFieldAtRest() && !mLevel.RunSearchDue() && DyingCount() == 0); ++i) Tick();
  }
};

// An across line counts once for each cell that starts three in a row, so four give 2 runs and
// five give 3. A down line counts once whatever its length. L and T are one across and one down
// run sharing a cell.
TEST_F(RunsTest, ShapesCountAsThePartsScoreThem) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> cells;
    int runs;
    // 1 is a strike along the row, -1 one along the column, 0 neither.
    int firstLightning;  // on the run's first cell
  };
  const Case cases[] = {
      {"across 3", {{1, 3}, {2, 3}, {3, 3}}, 1, 0},
      {"down 3", {{2, 2}, {2, 3}, {2, 4}}, 1, 0},
      {"L", {{1, 2}, {1, 3}, {1, 4}, {2, 2}, {3, 2}}, 2, 0},
      {"T", {{1, 5}, {2, 5}, {3, 5}, {2, 4}, {2, 3}}, 2, 0},
      {"across 4", {{1, 3}, {2, 3}, {3, 3}, {4, 3}}, 2, 1},
      {"down 4", {{2, 1}, {2, 2}, {2, 3}, {2, 4}}, 1, -1},
      {"across 5", {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}, 3, 0},
      {"down 5", {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayOutQuietField(6);
    // The checks below count from zero for each shape.
    mLevel.SetUpRunsInCascade(0);
    mLevel.SetUpPendingCoin(false);
    mLevel.ClearFloatingItems();
    for (auto [column, row] : c.cells) Put(column, row, 9);
    ASSERT_TRUE(mLevel.FindRuns());
    EXPECT_EQ(mLevel.RunsInCascade(), c.runs);
    // A shared cell is one cell: cleared once.
    EXPECT_EQ(DyingCount(), static_cast<int>(c.cells.size()));
    for (auto [column, row] : c.cells) {
      EXPECT_TRUE(Cell(column, row).mInRun);
      EXPECT_EQ(mLevel.BurnerAt(column, row), 1);
    }
    EXPECT_EQ(Cell(c.cells[0].first, c.cells[0].second).mLightningDir, c.firstLightning);
    EXPECT_EQ(CascadeTexts().size(), c.runs > 1 ? 1u : 0u);
    // Only a straight five owes a coin. L and T also have five cells and no lightning, but their 2
    // runs rule them out.
    EXPECT_EQ(mLevel.PendingCoin(), c.cells.size() == 5 && c.firstLightning == 0 && c.runs != 2);
  }
}

TEST_F(RunsTest, AcrossFourStrikesItsRowTwiceAndPaysTheCascade) {
  PutAll({{1, 3}, {2, 3}, {3, 3}, {4, 3}});
  ASSERT_TRUE(mLevel.FindRuns());
  EXPECT_EQ(Cell(2, 3).mLightningDir, 1);  // found again from the second cell
  ASSERT_EQ(CascadeTexts().size(), 1u);
  EXPECT_EQ(CascadeTexts()[0].mExtraRuns, 1);
  // The second run starts at column 2, so its middle is column 3, one 49-pixel square to the
  // right.
  EXPECT_EQ(CascadeTexts()[0].mX, static_cast<int>(Cell(2, 3).mX + 49));
  // The search after the run finds nothing more and pays the second run.
  EXPECT_FALSE(mLevel.FindRuns());
  // A cascade pays its runs less one: 2 - 1 = 1.
  EXPECT_EQ(mLevel.MoneyHeld(), 1);
  EXPECT_EQ(mLevel.RunsInCascade(), 0);

  Tick(50);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_LIGHTING), 0);
  Tick();  // the run ends: its row is struck
  EXPECT_EQ(mHost.Count(Kiln::SOUND_LIGHTING), 1);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_MATCH), 0);  // a run of four plays no match sound
  EXPECT_TRUE(Cell(0, 3).mDying);
  // Struck cells get a shorter countdown than the 51 ticks of a run's own cells.
  EXPECT_EQ(Cell(0, 3).mDyingTicks, 25);
  EXPECT_TRUE(Cell(5, 3).mDying);
  for (int c = 0; c < 6; ++c) EXPECT_EQ(mLevel.BurnerAt(c, 3), 1);
}

TEST_F(RunsTest, DownFourStrikesItsColumnOnlyFromLevelTwo) {
  for (int profileLevel : {1, 2}) {
    SCOPED_TRACE(profileLevel);
    LayOutQuietField(6);
    mHost.mSounds.clear();
    mLevel.ClearFloatingItems();
    mLevel.SetUpRunsInCascade(0);
    mHost.mProfileLevel = profileLevel;
    PutAll({{2, 1}, {2, 2}, {2, 3}, {2, 4}});
    ASSERT_TRUE(mLevel.FindRuns());
    EXPECT_TRUE(CascadeTexts().empty());
    Tick(51);
    EXPECT_EQ(mHost.Count(Kiln::SOUND_LIGHTING), profileLevel >= 2 ? 1 : 0);
    EXPECT_EQ(mHost.Count(Kiln::SOUND_MATCH), profileLevel <= 1 ? 1 : 0);
    // Row 7 lies outside the run, so only a column strike can light it.
    EXPECT_EQ(mLevel.BurnerAt(2, 7), profileLevel >= 2 ? 1 : 0);
    // The run's four cells are gone; the struck ones are still dying.
    EXPECT_EQ(DyingCount(), profileLevel >= 2 ? 4 : 0);
  }
}

TEST_F(RunsTest, BrokenBurnersStayBroken) {
  mLevel.mBreakPlate = 1000;
  PutAll({{1, 3}, {2, 3}, {3, 3}});
  ASSERT_TRUE(mLevel.FindRuns());
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(mLevel.BurnerAt(c, 3), -1);
  // Direction 0 strikes both row 3 and column 2. It lights the other burners there even with
  // mBreakPlate still at 1000, and leaves those at -1 alone.
  mLevel.StrikeLightning(2, 3, 0);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(mLevel.BurnerAt(c, 3), -1);
  EXPECT_EQ(mLevel.BurnerAt(0, 3), 1);
  EXPECT_EQ(mLevel.BurnerAt(2, 0), 1);
}

TEST_F(RunsTest, FourRunCascadeWithBombCountFourPaysThreeAndNoBomb) {
  mLevel.mComboCountBomb = 4;
  // This run makes 3 + 1 = 4, which only equals mComboCountBomb; a bomb needs more, as the next
  // test shows with 5.
  mLevel.SetUpRunsInCascade(3);
  PutAll({{1, 3}, {2, 3}, {3, 3}});
  ASSERT_TRUE(mLevel.FindRuns());
  EXPECT_EQ(mLevel.PendingBombRuns(), 4);
  EXPECT_FALSE(mLevel.FindRuns());
  EXPECT_EQ(mLevel.MoneyHeld(), 3);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_APPEAR_BOMB), 0);
}

TEST_F(RunsTest, FiveRunCascadeLeavesABombWhereItsLastTextStood) {
  mLevel.mComboCountBomb = 4;
  mLevel.SetUpRunsInCascade(4);
  PutAll({{1, 0}, {2, 0}, {3, 0}});
  ASSERT_TRUE(mLevel.FindRuns());
  EXPECT_EQ(mLevel.PendingBombX(), static_cast<int>(Cell(2, 0).mX));
  Settle();
  // At least 4, since cells falling in may form further runs.
  EXPECT_GE(mLevel.MoneyHeld(), 4);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_APPEAR_BOMB), 1);
  int bombs = 0;
  for (const Kiln::FieldCell* cell : mLevel.AllCells()) bombs += cell->mBomb == 2 && cell->mProduct == -1 ? 1 : 0;
  EXPECT_EQ(bombs, 1);
}

TEST_F(RunsTest, RunOfFiveLeavesABonusCoinFromLevelThree) {
  for (int profileLevel : {2, 3}) {
    SCOPED_TRACE(profileLevel);
    LayOutQuietField(6);
    mHost.mSounds.clear();
    mLevel.mTrophyCounters = {};
    mHost.mProfileLevel = profileLevel;
    PutAll({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    ASSERT_TRUE(mLevel.FindRuns());
    Settle();
    EXPECT_EQ(mHost.Count(Kiln::SOUND_APPEAR_ICECREAM), profileLevel >= 3 ? 1 : 0);
    EXPECT_EQ(mLevel.mTrophyCounters[0], profileLevel >= 3 ? 1 : 0);
    if (profileLevel >= 3) {
      // The coin takes the middle of columns 0 to 4.
      EXPECT_TRUE(Cell(2, 0).mBonusCoin);
    }
    EXPECT_FALSE(mLevel.PendingCoin());
  }
}

TEST_F(RunsTest, SettlingIsSilentButStillPaysTheCascade) {
  // Two runs: while settling a cleared cell starts no further run.
  PutAll({{1, 0}, {2, 0}, {3, 0}, {4, 0}});
  // A different product keeps these from joining the 9s.
  PutAll({{1, 4}, {2, 4}, {3, 4}}, 8);
  mLevel.SettleField();
  EXPECT_TRUE(mHost.mSounds.empty());
  EXPECT_TRUE(CascadeTexts().empty());
  EXPECT_GE(mLevel.MoneyEarned(), 1);
  EXPECT_FALSE(HasRun());
  EXPECT_FALSE(mLevel.PendingCoin());
  EXPECT_EQ(mLevel.PendingBombRuns(), 0);
}

TEST_F(RunsTest, ElectrifiedCellStrikesRowAndColumnWhenCleared) {
  PutAll({{1, 3}, {2, 3}, {3, 3}});
  Cell(2, 3).mElectrified = true;
  // Held by pointer because clearing (2, 3) drops the column, and this cell is then no longer in
  // row 7.
  const Kiln::FieldCell* top = &Cell(2, 7);
  ASSERT_TRUE(mLevel.FindRuns());
  Tick(51);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_LIGHTING), 1);
  EXPECT_EQ(Cell(0, 3).mDyingTicks, 25);
  EXPECT_EQ(top->mDyingTicks, 25);
  EXPECT_FALSE(Cell(0, 0).mDying);
}

TEST_F(RunsTest, BombClearsTheCellsWithinItsReachOnly) {
  Kiln::FieldCell& bomb = Cell(0, 0);
  bomb.TurnIntoBomb();
  Cell(1, 1).mDying = true;
  Cell(1, 1).mDyingTicks = 7;
  mLevel.ExplodeBomb(bomb);
  // An offset of (2, 1) is within reach, (2, 2) is not. (1, 1) is left out because a cell already
  // dying keeps its countdown and its burner is not lit.
  const std::vector<std::pair<int, int>> reached = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 1}};
  for (auto [c, r] : reached) {
    EXPECT_EQ(Cell(c, r).mDyingTicks, 51) << c << "," << r;
    EXPECT_EQ(mLevel.BurnerAt(c, r), 1);
  }
  EXPECT_EQ(Cell(1, 1).mDyingTicks, 7);
  EXPECT_EQ(mLevel.BurnerAt(1, 1), 0);
  EXPECT_FALSE(Cell(2, 2).mDying);
  // The seven reached cells plus (1, 1), so nothing further out was touched.
  EXPECT_EQ(DyingCount(), 8);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_BOMB), 1);
}

TEST_F(RunsTest, BombsSetOffByClearingCountTowardTheBombTrophyOnly) {
  // Two bombs caught by clearing (a run's lightning, another bomb) go off as
  // their cells finish dying.
  for (int column : {1, 4}) {
    // Three columns apart, the bombs are outside each other's reach.
    Kiln::FieldCell& bomb = Cell(column, 0);
    bomb.TurnIntoBomb();
    bomb.mDying = true;
    bomb.mDyingTicks = Kiln::LevelState::kRunDyingTicks;
  }
  mLevel.mTrophyCounters = {};
  Settle();
  EXPECT_EQ(mHost.Count(Kiln::SOUND_BOMB), 2);
  EXPECT_EQ(mLevel.mTrophyCounters[Kiln::TROPHY_COUNT_BOMBS], 2);
  EXPECT_EQ(mLevel.mTrophyCounters[Kiln::TROPHY_COUNT_INCREDIBLE], 0);
}

TEST_F(RunsTest, MoneyNeverFallsBelowZeroAndAnnouncesOneGoal) {
  mLevel.SetUpMoneyHeld(30);
  mLevel.AddMoney(-50);
  EXPECT_EQ(mLevel.MoneyHeld(), 0);
  // Earned money takes the full loss, though held money stops at zero.
  EXPECT_EQ(mLevel.MoneyEarned(), -50);
  mLevel.SetUpMoneyHeld(490);
  mLevel.AddMoney(400);
  EXPECT_EQ(Goals(), std::vector<bool>{true});
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  mLevel.SetUpMoneyHeld(0);
  mLevel.AddMoney(600);
  // Still the one goal from before: this level type announces none.
  EXPECT_EQ(Goals().size(), 1u);
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

TEST_F(RunsTest, CoinsAndBombsCarryNoLightning) {
  for (bool bomb : {false, true}) {
    SCOPED_TRACE(bomb);
    Kiln::FieldCell& cell = Cell(2, 3);
    // Set again on each pass, as the previous conversion cleared it.
    cell.mElectrified = true;
    if (bomb) {
      cell.TurnIntoBomb();
    } else {
      cell.TurnIntoBonusCoin();
    }
    EXPECT_FALSE(cell.mElectrified);
  }
}

}  // namespace
}  // namespace gametest
