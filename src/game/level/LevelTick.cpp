// The level tick: one update of the level, every part of it in a fixed order.
// The intro holds the level still until tick 200, slides the tables in until
// 320 and only then lets the field, the room and the clock run.
#include <algorithm>

#include "game/comics/Comics.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/level/dining/Person.h"
#include "game/level/editor/AnimationEditor.h"
#include "game/level/hunt/PixelHunt.h"

namespace Kiln {

namespace {

constexpr int kMiniGameTick = 70;

}  // namespace

void LevelState::Update() {
  if (mFrozen) return;
  mApp->KeepMusicPlaying();
  AdvanceTick();
  if (Tick() == kMiniGameTick && (mLevelType == LEVEL_INLAY || mLevelType == LEVEL_PIXEL_HUNT)) {
    mApp->SetCursor(0);
    mOutbox.push_back(LevelEvent::kMiniGameIntro);
  }
  if (SlideTablesIn(Tick())) HideSideLightningHint();
  if (mEditorMode == 1) {
    UpdateEditorPersons();
    return;
  }
  if (mComics) mComics->Update();
  // A tutorial hint holds everything but the scene.
  if (ActiveHint() != -1) return;
  UpdateFloatingItems();
  if (mLevelType >= LEVEL_PIXEL_HUNT && mPixelHunt) mPixelHunt->Update();
  if (Tick() < mIntroEndTick) return;

  if (mLevelType == LEVEL_INLAY) UpdateInlayButton();
  if (mLevelType == LEVEL_NORMAL) UpdateCells();
  if (mButtonHeld) ++mPressTicks;
  mEffects.Update(0.01f);
  StepClock();
  AnimateCustomers();
  CoolBurners(UpdateTrays(mStopped));
  if (UpdateTables()) ShowMoney();
  ProcessClearedCells();
  const ServedTrays served = ServeFinishedTrays(HintTray());
  for (const int bill : served.mBills) AddMoney(bill);
  AddServiceMoney(served.mTips);
  if (served.mHintTrayServed) ForgetHintTray();
  RemoveLeavingCustomers();
  if (TablesCycling()) RecycleTables();

  if (!JudgeSwapAndRuns()) return;

  if (UpdateArrivals(ActiveHint() == -1 && TimeLeft() > 0, mLevelFailed, mStopped, *this)) EndFieldLessons();
  BounceRepairArrow(BurnerBroken(PointerColumn(), PointerRow()));
  UpdateBattery();
  CheckLevelEnd();
  CheckIdle();
  StepGlow();
  if (TakeHoverRefresh()) RefreshHover();
  UpdateHints();
}

void LevelState::RefreshHover() {
  // Something moved under a pointer that did not: hover as if it had moved.
  MouseMove(mApp->PointerX(), mApp->PointerY());
}

void LevelState::UpdateEditorPersons() {
  AnimateCustomers();
  if (mAnimationEditor != nullptr) mAnimationEditor->Update();
}

// --- Steps -------------------------------------------------------------------------

void LevelState::UpdateFloatingItems() {
  StepFloatingItems([this](int kind, int life) { OnFloatingArrive(kind, life); });
}

void LevelState::OnFloatingArrive(int kind, int life) {
  if (kind == FLOATING_INLAY_COIN) {
    if (mLevelType != LEVEL_INLAY) return;
    BookBonusCoin();
  } else if (kind == FLOATING_NEW_RECIPE || kind == FLOATING_RECIPE_SEEN) {
    mApp->FloatingItemArrived(kind, life);
  }
}

void LevelState::UpdateInlayButton() {
  if (Customers().empty()) StartInlayStage();
  if (mInlayReady) return;
  ++mInlayTicks;
  const int wait = mTimeButton > 0 ? mTimeButton : 1;
  if (mInlayTicks < wait) return;
  mInlayReady = true;
  if (!mSkipReadySoundPlayed) {
    mApp->PlaySample(SOUND_SKIP_READY);
    mSkipReadySoundPlayed = true;
  }
}

}  // namespace Kiln
