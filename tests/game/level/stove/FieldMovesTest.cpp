// The possible-move search and its hint on hand-made fields, the rebuild of a
// field without moves, and whole seeded games replayed.
#include "game/level/FieldFixture.h"
#include "graphics/ParticleEmitter.h"

namespace gametest {
namespace {

class MovesTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    LayOutQuietField(6);
  }
  // Row 0 reads 9 9 . and a 9 stands above the gap: it must move down.
  void PutOnlyMove() {
    Put(0, 0, 9);
    Put(1, 0, 9);
    Put(2, 1, 9);
  }
  void IdleTicks(int count) {
    for (int i = 0; i < count; ++i) mLevel.CheckIdle();
  }
};

TEST_F(MovesTest, HintPointsTheOnlyMoveTowardsItsTarget) {
  EXPECT_FALSE(mLevel.FindPossibleMove());
  PutOnlyMove();
  ASSERT_TRUE(mLevel.FindPossibleMove());
  EXPECT_EQ(mLevel.HintCell(), &Cell(2, 1));
  EXPECT_EQ(Cell(2, 1).mHintDX, 0);
  EXPECT_EQ(Cell(2, 1).mHintDY, 1);
}

TEST_F(MovesTest, SearchPrefersTheLowestColumnThenTheDownwardMove) {
  // A move in column 4 (9 to the right) and one in column 3 whose cell can go
  // down into a row of 8s or up into a column of 8s.
  Put(3, 0, 9);
  Put(4, 0, 9);
  Put(4, 1, 7);
  Put(5, 1, 9);
  Put(2, 2, 8);
  Put(4, 2, 8);
  Put(3, 3, 8);
  Put(3, 5, 8);
  Put(3, 6, 8);
  ASSERT_TRUE(mLevel.FindPossibleMove());
  EXPECT_EQ(mLevel.HintCell(), &Cell(3, 3));
  EXPECT_EQ(Cell(3, 3).mHintDY, 1);
  EXPECT_EQ(Cell(3, 3).mHintDX, 0);
}

TEST_F(MovesTest, SpecialCellsBreakALine) {
  Put(0, 0, 9);
  Put(1, 0, 9);
  Put(3, 0, 9);
  Put(2, 1, 9);
  Cell(1, 0).TurnIntoBomb();
  EXPECT_FALSE(mLevel.FindPossibleMove());
  Put(1, 0, 9);
  Cell(1, 0).mBomb = 0;
  EXPECT_TRUE(mLevel.FindPossibleMove());
  // A battery charge anchors no move.
  Put(3, 0, 3);
  EXPECT_TRUE(mLevel.FindPossibleMove());
  Cell(2, 1).mCharge = true;
  EXPECT_FALSE(mLevel.FindPossibleMove());
}

TEST_F(MovesTest, HintComesAfterTheIdleTicksOfTheLevel) {
  PutOnlyMove();
  for (int profileLevel : {1, 4}) {
    mHost.mProfileLevel = profileLevel;
    mLevel.SetUpHintCell(nullptr);
    mLevel.SetUpIdleTicks(0);
    const int limit = profileLevel == 1 ? 600 : 800;
    IdleTicks(limit);
    EXPECT_EQ(mLevel.HintCell(), nullptr) << profileLevel;
    IdleTicks(1);
    EXPECT_EQ(mLevel.HintCell(), &Cell(2, 1)) << profileLevel;
    EXPECT_EQ(mLevel.IdleTicks(), 0);
  }
  // A stopped level forgets the hint and the idle count.
  mLevel.mStopped = true;
  IdleTicks(1);
  EXPECT_EQ(mLevel.HintCell(), nullptr);
  EXPECT_EQ(mLevel.IdleTicks(), 0);
}

TEST_F(MovesTest, CarriedTrayHoldsTheIdleCountButNotAStop) {
  PutOnlyMove();
  Kiln::DishTray tray;
  mLevel.SetUpCarried(&tray);
  mLevel.SetUpIdleTicks(500);
  const std::vector<int> before = Products();
  IdleTicks(2000);
  EXPECT_EQ(mLevel.IdleTicks(), 500);
  EXPECT_EQ(mLevel.HintCell(), nullptr);
  EXPECT_EQ(Products(), before);
  mLevel.mStopped = true;
  IdleTicks(1);
  EXPECT_EQ(mLevel.IdleTicks(), 0);
  mLevel.mStopped = false;
  mLevel.SetUpCarried(nullptr);
  IdleTicks(801);
  EXPECT_EQ(mLevel.HintCell(), &Cell(2, 1));
}

