// Runs of three or more equal products: the search that marks them, the
// clearing of their cells with the refill from above, lightning, bombs and coins.
#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/stove/Stove.h"

namespace Kiln {

namespace {

// Cells already dying from something other than this search's runs start none.
bool MayStartRun(const FieldCell& cell) {
  // Cells marked by the vertical pass still hold the full run countdown, which is what lets them
  // start a row as well.
  return !cell.IsInert() && !(cell.mDying && cell.mDyingTicks != Stove::kRunDyingTicks);
}

bool IsFinished(const FieldCell& cell) { return cell.mDying && cell.mDyingTicks == 0; }

}  // namespace

// --- Run search ------------------------------------------------------------------

void Stove::LightOrBreakBurner(int column, int row) {
  // The setting is a chance in a thousand: 25 breaks the burner on draws 0 to 24, and 0 never
  // does.
  if (static_cast<int>(Rand() % 1000) < mData.mBreakPlate) {
    BreakBurner(column, row);
  } else {
    LightBurner(column, row);
  }
}

// Marks the cells from (column, row) upwards or to the right; every one of them must exist, as
// they are used without a null check. The text and five positions are overwritten by each run that
// sets them, so the last one found wins.
void Stove::TakeRun(int column, int row, int length, bool vertical, int& textX, int& textY, int& fiveX, int& fiveY) {
  FieldCell* first = nullptr;
  for (int i = 0; i < length; ++i) {
    const int c = vertical ? column : column + i;
    const int r = vertical ? row + i : row;
    FieldCell& cell = *CellAt(c, r);
    if (first == nullptr) first = &cell;
    cell.mDying = true;
    // While the field settles, cells finish at once, without effects, run lengths or lightning.
    if (mFieldSettling) {
      cell.mDyingTicks = 0;
    } else {
      cell.mDyingTicks = kRunDyingTicks;
      // The horizontal pass finds a row of five again as four and as three from its later cells.
      // Keeping the maximum leaves 5 in every cell, so the test below, which reads the stored
      // length and not the argument, does not take the second find for a run of four.
      cell.mRunLength = std::max(cell.mRunLength, length);
      if (!IsCellUnderTray(cell)) mContext.SpawnEffect("effects/collaps.psi", cell.mX, cell.mY);
      if (cell.mRunLength == 4 && i == 0) {
        // Only the first cell gets a direction, so a run strikes once. The sign is the one
        // StrikeLightning expects: 1 for the row, -1 for the column.
        cell.mLightningDir = vertical ? -1 : 1;
        mSideLightningHint = true;
        mSideLightningX = static_cast<int>(cell.mX);
        mSideLightningY = static_cast<int>(cell.mY);
      }
    }
    LightOrBreakBurner(c, r);
  }
  ++mRunsInCascade;
  // Distance from the first cell's centre to the middle of the run: four cells of 40 give 3 * 40 /
  // 2 = 60. It is subtracted for a column, since higher rows have smaller y.
  const int half = (length - 1) * mRun.mCellSize / 2;
  if (vertical) {
    textX = static_cast<int>(first->mX);
    textY = static_cast<int>(first->mY - static_cast<float>(half) + 20);
  } else {
    textX = static_cast<int>(first->mX + static_cast<float>(half));
    textY = static_cast<int>(first->mY);
  }
  if (length >= 5) {
    fiveX = static_cast<int>(vertical ? first->mX : first->mX + static_cast<float>(half));
    fiveY = static_cast<int>(vertical ? first->mY - static_cast<float>(half) : first->mY + 20);
  }
}

// Returns true when a run was marked. Otherwise the step is flagged as the end of the cascade and
// carries its payment.
bool Stove::SearchRuns(CascadeStep& step) {
  // The coin earned by an earlier search appears now, as the cells of that run were still dying
  // when it was noted.
  if (mPendingCoin) AppearIceCream(mPendingCoinX, mPendingCoinY);
  int textX = 0, textY = 0;
  int fiveX = -1, fiveY = -1;
  bool found = false;
  const int columns = static_cast<int>(mGridColumns.size());

  // Vertical pass: a walk stops at any dying cell, so each column's run is found once.
  for (int c = 0; c < columns; ++c) {
    const int rows = static_cast<int>(mGridColumns[static_cast<size_t>(c)].size());
    for (int r = 0; r < rows; ++r) {
      const FieldCell& start = *CellAt(c, r);
      if (!MayStartRun(start)) continue;
      int count = 1;
      for (const FieldCell* next = CellAt(c, r + count);
           next != nullptr && next->mProduct == start.mProduct && !next->IsInert() &&
           next->mDyingTicks != kRunDyingTicks && !next->mInRun && !next->mDying;
           next = CellAt(c, r + count)) {
        ++count;
      }
      if (count >= 3) {
        TakeRun(c, r, count, true, textX, textY, fiveX, fiveY);
        found = true;
      }
    }
  }

  // Horizontal pass: dying cells are walked through, so a row crossing a column
  // run just found is found too, and a long row again from each later cell.
  for (int r = 0; r < mRun.mRows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const FieldCell* start = CellAt(c, r);
      if (start == nullptr || !MayStartRun(*start)) continue;
      int count = 1;
      for (const FieldCell* next = CellAt(c + count, r);
           next != nullptr && next->mProduct == start->mProduct && !next->IsInert() && !next->mInRun;
           next = CellAt(c + count, r)) {
        ++count;
      }
      if (count >= 3) {
        TakeRun(c, r, count, false, textX, textY, fiveX, fiveY);
        found = true;
      }
    }
  }

