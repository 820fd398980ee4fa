#include "game/level/LevelState.h"

#include <utility>

#include "base/Random.h"
#include "game/comics/Comics.h"
#include "game/comics/ComicsPatch.h"
#include "game/level/AnimationEditor.h"
#include "game/level/Person.h"
#include "game/level/PixelHunt.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

// --- Construction and clearing ---------------------------------------------------

LevelState::LevelState(LevelHost* host, RunCatalogues& catalogues)
    : LevelContext(host, catalogues, mEffects, mTrophyCounters, [this](int amount) { AddMoney(amount); }),
      DiningRoom(*this, *this, *this),
      Stove(*this, *this, *this, mTrays),
      FloatingLayer(*this, *this, *this, *this),
      Tutorial(*this, *this, *this, *this),
      Devices(*this, *this, *this),
      Purse(*this, *this, [this](Image* image, int sound) { AnnounceGoal(image, sound); }),
      LevelClock(*this, *this, *this) {
  mFloating = this;
}

LevelState::~LevelState() { Clear(); }

void LevelState::Init() {
  // The record always holds a complete field, even before the first level.
  BuildField();
  mEnableLevels = mCatalogues.mUpgradeCatalogue.mEnableLevels;
  mComboThresholds = mCatalogues.mUpgradeCatalogue.mComboThresholds;
}

void LevelState::Clear() {
  ClearRoom();
  mHintTray = nullptr;
  mComics.reset();
  mHoveredPerson = nullptr;
  mArrivalTimer = 500;
  mDishCounts.clear();
  mTables.clear();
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
  void ReadingDone() override { mLevel.DiningRoom::TakeFromFile(std::exchange(mLevel.mLoadedTables, {})); }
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
  StoveLive::TakeFromFile(mStoveFromFile);
  ShowTablePictures();
}

// --- The stove's steps, and what they hand on ----------------------------------------

void LevelState::SettleField() {
  mBatteryCharge = 0;
  mBatteryCapacity = 40;
  mCoffeeCapacity = UpgradeValue(EQUIP_COFFEE_CAPACITY);
  mCoffeeLevel = 0;
  Settle();
}

bool LevelState::FindRuns() {
  std::optional<CascadeWords> words;
  const bool found = SearchRuns(words);
  if (words) ShowCascadeTexts(words->mX, words->mY, words->mExtraRuns);
  return found;
}

bool LevelState::JudgeSwapAndRuns() {
  std::optional<CascadeWords> words;
  const bool kept = JudgeSwap(words);
  if (words) ShowCascadeTexts(words->mX, words->mY, words->mExtraRuns);
  return kept;
}

void LevelState::ProcessClearedCells() {
  const ClearedCells cleared = ClearFinishedCells();
  PlaceDeviceItems(CountForDevices(cleared));
}

void LevelState::StartBattery() {
  LightColdBurners(mRows);
  Devices::StartBattery();
}

void LevelState::StopBattery() {
  Devices::StopBattery();
  PutOutBatteryBurners();
}

void LevelState::UpdateBattery() {
  const BatteryTick tick = Devices::UpdateBattery();
  if (tick == BatteryTick::kIdle) return;
  RelightDarkBurners(mRows);
  if (tick == BatteryTick::kRanOut) PutOutBatteryBurners();
}

void LevelState::CheckIdle() {
  if (CountIdle(mCarried != nullptr, mStopped)) RebuildField();
}

void LevelState::RebuildField() {
  if (mLevelType != LEVEL_NORMAL) return;
  BuildField();
  SettleField();
}

}  // namespace Kiln
