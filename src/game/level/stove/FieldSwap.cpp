// The player's move: the pointer over the field, the cell it selects, and two
// neighbouring cells that change places, and change back when the exchange
// made no run.
#include <cstdlib>

#include "game/data/ResourceBindings.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/stove/Stove.h"

namespace Kiln {

namespace {

// Cells that stay on the line: the same product, not in an earlier run, not inert.
bool Extends(const FieldCell* cell, int product) {
  return cell != nullptr && cell->mProduct == product && !cell->mInRun && !cell->IsInert();
}

// Counts the cell once and then walks both ways, so two matches on one side and one on the other
// give 4. It does not check whether the cell itself is inert; SwapMakesRun does that.
int LineThrough(const Stove& level, const FieldCell& cell, int stepColumn, int stepRow) {
  int count = 1;
  for (int sign : {1, -1}) {
    int c = cell.mColumn + sign * stepColumn;
    int r = cell.mRow + sign * stepRow;
    while (Extends(level.CellAt(c, r), cell.mProduct)) {
      ++count;
      c += sign * stepColumn;
      r += sign * stepRow;
    }
  }
  return count;
}

// Exactly one step along a row or column; diagonals and the cell itself fail.
bool Neighbours(const FieldCell& a, const FieldCell& b) {
  const int dc = a.mColumn - b.mColumn, dr = a.mRow - b.mRow;
  return (dr == 0 && std::abs(dc) == 1) || (dc == 0 && std::abs(dr) == 1);
}

void Record(SwapEnd& end, FieldCell* cell) {
  end.mCell = cell;
  // Pixel positions are kept as whole numbers, taken before the cell starts moving, and serve as
  // the targets of SwapBack.
  end.mX = static_cast<int>(cell->mX);
  end.mY = static_cast<int>(cell->mY);
  end.mColumn = cell->mColumn;
  end.mRow = cell->mRow;
}

}  // namespace

void Stove::UpdatePointerCell(int x, int y) {
  const int size = mRun.mCellSize, rows = mRun.mRows, fieldY = mData.mFieldY;
  const bool inside = x >= FieldX() && x < FieldX() + Columns() * size && y >= fieldY && y < fieldY + rows * size;
  if (!inside) {
    // Column -1 alone marks the pointer as outside; the row keeps its old value and means nothing
    // then.
    mPointerColumn = -1;
    return;
  }
  mPointerColumn = (x - FieldX()) / size;
  mPointerRow = rows - (y - fieldY) / size - 1;
}

// Returns true only when a cell newly comes under the pointer, and false while it stays on the
// same one.
bool Stove::HoverCell(int x, int y) {
  if (mHoveredCell != nullptr && !mHoveredCell->HitTest(x, y)) mHoveredCell = nullptr;
  if (mHoveredCell != nullptr) return false;
  for (auto& column : mGridColumns) {
    for (auto& cell : column) {
      if (!cell->HitTest(x, y)) continue;
      mHoveredCell = cell.get();
      return true;
    }
  }
  return false;
}

bool Stove::DragOver(int x, int y) {
  if (mHoveredCell != nullptr && !mHoveredCell->HitTest(x, y)) mHoveredCell = nullptr;
  for (auto& column : mGridColumns) {
    for (auto& cell : column) {
      // Cells under a tray are passed over, so a drag cannot swap them.
      if (!cell->HitTest(x, y) || IsCellUnderTray(*cell)) continue;
      // Must be set before TrySwap, which takes its second cell from here.
      mHoveredCell = cell.get();
      if (mSelectedCell != nullptr && mSelectedCell != mHoveredCell && mSelectedCell->mAtRest &&
          mHoveredCell->mAtRest && Neighbours(*mSelectedCell, *mHoveredCell)) {
        TrySwap();
      }
      return true;
    }
  }
  return false;
}

// The first click selects and a second on the same cell deselects. Any other click tries a swap if
// both cells are at rest. TrySwap reads mHoveredCell and not this argument, so the clicked cell
// must be the hovered one.
void Stove::ClickCell(FieldCell& cell) {
  if (mSelectedCell == nullptr) {
    mSelectedCell = &cell;
    mContext.mApp->PlaySample(SOUND_SELECT);
  } else if (mSelectedCell == &cell) {
    mSelectedCell = nullptr;
  } else if (mSelectedCell->mAtRest && cell.mAtRest) {
    TrySwap();
  }
}

bool Stove::TrySwap() {
  FieldCell* clicked = mHoveredCell;
  FieldCell* selected = mSelectedCell;
  if (clicked == nullptr || selected == nullptr) return false;
  // A cell of the swap under way takes no part in another.
  for (const FieldCell* cell : {clicked, selected}) {
    if (cell == mSwapA.mCell || cell == mSwapB.mCell) return false;
  }
  // The stored columns and rows index the grid below, so they have to be current.
  RenumberCells();
  const int dc = clicked->mColumn - selected->mColumn;
  const int dr = clicked->mRow - selected->mRow;
  const bool neighbours = (dr == 0 && (dc == 1 || dc == -1)) || (dc == 0 && (dr == 1 || dr == -1));
  if (!neighbours) {
    // A click too far away moves the selection there instead of dropping it.
    mSelectedCell = clicked;
    mContext.mApp->PlaySample(SOUND_SELECT);
    return false;
  }

  if (mHintCell == clicked || mHintCell == selected) mHintCell = nullptr;
  // Recorded before the moves begin, while both cells still stand at their old places.
  RecordSwap(clicked, selected);
  clicked->MoveTo(kSwapTicks, clicked->mX, clicked->mY, selected->mX, selected->mY);
  selected->MoveTo(kSwapTicks, selected->mX, selected->mY, clicked->mX, clicked->mY);
  // The grid changes at once while the pictures take kSwapTicks to follow. The indices are still
  // the old ones here; RenumberCells below brings them up to date.
  std::swap(mGridColumns[static_cast<size_t>(clicked->mColumn)][static_cast<size_t>(clicked->mRow)],
            mGridColumns[static_cast<size_t>(selected->mColumn)][static_cast<size_t>(selected->mRow)]);
  mSelectedCell = nullptr;
  mHoveredCell = nullptr;
  RenumberCells();
  mCheckRuns = true;
  mContext.mApp->PlaySample(SOUND_MOVE);
  return true;
}

void Stove::RecordSwap(FieldCell* clicked, FieldCell* selected) {
  Record(mSwapA, clicked);
  Record(mSwapB, selected);
}

// Expects the grid after TrySwap has exchanged the cells, as it counts from their new slots. The
// length of three matches what SearchRuns takes as a run.
bool Stove::SwapMakesRun() const {
  const FieldCell* cells[] = {mSwapA.mCell, mSwapB.mCell};
  // Both vertical lines first, then both horizontal ones.
  for (auto [stepColumn, stepRow] : {std::pair{0, 1}, std::pair{1, 0}}) {
    for (const FieldCell* cell : cells) {
      if (cell == nullptr || cell->IsInert()) continue;
      if (LineThrough(*this, *cell, stepColumn, stepRow) >= 3) return true;
    }
  }
  return false;
}

void Stove::SwapBack() {
  if (mSwapA.mCell == nullptr || mSwapB.mCell == nullptr) return;
  FieldCell* a = mSwapA.mCell;
  FieldCell* b = mSwapB.mCell;
  // Starts from the cell's present position, so the way back has no jump even if the first move
  // was not finished.
  a->MoveTo(kSwapTicks, a->mX, a->mY, static_cast<float>(mSwapA.mX), static_cast<float>(mSwapA.mY));
  b->MoveTo(kSwapTicks, b->mX, b->mY, static_cast<float>(mSwapB.mX), static_cast<float>(mSwapB.mY));
  // No cell leaves the grid while a swap is recorded, so each stands in the
  // other's old slot and one exchange puts both back.
  if (CellAt(mSwapA.mColumn, mSwapA.mRow) == b && CellAt(mSwapB.mColumn, mSwapB.mRow) == a) {
    std::swap(mGridColumns[static_cast<size_t>(mSwapA.mColumn)][static_cast<size_t>(mSwapA.mRow)],
              mGridColumns[static_cast<size_t>(mSwapB.mColumn)][static_cast<size_t>(mSwapB.mRow)]);
  }
  // Clearing the ends lets ClearFinishedCells erase again and frees both cells for another swap.
  mSwapA = SwapEnd{};
  mSwapB = SwapEnd{};
  RenumberCells();
  mContext.mApp->PlaySample(SOUND_MOVE);
}

}  // namespace Kiln
