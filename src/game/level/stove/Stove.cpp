// The stove's life: its construction, the field's build and settling, the
// field's share of a tick and the idle count that leads to a move hint.
#include "game/level/stove/Stove.h"

#include <algorithm>
#include <utility>

#include "base/Random.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"

namespace Kiln {

namespace {

// A settled field never keeps a run; a settle that does not end within this
// many passes starts again from a new random field.
constexpr int kSettlePassesPerTry = 500;
constexpr int kSettleTries = 20;
constexpr int kIdleLimit = 800;
constexpr int kIdleLimitFirstLevel = 600;
constexpr int kGlowRise = 5;
constexpr int kGlowFall = 6;
constexpr int kInlayStages = 3;

// A settle's passes in which cells only fall, run at once: each cell falls on its
// own until it rests, then the cells' effects take as many updates, in the same
// order as pass by pass; neither reads the other, so the field ends as after
// those passes one by one. The passes run: at least 1, at most maxPasses, and
// no more than it takes the last cell to rest. 0, running none, when a cell
// dies or moves straight: those passes are run one by one.
int FallTogether(std::vector<FieldColumn>& columns, int maxPasses) {
  std::vector<FieldCell*> withEffects;
  for (const FieldColumn& cells : columns) {
    for (const auto& cell : cells) {
      if (cell->mDying || cell->IsMoving() || cell->mMoveDelay > 0) return 0;
      if (cell->mEffect) withEffects.push_back(cell.get());
    }
  }
  int passes = 1;
  for (FieldColumn& cells : columns) {
    for (auto& cell : cells) passes = std::max(passes, cell->FallToRest(maxPasses));
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (FieldCell* cell : withEffects) cell->mEffect->Update(0.01f);
  }
  for (FieldCell* cell : withEffects) {
    cell->mEffect->mDrawOffsetX = cell->mX;
    cell->mEffect->mDrawOffsetY = cell->mY;
  }
  return passes;
}

}  // namespace

Stove::Stove(LevelContext& context, const LevelData& data, const LevelRun& run, ConstPointers<DishTray> trays)
    : mContext(context), mData(data), mRun(run), mDiningTrays(trays) {}

// --- The state the level file sets, and the dining room's cooked dishes ----------

void StoveLive::TakeFromFile(const StoveFromFile& file) {
  if (file.mColumns) {
    mColumns = *file.mColumns;
    mBoardStage = 0;
  }
  if (file.mFieldX) mFieldX = *file.mFieldX;
  for (size_t c = 0; c < kFieldMaxColumns; ++c) {
    for (size_t r = 0; r < kFieldRows; ++r) {
      if (file.mNamed[c][r]) mBurnerGlow[c][r] = 0;
      if (file.mCold[c][r]) mBurners[c][r] = 0;
    }
  }
}

void StoveLive::CoolBurners(const std::vector<std::pair<int, int>>& cells) {
  for (const auto& [column, row] : cells) {
    if (column >= 0 && column < kFieldMaxColumns && row >= 0 && row < kFieldRows) {
      mBurners[static_cast<size_t>(column)][static_cast<size_t>(row)] = 0;
    }
  }
}

void StoveLive::LightBurnersWhere(int rows, bool onlyDark) {
  for (int c = 0; c < mColumns && c < kFieldMaxColumns; ++c) {
    for (int r = 0; r < rows && r < kFieldRows; ++r) {
      if (mBurners[c][r] == 0 && (!onlyDark || mBurnerGlow[c][r] == 0)) mBurners[c][r] = 1;
    }
  }
}

void StoveLive::PutOutBatteryBurners() {
  for (int c = 0; c < kFieldMaxColumns; ++c) {
    for (int r = 0; r < kFieldRows; ++r) {
      if (mBurners[c][r] == 2) {
        mBurners[c][r] = 0;
        mBurnerGlow[c][r] = 0;
      }
    }
  }
}

bool StoveLive::BurnerBroken(int column, int row) const {
  if (column < 0 || row < 0 || column >= kFieldMaxColumns || row >= kFieldRows) return false;
  return mBurners[static_cast<size_t>(column)][static_cast<size_t>(row)] == -1;
}

void StoveLive::RepairBurner(int column, int row) {
  mBurners[static_cast<size_t>(column)][static_cast<size_t>(row)] = 1;
}

bool StoveLive::PutOutBurner(int column, int row) {
  int& burner = mBurners[static_cast<size_t>(column)][static_cast<size_t>(row)];
  if (burner <= 0) return false;
  burner = 0;
  return true;
}

void StoveLive::PutOutAllBurners() {
  for (auto& column : mBurners) column.fill(0);
  for (auto& column : mBurnerGlow) column.fill(0);
}

void StoveLive::LightSquareGlowing(int column0, int row0, int column1, int row1) {
  for (int c = column0; c <= column1; ++c) {
    for (int r = row0; r <= row1; ++r) {
      mBurners[static_cast<size_t>(c)][static_cast<size_t>(r)] = 1;
      mBurnerGlow[static_cast<size_t>(c)][static_cast<size_t>(r)] = kFullGlow;
    }
  }
}

void StoveLive::TakeEquipmentWidth(int columns) {
  if (columns >= 8 && columns <= kFieldMaxColumns) mColumns = columns;
}

void StoveLive::LightBurner(int column, int row) {
  int& burner = mBurners[static_cast<size_t>(column)][static_cast<size_t>(row)];
  if (burner != -1) burner = 1;
}

void StoveLive::BreakBurner(int column, int row) {
  mBurners[static_cast<size_t>(column)][static_cast<size_t>(row)] = -1;
}

void StoveLive::LightIfCold(int column, int row) {
  int& burner = mBurners[static_cast<size_t>(column)][static_cast<size_t>(row)];
  if (burner == 0) burner = 1;
}

void StoveLive::PutOutFieldBurners() {
  for (int c = 0; c < mColumns; ++c) mBurners[static_cast<size_t>(c)].fill(0);
}

void StoveLive::StepBurnerGlow(int rows) {
  for (int c = 0; c < mColumns && c < kFieldMaxColumns; ++c) {
    for (int r = 0; r < rows && r < kFieldRows; ++r) {
      int& glow = mBurnerGlow[static_cast<size_t>(c)][static_cast<size_t>(r)];
      if (mBurners[static_cast<size_t>(c)][static_cast<size_t>(r)] >= 1) {
        glow = std::min(glow + kGlowRise, kFullGlow);
      } else if (glow > 0) {
        glow = std::max(glow - kGlowFall, 0);
      }
    }
  }
}

// --- Inlay stages ------------------------------------------------------------------

bool StoveLive::InlayStageLeft() {
  if (mBoardStage == kInlayStages) mBoardStage = kInlayStages + 1;
  return mBoardStage <= kInlayStages - 1;
}

void StoveLive::LightStageLayout(const FieldGrid& layout) {
  for (size_t c = 0; c < kFieldMaxColumns; ++c) {
    for (size_t r = 0; r < kFieldRows; ++r) {
      if (layout[c][r] == 1) {
        mBurners[c][r] = 1;
        mBurnerGlow[c][r] = 0;
      } else {
        mBurners[c][r] = 0;
      }
    }
  }
  ++mBoardStage;
}

// --- Field build -----------------------------------------------------------------

void Stove::ClearField() {
  // Every pointer into the field goes with it, so that none is left dangling.
  mHoveredCell = nullptr;
  mSelectedCell = nullptr;
  mHintCell = nullptr;
  mSwapA = SwapEnd{};
  mSwapB = SwapEnd{};
  mGridColumns.clear();
}

const FieldCell* Stove::CellAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= static_cast<int>(mGridColumns.size())) return nullptr;
  const FieldColumn& cells = mGridColumns[static_cast<size_t>(column)];
  if (row >= static_cast<int>(cells.size())) return nullptr;
  return cells[static_cast<size_t>(row)].get();
}

