// Dishes on the stove: where a tray may go, how it snaps to the grid, and how
// snugly it sits among the others.
#include <algorithm>
#include <cmath>

#include "game/level/LevelRun.h"
#include "game/level/RunCatalogues.h"
#include "game/level/stove/Stove.h"

namespace Kiln {

namespace {

// Answers three questions about a dish tray over the field without changing any state: whether it
// can be put down and where it would snap, how closely it would sit against other trays, and which
// parts of its shape have usable ground. FitTray and PreviewTray work from the tray's pixel
// position, going through OriginOf and FieldCellUnder to reach cells, while ScorePlacement reads
// only the cells already stored in the tray. A caller that wants a score must therefore store the
// cells FitTray returned first. Rows count upwards from the bottom of the field while pixel y
// grows downwards, hence the flipped row formulas.
int FloorDiv(int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b)); }

}  // namespace

// Pixel position of the shape's top left corner; it may lie outside the field, since empty shape
// cells can overhang the edge.
struct Stove::ShapeOrigin {
  int left, top;
};

Stove::ShapeOrigin Stove::OriginOf(const DishType& d, float tx, float ty) const {
  // The half size is an integer: three cells of 45 give 135 / 2 = 67, so a centre at 200 puts the
  // left edge at 133. FitTray adds back the same integer half, so a snapped tray maps exactly onto
  // grid lines.
  return {static_cast<int>(tx - static_cast<float>(d.mSizeX * mRun.mCellSize / 2)),
          static_cast<int>(ty - static_cast<float>(d.mSizeY * mRun.mCellSize / 2))};
}

// The field cell under the centre of shape cell (x, y) of a tray centred at
// (tx, ty); false when that centre lies outside the field.
bool Stove::FieldCellUnder(ShapeOrigin o, int x, int y, int& column, int& row) const {
  const int size = mRun.mCellSize, rows = mRun.mRows;
  const int fieldX = FieldX(), fieldY = mData.mFieldY;
  const int px = o.left + x * size + size / 2;
  const int py = o.top + y * size + size / 2;
  // Tested before dividing, because integer division rounds towards zero and would take a point
  // just left of or above the field for its first column or top row.
  if (px < fieldX || px >= fieldX + size * Columns()) return false;
  if (py < fieldY || py >= fieldY + size * rows) return false;
  column = (px - fieldX) / size;
  // With 8 rows the topmost band of pixels gives 8 - 0 - 1 = row 7, and the lowest gives row 0.
  row = rows - (py - fieldY) / size - 1;
  return column < kFieldMaxColumns && row >= 0 && row < kFieldRows;
}

// Gives nothing when the type is unknown, a solid shape cell is off the field or has no burner of
// state 1 or more, or another placed tray holds one of the cells. The tray itself is left
// unchanged.
std::optional<TrayFit> Stove::FitTray(const DishTray& tray) const {
  const std::vector<DishType>& dishes = mContext.Catalogues().mDishTypes;
  if (tray.mDishType < 0 || tray.mDishType >= static_cast<int>(dishes.size())) return std::nullopt;
  const DishType& d = dishes[static_cast<size_t>(tray.mDishType)];
  const ShapeOrigin o = OriginOf(d, tray.mFieldX, tray.mFieldY);
  TrayFit fit;
  for (int x = 0; x < d.mSizeX && x < kDishShapeSize; ++x) {
    for (int y = 0; y < d.mSizeY && y < kDishShapeSize; ++y) {
      // Only solid cells need ground below them, so the empty corners of a shape may hang over the
      // edge or over another tray.
      if (d.mShape[static_cast<size_t>(y)][static_cast<size_t>(x)] != 1) continue;
      int column = 0, row = 0;
      if (!FieldCellUnder(o, x, y, column, row) || BurnerAt(column, row) < 1) return std::nullopt;
      fit.mCells.emplace_back(column, row);
    }
  }
  // Starts at 1 for the tray being fitted, which the loop skips so that its own former cells do
  // not block it.
  int count = 1;
  for (const DishTray* other : mDiningTrays) {
    if (other == &tray || !other->mOnField) continue;
    ++count;
    for (const auto& cell : other->mCells) {
      if (std::find(fit.mCells.begin(), fit.mCells.end(), cell) != fit.mCells.end()) return std::nullopt;
    }
  }

  const int size = mRun.mCellSize, rows = mRun.mRows, fieldX = FieldX(), fieldY = mData.mFieldY;
  // Adding half a cell rounds to the nearest column: with cells of 40, an offset of 15 gives 0 and
  // 25 gives 1. An offset of -30 must give -1, which takes FloorDiv, as plain division of -10 by
  // 40 would give 0.
  const int column0 = FloorDiv(size / 2 + o.left - fieldX, size);
  const int row0 = rows - FloorDiv(o.top + size / 2 - fieldY, size) - 1;
  const int tx = size * column0 + size * d.mSizeX / 2 + fieldX;
  const int ty = size * (rows - row0 - 1) + size * d.mSizeY / 2 + fieldY;
  fit.mX = tx;
  fit.mY = ty;
  fit.mTraysOnStove = count;
  return fit;
}

