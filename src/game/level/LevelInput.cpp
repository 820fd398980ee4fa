// The level's handlers of the pointer, the buttons, the wheel and the keys: the
// hover state, and the order in which a click is offered to its targets (coffee
// machine, battery, repair, trays, field items, cells, the Inlay button).
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/dining/Person.h"
#include "game/level/editor/AnimationEditor.h"
#include "game/level/hunt/PixelHunt.h"
#include "graphics/Image.h"
#include "widgets/InputCodes.h"

namespace Kiln {

namespace {
constexpr int kBatteryTrophy = 2;
constexpr int kBombTrophy = 3;
constexpr int kTurnHint = 20;  // the hint that teaches turning a dish
constexpr int kBatteryEnableIndex = 2;

bool Inside(int x, int y, int left, int top, const Image* image) {
  if (image == nullptr) return false;
  return x >= left && x < left + image->GetWidth() && y >= top && y < top + image->GetHeight();
}
}  // namespace

// ---- pointer ---------------------------------------------------------------------------------

bool LevelState::MouseMove(int x, int y) {
  mApp->SetPointer(x, y);
  if (mEditorMode == 1) {
    if (mAnimationEditor != nullptr) mAnimationEditor->UpdateHover(x, y);
    return false;
  }
  if (Tick() < mIntroEndTick) return false;
  if (mLevelType == LEVEL_PIXEL_HUNT) {
    if (mPixelHunt) mPixelHunt->UpdateCursor(x, y);
    return false;
  }
  UpdatePointerCell(x, y);
  if (Carried() != nullptr) {
    MoveCarried(x, y);
    PreviewCarriedTray();
    return false;
  }
  HoverTray(x, y);
  if (HoverCell(x, y)) return true;
  // A carried coffee goes to the table under the pointer.
  if (CarryingCoffee() && mLevelType != LEVEL_INLAY) HoverTable(x, y);
  HoverPerson(x, y);
  return false;
}

bool LevelState::MouseDrag(int x, int y) {
  mApp->SetPointer(x, y);
  if (ActiveHint() != -1) return false;
  if (Carried() != nullptr) {
    MoveCarried(x, y);
    PreviewCarriedTray();
    return false;
  }
  UpdatePointerCell(x, y);
  return DragOver(x, y);
}

// ---- buttons ---------------------------------------------------------------------------------

void LevelState::MouseDown(int x, int y, int clickCode) {
  if (mEditorMode == 1 && mAnimationEditor != nullptr) mAnimationEditor->MouseDown(x, y, clickCode);
  if (mEditorMode == 1) return;
  // The hunt takes every click from the first tick on: it has no intro to wait for.
  if (mLevelType == LEVEL_PIXEL_HUNT) {
    if (mPixelHunt) mPixelHunt->MouseDown(x, y, clickCode);
    return;
  }
  if (mLevelType == LEVEL_NORMAL && mStopped) return;
  if (Tick() < mIntroEndTick) return;
  if (clickCode == CLICK_LEFT) {
    mButtonHeld = true;
    mPressTicks = 0;
    // While the tutorial waits, only the action it asks for goes through.
    if (ActiveHint() != -1 && !CheckHintDone(x, y, clickCode)) return;
    if (mLevelType == LEVEL_NORMAL && ClickCoffeeMachine(x, y)) return;
    const PlayerProfile* player = mApp->Player();
    const int level = player != nullptr ? player->mLevel : mApp->ProfileLevel();
    const int batteryLevel = mEnableLevels[kBatteryEnableIndex];
    // On the battery's first level the tutorial's own lesson (hint 15) fires
    // it first: until then a click on it goes on to the trays and cells.
    const bool lessonDone = !LessonPending(Lesson::kBattery) || level > batteryLevel;
    if (mLevelType == LEVEL_NORMAL && level >= batteryLevel && BatteryFull() &&
        Inside(x, y, mBatteryX, mBatteryY, IMAGE_AKKUM) && lessonDone && Carried() == nullptr) {
      ++mTrophyCounters[kBatteryTrophy];
      LightColdBurners(mRows);
      FireBattery();
      return;
    }
    if (CarryingRepair() && PointerColumn() >= 0 && CellAt(PointerColumn(), PointerRow()) != nullptr &&
        !IsCellUnderTray(PointerColumn(), PointerRow())) {
      RepairBurner(PointerColumn(), PointerRow());
      UseRepair();
    }
    if (Carried() == nullptr) {
      if (TakeHoveredTray(x, y)) return;
      ClickField(x, y);
    } else {
      DropCarriedTray();
    }
    return;
  }
  if (clickCode < 0) {
    if (ActiveHint() != -1 && !CheckHintDone(x, y, clickCode)) return;
    if (Carried() != nullptr) TurnCarriedTray(true, x, y);
  }
}

bool LevelState::TakeHoveredTray(int x, int y) {
  DishTray* tray = HoveredTray();
  if (tray == nullptr || tray->mCooked) return false;
  // A dish on the stove stays there, except in an Inlay level before its dishes cook.
  if (tray->mOnField && !(mLevelType == LEVEL_INLAY && !mStopped)) return false;
  // The first level's tutorial holds the first order until its hint has been read.
  const PlayerProfile* player = mApp->Player();
  const int level = player != nullptr ? player->mLevel : mApp->ProfileLevel();
  if (level <= 1 && ArrivalLock() && LessonPending(Lesson::kTakeTray)) return false;
  RestartIdle();
  TakeTray(*tray, x, y);
  return true;
}

void LevelState::ClickField(int x, int y) {
  FieldCell* cell = HoveredCell();
  if (cell == nullptr || IsCellUnderTray(*cell)) {
    Deselect();
    // Off the field: an Inlay level's Skip button, once it has filled up,
    // ends the stages here.
    const int w = IMAGE_W_BUTTON_INLAY != nullptr ? IMAGE_W_BUTTON_INLAY->GetWidth() : 0;
    const int h = IMAGE_W_BUTTON_INLAY != nullptr ? IMAGE_W_BUTTON_INLAY->GetHeight() : 0;
    if (mLevelType == LEVEL_INLAY && mInlayReady && !mInlaySkipped &&
        Inside(x, y, mButtonX - w / 2, mButtonY - h / 2, IMAGE_W_BUTTON_INLAY)) {
      mApp->SetCursor(0);
      mStopped = true;
      mInlaySkipped = true;
    }
    return;
  }
  if (cell->mBonusCoin) {
    CollectBonusCoin(*cell);
    RetireCell(*cell);
    ForgetHoveredCell();
    mApp->PlaySample(SOUND_GET_BONUS_COIN);
  } else if (cell->mRepair) {
    RetireCell(*cell);
    PickUpRepair();
  } else if (cell->mCharge) {
    SendChargeToBattery(*cell);
  } else if (cell->mBomb > 0) {
    DetonateClickedBomb(*cell);
    ++mTrophyCounters[kBombTrophy];
  } else {
    ClickCell(*cell);
  }
}

void LevelState::DropCarriedTray() {
  DishTray* tray = Carried();
  if (PlaceCarriedTray()) {
    PutDownCarried();
    mApp->PlaySample(SOUND_PUT_TOBREL);
    RestartIdle();
    // The first dish put down in an Inlay level is the one the take-back hint shows.
    if (mLevelType == LEVEL_INLAY && Player() != nullptr && !LessonDone(Lesson::kTakeBack)) PointAtTray(*tray);
    return;
  }
  // A tray neither placed nor found in an order goes home all the same. Its
  // flight home is over in a blink, so the clink of the tray going back into
  // its bubble tells the player the dish was not lost.
  ReturnTray(*tray);
  mApp->PlaySample(SOUND_TAKE_TOBREL);
}

void LevelState::TurnCarriedTray(bool next, int x, int y) {
  if (TurnCarried(next)) MouseMove(x, y);
}

void LevelState::MouseUp(int clickCode) {
  if (clickCode != CLICK_LEFT) return;
  // Every release ends the press, so that no count runs on with the button up.
  const bool longPress = mPressTicks >= kLongPressTicks;
  mPressTicks = 0;
  mButtonHeld = false;
  // A short click keeps a taken tray on the pointer.
  if (!longPress) return;
  // A long press ends like a click: the same gates apply to its drop.
  if (Carried() == nullptr || mEditorMode == 1 || Tick() < mIntroEndTick) return;
  if (mLevelType == LEVEL_NORMAL && mStopped) return;
  DropCarriedTray();
}

void LevelState::MouseWheel(int delta) {
  if (Carried() == nullptr || (delta != 1 && delta != -1)) return;
  TurnCarriedTray(delta == 1, static_cast<int>(Carried()->mX), static_cast<int>(Carried()->mY));
  // The turning tip names the wheel as well as the right button.
  if (ActiveHint() == kTurnHint) mApp->HideHint();
}

void LevelState::KeyDown(int key) {
  if (mEditorMode == 1) {
    if (mAnimationEditor != nullptr) mAnimationEditor->KeyDown(key);
    return;
  }
  if (key != KEYCODE_SPACE || !mScreens.mBoardHasFocus || Carried() != nullptr) return;
  // Space takes the first waiting tray, under the same gates as a click; a
  // tip that waits for a click a carried dish would block keeps it waiting.
  if (mEditorMode == 1 || Tick() < mIntroEndTick || (mLevelType == LEVEL_NORMAL && mStopped)) return;
  if (HintNeedsEmptyHands()) return;
  TakeFirstWaitingTray(mApp->PointerX(), mApp->PointerY());
}

}  // namespace Kiln