FieldCell* Stove::CellAt(int column, int row) {
  return const_cast<FieldCell*>(std::as_const(*this).CellAt(column, row));
}

int Stove::CellsInColumn(int column) const {
  if (column < 0 || column >= static_cast<int>(mGridColumns.size())) return 0;
  return static_cast<int>(mGridColumns[static_cast<size_t>(column)].size());
}

std::vector<const FieldCell*> Stove::AllCells() const {
  std::vector<const FieldCell*> cells;
  for (const FieldColumn& column : mGridColumns) {
    for (const auto& cell : column) cells.push_back(cell.get());
  }
  return cells;
}

int Stove::CellCentreX(int column) const { return FieldX() + mRun.mCellSize * column + mRun.mCellSize / 2; }

int Stove::CellCentreY(int row) const {
  return mData.mFieldY + mRun.mCellSize * (mRun.mRows - row - 1) + mRun.mCellSize / 2;
}

int Stove::BurnerX(int column) const { return FieldX() + mRun.mCellSize * column; }

int Stove::BurnerY(int row) const { return mData.mFieldY + mRun.mCellSize * (mRun.mRows - row - 1); }

int Stove::ProductKinds() const { return mData.mTipsCount < 1 ? 1 : mData.mTipsCount; }

bool Stove::IsCellUnderTray(int column, int row) const {
  for (const DishTray* tray : mDiningTrays) {
    if (tray->mOnField && tray->CoversCell(column, row)) return true;
  }
  return false;
}

bool Stove::HasBrokenBurner() const {
  for (int c = 0; c < Columns() && c < kFieldMaxColumns; ++c) {
    for (int r = 0; r < mRun.mRows && r < kFieldRows; ++r) {
      if (BurnerAt(c, r) == -1) return true;
    }
  }
  return false;
}

void Stove::BuildField() {
  ClearField();
  mGridColumns.resize(static_cast<size_t>(Columns()));
  for (int c = 0; c < Columns(); ++c) {
    for (int r = 0; r < mRun.mRows; ++r) {
      auto cell = std::make_unique<FieldCell>(this);
      cell->mProduct = static_cast<int>(Rand() % static_cast<uint32_t>(ProductKinds()));
      cell->PlaceAt(static_cast<float>(CellCentreX(c)), static_cast<float>(CellCentreY(r)));
      mGridColumns[static_cast<size_t>(c)].push_back(std::move(cell));
    }
  }
  RenumberCells();
  PutOutFieldBurners();
  mCheckRuns = true;
}

