/*
 * Carries the room's tables, customers and trays from level load through the intro slide and
 * drawing to the removal of guests who leave. The vectors own these objects, while chairs and the
 * hover and carried members hold plain pointers into them, so removing an object leaves such a
 * pointer dangling unless it is cleared too. In a normal level the first wait builds on the file's
 * value, so TakeFromFile has to run before WaitForFirstGroup.
 */
#include "game/level/dining/DiningRoom.h"

#include <algorithm>
#include <string>

#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/dining/Person.h"
#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Kiln {

namespace {

int Width(const Image* image) { return image ? image->GetWidth() : 0; }
int Height(const Image* image) { return image ? image->GetHeight() : 0; }

}  // namespace

// The three arguments are kept as references, so they must outlive the room.
DiningRoom::DiningRoom(LevelContext& context, const LevelData& data, const LevelRun& run)
    : mContext(context), mData(data), mRun(run) {}

void DiningRoom::TakeFromFile(TableList tables) {
  mTables = std::move(tables);
  mTableSlots = mData.mFileTableSlots;
  mScriptedGroups = mData.mFileScriptedGroups;
  mDishCounts = mData.mFileDishCounts;
  // Without a value in the file, mWaitFirstPerson keeps what it held before.
  if (mData.mFileWaitFirstPerson) mWaitFirstPerson = *mData.mFileWaitFirstPerson;
}

void DiningRoom::ShowTablePictures() {
  // Tables or chairs beyond the shorter list keep the picture they have. The pointers are borrowed
  // from mData, which goes on owning the images.
  for (size_t i = 0; i < mTables.size() && i < mData.mTablePictures.size(); ++i) {
    GroupChair& table = *mTables[i];
    const LevelData::TablePictures& pictures = mData.mTablePictures[i];
    table.mImage = pictures.mTable.get();
    table.mPlateImage = pictures.mPlate.get();
    for (size_t c = 0; c < table.mChairs.size() && c < pictures.mChairs.size(); ++c) {
      table.mChairs[c]->mImage = pictures.mChairs[c].get();
    }
  }
}

void DiningRoom::ClearRoom() {
  // Trays and customers go before the tables that point at them.
  mCarried = nullptr;
  mHoveredTray = nullptr;
  mHoveredTable = nullptr;
  mTrays.clear();
  mCustomers.clear();
}

void DiningRoom::ClearTables() {
  mHoveredPerson = nullptr;
  // The same starting value as the member's initialiser in the class.
  mArrivalTimer = 500;
  mDishCounts.clear();
  mTables.clear();
}

void DiningRoom::WaitForFirstGroup(bool normalLevel) {
  if (normalLevel) {
    // This adds to the current wait, so 200 from the file becomes 500, and a second call would add
    // another 300.
    mWaitFirstPerson += 300;
  } else {
    mWaitFirstPerson = 150;
  }
}

void DiningRoom::NewInlayStage() {
  // After a stage that no customer ended, the coins carry on into the next one.
  if (!mInlayStageOver) return;
  mInlayCoins = 0;
  mInlayStageOver = false;
}

void DiningRoom::ShiftDiningRoomLeft(int dx) {
  // The hearts are drawn from the table's position: they follow it as they are.
  for (size_t i = 0; i < mTables.size(); ++i) {
    GroupChair& table = *mTables[i];
    table.mSlotX -= dx;
    // The queue's copy of the slot moves with the table's own, so both name the same place. With
    // dx 80, a slot at 400 goes to 320 in both.
    if (i < mTableSlots.size()) mTableSlots[i].first -= dx;
    // The bubbles hang from the table: they move back so they stay on screen.
    table.mBubbleOffset.mDx += dx;
    table.mBigBubbleOffset.mDx += dx;
  }
}

// Chairs are not moved here; SlideTablesIn places them from the table's position on its first
// tick.
void DiningRoom::PutTablesAtIntroStart() {
  for (auto& table : mTables) {
    table->mX = static_cast<float>(table->mStartX);
    table->mY = static_cast<float>(table->mStartY);
  }
}

bool DiningRoom::SlideTablesIn(int tick) {
  // Passing this check means the end tick lies after the start tick, so d is at least 1 and the
  // divisions below are defined.
  if (tick <= mRun.mIntroStartTick || tick > mRun.mIntroEndTick) return false;
  const int t = tick - mRun.mIntroStartTick;
  const int d = mRun.mIntroEndTick - mRun.mIntroStartTick;
  for (auto& table : mTables) {
    // Straight-line motion in whole pixels: from -200 to a slot at 400 over 300 ticks, tick 150
    // gives -200 + 600 * 150 / 300 = 100. On the last tick t equals d, so the table lands exactly
    // on its slot.
    const int x = table->mStartX - (table->mStartX - table->mSlotX) * t / d;
    const int y = table->mStartY - (table->mStartY - table->mSlotY) * t / d;
    table->mX = static_cast<float>(x);
    table->mY = static_cast<float>(y);
    for (auto& chair : table->mChairs) {
      chair->mX = static_cast<float>(chair->mDx + x);
      chair->mY = static_cast<float>(chair->mDy + y);
    }
  }
  return true;
}

