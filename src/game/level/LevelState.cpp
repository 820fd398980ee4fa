#include "game/level/LevelState.h"

#include "base/Random.h"
#include "game/comics/Comics.h"
#include "game/comics/ComicsPatch.h"
#include "game/level/AnimationEditor.h"
#include "game/level/Person.h"
#include "game/level/PixelHunt.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

// --- Construction and clearing ---------------------------------------------------

LevelState::LevelState(LevelHost* host, RunCatalogues& catalogues) : mApp(host), mCatalogues(catalogues) {}

LevelState::~LevelState() { Clear(); }

void LevelState::Init() {
  // The record always holds a complete field, even before the first level.
  BuildField();
  mEnableLevels = mCatalogues.mUpgradeCatalogue.mEnableLevels;
  mComboThresholds = mCatalogues.mUpgradeCatalogue.mComboThresholds;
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
  ClearField();
}

// --- Reading the level file ------------------------------------------------------

namespace {

// The reader's steps that build the level's own scene and hunt; the pictures
// and the screen the loading pass draws on belong to the application.
class LevelFileHooks : public LevelLoadHooks {
 public:
  explicit LevelFileHooks(LevelState& level) : mLevel(level), mApp(*level.mApp) {}

  bool EnteringBoard() const override { return mLevel.mScreens.EnteringBoard(); }
  void ClearLevel() override { mLevel.Clear(); }
  void NewPixelHunt() override {
    if (PixelHuntHost* host = mApp.HuntHost()) mLevel.mPixelHunt = std::make_unique<PixelHunt>(host);
  }
  void StartBackgroundScene(const std::string& sceneFile) override {
    ComicsHost* host = mApp.SceneHost();
    if (host == nullptr) return;
    mLevel.mComics = std::make_unique<Comics>(host);
    mLevel.mComics->LoadScript(sceneFile);
  }
  void LoadPixelHunt(const std::string& descriptionFile, const std::string& groupFile) override {
    if (mLevel.mPixelHunt == nullptr) NewPixelHunt();
    if (mLevel.mPixelHunt == nullptr) return;
    mLevel.mPixelHunt->Load(descriptionFile);
    mLevel.mPixelHunt->LoadGroups(groupFile);
  }
  void ApplyDecorPatch(const std::string& script) override {
    ComicsHost* host = mApp.SceneHost();
    if (host == nullptr || mLevel.mComics == nullptr) return;
    ComicsPatch patch(host, mLevel.mComics.get());
    if (patch.Load(script)) patch.Apply();
  }
  Image* LoadLevelImage(const std::string& fileName) override { return mApp.LoadLevelImage(fileName); }
  void LoadingFrameAdvanced() override { mApp.LoadingFrameAdvanced(); }
  void RedrawLoadingScreen() override { mApp.RedrawLoadingScreen(); }

 private:
  LevelState& mLevel;
  LevelHost& mApp;
};

}  // namespace

void LevelState::LoadLevelFile() {
  PlayerProfile* player = Player();
  if (player == nullptr) return;
  LevelFileHooks hooks(*this);
  for (const std::string& problem : LoadLevel(*this, *player, mCatalogues, hooks)) mApp->Note(problem);
  ShowTablePictures();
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
  const ParticleEmitter* model = mCatalogues.EffectTemplate(name);
  if (model == nullptr) return nullptr;
  ParticleEmitter* emitter = mEffects.SpawnEmitter(*model, x, y);
  if (emitter != nullptr) emitter->mAdditive = true;
  return emitter;
}

}  // namespace Kiln
