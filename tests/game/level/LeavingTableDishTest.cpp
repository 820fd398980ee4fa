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
// Long enough for many groups to lose their patience.
constexpr int kMaxUpdates = 60000;
// Ticks of patience left when the player starts reaching for a dish: at most
// this many tries, each a tick earlier.
constexpr int kMaxEarly = 8;
constexpr int kLookAhead = 60;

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
  // A table on its last half heart, whose patience runs out within `ticks`.
  const Kiln::GroupChair* AboutToLeave(int ticks) {
    Kiln::LevelState& level = Level();
    for (const auto& table : level.Tables()) {
      if (table->mOpenDishes > 0 && table->mHalfHearts == 1 && table->mHeartTimer + ticks >= level.mTimeHeart)
        return table;
    }
    return nullptr;
  }
};

TEST_F(LeavingTableDishTest, ADishTakenAsItsTableLeavesGoesWithTheTable) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Ann", kLevel));
  App().CurrentPlayer()->mHintsDisabled = true;
  ASSERT_TRUE(EnterLevelFromMap());
  ASSERT_EQ(Level().mLevelType, Kiln::LEVEL_NORMAL);
  Kiln::LevelState& level = Level();
  // The player lights burners but leaves the guests waiting. As a table comes
  // to the last ticks of its patience, with a dish of its order the player
  // would take now, the player reaches for that dish: a little earlier each
  // time, until the table leaves while the dish is on the pointer.
  mTakeDishes = false;
  bool caught = false;
  int played = 0;
  for (int early = 0; !caught && played < kMaxUpdates && early < kMaxEarly;) {
    played += PlayFor(kMaxUpdates - played, [&] { return AboutToLeave(kLookAhead) != nullptr; }).mUpdates;
    const Kiln::GroupChair* table = AboutToLeave(kLookAhead);
    if (table == nullptr) break;
    const int reachAt = level.mTimeHeart - early;
    ASSERT_TRUE(RunUntil([&] { return table->mHeartTimer >= reachAt || table->mHalfHearts == 0; }, kLookAhead));
    const Kiln::DishTray* waiting = WaitingTray();
    if (table->mHalfHearts == 0 || waiting == nullptr || level.FindTableOfTray(waiting) != table) {
      // Its dish fits nowhere now: the next table.
      RunUntil([&] { return table->mHalfHearts == 0; }, kLookAhead);
      continue;
    }
    const int lostBefore = level.LostCount();
    // Taken: after some tick of the way the dish was on the pointer or the stove.
    const int inHandBefore = InHand(*table);
    bool taken = false;
    mEachUpdate = [&] { taken = taken || (table->mHalfHearts > 0 && InHand(*table) > inHandBefore); };
    const bool placed = PlaceWaitingTray();
    mEachUpdate = {};
    if (table->mHalfHearts == 0 && taken) {
      caught = true;
      EXPECT_FALSE(placed) << "a dish whose table has left counts as put down";
      EXPECT_EQ(level.LostCount(), lostBefore + 1);
      EXPECT_TRUE(table->mOrder.empty());
      EXPECT_EQ(level.Carried(), nullptr);
      EXPECT_TRUE(std::none_of(level.Trays().begin(), level.Trays().end(),
                               [&](const auto& tray) { return level.FindTableOfTray(tray) == table; }));
    }
    ++early;
  }
  ASSERT_TRUE(caught) << "no table left while its dish was being taken, in " << played << " updates";
  // And the player plays on, dishes and all.
  mTakeDishes = true;
  const testsupport::PlayStats after = PlayFor(1500);
  EXPECT_GT(after.mSwaps + after.mTraysPlaced, 0);
}

}  // namespace
