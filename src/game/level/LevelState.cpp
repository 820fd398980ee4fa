#include "game/level/LevelState.h"

#include "base/Random.h"
#include "game/comics/Comics.h"
#include "game/level/AnimationEditor.h"
#include "game/level/Person.h"
#include "game/level/PixelHunt.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

// --- Construction and clearing ---------------------------------------------------

LevelState::LevelState(LevelHost* host) : mApp(host) {}

LevelState::~LevelState() { Clear(); }

std::vector<std::string> LevelState::Init() {
  std::vector<std::string> problems = LoadPersonTypes();
  // The record always holds a complete field, even before the first level.
  BuildField();
  auto note = [&problems](const CatalogueResult& result, const char* fileName) {
    if (!result.Loaded()) problems.push_back(result.Problem(fileName));
  };
  note(Kiln::LoadDishTypes(&mDishTypes), kDishTypesFile);
  mArrivalLock = false;
  mLevelFailed = false;
  mBatteryX = 661;
  mBatteryY = 511;
  mCoinX = 150;
  mCoinY = 10;
  note(Kiln::LoadUpgrades(&mUpgradeCatalogue), kUpgradesFile);
  mEnableLevels = mUpgradeCatalogue.mEnableLevels;
  mComboThresholds = mUpgradeCatalogue.mComboThresholds;
  LoadEffectTemplates(&problems);
  mBackgroundImage = nullptr;
  mLevelImages.Clear();
  ClearPointers();
  mCarried = nullptr;
  mHoveredTable = nullptr;
  return problems;
}

void LevelState::ClearPointers() {
  mHoveredCell = nullptr;
  mSelectedCell = nullptr;
  mHintCell = nullptr;
}

void LevelState::ClearField() {
  // Every pointer into the field goes with it, so that none is left dangling.
  ClearPointers();
  mSwapA = SwapEnd{};
  mSwapB = SwapEnd{};
  mGridColumns.clear();
}

void LevelState::ClearRoom() {
  // Trays and customers go before the tables that point at them.
  mCarried = nullptr;
  mHoveredTray = nullptr;
  mHintTray = nullptr;
  mHoveredTable = nullptr;
  mTrays.clear();
  mCustomers.clear();
}

void LevelState::Clear() {
  ClearRoom();
  mComics.reset();
  mHoveredPerson = nullptr;
  mArrivalTimer = 500;
  LevelData::Clear();
  // The tables that showed them are gone.
  mTablePictures.clear();
  ClearField();
}

void LevelState::ShowTablePictures() {
  for (size_t i = 0; i < mTables.size() && i < mTablePictures.size(); ++i) {
    GroupChair& table = *mTables[i];
    const TablePictures& pictures = mTablePictures[i];
    table.mImage = pictures.mTable.get();
    table.mPlateImage = pictures.mPlate.get();
    for (size_t c = 0; c < table.mChairs.size() && c < pictures.mChairs.size(); ++c) {
      table.mChairs[c]->mImage = pictures.mChairs[c].get();
    }
  }
}

// --- Customer types ----------------------------------------------------------------

std::vector<std::string> LevelState::LoadPersonTypes(const std::string& fileName) {
  std::vector<std::string> problems;
  std::vector<PersonTypeEntry> entries;
  const CatalogueResult list = Kiln::LoadPersonTypes(&entries, fileName);
  if (!list.Loaded()) problems.push_back(list.Problem(fileName));
  auto make = [&problems](const std::string& animeFile) {
    auto anime = std::make_unique<PersonAnime>();
    if (animeFile.empty()) return anime;
    // A set whose file is missing or broken stays empty: its customers draw nothing.
    const CatalogueResult read = anime->Load(animeFile);
    if (!read.Loaded()) problems.push_back(read.Problem(animeFile));
    return anime;
  };
  AddPersonAnimes(std::move(entries), make, &mPersonAnimes, &mPersonTypeFlags);
  return problems;
}

int LevelState::FindPersonType(const std::string& name) const {
  for (size_t i = 0; i < mPersonAnimes.size(); ++i) {
    if (mPersonAnimes[i]->mName == name) return static_cast<int>(i);
  }
  return -1;
}

void LevelState::QueuePersonImages(LevelImageQueue& queue) {
  for (const std::unique_ptr<PersonAnime>& anime : mPersonAnimes) anime->LoadImages(queue);
}