// Returns one of the combo thresholds, or 0, and not the number of touching cells.
int Stove::ScorePlacement(const DishTray& tray) const {
  const std::vector<DishType>& dishes = mContext.Catalogues().mDishTypes;
  if (tray.mDishType < 0 || tray.mDishType >= static_cast<int>(dishes.size())) return 0;
  const DishType& d = dishes[static_cast<size_t>(tray.mDishType)];
  const std::array<int, kNumComboThresholds>& thresholds = mRun.mComboThresholds;
  const int rows = mRun.mRows, columns = Columns();
  // In o, 0 is free, 1 is another tray and 2 is this tray; m marks the cells that count as
  // touching, so a cell reached from several sides still counts once.
  std::vector<int> o(static_cast<size_t>(rows * columns), 0), m(o.size(), 0);
  const auto inside = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < columns; };
  const auto at = [&](std::vector<int>& grid, int r, int c) -> int& {
    return grid[static_cast<size_t>(r * columns + c)];
  };
  // Holes in the shape's bounding box. A shape with at least one also counts contact across
  // corners; a full rectangle counts side contact only.
  int empty = 0;
  for (int y = 0; y < d.mSizeY && y < kDishShapeSize; ++y) {
    for (int x = 0; x < d.mSizeX && x < kDishShapeSize; ++x)
      empty += d.mShape[static_cast<size_t>(y)][static_cast<size_t>(x)] == 0 ? 1 : 0;
  }
  for (const DishTray* other : mDiningTrays) {
    if (!other->mOnField) continue;
    for (const auto& [c, r] : other->mCells) {
      if (inside(r, c)) at(o, r, c) = 1;
    }
  }
  // Written after the other trays, because a tray already on the field was entered as 1 by the
  // loop above and must become 2.
  for (const auto& [c, r] : tray.mCells) {
    if (inside(r, c)) at(o, r, c) = 2;
  }
  // The four sides in their order: (row step, column step).
  constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (at(o, r, c) != 2) continue;
      for (const auto& side : kSides) {
        const int nr = r + side[0], nc = c + side[1];
        if (!inside(nr, nc)) continue;
        // The two cells beside N along that side: in N's row for a row side,
        // in N's column for a column side.
        const int br = side[0] != 0 ? 0 : 1, bc = side[0] != 0 ? 1 : 0;
        const int beside[2][2] = {{nr - br, nc - bc}, {nr + br, nc + bc}};
        if (at(o, nr, nc) == 1) {
          at(m, nr, nc) = 1;
          at(m, r, c) = 1;
          if (empty > 0) {
            for (const auto& b : beside) {
              if (inside(b[0], b[1]) && at(o, b[0], b[1]) == 1) at(m, b[0], b[1]) = 1;
            }
          }
        } else if (empty > 0) {
          for (const auto& b : beside) {
            if (inside(b[0], b[1]) && at(m, b[0], b[1]) == 1 && at(o, b[0], b[1]) != 2) at(m, r, c) = 1;
          }
        }
      }
    }
  }
  // The pass above sees only marks made before it reached a cell. This one repeats the corner test
  // with all marks on the other trays in place, so the result no longer depends on the scan order.
  if (empty > 0) {
    constexpr int kDiagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        if (at(o, r, c) != 2) continue;
        for (const auto& dg : kDiagonals) {
          const int nr = r + dg[0], nc = c + dg[1];
          if (inside(nr, nc) && at(m, nr, nc) == 1 && at(o, nr, nc) != 2) at(m, r, c) = 1;
        }
      }
    }
  }
  int n = 0;
  for (int v : m) n += v;
  // Looks from the last threshold down for one strictly below the count: with 3, 6 and 9, a count
  // of 7 gives 6, 6 gives 3, and 3 gives 0.
  for (int i = 2; i >= 0; --i) {
    if (thresholds[static_cast<size_t>(i)] < n) return thresholds[static_cast<size_t>(i)];
  }
  return 0;
}

// The pairs are shape coordinates, not field cells. A shape cell without usable ground is left out
// instead of rejecting the whole tray as FitTray does.
std::vector<std::pair<int, int>> Stove::PreviewTray(const DishTray& tray) const {
  std::vector<std::pair<int, int>> cells;
  const std::vector<DishType>& dishes = mContext.Catalogues().mDishTypes;
  if (tray.mDishType < 0 || tray.mDishType >= static_cast<int>(dishes.size())) return cells;
  const DishType& d = dishes[static_cast<size_t>(tray.mDishType)];
  const ShapeOrigin o = OriginOf(d, tray.mFieldX, tray.mFieldY);
  for (int x = 0; x < d.mSizeX; ++x) {
    for (int y = 0; y < d.mSizeY; ++y) {
      int column = 0, row = 0;
      if (FieldCellUnder(o, x, y, column, row) && CellAt(column, row) != nullptr && BurnerAt(column, row) > 0 &&
          !IsCellUnderTray(column, row)) {
        cells.emplace_back(x, y);
      }
    }
  }
  return cells;
}

}  // namespace Kiln
