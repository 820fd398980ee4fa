// The dining room under the player's hand: what the pointer is over, and the
// tray it carries from a bubble to the stove, turns, puts down or sends home.
#include <utility>

#include "game/data/ResourceBindings.h"
#include "game/level/LevelHost.h"
#include "game/level/RunCatalogues.h"
#include "game/level/dining/DiningRoom.h"

namespace Kiln {

namespace {

constexpr float kHomeFlightSpeed = 1500.0f;

}  // namespace

void DiningRoom::HoverTray(int x, int y) {
  // The old hover is only dropped here; the loop below still runs, so where trays overlap, the
  // first hit in list order replaces one the pointer has not left.
  if (mHoveredTray != nullptr && !mHoveredTray->HitTest(x, y, *this)) mHoveredTray = nullptr;
  for (auto& tray : mTrays) {
    if (tray->HitTest(x, y, *this)) {
      mHoveredTray = tray.get();
      break;
    }
  }
}

void DiningRoom::HoverTable(int x, int y) {
  if (mHoveredTable != nullptr && !mHoveredTable->HitTest(x, y, *this)) mHoveredTable = nullptr;
  for (auto& table : mTables) {
    if (!table->HitTest(x, y, *this)) continue;
    mHoveredTable = table.get();
    break;
  }
}

void DiningRoom::HoverPerson(int x, int y) {
  if (mHoveredPerson != nullptr && !mHoveredPerson->HitTest(x, y)) mHoveredPerson = nullptr;
  for (auto& customer : mCustomers) {
    if (!customer->HitTest(x, y)) continue;
    mHoveredPerson = customer.get();
    break;
  }
}

// The tray's own flag and the room's pointer are set together, and PutDownCarried and ReturnTray
// drop both again.
void DiningRoom::TakeTray(DishTray& tray, int x, int y) {
  mCarried = &tray;
  tray.SetPosition(static_cast<float>(x), static_cast<float>(y));
  tray.mCarried = true;
  tray.mOnField = false;
  mContext.mApp->PlaySample(SOUND_TAKE_TOBREL);
}

bool DiningRoom::TakeFirstWaitingTray(int x, int y) {
  for (auto& tray : mTrays) {
    // A tray on the stove, already cooked or still flying is passed over.
    if (tray->mOnField || tray->mCooked || tray->IsMoving()) continue;
    mCarried = tray.get();
    // The taken tray becomes the hovered one at once, without waiting for the next HoverTray.
    mHoveredTray = tray.get();
    tray->SetPosition(static_cast<float>(x), static_cast<float>(y));
    tray->mCarried = true;
    return true;
  }
  return false;
}

void DiningRoom::MoveCarried(int x, int y) {
  if (mCarried != nullptr) mCarried->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void DiningRoom::PutDownCarried() {
  if (mCarried != nullptr) mCarried->mCarried = false;
  mCarried = nullptr;
}

void DiningRoom::ReturnTray(DishTray& tray) {
  if (const DishType* type = DishTypeAt(tray.mDishType)) {
    // A negative mMainDish means the type names no other dish, so the tray keeps the type it has.
    if (type->mMainDish >= 0) tray.mDishType = type->mMainDish;
  }
  tray.FlyTo(tray.mFieldX, tray.mFieldY, tray.mHomeX, tray.mHomeY, kHomeFlightSpeed);
  tray.ClearCells();
  tray.mCarried = false;
  mCarried = nullptr;
  mHoveredTray = nullptr;
  mContext.mApp->SetCursor(0);
}

bool DiningRoom::TurnCarried(bool next) {
  const DishType* type = mCarried != nullptr ? DishTypeAt(mCarried->mDishType) : nullptr;
  if (type == nullptr) return false;
  const int turned = next ? type->mNextRot : type->mPrevRot;
  // A dish without a rotation on that side has a negative index and stays as it is, yet the call
  // still returns true, since false is kept for nothing carried or an unknown type.
  if (turned >= 0) mCarried->mDishType = turned;
  return true;
}

// There must be a carried tray, as mCarried is dereferenced unchecked. Success does not end the
// carrying: mCarried stays set until PutDownCarried.
bool DiningRoom::SetCarriedOnStove(const std::optional<TrayFit>& fit) {
  DishTray& tray = *mCarried;
  if (!fit) {
    tray.ClearCells();
    return false;
  }
  tray.mCells = fit->mCells;
  tray.SetPosition(static_cast<float>(fit->mX), static_cast<float>(fit->mY));
  tray.mOnField = true;
  return true;
}

// This also needs a carried tray. Only the cells change; position and mOnField stay as they are.
void DiningRoom::PreviewCarried(std::vector<std::pair<int, int>> cells) { mCarried->mCells = std::move(cells); }

void DiningRoom::StartCooking(DishTray& tray) {
  // The dish type indexes the catalogue directly, without the check of DishTypeAt, so it must be
  // valid here.
  const DishType& d = mContext.Catalogues().mDishTypes[static_cast<size_t>(tray.mDishType)];
  // Speed 0 leaves the dish's time unchanged and higher speeds shorten it: a time of 300 gives
  // 30000 / 100 = 300 at speed 0 and 30000 / 150 = 200 at speed 5. The division drops fractions,
  // and the speed must not be -10, which would make the divisor zero.
  tray.mCookClock = d.mCookTime * 100 / ((mCookSpeed + 10) * 10);
  tray.mCooked = false;
}

}  // namespace Kiln
