// The table queue: every table's service tick in queue order, which tables may
// move up, and the paid tables that go round to the back.
#include "game/level/dining/DiningRoom.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/dining/Person.h"

namespace Kiln {

namespace {

constexpr float kSnap = 5.0f;  // a table this close to its place snaps there

float SlotX(const TableSlot& slot) { return static_cast<float>(slot.first); }
float SlotY(const TableSlot& slot) { return static_cast<float>(slot.second); }

}  // namespace

bool DiningRoom::UpdateTables() {
  bool billShown = false;
  for (const auto& table : mTables) {
    if (table->UpdateService(*this)) billShown = true;
  }
  return billShown;
}

bool DiningRoom::TableMayMove(const GroupChair& table) const {
  const size_t slots = mTableSlots.size();
  if (slots == 0) return false;
  if (!table.mCycling) {
    for (size_t i = 0; i < mTables.size(); ++i) {
      if (mTables[i].get() != &table) continue;
      if (i >= slots) return false;
      return table.mX == SlotX(mTableSlots[i]) && table.mY != SlotY(mTableSlots[i]);
    }
    return false;
  }
  const TableSlot& back = mTableSlots[slots - 1];
  const TableSlot& beforeBack = mTableSlots[slots >= 2 ? slots - 2 : slots - 1];
  for (const auto& other : mTables) {
    // Still on its way down from the back row.
    if (!other->mCycling && SlotY(back) <= other->mY && other->mY < SlotY(beforeBack)) return false;
    if (other.get() == &table) return true;
    // Coming back in along the back row ahead of this one.
    if (other->mCycling && -SlotX(back) < other->mX && other->mX <= SlotX(back) && other->mY == SlotY(back)) {
      return false;
    }
  }
  return false;
}

bool DiningRoom::TableStaysPut(const GroupChair& table) const {
  if (table.mCycling) return false;
  if (!TableMayMove(table)) return true;
  // A table further below its slot than the snap is left where it stands.
  const auto index = static_cast<size_t>(table.mIndex);
  return table.mIndex < 0 || index >= mTableSlots.size() || table.mY > SlotY(mTableSlots[index]) + kSnap;
}

int DiningRoom::FirstSeatedTable() const {
  for (size_t i = 0; i < mTables.size(); ++i) {
    for (const auto& chair : mTables[i]->mChairs) {
      if (chair->mPerson != nullptr) return static_cast<int>(i);
    }
  }
  return -1;
}

void DiningRoom::RecycleTables() {
  if (mTableSlots.empty()) return;
  for (size_t i = 0; i < mTables.size(); ++i) {
    GroupChair& table = *mTables[i];
    if (!table.mCycling || !table.mSlidingOut) continue;
    if (table.mIndex < 0 || table.mIndex >= static_cast<int>(mTableSlots.size())) continue;
    const float slotX = SlotX(mTableSlots[static_cast<size_t>(table.mIndex)]);
    if (table.mX < -slotX - kSnap || table.mX > kSnap - slotX) continue;  // not out of the room yet
    table.mDishCooked = false;
    const float x = i < mTableSlots.size() ? -SlotX(mTableSlots[i]) : -slotX;
    table.MoveTo(x, SlotY(mTableSlots.back()), *this);
    table.mSlidingOut = false;  // cycling until it reaches its slot
    table.mNumber = mTables.back()->mNumber + 1;
    std::unique_ptr<GroupChair> moving = std::move(mTables[i]);
    mTables.erase(mTables.begin() + static_cast<std::ptrdiff_t>(i));
    mTables.push_back(std::move(moving));
    for (size_t j = 0; j < mTables.size(); ++j) {
      GroupChair& renumbered = *mTables[j];
      renumbered.mIndex = static_cast<int>(j);
      for (DishTray* tray : renumbered.mOrder) tray->mTableIndex = static_cast<int>(j);
      for (Person* person : renumbered.SeatedCustomers()) person->mTableIndex = static_cast<int>(j);
    }
  }
}

}  // namespace Kiln