  // Set only after both passes, because the horizontal walk stops at a cell in a run and would
  // miss rows that cross a fresh column run.
  for (FieldColumn& cells : mGridColumns) {
    for (auto& cell : cells) {
      if (cell->mDyingTicks == kRunDyingTicks) cell->mInRun = true;
    }
  }

  if (found) {
    if (mRunsInCascade > 1 && !mFieldSettling) {
      step.mWords = CascadeWords{textX, textY, ExtraRuns()};
      if (mRunsInCascade >= mData.mComboCountBomb) {
        // Only the place is noted here, and a further run in the same cascade moves it; the bomb
        // itself is left to EndCascade.
        mPendingBombRuns = mRunsInCascade;
        mPendingBombX = textX;
        mPendingBombY = textY;
      } else {
        mPendingBombRuns = 0;
      }
    }
    // fiveX stays -1 unless a run of five or more was taken.
    if (fiveX != -1 && !mFieldSettling && mContext.mApp->ProfileLevel() >= 3) {
      mPendingCoin = true;
      mPendingCoinX = fiveX;
      mPendingCoinY = fiveY;
    }
    return true;
  }

  step.mEnded = true;
  // ExtraRuns can fall below zero when the cascade held no run, and the payment must not.
  step.mPaid = std::max(ExtraRuns(), 0);
  return false;
}

void Stove::EndCascade() {
  if (mPendingBombRuns > mData.mComboCountBomb && mContext.mApp->ProfileLevel() > 2) {
    AppearBomb(mPendingBombX, mPendingBombY);
    mPendingBombRuns = 0;
  }
  mRunsInCascade = 0;
}

// --- Clearing --------------------------------------------------------------------

ClearedCells Stove::ClearFinishedCells() {
  // Works in two passes: finished cells first set off their lightning and bombs, then they are
  // erased and the columns refilled. Striking first matters because the cell's position and column
  // are still valid then.
  if (!mFieldSettling) {
    bool lightning = false;
    for (size_t c = 0; c < mGridColumns.size(); ++c) {
      // Lightning and bombs only mark cells, so the column does not change here.
      for (size_t r = 0; r < mGridColumns[c].size(); ++r) {
        FieldCell& cell = *mGridColumns[c][r];
        if (!IsFinished(cell)) continue;
        if (cell.mElectrified) {
          StrikeLightning(cell.mColumn, cell.mRow, 0);
          // Each trigger is cleared once used, since a finished cell can stay in the grid while a
          // swap is recorded and would otherwise go off again on the next call.
          cell.mElectrified = false;
          lightning = true;
        }
        if (cell.mBomb > 0) {
          ExplodeBomb(cell);
          cell.mBomb = 0;
          ++mContext.Trophies()[TROPHY_COUNT_BOMBS];
        }
        if (cell.mRunLength == 4 && !IsCellUnderTray(cell) && mContext.mApp->ProfileLevel() >= 2) {
          mContext.SpawnEffect("effects/collaps2.psi", cell.mX, cell.mY);
          if (cell.mLightningDir != 0) {
            StrikeLightning(cell.mColumn, cell.mRow, cell.mLightningDir);
            cell.mLightningDir = 0;
            lightning = true;
          }
        }
        cell.mInRun = false;
      }
    }
    if (lightning) mContext.mApp->PlaySample(SOUND_LIGHTING);
  }

  ClearedCells cleared;
  // The swap ends hold raw pointers and grid slots, and SwapBack needs both intact, so nothing is
  // erased until they are cleared.
  if (mSwapA.mCell != nullptr || mSwapB.mCell != nullptr) return cleared;

  bool removed = false;
  int longestRun = 0;
  bool matched = false;
  const bool broken = !mFieldSettling && HasBrokenBurner();
  for (FieldColumn& cells : mGridColumns) {
    // Erasing moves the next cell into slot r, so r advances only past cells that stay.
    for (size_t r = 0; r < cells.size();) {
      FieldCell* cell = cells[r].get();
      if (!IsFinished(*cell)) {
        ++r;
        continue;
      }
      mIdleTicks = 0;
      // Erasing destroys the cell, so the hint, hover and selection must let go of it first. The
      // hint is dropped for any removal, because the falling cells may spoil its move.
      mHintCell = nullptr;
      if (mHoveredCell == cell) mHoveredCell = nullptr;
      if (mSelectedCell == cell) mSelectedCell = nullptr;
      if (!mFieldSettling && cell->mRunLength >= 3) {
        matched = true;
        longestRun = std::max(longestRun, cell->mRunLength);
      }
      if (!mFieldSettling) {
        // One entry for each erased cell and not for each run: a plain run of three adds 3, 3, 3.
        cleared.mRunLengths.push_back(cell->mRunLength);
        cleared.mBrokenBurner = broken;
      }
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(r));
      removed = true;
    }
  }
  if (removed) RefillColumns();

  if (matched) {
    // A longest run of four is silent here from profile level 2 on, where such runs bring
    // lightning with its own sound.
    if (longestRun == 3 || mContext.mApp->ProfileLevel() <= 1) {
      mContext.mApp->PlaySample(SOUND_MATCH);
    } else if (longestRun >= 5) {
      mContext.mApp->PlaySample(SOUND_MATCH5);
    }
  }
  return cleared;
}

