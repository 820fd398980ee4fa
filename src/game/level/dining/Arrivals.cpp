// Customers come in: random groups at the first free table, scripted groups at
// their own table and time, and the stages of an Inlay level.
#include <algorithm>

#include "base/Random.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/data/WeightedChoice.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/RunCatalogues.h"
#include "game/level/dining/DiningRoom.h"
#include "game/level/dining/PersonAnime.h"
#include "game/level/stove/Stove.h"

namespace Kiln {

namespace {

constexpr int kThinkStep = 100;  // a group that sees trays waiting thinks 1 to 3 of these
constexpr int kFullHalfHearts = 10;
constexpr int kMaxCustomers = 8;

int CountFreeChairs(const GroupChair& table) {
  int free = 0;
  for (const auto& chair : table.mChairs) free += chair->mFree ? 1 : 0;
  return free;
}

Chair* FirstFreeChair(GroupChair& table) {
  for (auto& chair : table.mChairs) {
    if (chair->mFree) return chair.get();
  }
  return nullptr;
}

bool TakesGroups(const GroupChair& table) { return table.AllChairsFree() && !table.mCycling; }

}  // namespace

// --- Seats -----------------------------------------------------------------------

void DiningRoom::PlaceOnChair(Person& person, const Chair& chair) const {
  // The type's own offset on the seat for the restaurant and table style.
  int dx = 0, dy = 0;
  const PlayerProfile* player = mContext.mApp->Player();
  const int restaurant = player ? player->mRestaurant : 0;
  const int style = player && restaurant >= 0 && restaurant < kNumRestaurants
                        ? player->mTablePairs[static_cast<size_t>(restaurant)].second % 2
                        : 0;
  if (const PersonAnime* set = person.Anime()) {
    if (restaurant >= 0 && restaurant < static_cast<int>(set->mShiftGroups.size())) {
      const auto& group = set->mShiftGroups[static_cast<size_t>(restaurant)];
      if (style >= 0 && style < static_cast<int>(group.size())) {
        dx = group[static_cast<size_t>(style)].first;
        dy = group[static_cast<size_t>(style)].second;
      }
    }
  }
  person.mFlipped = chair.mFlip;
  person.mX = static_cast<int>(person.mFlipped ? chair.mX - static_cast<float>(dx) : chair.mX + static_cast<float>(dx));
  person.mY = static_cast<int>(chair.mY - 20.0f + static_cast<float>(dy));
}

void DiningRoom::SeatCustomer(Person& person, Chair& chair, int tableIndex) {
  PlaceOnChair(person, chair);
  chair.mFree = false;
  chair.mPerson = &person;
  person.SetAnime(PersonAnime::kIdleAnime);
  person.mTableIndex = tableIndex;
}

Person& DiningRoom::AddCustomer(int type, Chair& chair, int tableIndex) {
  mCustomers.push_back(std::make_unique<Person>(this, type));
  SeatCustomer(*mCustomers.back(), chair, tableIndex);
  return *mCustomers.back();
}

int DiningRoom::ArrivalHalfHearts() const {
  // The decor's mood; a player without a decor entry (no catalogue) gets the
  // full five hearts rather than none.
  const PlayerProfile* player = mContext.mApp->Player();
  const auto& decor = mContext.Catalogues().mUpgradeCatalogue.mDecorUpgrades;
  const int index = player ? player->mDecor2 : 0;
  if (index < 0 || index >= static_cast<int>(decor.size())) return kFullHalfHearts;
  return std::max(0, static_cast<int>(2.0 * decor[static_cast<size_t>(index)].mHeart));
}

void DiningRoom::SetUpArrivingTable(GroupChair& table, int partySize, bool showHearts) {
  table.mOccupied = true;
  table.mPartySize = partySize;
  table.mHalfHearts = ArrivalHalfHearts();
  table.mHeartTimer = 0;
  if (showHearts) table.mShowHearts = true;
}

// --- Random groups ---------------------------------------------------------------

bool DiningRoom::ManyBurnersFree(const StoveLive& stove) const {
  if (mData.mSwitchPlatePercent == -1 || stove.Columns() < 1 || mRun.mRows < 1) return false;
  int free = 0;
  for (int c = 0; c < stove.Columns() && c < kFieldMaxColumns; ++c) {
    for (int r = 0; r < mRun.mRows && r < kFieldRows; ++r) {
      if (stove.BurnerAt(c, r) != 1) continue;
      bool covered = false;
      for (const auto& tray : mTrays) covered = covered || tray->CoversCell(c, r);
      free += covered ? 0 : 1;
    }
  }
  const int percent = static_cast<int>(static_cast<double>(free) / (stove.Columns() * mRun.mRows) * 100.0);
  return percent >= mData.mSwitchPlatePercent;
}

void DiningRoom::ArriveRandomGroup(const StoveLive& stove) {
  const bool many = ManyBurnersFree(stove);
  int waiting = 0;
  for (const auto& tray : mTrays) waiting += !tray->mOnField && !tray->mCarried ? 1 : 0;

  size_t at = 0;
  while (at < mTables.size() && !TakesGroups(*mTables[at])) ++at;
  if (at == mTables.size()) return;
  const int group = PickWeightedIndex(mData.mGroupWeights);
  // Broken data (no group to pick, a group of nobody) brings nobody.
  if (group < 0 || group >= static_cast<int>(mData.mPersonGroups.size())) return;
  const PersonGroup& g = mData.mPersonGroups[static_cast<size_t>(group)];
  const int party = (g.mPerson1 != -1 ? 1 : 0) + (g.mPerson2 != -1 ? 1 : 0);
  if (party == 0) return;
  // A table with too few chairs for the group lets it go on to the next free one.
  while (at < mTables.size() && !(TakesGroups(*mTables[at]) && CountFreeChairs(*mTables[at]) >= party)) ++at;
  if (at == mTables.size()) return;

  GroupChair& table = *mTables[at];
  const int index = static_cast<int>(at);
  table.mGroup = group;
  SetUpArrivingTable(table, party, true);
  table.mOrderState = 0;
  table.mOrderSize = many ? 2 : -1;
  // Seats are drawn from the framework's generator like every other choice of
  // the room: the C generator also picks music tracks on its own timing, so a
  // recorded game would seat its customers differently when played back.
  if (party == 1) {
    const int type = g.mPerson1 != -1 ? g.mPerson1 : g.mPerson2;
    AddCustomer(type, *table.mChairs[Rand() % table.mChairs.size()], index);
  } else {
    const bool swapped = Rand() % 2 == 1;
    AddCustomer(swapped ? g.mPerson2 : g.mPerson1, *FirstFreeChair(table), index);
    AddCustomer(swapped ? g.mPerson1 : g.mPerson2, *FirstFreeChair(table), index);
  }
  table.mIndex = index;
  table.mThinkTime = waiting > 0 ? static_cast<int>(Rand() % 3 + 1) * kThinkStep : 0;
  table.mOrderTimer = 0;
  mContext.mApp->PlaySample(SOUND_NEW_PERSON);
}

// --- Scripted groups -------------------------------------------------------------

bool DiningRoom::SeatScriptedGroup(const ScriptedGroup& group, GroupChair& table, int tableIndex) {
  int seated = 0;
  for (const ScriptedPerson& person : group.mPersons) {
    // The chair the script names; when it lacks or is taken, the next free one.
    Chair* chair = nullptr;
    if (person.mFlip >= 0 && person.mFlip < static_cast<int>(table.mChairs.size()) &&
        table.mChairs[static_cast<size_t>(person.mFlip)]->mFree) {
      chair = table.mChairs[static_cast<size_t>(person.mFlip)].get();
    } else {
      chair = FirstFreeChair(table);
    }
    if (chair == nullptr) continue;
    const int type = mContext.Catalogues().FindPersonType(person.mType);
    AddCustomer(type < 0 ? 0 : type, *chair, tableIndex);
    ++seated;
  }
  return seated > 0;
}

bool DiningRoom::OrderScriptedGroup(const ScriptedGroup& group, GroupChair& table, int tableIndex) {
  for (int dish : group.mDishes) {
    if (DishTypeAt(dish) == nullptr) continue;
    auto tray = std::make_unique<DishTray>();
    tray->mDishType = dish;
    tray->mTableIndex = tableIndex;
    AddDishInPlay(dish, 1);
    table.mOrder.push_back(tray.get());
    mTrays.push_back(std::move(tray));
  }
  const bool firstGuest = mContext.mApp->ProfileLevel() == 1 && group.mFirstPerson;
  if (firstGuest) mArrivalLock = true;
  table.ComputeBill(*this);
  table.ComputeTip();
  table.AddOpenDishes();
  table.LayoutOrder();
  table.mPaid = false;
  table.mOrderState = -1;
  table.mIndex = tableIndex;
  return firstGuest;
}

bool DiningRoom::ArriveScriptedGroups() {
  // A group that goes takes its place in the list with it; the walk then looks
  // at the entry that moved up in the same call. An Inlay stage calls its groups
  // in once, so skipping that entry would push it into a later stage.
  bool firstGuest = false;
  for (size_t i = 0; i < mScriptedGroups.size();) {
    ScriptedGroup& group = mScriptedGroups[i];
    GroupChair* table = TableAt(group.mTable);
    // A group whose table does not exist, or has no chair, can never come.
    if (table == nullptr || table->mChairs.empty() || group.mPersons.empty()) {
      mScriptedGroups.erase(mScriptedGroups.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    bool orders = false;
    if (group.mArrived) {
      // Reached, not only met: a TimeOrder of 0 must not keep the group waiting forever.
      orders = ++group.mWaited >= group.mTimeOrder;
    } else if (TakesGroups(*table)) {
      if (++group.mWaited >= group.mTime || group.mTime == 0) {
        group.mArrived = true;
        group.mWaited = 0;
        SetUpArrivingTable(*table, static_cast<int>(group.mPersons.size()), mData.mLevelType == LEVEL_NORMAL);
        SeatScriptedGroup(group, *table, group.mTable);
      }
      if (mData.mLevelType == LEVEL_INLAY) orders = ++group.mWaited == group.mTimeOrder;
    }
    if (!orders) {
      ++i;
      continue;
    }
    // A group that has left (angry, before its order came) orders nothing.
    if (!table->AllChairsFree() && OrderScriptedGroup(group, *table, group.mTable)) firstGuest = true;
    mScriptedGroups.erase(mScriptedGroups.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return firstGuest;
}

// --- The arrivals' tick ---------------------------------------------------------

bool DiningRoom::UpdateArrivals(bool serviceHours, bool failed, bool stopped, const StoveLive& stove) {
  if (mWaitFirstPerson > 0) {
    --mWaitFirstPerson;
    return false;
  }
  const bool roomLevel = mData.mLevelType == LEVEL_NORMAL || mData.mLevelType == LEVEL_PIXEL_HUNT;
  const bool open = roomLevel && serviceHours;
  if (open && !stopped && !mScriptedGroups.empty() && !mArrivalLock && !failed) return ArriveScriptedGroups();
  if (!open) return false;
  // The timer keeps counting while arrivals are blocked.
  ++mArrivalTimer;
  const bool due = mArrivalTimer >= mData.mTimePersonBorn || mCustomers.empty();
  if (due && static_cast<int>(mCustomers.size()) < kMaxCustomers && !stopped && !mArrivalLock && !failed) {
    ArriveRandomGroup(stove);
    mArrivalTimer = 0;
  }
  return false;
}

}  // namespace Kiln