void Stove::ApplyTutorialLayout() {
  // One string per row from the bottom; each lists the columns from right to left.
  static const char* const kRows[kFieldRows] = {"31212103", "12031220", "23102021", "02121213",
                                                "01212121", "13012202", "11220110", "32013203"};
  for (int r = 0; r < kFieldRows; ++r) {
    for (int c = 0; c < 8; ++c) {
      if (FieldCell* cell = CellAt(c, r)) cell->mProduct = kRows[r][7 - c] - '0';
    }
  }
}

void Stove::RenumberCells() {
  for (size_t c = 0; c < mGridColumns.size(); ++c) {
    FieldColumn& cells = mGridColumns[c];
    for (size_t r = 0; r < cells.size(); ++r) {
      FieldCell& cell = *cells[r];
      cell.mColumn = static_cast<int>(c);
      cell.mRow = static_cast<int>(r);
      cell.mRestY = (mRun.mRows - static_cast<int>(r) - 1) * mRun.mCellSize + mRun.mCellSize / 2 + mData.mFieldY;
    }
  }
}

void Stove::DropCellsIn() {
  for (FieldColumn& cells : mGridColumns) {
    for (size_t r = 0; r < cells.size(); ++r) {
      cells[r]->mY = static_cast<float>(mData.mFieldY - mRun.mCellSize * (static_cast<int>(r) + 1));
      cells[r]->mAtRest = false;
    }
  }
}

bool Stove::IsFieldAtRest() const {
  for (const FieldColumn& cells : mGridColumns) {
    for (const auto& cell : cells) {
      if (!cell->mAtRest) return false;
    }
  }
  return true;
}

// --- Settling ----------------------------------------------------------------------

int Stove::Settle() {
  mFieldSettling = true;
  // A settling field shows no words; its search ends once, as the field settles.
  CascadeStep step;
  for (int attempt = 0; attempt < kSettleTries; ++attempt) {
    if (attempt > 0) BuildField();
    bool settled = false;
    // While settling, only the cells of the runs that the previous pass found are
    // taken out: a fresh field has none, and in the many passes in which cells
    // only fall, the step would look at every cell and change nothing.
    bool runsFound = false;
    for (int pass = 0; pass < kSettlePassesPerTry && !settled; ++pass) {
      const int fallen = FallTogether(mGridColumns, kSettlePassesPerTry - pass);
      if (fallen > 0) {
        pass += fallen - 1;
      } else {
        UpdateCells();
      }
      // A settling clearing earns the devices nothing: there is nothing to hand on.
      if (runsFound) ClearFinishedCells();
      const bool atRest = IsFieldAtRest();
      runsFound = atRest && SearchRuns(step);
      if (atRest && !runsFound) EndCascade();
      settled = atRest && !runsFound;
    }
    if (settled) break;
  }
  mFieldSettling = false;
  return step.mPaid;
}

// --- Field tick --------------------------------------------------------------------

void Stove::UpdateCells() {
  for (FieldColumn& cells : mGridColumns) {
    for (auto& cell : cells) cell->Update();
  }
}

bool Stove::JudgeSwap(CascadeStep& step) {
  if (SwapInProgress() && mSwapA.mCell->mAtRest && mSwapB.mCell->mAtRest) {
    if (!SwapMakesRun()) {
      SwapBack();
      return false;
    }
    mSwapA.mCell = nullptr;
    mSwapB.mCell = nullptr;
  }
  if (mCheckRuns && IsFieldAtRest()) {
    if (SearchRuns(step)) {
      mSwapA.mCell = nullptr;
      mSwapB.mCell = nullptr;
    } else {
      SwapBack();
    }
    mCheckRuns = false;
  }
  return true;
}

bool Stove::CountIdle(bool carrying, bool stopped) {
  bool noMoveLeft = false;
  // A carried tray pauses the count: the arrows or a rebuild would change the
  // field under the dish the player is about to put down.
  if (mData.mLevelType == LEVEL_NORMAL && !carrying && !stopped) {
    ++mIdleTicks;
    const int limit = mContext.mApp->ProfileLevel() == 1 ? kIdleLimitFirstLevel : kIdleLimit;
    if (mIdleTicks > limit) {
      noMoveLeft = !FindPossibleMove();
      mIdleTicks = 0;
    }
  }
  if (stopped) {
    mIdleTicks = 0;
    mHintCell = nullptr;
  }
  return noMoveLeft;
}

void Stove::RestartIdle() {
  mIdleTicks = 0;
  mHintCell = nullptr;
}

void Stove::StepGlow() { StepBurnerGlow(mRun.mRows); }

// --- Inlay stages ------------------------------------------------------------------

void Stove::LightInlayStage() {
  LightStageLayout(mData.mBoardLayouts[static_cast<size_t>(BoardStage() < 0 ? 0 : BoardStage())]);
}

}  // namespace Kiln
