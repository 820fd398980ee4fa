// A table that leaves angry while the player has just taken its dish, in the
// real game on the generated data: the game drops the dish with its table, and
// the test player goes on without it, reading only what the game still holds
// (the address sanitizer build sees any read of the dish once it is freed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/data/PlayerProfile.h"
#include "game/level/LevelState.h"
#include "game/level/dining/DishTray.h"
#include "game/level/dining/LevelTables.h"
#include "game/program/GameApp.h"
#include "support/TestPlayer.h"

namespace {

// A busy level of the second restaurant, patient guests at three tables.
constexpr int kLevel = 27;
// Long enough for a dish of some table's order to wait on the counter.
constexpr int kMaxUpdates = 60000;
// Dishes reached for before one is taken from a table that still waits.
constexpr int kMaxTries = 8;

class LeavingTableDishTest : public testsupport::TestPlayer {
 protected:
  // The whole level: these tests run the level's own steps.
  Kiln::LevelState& Level() { return *App().Level(); }
  // Dishes of the table's order on the pointer or on the stove.
  int InHand(const Kiln::GroupChair& table) {
    Kiln::LevelState& level = Level();
    return static_cast<int>(std::count_if(level.Trays().begin(), level.Trays().end(), [&](const auto& tray) {
      return (tray->mCarried || tray->mOnField) && level.FindTableOfTray(tray) == &table;
    }));
  }
  // The table whose dish the player would take now, if it still waits for it.
  Kiln::GroupChair* TableOfWaitingDish() {
    const Kiln::DishTray* waiting = WaitingTray();
    if (waiting == nullptr) return nullptr;
    Kiln::GroupChair* table = Level().FindTableOfTray(waiting);
    return table != nullptr && table->mOpenDishes > 0 && table->mHalfHearts > 0 ? table : nullptr;
  }
};

TEST_F(LeavingTableDishTest, ADishTakenAsItsTableLeavesGoesWithTheTable) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Ann", kLevel));
  App().CurrentPlayer()->mHintsDisabled = true;
  ASSERT_TRUE(EnterLevelFromMap());
  ASSERT_EQ(Level().mLevelType, Kiln::LEVEL_NORMAL);
  Kiln::LevelState& level = Level();
  // The player lights burners but leaves the guests waiting until a dish of
  // some table's order is ready to take, then reaches for it. The tick the
  // dish leaves the counter, its table is brought to the last tick of its
  // patience: it leaves on the next, the dish on the pointer or just put down.
  mTakeDishes = false;
  bool caught = false;
  int played = 0;
  for (int tries = 0; !caught && played < kMaxUpdates && tries < kMaxTries; ++tries) {
    played += PlayFor(kMaxUpdates - played, [&] { return TableOfWaitingDish() != nullptr; }).mUpdates;
    Kiln::GroupChair* table = TableOfWaitingDish();
    if (table == nullptr) break;
    const int lostBefore = level.LostCount();
    const int inHandBefore = InHand(*table);
    bool taken = false;
    mEachUpdate = [&] {
      if (!taken && table->mHalfHearts > 0 && InHand(*table) > inHandBefore) {
        taken = true;
        table->mHalfHearts = 1;
        table->mHeartTimer = level.mTimeHeart;
      }
    };
    const bool placed = PlaceWaitingTray();
    mEachUpdate = {};
    if (!taken || table->mHalfHearts != 0) continue;
    caught = true;
    EXPECT_FALSE(placed) << "a dish whose table has left counts as put down";
    EXPECT_EQ(level.LostCount(), lostBefore + 1);
    EXPECT_TRUE(table->mOrder.empty());
    EXPECT_EQ(level.Carried(), nullptr);
    EXPECT_TRUE(std::none_of(level.Trays().begin(), level.Trays().end(),
                             [&](const auto& tray) { return level.FindTableOfTray(tray) == table; }));
  }
  ASSERT_TRUE(caught) << "no table left while its dish was being taken, in " << played << " updates";
  // And the player plays on, dishes and all.
  mTakeDishes = true;
  const testsupport::PlayStats after = PlayFor(1500);
  EXPECT_GT(after.mSwaps + after.mTraysPlaced, 0);
}

}  // namespace
