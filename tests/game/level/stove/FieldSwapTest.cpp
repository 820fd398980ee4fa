// Swaps played tick by tick on a hand-made field: one that makes a run clears
// it and lets the cells above fall; one that makes none goes back.
#include "game/level/FieldFixture.h"

namespace gametest {
namespace {

using SwapTest = QuietFieldTest;

TEST_F(SwapTest, SwapWithRunClearsItAndTheCellsAboveFall) {
  // Row 3 reads 9 9 . with a 9 above the gap: moving it down completes the run.
  Put(1, 3, 9);
  Put(2, 3, 9);
  Put(3, 4, 9);
  Kiln::FieldCell* mover = &Cell(3, 4);
  Kiln::FieldCell* other = &Cell(3, 3);
  Kiln::FieldCell* above = &Cell(1, 4);
  const float moverY = mover->mY, otherY = other->mY;

  ASSERT_TRUE(Swap(3, 4, 3, 3));
  EXPECT_EQ(mHost.Count(Kiln::SOUND_MOVE), 1);
  EXPECT_EQ(&Cell(3, 3), mover);  // the grid changes at once
  EXPECT_EQ(mLevel.SwapSelected(), mover);
  EXPECT_EQ(mLevel.SwapClicked(), other);

  Tick(13);
  EXPECT_GT(mover->mY, moverY);
  EXPECT_LT(mover->mY, otherY);
  Tick();
  Tick();  // 15: both arrive
  EXPECT_EQ(mover->mY, otherY);
  EXPECT_EQ(other->mY, moverY);
  EXPECT_EQ(DyingCount(), 0);
  Tick();  // 16: both at rest, the swap stands and the run is found
  EXPECT_EQ(mLevel.SwapClicked(), nullptr);
  EXPECT_EQ(DyingCount(), 3);
  for (int c = 1; c <= 3; ++c) {
    EXPECT_TRUE(Cell(c, 3).mDying);
    EXPECT_EQ(Cell(c, 3).mDyingTicks, 51);
    EXPECT_EQ(mLevel.BurnerAt(c, 3), 1);
  }
  EXPECT_EQ(mLevel.RunsInCascade(), 1);

  Tick(50);  // 66: still there
  EXPECT_EQ(DyingCount(), 3);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_MATCH), 0);
  Tick();  // 67: removed, columns refilled from above
  EXPECT_EQ(DyingCount(), 0);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_MATCH), 1);
  EXPECT_EQ(&Cell(1, 3), above);
  EXPECT_EQ(above->mRestY, static_cast<int>(otherY));
  EXPECT_EQ(Cell(1, 7).mY, 27.0f);  // the new cell waits above the field
  for (int c = 0; c < mLevel.GridWidth(); ++c) EXPECT_EQ(mLevel.CellsInColumn(c), 8);

  Tick(28);  // 95: still falling
  EXPECT_FALSE(above->mAtRest);
  EXPECT_LT(above->mY, static_cast<float>(above->mRestY));
  Tick();  // 96: landed
  EXPECT_TRUE(above->mAtRest);
  EXPECT_EQ(above->mY, static_cast<float>(above->mRestY));
  EXPECT_TRUE(Cell(1, 7).mAtRest);
  EXPECT_EQ(Cell(1, 7).mY, 76.0f);
  EXPECT_EQ(CascadeTexts().size(), 0u);
  EXPECT_EQ(mLevel.MoneyHeld(), 0);
}

TEST_F(SwapTest, SwapWithoutRunGoesBack) {
  Kiln::FieldCell* a = &Cell(2, 2);
  Kiln::FieldCell* b = &Cell(3, 2);
  const float ax = a->mX, bx = b->mX;
  ASSERT_TRUE(Swap(2, 2, 3, 2));
  Tick(15);
  EXPECT_EQ(a->mX, bx);
  // Clicking a swapped cell while the swap is under way does nothing.
  mLevel.SetUpSelectedCell(a);
  mLevel.SetUpHoveredCell(&Cell(4, 2));
  EXPECT_FALSE(mLevel.TrySwap());
  EXPECT_EQ(mLevel.SelectedCell(), a);
  mLevel.SetUpSelectedCell(nullptr);
  mLevel.SetUpHoveredCell(nullptr);

  EXPECT_FALSE(testsupport::TickField(mLevel));  // 16: no run, back it goes, the tick ends
  EXPECT_EQ(&Cell(2, 2), a);
  EXPECT_EQ(&Cell(3, 2), b);
  EXPECT_FALSE(mLevel.SwapInProgress());
  EXPECT_EQ(mHost.Count(Kiln::SOUND_MOVE), 2);
  Tick(14);
  EXPECT_TRUE(a->IsMoving());
  Tick();
  EXPECT_EQ(a->mX, ax);
  EXPECT_EQ(b->mX, bx);
  Tick(60);
  EXPECT_EQ(DyingCount(), 0);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_MOVE), 2);
}

TEST_F(SwapTest, OnlyNeighboursSwap) {
  struct Case {
    int toColumn, toRow;
    bool swaps;
  };
  for (const Case& c : {Case{4, 2, false}, Case{3, 3, false}, Case{1, 2, true}, Case{2, 1, true}}) {
    LayOutQuietField(6);
    mHost.mSounds.clear();
    Kiln::FieldCell* clicked = &Cell(c.toColumn, c.toRow);
    EXPECT_EQ(Swap(2, 2, c.toColumn, c.toRow), c.swaps) << c.toColumn << "," << c.toRow;
    EXPECT_EQ(mHost.mSounds, std::vector<int>{c.swaps ? Kiln::SOUND_MOVE : Kiln::SOUND_SELECT});
    // A refused neighbour takes the selection; nothing moves.
    EXPECT_EQ(mLevel.SelectedCell(), c.swaps ? nullptr : clicked);
    EXPECT_EQ(clicked->IsMoving(), c.swaps);
  }
}

TEST_F(SwapTest, RunThroughTheCellSelectedFirstCounts) {
  // The first cell selected ends in a row of three; the clicked one makes nothing.
  Put(0, 5, 9);
  Put(1, 5, 9);
  Put(2, 6, 9);
  ASSERT_TRUE(Swap(2, 6, 2, 5));
  EXPECT_TRUE(mLevel.SwapMakesRun());
  Tick(16);
  EXPECT_EQ(DyingCount(), 3);
  EXPECT_TRUE(Cell(2, 5).mDying);
}

}  // namespace
}  // namespace gametest
