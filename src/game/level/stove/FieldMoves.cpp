// The search for a swap that would make a run: it places the move hint, and a
// field without any such swap is replaced.
#include "game/level/LevelRun.h"
#include "game/level/stove/Stove.h"

namespace Kiln {

namespace {

// The cells from (column, row) on in one direction that carry the product,
// stopping at the first other cell or the field's edge.
int CountLine(const Stove& level, int product, int column, int row, int stepColumn, int stepRow) {
  int count = 0;
  for (const FieldCell* cell = level.CellAt(column, row);
       cell != nullptr && cell->mProduct == product && !cell->IsInert();
       cell = level.CellAt(column += stepColumn, row += stepRow)) {
    ++count;
  }
  return count;
}

}  // namespace

bool Stove::FindPossibleMove() {
  bool blocked = false;
  const int columns = static_cast<int>(mGridColumns.size());
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < mRun.mRows; ++j) {
      const FieldCell* anchor = CellAt(i, j);
      if (anchor == nullptr || anchor->mCharge || anchor->mRepair) continue;
      const int p = anchor->mProduct;
      struct Move {
        bool possible;
        int targetColumn, targetRow;
        int line;
      };
      // The eight lines, in the order of the search: down, up, left, right;
      // for each the straight line beyond the target, then the line across it.
      const bool down = j > 0, up = j + 1 < mRun.mRows, left = i > 0, right = i + 1 < columns;
      const Move moves[] = {
          {down, i, j - 1, down ? CountLine(*this, p, i, j - 2, 0, -1) : 0},
          {down, i, j - 1,
           down ? CountLine(*this, p, i - 1, j - 1, -1, 0) + CountLine(*this, p, i + 1, j - 1, 1, 0) : 0},
          {up, i, j + 1, up ? CountLine(*this, p, i, j + 2, 0, 1) : 0},
          {up, i, j + 1, up ? CountLine(*this, p, i - 1, j + 1, -1, 0) + CountLine(*this, p, i + 1, j + 1, 1, 0) : 0},
          {left, i - 1, j, left ? CountLine(*this, p, i - 2, j, -1, 0) : 0},
          {left, i - 1, j,
           left ? CountLine(*this, p, i - 1, j - 1, 0, -1) + CountLine(*this, p, i - 1, j + 1, 0, 1) : 0},
          {right, i + 1, j, right ? CountLine(*this, p, i + 2, j, 1, 0) : 0},
          {right, i + 1, j,
           right ? CountLine(*this, p, i + 1, j - 1, 0, -1) + CountLine(*this, p, i + 1, j + 1, 0, 1) : 0},
      };
      for (const Move& move : moves) {
        if (!move.possible || 1 + move.line < 3) continue;
        const FieldCell* target = CellAt(move.targetColumn, move.targetRow);
        if (IsCellUnderTray(*anchor) || (target != nullptr && IsCellUnderTray(*target))) {
          blocked = true;
          continue;
        }
        SetMoveHint(move.targetColumn, j, i, move.targetRow);
        return true;
      }
    }
  }
  // Moves hidden under dishes count: the field is not rebuilt for them.
  return blocked;
}

void Stove::SetMoveHint(int targetColumn, int row, int column, int targetRow) {
  mHintCell = CellAt(column, row);
  if (mHintCell == nullptr) return;
  mHintCell->mHintDX = targetColumn - column;
  mHintCell->mHintDY = row - targetRow;
}

}  // namespace Kiln
