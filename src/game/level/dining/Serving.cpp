// Orders become trays, trays are served: the weighted choice of an ordered
// dish, the trays' tick, and the serving of finished trays with the bill and tip.
#include <algorithm>
#include <utility>

#include "game/data/WeightedChoice.h"
#include "game/level/RunCatalogues.h"
#include "game/level/dining/DiningRoom.h"

namespace Kiln {

// --- Lookups ---------------------------------------------------------------------

const GroupChair* DiningRoom::TableAt(int index) const {
  if (index < 0 || index >= static_cast<int>(mTables.size())) return nullptr;
  return mTables[static_cast<size_t>(index)].get();
}

GroupChair* DiningRoom::TableAt(int index) { return const_cast<GroupChair*>(std::as_const(*this).TableAt(index)); }

const DishType* DiningRoom::DishTypeAt(int index) const {
  if (index < 0 || index >= static_cast<int>(mContext.Catalogues().mDishTypes.size())) return nullptr;
  return &mContext.Catalogues().mDishTypes[static_cast<size_t>(index)];
}

int DiningRoom::MainDishOf(int dishType) const {
  const DishType* d = DishTypeAt(dishType);
  if (d == nullptr || DishTypeAt(d->mMainDish) == nullptr) return dishType;
  return d->mMainDish;
}

int DiningRoom::DishesInPlay(int dishType) const {
  const int main = MainDishOf(dishType);
  if (main < 0 || main >= static_cast<int>(mDishCounts.size())) return 1;
  return std::max(1, mDishCounts[static_cast<size_t>(main)]);
}

void DiningRoom::AddDishInPlay(int dishType, int change) {
  const int main = MainDishOf(dishType);
  if (main < 0) return;
  if (main >= static_cast<int>(mDishCounts.size())) mDishCounts.resize(static_cast<size_t>(main) + 1, 1);
  mDishCounts[static_cast<size_t>(main)] += change;
}

const GroupChair* DiningRoom::FindTableOfTray(const DishTray* tray) const {
  for (const auto& table : mTables) {
    if (std::find(table->mOrder.begin(), table->mOrder.end(), tray) != table->mOrder.end()) return table.get();
  }
  return nullptr;
}

GroupChair* DiningRoom::FindTableOfTray(const DishTray* tray) {
  return const_cast<GroupChair*>(std::as_const(*this).FindTableOfTray(tray));
}

// --- Orders ----------------------------------------------------------------------

DishTray* DiningRoom::NewOrderTray() {
  // Every dish of the same main dish shares one count, on ordering and on
  // serving alike, so a rotated tray cannot make the counts drift.
  std::vector<int> weights = mData.mDishWeights;
  for (size_t i = 0; i < weights.size(); ++i) weights[i] /= DishesInPlay(static_cast<int>(i));
  // Dividing can take every weight to 0 (a one-dish menu with a few of its
  // trays in play): the group then orders from the menu as it stands rather
  // than sit without an order, which no one could serve or count as lost.
  const bool anyLeft = std::any_of(weights.begin(), weights.end(), [](int w) { return w > 0; });
  const int dish = PickWeightedIndex(anyLeft ? std::move(weights) : mData.mDishWeights);
  if (dish < 0) return nullptr;
  auto tray = std::make_unique<DishTray>();
  tray->mDishType = dish;
  AddDishInPlay(dish, 1);
  mTrays.push_back(std::move(tray));
  return mTrays.back().get();
}

std::vector<std::pair<int, int>> DiningRoom::UpdateTrays(bool stopped) {
  std::vector<std::pair<int, int>> cooled;
  for (const auto& tray : mTrays) {
    std::vector<std::pair<int, int>> cells = tray->Update(*this, stopped);
    cooled.insert(cooled.end(), cells.begin(), cells.end());
  }
  return cooled;
}

void DiningRoom::CookAllFor(int ticks) {
  for (const auto& tray : mTrays) tray->mCookClock = ticks;
}

// --- Serving ---------------------------------------------------------------------

namespace {

// Hearts left count whole, a half heart as one: 5 percent of the bill each.
int TipAtPayment(const GroupChair& table) {
  const int hearts = table.mHalfHearts / 2 + table.mHalfHearts % 2;
  return static_cast<int>(static_cast<double>(table.mBill) * (5.0 * hearts) / 100.0 + table.mTip);
}

}  // namespace

ServedTrays DiningRoom::ServeFinishedTrays(const DishTray* hintTray) {
  ServedTrays served;
  for (size_t i = 0; i < mTrays.size();) {
    DishTray* tray = mTrays[i].get();
    if (!tray->mFinished) {
      ++i;
      continue;
    }
    if (mHoveredTray == tray) mHoveredTray = nullptr;
    if (mCarried == tray) mCarried = nullptr;
    if (hintTray == tray) served.mHintTrayServed = true;
    for (const auto& table : mTables) {
      auto& order = table->mOrder;
      for (auto entry = std::find(order.begin(), order.end(), tray); entry != order.end();
           entry = std::find(order.begin(), order.end(), tray)) {
        // A table that left angry sits below zero and never pays.
        if (--table->mOpenDishes == 0) {
          table->mPaid = true;
          table->mShowHearts = false;
          table->mCycling = true;
          table->mSlidingOut = true;
          mTablesCycling = true;
          table->mPayTimer = 0;
          table->mTip = TipAtPayment(*table);
          served.mBills.push_back(table->mBill);
          served.mBills.push_back(table->mTip);
          served.mTips += table->mTip;
          ++mServedCount;
        }
        order.erase(entry);
        table->LayoutOrder();
      }
    }
    AddDishInPlay(tray->mDishType, -1);
    tray->ClearCells();
    mTrays.erase(mTrays.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return served;
}

}  // namespace Kiln
