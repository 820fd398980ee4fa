// A group's stay at its table, tick by tick: queue motion, mood hearts, the
// cheer for a cooked dish, ordering, paying and leaving.
#include <algorithm>

#include "game/data/DataFile.h"
#include "game/data/ResourceBindings.h"
#include "game/data/WeightedChoice.h"
#include "game/level/LevelHost.h"
#include "game/level/dining/DiningRoom.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/dining/Person.h"
#include "game/level/dining/PersonAnime.h"
#include "game/level/floating/FloatingItems.h"
#include "game/level/floating/FloatingLayer.h"
#include "graphics/Color.h"
#include "graphics/Image.h"

namespace Kiln {

namespace {

constexpr float kQueueStep = 5.0f;  // pixels per tick
constexpr float kSnap = 5.0f;       // a table this close to its place snaps there
constexpr int kCookingBonus = 2;    // half hearts for a dish back while the group cheers
constexpr int kAngryLeaveTicks = 50;
constexpr int kLostTextRise = 20;
constexpr int kMaxOrderSize = 2;  // the bubbles have two slots
constexpr int kBillTextLife = 150;
constexpr int kFallingHeartLife = 100;
constexpr double kFullMood = 100.0;
constexpr int kMaxHalfHearts = 10;  // five whole hearts

float SlotX(const TableSlot& slot) { return static_cast<float>(slot.first); }
float SlotY(const TableSlot& slot) { return static_cast<float>(slot.second); }

// How far a rising text or heart may still climb at height y.
int RiseLeft(float y) { return static_cast<int>(std::min(y - 60.0f, 60.0f)); }

}  // namespace

// --- Table ---------------------------------------------------------------------

namespace {
// The customers on the chairs, in chair order, as P (const or not).
template <typename P, typename Chairs>
std::vector<P*> SeatedOn(Chairs& chairs) {
  std::vector<P*> seated;
  for (auto& chair : chairs) {
    if (chair->mPerson) seated.push_back(chair->mPerson);
  }
  return seated;
}
}  // namespace

std::vector<const Person*> GroupChair::SeatedCustomers() const { return SeatedOn<const Person>(mChairs); }

std::vector<Person*> GroupChair::SeatedCustomers() { return SeatedOn<Person>(mChairs); }

void GroupChair::MoveTo(float x, float y, const DiningRoom& room) {
  mX = x;
  mY = y;
  for (auto& chair : mChairs) {
    chair->mX = static_cast<float>(chair->mDx) + x;
    chair->mY = static_cast<float>(chair->mDy) + y;
    if (chair->mPerson) room.PlaceOnChair(*chair->mPerson, *chair);
  }
}

void GroupChair::ComputeBill(const DiningRoom& room) {
  mBill = 0;
  for (const DishTray* tray : mOrder) {
    if (const DishType* d = room.DishTypeAt(tray->mDishType)) mBill += d->mPrice;
  }
}

void GroupChair::ComputeTip() {
  // The percent and the bill are each a data number; their product need not be one.
  const double tip = static_cast<double>(mTipPercent) * mBill / 100.0;
  mTip = static_cast<int>(std::clamp(tip, -static_cast<double>(kMaxDataNumber), static_cast<double>(kMaxDataNumber)));
}

void GroupChair::AddOpenDishes() { mOpenDishes += static_cast<int>(mOrder.size()); }

bool GroupChair::UpdateService(DiningRoom& room) {
  if (room.mData.mLevelType == LEVEL_INLAY) {
    // Inlay tables stay in place; no bill text and no mood.
    mCycling = false;
    if (mDishCooked) Cheer();
    OrderAndLeave(room);
    return false;
  }
  if (mCycling) ++mPayTimer;
  const bool billShown = ShowBill(room);
  const bool moved = MovePaidTable(room) || MoveUpQueue(room);
  if (!moved && mOccupied) {
    if (mDishCooked) {
      Cheer();
    } else {
      LoseMood(room);
    }
  }
  OrderAndLeave(room);
  return billShown;
}

bool GroupChair::ShowBill(DiningRoom& room) {
  // Once per payment, half way through the eat time (never at once, even for a
  // table that eats in no time).
  if (!mCycling || mPayTimer != std::max(1, mTimeEat / 2)) return false;
  std::string text = room.mContext.Money(mBill);
  if (mTip != 0) text += " + " + room.mContext.Money(mTip);
  FloatingItem* bill = room.mContext.mFloating->AddFloatingItem(nullptr, mX, mY + 5.0f, 0, -1, kBillTextLife);
  bill->SetText(text, FONT_DEFAULT_BLUE, Color(255, 255, 255));
  bill->mAlpha = 0;  // it fades in
  bill->mInFront = true;
  bill->mRiseLeft = RiseLeft(mY);
  room.mContext.mApp->PlaySample(SOUND_GET_MONEY);
  return true;
}

bool GroupChair::MovePaidTable(DiningRoom& room) {
  if (!mCycling || mPayTimer <= mTimeEat) return false;
  if (mIndex < 0 || mIndex >= static_cast<int>(room.mTableSlots.size())) return true;
  const TableSlot& slot = room.mTableSlots[static_cast<size_t>(mIndex)];
  if (mSlidingOut && mX > kSnap - SlotX(slot)) {
    float y = mY;
    if (mIndex == 0 && mY != SlotY(room.mTableSlots[0])) y += kQueueStep;
    MoveTo(mX - kQueueStep, y, room);
  } else if (room.TableMayMove(*this) && mX < SlotX(slot) - kSnap) {
    MoveTo(mX + kQueueStep, mY, room);
  } else if (SlotX(slot) - kSnap <= mX && mX <= SlotX(slot) + kSnap) {
    MoveTo(SlotX(slot), mY, room);
    mCycling = false;  // back in the queue
  }
  return true;
}

bool GroupChair::MoveUpQueue(DiningRoom& room) {
  if (!room.TableMayMove(*this)) return false;
  if (mIndex < 0 || mIndex >= static_cast<int>(room.mTableSlots.size())) return true;
  const TableSlot& slot = room.mTableSlots[static_cast<size_t>(mIndex)];
  if (mY < SlotY(slot) - kSnap) {
    MoveTo(mX, mY + kQueueStep, room);
  } else if (mY <= SlotY(slot) + kSnap) {
    MoveTo(mX, SlotY(slot), room);
  } else {
    return true;
  }
  LayoutOrder();
  return true;
}

void GroupChair::LoseMood(DiningRoom& room) {
  if (++mHeartTimer <= room.mData.mTimeHeart) return;
  mHeartTimer = 0;
  if (mHalfHearts > 0) --mHalfHearts;
  if (mHalfHearts % 2 == 0) {
    // A whole heart has emptied and falls from its place; hearts above the
    // row (cooking bonuses) fall from the last place.
    const size_t at = static_cast<size_t>(std::min(mHalfHearts / 2, kTableHearts - 1));
    const TableOffset& offset = mHeartOffsets[at];
    const int w = IMAGE_HEART1 ? IMAGE_HEART1->GetWidth() : 0;
    const int h = IMAGE_HEART1 ? IMAGE_HEART1->GetHeight() : 0;
    FloatingItem* heart =
        room.mContext.mFloating->AddFloatingItem(IMAGE_HEART1, mX + static_cast<float>(offset.mDx - w / 2),
                                                 mY + static_cast<float>(offset.mDy - h / 2), 0, -1, kFallingHeartLife);
    heart->mRiseLeft = RiseLeft(mY);
    heart->mInFront = true;
  }
  if (mHalfHearts >= 1 && mHalfHearts <= 3) {
    for (Person* person : SeatedCustomers()) person->SetAnime(PersonAnime::kAngryAnime);
    room.mContext.mApp->PlaySample(SOUND_PERSON_ANGRY);
  }
  if (mHalfHearts == 0) LeaveAngry(room);
}

void GroupChair::LeaveAngry(DiningRoom& room) {
  if (mOpenDishes != 0) {
    room.CountLost();
    // The lost table says so over its hearts: guests walking off alone were
    // easy to miss on a busy stove.
    const TableOffset& middle = mHeartOffsets[kTableHearts / 2];
    room.mContext.mFloating->ShowTableLost(static_cast<int>(mX) + middle.mDx,
                                           static_cast<int>(mY) + middle.mDy - kLostTextRise);
  }
  for (Person* person : SeatedCustomers()) {
    person->mLeaving = true;
    person->mLeaveTicks = kAngryLeaveTicks;
  }
  for (DishTray* tray : mOrder) tray->mFinished = true;
  mOpenDishes = 0;
  // A group on its way out orders nothing more.
  mOrderState = -1;
}

void GroupChair::Cheer() {
  const std::vector<Person*> seated = SeatedCustomers();
  if (mCheerPending) {
    for (Person* person : seated) person->SetAnime(PersonAnime::kEatAnime);
    mCheerPending = false;
  }
  if (mOpenDishes > 1) {
    for (DishTray* tray : mOrder) {
      if (tray->mArrivedOnce && tray->mBonusPending) {
        mHalfHearts += kCookingBonus;
        tray->mBonusPending = false;
      }
    }
  }
  const bool cheering =
      std::any_of(seated.begin(), seated.end(), [](const Person* p) { return p->mAnime == PersonAnime::kEatAnime; });
  if (!cheering) mDishCooked = false;
}

void GroupChair::OrderAndLeave(DiningRoom& room) {
  ++mOrderTimer;
  if (mOrderTimer > mThinkTime && mOrderState == 0 && room.mScriptedGroups.empty()) {
    int n = mOrderSize;
    if (n == -1) {
      const bool known = mGroup >= 0 && mGroup < static_cast<int>(room.mData.mPersonGroups.size());
      n = known ? PickWeightedIndex(room.mData.mPersonGroups[static_cast<size_t>(mGroup)].mDishCountWeights) + 1 : 0;
    }
    for (int k = 0; k < std::min(n, kMaxOrderSize); ++k) {
      DishTray* tray = room.NewOrderTray();
      if (tray == nullptr) break;
      mOrder.push_back(tray);
      tray->mTableIndex = mIndex;
    }
    ComputeBill(room);
    ComputeTip();
    AddOpenDishes();
    LayoutOrder();
    mPaid = false;
    mOrderState = -1;
  }
  if (mOpenDishes != 0) return;
  if (!mDishCooked && mPaid) {
    for (Person* person : SeatedCustomers()) {
      person->mLeaving = true;
      person->mLeaveTicks = 0;
    }
    mPaid = false;
    mOrderState = -1;
  }
  for (DishTray* tray : mOrder) tray->mFinished = true;
}

// --- Coffee --------------------------------------------------------------------

void DiningRoom::ServeCoffee(GroupChair& table, double strength) {
  // The first guest seated, in chair order, drinks it; an empty table wastes it.
  const std::vector<Person*> seated = table.SeatedCustomers();
  if (seated.empty()) return;
  Person& guest = *seated.front();
  guest.mMoodGoal = static_cast<float>(std::min(static_cast<double>(guest.mMood) + strength, kFullMood));
  table.mHalfHearts = std::min(static_cast<int>(2 * strength + table.mHalfHearts), kMaxHalfHearts);
}

}  // namespace Kiln