TEST_F(MovesTest, FieldWithoutMovesIsRebuiltSettledAndEmptied) {
  mLevel.SetUpBatteryCharge(7);
  mLevel.SetUpCoffeeLevel(3);
  mLevel.SetUpSelectedCell(&Cell(1, 1));
  mLevel.SetUpHoveredCell(&Cell(2, 2));
  const std::vector<int> before = Products();
  IdleTicks(801);
  EXPECT_NE(Products(), before);
  EXPECT_EQ(mLevel.GridWidth(), 6);
  EXPECT_FALSE(HasRun());
  EXPECT_TRUE(mLevel.IsFieldAtRest());
  EXPECT_EQ(mLevel.BatteryCharge(), 0);
  EXPECT_EQ(mLevel.BatteryCapacity(), 40);
  EXPECT_EQ(mLevel.CoffeeLevel(), 0);
  // Nothing may point into the field that was thrown away.
  EXPECT_EQ(mLevel.SelectedCell(), nullptr);
  EXPECT_EQ(mLevel.HoveredCell(), nullptr);
  EXPECT_EQ(mLevel.IdleTicks(), 0);
}

TEST_F(MovesTest, OnlyANormalLevelIsRebuilt) {
  mLevel.mLevelType = Kiln::LEVEL_PIXEL_HUNT;
  const std::vector<int> before = Products();
  mLevel.RebuildField();
  EXPECT_EQ(Products(), before);
}

// A seeded game: every 40 ticks the player tries the hinted move, or, every
// third time, a swap that may make nothing.
struct GameRecord {
  std::vector<int> mProducts;
  std::vector<int> mSounds;
  int mMoney;
  std::array<std::array<int, 8>, 10> mBurners;
};

GameRecord PlayGame(uint32_t seed) {
  RecordingLevelHost host;
  Kiln::RunCatalogues catalogues;
  Kiln::LevelState level(&host, catalogues);
  // The first emitter of a process seeds the particles' generator from the
  // game's; the game makes its effect templates before any play, so here too
  // that draw is made before the seed rather than by a cell's effect in one run.
  Kiln::InitParticleRandom();
  Kiln::SeedRandom(seed);
  level.BuildField();
  level.SettleField();
  level.SetUpMoneyHeld(0);
  level.SetUpMoneyEarned(0);
  for (int tick = 1; tick <= 4000; ++tick) {
    ++host.mUpdateCount;
    testsupport::TickField(level);
    if (tick % 40 != 0 || level.SwapInProgress() || !level.IsFieldAtRest()) continue;
    const int attempt = tick / 40;
    if (attempt % 3 != 0 && level.FindPossibleMove() && level.HintCell() != nullptr) {
      const Kiln::FieldCell* cell = level.HintCell();
      level.SetUpSelectedCell(level.CellAt(cell->mColumn, cell->mRow));
      level.SetUpHoveredCell(level.CellAt(cell->mColumn + cell->mHintDX, cell->mRow - cell->mHintDY));
    } else {
      const int column = attempt % 9, row = (attempt * 5) % 7;
      level.SetUpSelectedCell(level.CellAt(column, row));
      level.SetUpHoveredCell(level.CellAt(column + (attempt % 2), row + 1 - (attempt % 2)));
    }
    level.TrySwap();
    level.SetUpSelectedCell(nullptr);
  }
  GameRecord record{{}, host.mSounds, level.MoneyHeld(), level.Burners()};
  for (const Kiln::FieldCell* cell : level.AllCells()) record.mProducts.push_back(cell->mProduct);
  return record;
}

TEST_F(MovesTest, SeededGameReplaysToTheSameField) {
  const GameRecord first = PlayGame(2024);
  const GameRecord second = PlayGame(2024);
  EXPECT_EQ(first.mProducts, second.mProducts);
  EXPECT_EQ(first.mSounds, second.mSounds);
  EXPECT_EQ(first.mMoney, second.mMoney);
  EXPECT_EQ(first.mBurners, second.mBurners);
  // The game did happen: runs were cleared and swaps went back.
  int matches = 0, moves = 0;
  for (int sound : first.mSounds) {
    matches += sound == Kiln::SOUND_MATCH || sound == Kiln::SOUND_MATCH5 ? 1 : 0;
    moves += sound == Kiln::SOUND_MOVE ? 1 : 0;
  }
  EXPECT_GT(matches, 10);
  EXPECT_GT(moves, matches);
  EXPECT_NE(PlayGame(2025).mProducts, first.mProducts);
}

}  // namespace
}  // namespace gametest