// The countdown doubles as the flight time. With 0 ticks the cell stays where it is and counts as
// finished for the next ClearFinishedCells.
void Stove::RetireCell(FieldCell& cell, int flightTicks, int toX, int toY) {
  cell.mDying = true;
  cell.mDyingTicks = flightTicks;
  if (flightTicks > 0) cell.MoveTo(flightTicks, cell.mX, cell.mY, static_cast<float>(toX), static_cast<float>(toY));
}

void Stove::PlaceDeviceItems(const DeviceItemsDue& due) {
  // Also keeps the random picks below from dividing by zero.
  if (Columns() < 1 || mRun.mRows < 1) return;
  const auto pick = [this]() -> FieldCell* {
    const int column = static_cast<int>(Rand() % static_cast<uint32_t>(Columns()));
    const int row = static_cast<int>(Rand() % static_cast<uint32_t>(mRun.mRows));
    FieldCell* cell = CellAt(column, row);
    if (cell == nullptr) return nullptr;
    // The chosen cell loses whatever it carried, and product -1 keeps it from passing as an
    // ordinary product.
    cell->mCharge = cell->mRepair = cell->mElectrified = cell->mBonusCoin = false;
    cell->mBomb = 0;
    cell->mProduct = -1;
    return cell;
  };
  if (due.mCharge) {
    if (FieldCell* cell = pick()) cell->mCharge = true;
  }
  if (due.mRepair) {
    if (FieldCell* cell = pick()) cell->mRepair = true;
  }
}

void Stove::RefillColumns() {
  for (size_t c = 0; c < mGridColumns.size(); ++c) {
    FieldColumn& cells = mGridColumns[c];
    const int missing = mRun.mRows - static_cast<int>(cells.size());
    for (int k = 1; k <= missing; ++k) {
      auto cell = std::make_unique<FieldCell>(this);
      cell->TryElectrify();
      cell->mProduct = static_cast<int>(Rand() % static_cast<uint32_t>(ProductKinds()));
      // New cells are stacked above the field: with its top at 100 and cells of 40, the centres
      // are 80, 40, 0 and so on. The lowest is appended first because a column's index counts from
      // the bottom.
      cell->PlaceAt(static_cast<float>(CellCentreX(static_cast<int>(c))),
                    static_cast<float>(mData.mFieldY - mRun.mCellSize * k + mRun.mCellSize / 2));
      cells.push_back(std::move(cell));
    }
  }
  // Erasing and appending shift the slots, so the stored column and row of the cells are stale
  // until this call.
  RenumberCells();
}