// --- Field build -----------------------------------------------------------------

FieldCell* LevelState::CellAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= static_cast<int>(mGridColumns.size())) return nullptr;
  const FieldColumn& cells = mGridColumns[static_cast<size_t>(column)];
  if (row >= static_cast<int>(cells.size())) return nullptr;
  return cells[static_cast<size_t>(row)].get();
}

void LevelState::BuildField() {
  ClearField();
  mGridColumns.resize(static_cast<size_t>(mColumns));
  for (int c = 0; c < mColumns; ++c) {
    for (int r = 0; r < mRows; ++r) {
      auto cell = std::make_unique<FieldCell>(this);
      cell->mProduct = static_cast<int>(Rand() % static_cast<uint32_t>(ProductKinds()));
      cell->PlaceAt(static_cast<float>(CellCentreX(c)), static_cast<float>(CellCentreY(r)));
      mGridColumns[static_cast<size_t>(c)].push_back(std::move(cell));
    }
  }
  RenumberCells();
  for (int c = 0; c < mColumns; ++c) mBurners[static_cast<size_t>(c)].fill(0);
  mCheckRuns = true;
}

void LevelState::ApplyTutorialLayout() {
  // One string per row from the bottom; each lists the columns from right to left.
  static const char* const kRows[kFieldRows] = {"31212103", "12031220", "23102021", "02121213",
                                                "01212121", "13012202", "11220110", "32013203"};
  for (int r = 0; r < kFieldRows; ++r) {
    for (int c = 0; c < 8; ++c) {
      if (FieldCell* cell = CellAt(c, r)) cell->mProduct = kRows[r][7 - c] - '0';
    }
  }
}

void LevelState::RenumberCells() {
  for (size_t c = 0; c < mGridColumns.size(); ++c) {
    FieldColumn& cells = mGridColumns[c];
    for (size_t r = 0; r < cells.size(); ++r) {
      FieldCell& cell = *cells[r];
      cell.mColumn = static_cast<int>(c);
      cell.mRow = static_cast<int>(r);
      cell.mRestY = (mRows - static_cast<int>(r) - 1) * mCellSize + mCellSize / 2 + mFieldY;
    }
  }
}

bool LevelState::IsFieldAtRest() const {
  for (const FieldColumn& cells : mGridColumns) {
    for (const auto& cell : cells) {
      if (!cell->mAtRest) return false;
    }
  }
  return true;
}

// --- Field tick ------------------------------------------------------------------

void LevelState::UpdateCells() {
  for (FieldColumn& cells : mGridColumns) {
    for (auto& cell : cells) cell->Update();
  }
}

bool LevelState::JudgeSwapAndRuns() {
  if (SwapInProgress() && mSwapA.mCell->mAtRest && mSwapB.mCell->mAtRest) {
    if (!SwapMakesRun()) {
      SwapBack();
      return false;
    }
    mSwapA.mCell = nullptr;
    mSwapB.mCell = nullptr;
  }
  if (mCheckRuns && IsFieldAtRest()) {
    if (FindRuns()) {
      mSwapA.mCell = nullptr;
      mSwapB.mCell = nullptr;
    } else {
      SwapBack();
    }
    mCheckRuns = false;
  }
  return true;
}

void LevelState::CheckIdle() {
  // A carried tray pauses the count: the arrows or a rebuild would change the
  // field under the dish the player is about to put down.
  if (mLevelType == LEVEL_NORMAL && mCarried == nullptr && !mStopped) {
    ++mIdleTicks;
    const int limit = mApp->ProfileLevel() == 1 ? 600 : 800;
    if (mIdleTicks > limit) {
      if (!FindPossibleMove()) RebuildField();
      mIdleTicks = 0;
    }
  }
  if (mStopped) {
    mIdleTicks = 0;
    mHintCell = nullptr;
  }
}

// --- Effects ---------------------------------------------------------------------

ParticleEmitter* LevelState::SpawnEffect(std::string_view name, float x, float y) {
  auto found = mEffectTemplates.find(name);
  if (found == mEffectTemplates.end() || !found->second) return nullptr;
  ParticleEmitter* emitter = mEffects.SpawnEmitter(*found->second, x, y);
  if (emitter != nullptr) emitter->mAdditive = true;
  return emitter;
}

}  // namespace Kiln