void DiningRoom::DrawTables(Graphics* g, bool coffeeCarried) {
  // Drawn from the back of the queue, so that the first table ends up on top where they overlap.
  for (auto it = mTables.rbegin(); it != mTables.rend(); ++it) {
    GroupChair& table = **it;
    table.Draw(g, *this, coffeeCarried);
    // Only a table with guests in a normal level shows its number.
    if (mData.mLevelType != LEVEL_NORMAL || table.AllChairsFree()) continue;
    Image* plate = IMAGE_TABLE_NUMBER_BIG;
    if (plate) {
      g->DrawImage(plate, static_cast<int>(table.mX - static_cast<float>(Width(plate) / 2)),
                   static_cast<int>(table.mY - 16 - static_cast<float>(Height(plate)) +
                                    static_cast<float>(mData.mTableNumberDy)));
    }
    DrawAlignedText(g, FONT_SIMPLE, std::to_string(table.mNumber), static_cast<int>(table.mX - 3),
                    static_cast<int>(table.mY - 26 + static_cast<float>(mData.mTableNumberDy)), Color::Black, 0);
  }
}

void DiningRoom::DrawTrays(Graphics* g) {
  // Trays standing still first, flying ones above them; the carried one last of all.
  for (auto& tray : mTrays) {
    if (tray.get() != mCarried && !tray->IsMoving()) DrawTray(g, *tray);
  }
  for (auto& tray : mTrays) {
    if (tray.get() != mCarried && tray->IsMoving()) DrawTray(g, *tray);
  }
}

void DiningRoom::DrawTray(Graphics* g, const DishTray& tray) const { tray.Draw(g, *this); }

// Only the pointers are cleared; mFree keeps its value.
void DiningRoom::ClearChairs() {
  for (auto& table : mTables) {
    for (auto& chair : table->mChairs) chair->mPerson = nullptr;
  }
}

void DiningRoom::AnimateCustomers() {
  for (auto& customer : mCustomers) customer->UpdateAnime();
}

void DiningRoom::SetFirstCustomerMood(int mood) {
  if (!mCustomers.empty()) mCustomers.front()->mMood = mood;
}

// The returned reference stays valid when the vector grows, because the customer itself lives on
// the heap. The same holds for tables and trays below.
Person& DiningRoom::SetUpAddCustomer(std::unique_ptr<Person> person) {
  mCustomers.push_back(std::move(person));
  return *mCustomers.back();
}

GroupChair& DiningRoom::SetUpAddTable(std::unique_ptr<GroupChair> table) {
  mTables.push_back(std::move(table));
  return *mTables.back();
}

DishTray& DiningRoom::SetUpAddTray(std::unique_ptr<DishTray> tray) {
  mTrays.push_back(std::move(tray));
  return *mTrays.back();
}

void DiningRoom::SetUpRemoveCustomers(const std::vector<Person*>& gone) {
  // Customers are matched by address and destroyed here, so the pointers in gone must not be used
  // afterwards.
  std::erase_if(mCustomers, [&](const auto& p) { return std::find(gone.begin(), gone.end(), p.get()) != gone.end(); });
}

void DiningRoom::ClearCustomers() {
  mHoveredPerson = nullptr;
  mCustomers.clear();
}

void DiningRoom::RemoveLeavingCustomers() {
  for (const auto& customer : mCustomers) {
    // One leaving customer with ticks left holds back all the others, so nobody is removed until
    // every leaving customer's time has run out.
    if (customer->mLeaving && customer->mLeaveTicks > 0) return;
  }
  for (size_t i = 0; i < mCustomers.size();) {
    Person* customer = mCustomers[i].get();
    if (!customer->mLeaving) {
      ++i;
      continue;
    }
    // The lock is lifted as soon as a customer is ready to go, even if it must still wait for its
    // partner below.
    mArrivalLock = false;
    const int index = customer->mTableIndex;
    // An index outside the list gives no table; the customer is then removed without any table or
    // chair to tidy.
    GroupChair* table =
        index >= 0 && index < static_cast<int>(mTables.size()) ? mTables[static_cast<size_t>(index)].get() : nullptr;
    bool partnerStays = false;
    if (table != nullptr) {
      for (const auto& chair : table->mChairs) {
        partnerStays = partnerStays || (chair->mPerson != nullptr && !chair->mPerson->mLeaving);
      }
    }
    // A table's customers leave together: this one waits for its partner.
    if (partnerStays) {
      ++i;
      continue;
    }
    // The sound marks guests going with dishes still open. mOpenDishes is zeroed below, so the
    // second guest of the same table does not play it again.
    if (table != nullptr && table->mOpenDishes != 0) mContext.mApp->PlaySample(SOUND_PERSON_LEAVE);
    // Served customers are counted when their table pays; in an Inlay level a
    // customer leaving ends the stage for everyone.
    if (mData.mLevelType == LEVEL_INLAY) {
      for (auto& other : mCustomers) {
        // Zero ticks let the others go without a wait: those later in the list in this same pass,
        // those already passed on the next call.
        other->mLeaving = true;
        other->mLeaveTicks = 0;
      }
      mInlayStageOver = true;
    }
    if (mHoveredPerson == customer) mHoveredPerson = nullptr;
    if (table != nullptr) {
      // The chair must let go of the customer before the erase below destroys it, and becomes free
      // for a new guest.
      for (auto& chair : table->mChairs) {
        if (chair->mPerson != customer) continue;
        chair->mPerson = nullptr;
        chair->mFree = true;
      }
      table->mOccupied = false;
      table->mShowHearts = false;
      table->mHalfHearts = 0;
      table->mHeartTimer = 0;
      table->mOpenDishes = 0;
    }
    // The next customer moves into position i, so i is not advanced.
    mCustomers.erase(mCustomers.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace Kiln