// A positive direction strikes the row, a negative one the column, and 0 both.
void Stove::StrikeLightning(int column, int row, int direction) {
  const int columns = static_cast<int>(mGridColumns.size());
  // Shifts a spark by -0.2 to 0.2 of a cell in steps of 0.1, so the bolt looks ragged.
  const auto spread = [] { return 0.1f * static_cast<float>(2 - static_cast<int>(Rand() % 5)); };
  const auto size = static_cast<float>(mRun.mCellSize);
  if (direction >= 0) {
    for (int i = 0; i < columns; ++i) {
      for (float part : {0.25f, 0.75f}) {
        const float y =
            static_cast<float>(mData.mFieldY) + size * (static_cast<float>(mRun.mRows - row - 1) + 0.5f + spread());
        mContext.SpawnEffect("effects/electro1.psi",
                             static_cast<float>(FieldX()) + size * (static_cast<float>(i) + part), y);
      }
      LightIfCold(i, row);
    }
  }
  if (direction <= 0) {
    for (int i = 0; i < mRun.mRows; ++i) {
      LightIfCold(column, i);
      for (float part : {0.25f, 0.75f}) {
        const float x = static_cast<float>(FieldX()) + size * (static_cast<float>(column) + 0.5f + spread());
        mContext.SpawnEffect(
            "effects/electro1.psi", x,
            static_cast<float>(mData.mFieldY) + size * (static_cast<float>(mRun.mRows - i - 1) + part));
      }
    }
  }
  for (FieldColumn& cells : mGridColumns) {
    for (auto& cell : cells) {
      const bool struck = (direction <= 0 && cell->mColumn == column) || (direction >= 0 && cell->mRow == row);
      // Cells already dying keep their own countdown. A struck bomb or electrified cell goes off
      // later, when ClearFinishedCells finds it finished.
      if (struck && !cell->mDying) {
        cell->mDying = true;
        cell->mDyingTicks = kLightningDyingTicks;
      }
    }
  }
}

// --- Bombs and bonus coins -------------------------------------------------------

void Stove::AppearBomb(int x, int y) {
  // The place is matched against where the cells are now, so the bomb lands on whichever cell is
  // hit first, or nowhere.
  if (mFieldSettling) return;
  for (FieldColumn& cells : mGridColumns) {
    for (auto& cell : cells) {
      if (!cell->HitTest(x, y)) continue;
      cell->TurnIntoBomb();
      mContext.SpawnEffect("effects/drink_appear.psi", cell->mX + 2.0f, cell->mY + 1.0f);
      mContext.mApp->PlaySample(SOUND_APPEAR_BOMB);
      return;
    }
  }
}

void Stove::AppearIceCream(int x, int y) {
  if (mFieldSettling) return;
  // Dropped before the search, so a coin that hits no cell is not tried again; the return above
  // leaves it waiting while the field settles.
  mPendingCoin = false;
  for (FieldColumn& cells : mGridColumns) {
    for (auto& cell : cells) {
      if (!cell->HitTest(x, y)) continue;
      cell->TurnIntoBonusCoin();
      mContext.SpawnEffect("effects/drink_appear.psi", cell->mX, cell->mY);
      ++mContext.Trophies()[TROPHY_COUNT_BONUS_COINS];
      mContext.mApp->PlaySample(SOUND_APPEAR_ICECREAM);
      return;
    }
  }
}

void Stove::ExplodeBomb(FieldCell& bomb) {
  // The sparks are no template: read for this explosion, spawned at every
  // cleared cell, and dropped again (the spawned copies live on in the layer).
  const ParticleEmitter sparks("effects/electro3.psi", IMAGE_AKKUM_LIGHT, 0.0f, false);
  const auto spark = [&](const FieldCell& at) {
    if (ParticleEmitter* spawned = mContext.Particles().SpawnEmitter(sparks, at.mX, at.mY)) spawned->mAdditive = true;
  };
  LightBurner(bomb.mColumn, bomb.mRow);
  spark(bomb);
  // The extra half cell takes in near diagonals: with cells of 40, strength 1 reaches 60, which
  // covers a diagonal neighbour at about 56.6 but not a cell two away at 80.
  const int radius = mRun.mCellSize * bomb.mBomb + mRun.mCellSize / 2;
  for (FieldColumn& cells : mGridColumns) {
    for (auto& cell : cells) {
      if (cell->mDying) continue;
      const double distance =
          std::hypot(static_cast<double>(cell->mX - bomb.mX), static_cast<double>(cell->mY - bomb.mY));
      if (distance >= radius) continue;
      // Other bombs in reach are only marked, and explode in turn once their countdown ends.
      cell->mDying = true;
      cell->mDyingTicks = kRunDyingTicks;
      LightBurner(cell->mColumn, cell->mRow);
      spark(*cell);
    }
  }
  mContext.mApp->PlaySample(SOUND_BOMB);
}

void Stove::DetonateClickedBomb(FieldCell& bomb) {
  ExplodeBomb(bomb);
  // The blast needs the strength for its radius, so it is cleared afterwards, which also stops
  // ClearFinishedCells from exploding the cell again. RetireCell comes last to replace the
  // countdown the blast gave this cell, which lies at distance 0.
  bomb.mBomb = 0;
  RetireCell(bomb);
}

}  // namespace Kiln
