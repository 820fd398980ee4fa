// Random swaps on a seeded field for a few hundred ticks: the field must stay
// whole (every column full, every cell numbered where it stands, no pointer to
// a cell that is gone) whatever the player clicks and whenever.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/Random.h"
#include "game/level/LevelState.h"
#include "support/FieldTick.h"
#include "support/QuietLevelHost.h"

namespace {

using Host = testsupport::QuietLevelHost;

bool InField(const Kiln::LevelState& level, const Kiln::FieldCell* cell) {
  return cell == nullptr || level.CellAt(cell->mColumn, cell->mRow) == cell;
}

void Check(const Kiln::LevelState& level) {
  for (int c = 0; c < level.GridWidth(); ++c) {
    if (level.CellsInColumn(c) != level.mRows) std::abort();
    for (int r = 0; r < level.CellsInColumn(c); ++r) {
      const Kiln::FieldCell& cell = *level.CellAt(c, r);
      if (cell.mColumn != c || cell.mRow != r) std::abort();
      if (cell.mProduct < -1 || cell.mProduct >= level.ProductKinds()) std::abort();
    }
  }
  if (!InField(level, level.SelectedCell()) || !InField(level, level.HoveredCell()) ||
      !InField(level, level.HintCell()) || !InField(level, level.SwapClicked()) ||
      !InField(level, level.SwapSelected())) {
    std::abort();
  }
  for (const auto& column : level.Burners()) {
    for (int burner : column) {
      if (burner < -1 || burner > 1) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  Host host;
  Kiln::RunCatalogues catalogues;
  Kiln::LevelState level(&host, catalogues);
  Kiln::SeedRandom(static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24));
  level.SetUpColumns(1 + data[4] % Kiln::kFieldMaxColumns);
  level.mTipsCount = 3 + data[5] % 5;
  level.mLightWeight = data[6] * 4;
  level.mBreakPlate = data[7] % 64;
  level.mComboCountBomb = data[7] % 5;
  host.mProfileLevel = 1 + data[6] % 4;
  level.BuildField();
  level.SettleField();
  Check(level);

  // Each step: a cell, where its neighbour lies (or a far cell), and a wait.
  // Waits are short so that the tick budget holds many swaps: the cascades
  // and the money they bring need several in one input.
  int ticks = 0;
  for (size_t i = 8; i + 3 <= size && ticks < 200; i += 3) {
    const int cellIndex = data[i] % (level.Columns() * level.mRows);
    const int column = cellIndex / level.mRows, row = cellIndex % level.mRows;
    static const int kSteps[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 3}, {0, 0}};
    const int* step = kSteps[data[i + 1] % 6];
    level.SetUpSelectedCell(level.CellAt(column, row));
    level.SetUpHoveredCell(level.CellAt(column + step[0], row + step[1]));
    level.TrySwap();
    switch (data[i + 1] / 6 % 8) {
      case 1: level.FindPossibleMove(); break;
      case 2: level.StrikeLightning(column, row, data[i + 2] % 3 - 1); break;
      case 3:
        if (Kiln::FieldCell* cell = level.CellAt(column, row)) cell->TurnIntoBomb();
        break;
      case 4: level.SetUpIdleTicks(900); break;
      default: break;
    }
    Check(level);
    for (int wait = data[i + 2] % 8; wait >= 0; --wait, ++ticks) {
      ++host.mUpdateCount;
      testsupport::TickField(level);
      Check(level);
    }
  }
  // Let whatever is still moving come to rest; a field at rest stays so.
  for (int tick = 0; tick < 60 && (tick < 2 || !level.IsFieldAtRest()); ++tick) {
    testsupport::TickField(level);
    Check(level);
  }
  return 0;
}
