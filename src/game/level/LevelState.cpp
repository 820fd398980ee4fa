/*
 * Joins the level's base classes (dining room, stove, devices, purse and others) into one object
 * and carries results between them. Loading runs through LevelFileHooks, which builds the scene
 * and the hunt and hands the tables to the dining room before the stove takes its share. During
 * play, a run search or a judged swap fills a CascadeStep, and HandOnCascade turns that into
 * texts, money and the cascade's end. Init copies catalogue numbers, so the catalogues must be
 * filled before it runs.
 */
#include "game/level/LevelState.h"

#include <utility>

#include "base/Random.h"
#include "game/comics/Comics.h"
#include "game/comics/ComicsPatch.h"
#include "game/level/dining/Person.h"
#include "game/level/editor/AnimationEditor.h"
#include "game/level/hunt/PixelHunt.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

// --- Construction and clearing ---------------------------------------------------

namespace {

// The hunt's requests of the level, carried out by the level's own rooms.
class HuntLevelSide : public PixelHuntLevel {
 public:
  explicit HuntLevelSide(LevelState& level) : mLevel(level) {}

  Comics* Scene() override { return mLevel.mComics.get(); }
  ParticleEmitter* SpawnEffect(const std::string& name, float x, float y) override {
    return mLevel.SpawnEffect(name, x, y);
  }
  void RenderEffects(Graphics* g) override { mLevel.mEffects.Render(g); }
  bool LessonPending() override { return mLevel.LessonPending(Lesson::kHunt); }
  bool HintShown() override { return mLevel.ActiveHint() != -1; }
  bool CheckHintDone(int x, int y, int click) override { return mLevel.CheckHintDone(x, y, click); }
  // The coin is booked at once by AddBonusCoin; this is its flight only.
  void LaunchCoin(int /*x*/, int /*y*/, int startX, int startY) override { mLevel.LaunchHuntCoin(startX, startY); }
  void AddBonusCoin() override { mLevel.BookBonusCoin(); }
  void AddServed() override { mLevel.CountServed(); }
  int TimeLeft() override { return mLevel.TimeLeft(); }

 private:
  LevelState& mLevel;
};

}  // namespace

// The bases receive this object while it is still being built, so their constructors may keep the
// references but must not call through them into a base that is not constructed yet.
LevelState::LevelState(LevelHost* host, RunCatalogues& catalogues)
    : LevelContext(host, catalogues, mEffects, mTrophyCounters),
      DiningRoom(*this, *this, *this),
      Stove(*this, *this, *this, Trays()),
      FloatingLayer(*this, *this, *this, *this),
      Tutorial(*this, *this, *this, *this),
      Devices(*this, *this, *this),
      Purse(*this, *this),
      LevelClock(*this, *this, *this),
      mHuntLevel(std::make_unique<HuntLevelSide>(*this)) {
  mFloating = this;
}

// Runs while every base and member still exists, so Clear can reach all of them.
LevelState::~LevelState() { Clear(); }

void LevelState::Init() {
  // The record always holds a complete field, even before the first level.
  BuildField();
  mEnableLevels = Catalogues().mUpgradeCatalogue.mEnableLevels;
  mComboThresholds = Catalogues().mUpgradeCatalogue.mComboThresholds;
}

void LevelState::Clear() {
  ClearRoom();
  ForgetHintTray();
  mComics.reset();
  ClearTables();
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
    if (PixelHuntHost* host = mApp.HuntHost())
      mLevel.mPixelHunt = std::make_unique<PixelHunt>(host, mLevel.mHuntLevel.get());
  }
  void StartBackgroundScene(const std::string& sceneFile) override {
    ComicsHost* host = mApp.SceneHost();
    if (host == nullptr) return;
    mLevel.mComics = std::make_unique<Comics>(host);
    mLevel.mComics->LoadScript(sceneFile);
  }
  void LoadPixelHunt(const std::string& descriptionFile, const std::string& groupFile) override {
    // A hunt made earlier in the load is reused; if there is still none after this call, the host
    // offers no hunt and the level goes on without one.
    if (mLevel.mPixelHunt == nullptr) NewPixelHunt();
    if (mLevel.mPixelHunt == nullptr) return;
    mLevel.mPixelHunt->Load(descriptionFile);
    mLevel.mPixelHunt->LoadGroups(groupFile);
  }
  // Needs StartBackgroundScene to have run first: without a scene the patch is dropped silently.
  void ApplyDecorPatch(const std::string& script) override {
    ComicsHost* host = mApp.SceneHost();
    if (host == nullptr || mLevel.mComics == nullptr) return;
    ComicsPatch patch(host, mLevel.mComics.get());
    if (patch.Load(script)) patch.Apply();
  }
  // The exchange leaves mLoadedTables empty, so the next load cannot hand these tables over again.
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
  // The whole load finishes before the first problem is noted, and problems do not stop the steps
  // below.
  for (const std::string& problem : LoadLevel(*this, *player, Catalogues(), hooks)) mApp->Note(problem);
  StoveLive::TakeFromFile(mStoveFromFile);
  ShowTablePictures();
}

// --- The stove's steps, and what they hand on ----------------------------------------

void LevelState::SettleField() {
  StartForNewField(UpgradeValue(EQUIP_COFFEE_CAPACITY));
  // A settling shows no words, but its last cascade pays as any other.
  const int paid = Settle();
  // StartLevel resets the attempt after this, while a rebuild in mid-level adds the sum to the
  // running attempt.
  if (paid > 0) AddMoney(paid);
}

bool LevelState::FindRuns() {
  CascadeStep step;
  const bool found = SearchRuns(step);
  HandOnCascade(step);
  return found;
}

bool LevelState::JudgeSwapAndRuns() {
  CascadeStep step;
  const bool kept = JudgeSwap(step);
  HandOnCascade(step);
  return kept;
}

// Texts may appear on a step that does not end the cascade; money and EndCascade wait for mEnded.
// An ended step with mPaid 0 skips AddMoney but still reaches EndCascade.
void LevelState::HandOnCascade(const CascadeStep& step) {
  if (step.mWords) ShowCascadeTexts(step.mWords->mX, step.mWords->mY, step.mWords->mExtraRuns);
  if (!step.mEnded) return;
  if (step.mPaid > 0) AddMoney(step.mPaid);
  EndCascade();
}

void LevelState::ProcessClearedCells() {
  const ClearedCells cleared = ClearFinishedCells();
  // The devices count what was cleared first, and that count decides which items are placed.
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
  // On the tick the battery runs out, this must follow the relighting, or the burners just relit
  // would stay lit.
  if (tick == BatteryTick::kRanOut) PutOutBatteryBurners();
}

void LevelState::CheckIdle() {
  if (CountIdle(Carried() != nullptr, mStopped)) RebuildField();
}

void LevelState::RebuildField() {
  // Only normal levels get a field from StartLevel, so other types have nothing to rebuild.
  if (mLevelType != LEVEL_NORMAL) return;
  BuildField();
  SettleField();
}

}  // namespace Kiln
