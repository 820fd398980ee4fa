/*
 * Turns calls from the screens above into reads and changes of one LevelState, held by reference,
 * so the level must outlive the door. Most methods forward straight to the level; the rest set a
 * field, guard against something absent or copy values out. The level keeps its own copy of the
 * facts about the screens, which the door refreshes just before a key press, a hint update or a
 * trophy check. A new call whose rule reads those facts has to refresh them first too.
 */
#include "game/level/LevelDoor.h"

#include "game/comics/Comics.h"
#include "game/level/LevelState.h"
#include "game/level/dining/Person.h"
#include "game/level/dining/PersonAnime.h"
#include "game/level/hunt/PixelHunt.h"

namespace Kiln {

namespace {
// Far from the clock's end: no result window can open behind the one closing.
constexpr int kTimeLeftAfterResult = 1000;
}  // namespace

LevelDoor::LevelDoor(LevelState& level, std::function<ScreenFacts()> screens)
    : mLevel(level), mScreens(std::move(screens)) {}

// The const covers only the door: the level behind the reference is changed, which lets
// HasNewTrophy stay const. The function given to the constructor must not be empty, since calling
// an empty std::function throws.
void LevelDoor::HandScreens() const { mLevel.mScreens = mScreens(); }

LevelView LevelDoor::View() const {
  const LevelState& l = mLevel;
  LevelView v;
  v.mLevelType = l.mLevelType;
  v.mGoal = l.mGoal;
  v.mExpertGoal = l.mExpertGoal;
  v.mBoardStage = l.BoardStage();
  v.mFrozen = l.mFrozen;
  v.mLoadingFrame = l.mImageQueue.mLoadingFrame;
  v.mTick = l.Tick();
  v.mIntroStartTick = l.mIntroStartTick;
  v.mIntroEndTick = l.mIntroEndTick;
  v.mTimeLeft = l.TimeLeft();
  v.mMoney = l.MoneyHeld();
  v.mServiceMoney = l.ServiceMoney();
  v.mBonusCoins = l.BonusCoins();
  v.mExtraCoins = l.ExtraCoins();
  v.mServedCount = l.ServedCount();
  v.mLostCount = l.LostCount();
  v.mBatteryCharge = l.BatteryCharge();
  // False without a hunt, and true for as long as one is unfinished, even while it is still being
  // played.
  v.mObjectsLeft = l.mPixelHunt != nullptr && !l.mPixelHunt->IsComplete();
  v.mStopped = l.mStopped;
  v.mTrophyCounters = l.mTrophyCounters;
  v.mCarryingCoffee = l.CarryingCoffee();
  v.mCarryingTray = l.Carried() != nullptr;
  v.mActiveHint = l.ActiveHint();
  v.mEditorOn = l.mEditorMode == 1;
  v.mCellSize = l.mCellSize;
  v.mEnableLevels = l.mEnableLevels;
  return v;
}

// ---- commands ------------------------------------------------------------------------------

void LevelDoor::CloseResult() { mLevel.SetTimeLeft(kTimeLeftAfterResult); }

// This also clears a streak of three or more incredible placements, which a weaker placement
// leaves standing.
void LevelDoor::ResetTrophyProgress() {
  mLevel.mTrophyCounters.fill(0);
  mLevel.ResetServiceProgress();
}

void LevelDoor::SkipIntro() {
  if (mLevel.mLevelType == LEVEL_PIXEL_HUNT) mLevel.JumpToTick(mLevel.mIntroEndTick);
}

// Only the flag is set: unlike LevelState::StopInput, the cursor and a carried cup stay as they
// are. While it is set, CheckPixelHuntEnd returns before closing the level.
void LevelDoor::StopInput() { mLevel.mStopped = true; }

void LevelDoor::ForgetHint() { mLevel.CloseHint(); }

// The editor object is kept, so EditorButton still reaches it until OpenEditor replaces it.
void LevelDoor::EditorOff() { mLevel.mEditorMode = 0; }

bool LevelDoor::OpenEditor(AnimationEditor::Services services) {
  if (mLevel.mEditorMode == 1 || mLevel.Catalogues().mPersonAnimes.empty()) return false;
  mLevel.mAnimationEditor = std::make_unique<AnimationEditor>(mLevel, mLevel, mLevel.Catalogues(), std::move(services));
  mLevel.mAnimationEditor->Open();
  return true;
}

void LevelDoor::EditorButton(int id) {
  if (mLevel.mAnimationEditor != nullptr) mLevel.mAnimationEditor->Button(id);
}

// ---- the player's hand ---------------------------------------------------------------------

bool LevelDoor::MouseMove(int x, int y) { return mLevel.MouseMove(x, y); }

bool LevelDoor::MouseDrag(int x, int y) { return mLevel.MouseDrag(x, y); }

void LevelDoor::MouseDown(int x, int y, int clickCode) { mLevel.MouseDown(x, y, clickCode); }

void LevelDoor::MouseUp(int clickCode) { mLevel.MouseUp(clickCode); }

void LevelDoor::MouseWheel(int delta) { mLevel.MouseWheel(delta); }

void LevelDoor::KeyDown(int key) {
  HandScreens();
  mLevel.KeyDown(key);
}

void LevelDoor::UpdateHintHover(int x, int y) { mLevel.UpdateHintHover(x, y); }

void LevelDoor::DrawCarried(Graphics* g, int offsetX, int offsetY) {
  if (const DishTray* carried = mLevel.Carried()) carried->DrawShape(g, mLevel, offsetX, offsetY);
  if (mLevel.CarryingCoffee()) mLevel.DrawCarriedCup(g, offsetX, offsetY);
}

// ---- tutorial and trophies -----------------------------------------------------------------

bool LevelDoor::UpdateHints() {
  HandScreens();
  return mLevel.UpdateHints();
}

bool LevelDoor::CheckHintDone(int x, int y, int click) { return mLevel.CheckHintDone(x, y, click); }

// The trophy check reads mMenuBookAllOwned from the level's copy, so an old copy could give the
// wrong answer.
bool LevelDoor::HasNewTrophy() const {
  HandScreens();
  return mLevel.HasNewTrophy();
}

// ---- shared layers -------------------------------------------------------------------------

ParticleManager& LevelDoor::Effects() { return mLevel.mEffects; }

ParticleEmitter* LevelDoor::SpawnEffect(const std::string& name, float x, float y) {
  return mLevel.SpawnEffect(name, x, y);
}

FloatingItem* LevelDoor::AddFloatingItem(Image* image, float x, float y, float velX, float velY, int life) {
  return mLevel.AddFloatingItem(image, x, y, velX, velY, life);
}

void LevelDoor::ClearFloatingItems() { mLevel.ClearFloatingItems(); }

void LevelDoor::StepFloatingItems(const std::function<void(int kind)>& arrived) {
  mLevel.StepFloatingItems([&arrived](int kind, int /*life*/) { arrived(kind); });
}

void LevelDoor::DrawFloatingItems(Graphics* g, bool inFront) { mLevel.DrawFloatingItems(g, inFront); }

// ---- scene and pixel hunt ------------------------------------------------------------------

void LevelDoor::DrawHuntObjects(Graphics* g, ComicsImage* node) {
  if (mLevel.mPixelHunt != nullptr) mLevel.mPixelHunt->DrawAttached(g, node);
}

// The type indexes the animation list unchecked when pictures are wanted, so it must lie within
// the list; -1 would become a huge index. Pictures are queued first, then loaded, both before the
// figure gets its animation.
std::unique_ptr<ComicsFigure> LevelDoor::CreateFigure(int personType, bool loadPictures, LevelImageLoader& loader) {
  if (loadPictures) {
    mLevel.Catalogues().mPersonAnimes[static_cast<size_t>(personType)]->LoadImages(mLevel.mImageQueue);
    mLevel.mImageQueue.LoadAll(loader);
  }
  auto figure = std::make_unique<PersonFigure>(&mLevel, personType);
  figure->SetAnime(1);
  return figure;
}

}  // namespace Kiln
