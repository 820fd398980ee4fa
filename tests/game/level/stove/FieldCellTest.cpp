// One cell's tick (straight moves, falls, countdown), its hit box, and the
// fields the level builds from a seeded start.
#include "game/level/FieldFixture.h"
#include "graphics/ParticleEmitter.h"

namespace gametest {
namespace {

TEST_F(FieldTest, SwapMoveEndsExactlyOnTargetOnItsLastTick) {
  Kiln::FieldCell cell(&mLevel);
  cell.PlaceAt(100, 200);
  cell.MoveTo(15, 100, 200, 149, 200);
  for (int tick = 1; tick < 15; ++tick) {
    cell.Update();
    EXPECT_TRUE(cell.IsMoving());
    EXPECT_LE(cell.mX, 149.0f) << tick;
    EXPECT_FALSE(cell.mAtRest);
  }
  cell.Update();
  EXPECT_FALSE(cell.IsMoving());
  EXPECT_EQ(cell.mX, 149.0f);
  EXPECT_EQ(cell.mY, 200.0f);
}

TEST_F(FieldTest, FallLandsOnItsRowWithoutOvershootAndAsksForOneRunSearch) {
  Kiln::FieldCell cell(&mLevel);
  cell.PlaceAt(100, 27);
  cell.mRestY = 76;  // one cell further down
  int ticks = 0;
  while (!cell.mAtRest && ticks < 100) {
    mLevel.SetUpRunSearchDue(false);
    cell.Update();
    ++ticks;
    EXPECT_LE(cell.mY, 76.0f);
  }
  // 0.12 + 0.24 + ... passes 49 pixels on the 29th tick.
  EXPECT_EQ(ticks, 29);
  EXPECT_EQ(cell.mY, 76.0f);
  EXPECT_TRUE(mLevel.RunSearchDue());
  // Staying at rest does not ask again.
  mLevel.SetUpRunSearchDue(false);
  cell.Update();
  EXPECT_TRUE(cell.mAtRest);
  EXPECT_FALSE(mLevel.RunSearchDue());
}

TEST_F(FieldTest, FinishedCellIsFrozenAndAtRest) {
  Kiln::FieldCell cell(&mLevel);
  cell.PlaceAt(100, 27);
  cell.mRestY = 76;
  cell.mDying = true;
  cell.mDyingTicks = 0;
  cell.Update();
  EXPECT_TRUE(cell.mAtRest);
  EXPECT_EQ(cell.mY, 27.0f);
}

TEST_F(FieldTest, HitBoxIsHalfOpenAndClosedWhileMovingOrDying) {
  Kiln::FieldCell cell(&mLevel);
  cell.PlaceAt(100, 200);
  EXPECT_TRUE(cell.HitTest(75, 175));
  EXPECT_TRUE(cell.HitTest(124, 224));
  EXPECT_FALSE(cell.HitTest(125, 200));  // 25 pixels right of the centre
  EXPECT_FALSE(cell.HitTest(100, 225));
  cell.MoveTo(15, 100, 200, 149, 200);
  EXPECT_FALSE(cell.HitTest(100, 200));
  EXPECT_FALSE(cell.mHovered);
  cell.mMoveSteps = 0;
  cell.mDying = true;
  EXPECT_FALSE(cell.HitTest(100, 200));
}

TEST_F(FieldTest, SeededFieldIsCompleteSettledAndRepeatable) {
  Kiln::SeedRandom(99);
  mLevel.BuildField();
  mLevel.SettleField();
  ASSERT_EQ(mLevel.GridWidth(), 10);
  for (int c = 0; c < 10; ++c) {
    ASSERT_EQ(mLevel.CellsInColumn(c), 8);
    for (int r = 0; r < 8; ++r) {
      const Kiln::FieldCell& cell = Cell(c, r);
      EXPECT_EQ(cell.mColumn, c);
      EXPECT_EQ(cell.mRow, r);
      EXPECT_TRUE(cell.mAtRest);
      EXPECT_FALSE(cell.mDying);
      EXPECT_EQ(cell.mX, static_cast<float>(212 + 49 * c + 24));
      EXPECT_EQ(cell.mY, static_cast<float>(52 + 49 * (7 - r) + 24));
      EXPECT_GE(cell.mProduct, 0);
      EXPECT_LT(cell.mProduct, 5);
    }
  }
  EXPECT_FALSE(HasRun());
  EXPECT_FALSE(mLevel.FieldSettling());
  EXPECT_EQ(mHost.mSounds.size(), 0u);
  EXPECT_EQ(mLevel.BatteryCapacity(), 40);

  const std::vector<int> first = Products();
  Kiln::LevelState again(&mHost, mCatalogues);
  Kiln::SeedRandom(99);
  again.BuildField();
  again.SettleField();
  std::vector<int> second;
  for (const Kiln::FieldCell* cell : again.AllCells()) second.push_back(cell->mProduct);
  EXPECT_EQ(first, second);
}

// Settling runs the passes in which cells only fall all at once: the field, the
// effects and both random sequences end as after the passes one by one, for a
// field that settles and for one with too few kinds ever to settle.
TEST_F(FieldTest, SettlingEndsAsThePassesOneByOneEnd) {
  struct Outcome {
    std::vector<float> cells;  // product, x, y, rest, fall speed of each cell
    uint32_t random = 0, particleRandom = 0;
    bool operator==(const Outcome&) const = default;
  };
  auto outcome = [](Kiln::LevelState& level) {
    Outcome o;
    for (const Kiln::FieldCell* cell : level.AllCells()) {
      o.cells.insert(o.cells.end(), {float(cell->mProduct), cell->mX, cell->mY, float(cell->mAtRest), cell->mFallSpeed,
                                     float(cell->mEffect != nullptr)});
    }
    o.random = Kiln::Rand();
    o.particleRandom = Kiln::gParticleRandomSeed;
    return o;
  };
  // The first effect of a run would seed the particles' sequence from Rand.
  const bool wasSeeded = Kiln::gParticleRandomSeeded;
  Kiln::gParticleRandomSeeded = true;
  for (int kinds : {5, 3, 1}) {
    for (uint32_t seed : {7u, 99u}) {
      SCOPED_TRACE(testing::Message() << kinds << " kinds, seed " << seed);
      Kiln::LevelState byPasses(&mHost, mCatalogues), together(&mHost, mCatalogues);
      for (Kiln::LevelState* level : {&byPasses, &together}) {
        level->mTipsCount = kinds;
        level->mLightWeight = 300;  // effects on many cells
      }
      Kiln::SeedRandom(seed);
      Kiln::SeedParticleRandom();
      byPasses.BuildField();
      byPasses.SetUpFieldSettling(true);
      bool settled = false;
      for (int attempt = 0; attempt < 20 && !settled; ++attempt) {
        if (attempt > 0) byPasses.BuildField();
        for (int pass = 0; pass < 500 && !settled; ++pass) {
          byPasses.UpdateCells();
          byPasses.ProcessClearedCells();
          settled = byPasses.IsFieldAtRest() && !byPasses.FindRuns();
        }
      }
      byPasses.SetUpFieldSettling(false);
      if (kinds == 1) {
        EXPECT_FALSE(settled);
      }
      const Outcome expected = outcome(byPasses);

      Kiln::SeedRandom(seed);
      Kiln::SeedParticleRandom();
      together.BuildField();
      together.SettleField();
      EXPECT_TRUE(outcome(together) == expected);
    }
  }
  Kiln::gParticleRandomSeeded = wasSeeded;
}

TEST_F(FieldTest, FirstLevelLayoutFillsEightColumnsAndKeepsTheRest) {
  mLevel.BuildField();
  mLevel.SettleField();
  const int column8 = Cell(8, 3).mProduct;
  mLevel.ApplyTutorialLayout();
  const char* rows[8] = {"31212103", "12031220", "23102021", "02121213",
                         "01212121", "13012202", "11220110", "32013203"};
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Cell(c, r).mProduct, rows[r][7 - c] - '0') << c << "," << r;
  }
  EXPECT_EQ(Cell(8, 3).mProduct, column8);
  // The layout itself holds no run: the first search finds nothing.
  mLevel.SetUpColumns(8);
  mLevel.BuildField();
  mLevel.UpdateCells();
  mLevel.ApplyTutorialLayout();
  EXPECT_FALSE(HasRun());
  EXPECT_FALSE(mLevel.FindRuns());
}

TEST_F(FieldTest, TooFewProductKindsNeitherCrashNorHang) {
  for (int kinds : {0, -3, 1}) {
    mLevel.mTipsCount = kinds;
    mLevel.BuildField();
    mLevel.SettleField();
    EXPECT_EQ(Products(), std::vector<int>(80, 0)) << kinds;
  }
}

TEST_F(FieldTest, ClearEmptiesTheFieldAndItsPointersTwice) {
  mLevel.BuildField();
  mLevel.SetUpSelectedCell(&Cell(1, 1));
  mLevel.SetUpHintCell(&Cell(2, 2));
  for (int i = 0; i < 2; ++i) {
    mLevel.Clear();
    EXPECT_EQ(mLevel.GridWidth(), 0);
    EXPECT_EQ(mLevel.SelectedCell(), nullptr);
    EXPECT_EQ(mLevel.HintCell(), nullptr);
    EXPECT_TRUE(mLevel.IsFieldAtRest());
  }
}

}  // namespace
}  // namespace gametest
