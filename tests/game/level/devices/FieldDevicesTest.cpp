#include "game/level/FieldFixture.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/dining/Person.h"
#include "support/Pixels.h"

namespace gametest {
namespace {

// The quiet field with both devices enabled from profile level 3.
class FieldDevicesTest : public QuietFieldTest {
 protected:
  void SetUp() override {
    QuietFieldTest::SetUp();
    Kiln::SOUND_LM_WORKING = 31;
    Kiln::SOUND_COFFEE_READY = 32;
    Kiln::SOUND_GIVE_COFFEE = 33;
    mLevel.mEnableLevels = {1, 3, 3, 9};
    mLevel.SetUpBatteryCapacity(40);
    mLevel.SetUpCoffeeCapacity(100);  // out of the way unless a test lowers it
    mMachine = testsupport::MakeImage(60, 80, 0xFF808080);
    Kiln::IMAGE_COFE_MAC = mMachine.get();
  }
  void TearDown() override {
    Kiln::IMAGE_COFE_MAC = nullptr;
    Kiln::SOUND_LM_WORKING = Kiln::SOUND_COFFEE_READY = Kiln::SOUND_GIVE_COFFEE = 0;
    QuietFieldTest::TearDown();
  }
  // Marks the first `count` cells (column by column) as finished run cells of
  // the given length and lets the field take them away.
  void Clear(int count, int runLength = 3) {
    for (int c = 0; c < 6 && count > 0; ++c) {
      for (int r = 0; r < 8 && count > 0; ++r, --count) {
        Cell(c, r).mDying = true;
        Cell(c, r).mDyingTicks = 0;
        Cell(c, r).mRunLength = runLength;
      }
    }
    mLevel.ProcessClearedCells();
  }
  int CountCells(bool Kiln::FieldCell::*flag) {
    int count = 0;
    for (int c = 0; c < 6; ++c) {
      for (int r = 0; r < 8; ++r) {
        if (Cell(c, r).*flag) {
          ++count;
          EXPECT_EQ(Cell(c, r).mProduct, -1);
        }
      }
    }
    return count;
  }
  std::unique_ptr<Kiln::MemoryImage> mMachine;
};

TEST_F(FieldDevicesTest, RunCellsBringChargeItemsUntilTheBatteryIsFull) {
  Clear(30);
  EXPECT_EQ(mLevel.ChargeCounter(), 30);
  EXPECT_EQ(CountCells(&Kiln::FieldCell::mCharge), 0);
  Clear(1);  // the 31st passes the threshold of 30
  EXPECT_EQ(mLevel.ChargeCounter(), 0);
  EXPECT_EQ(mLevel.ChargeThreshold(), 30);
  EXPECT_EQ(CountCells(&Kiln::FieldCell::mCharge), 1);

  Clear(2, 2);  // cells outside a run of three do not count
  EXPECT_EQ(mLevel.ChargeCounter(), 0);

  mLevel.SetUpBatteryCharge(40);  // full
  Clear(40);
  EXPECT_EQ(mLevel.ChargeCounter(), 0);

  // Below the battery's level nothing counts; above level 40 each item raises the next threshold.
  mLevel.SetUpBatteryCharge(0);
  mHost.mProfileLevel = 2;
  Clear(40);
  EXPECT_EQ(mLevel.ChargeCounter(), 0);
  mHost.mProfileLevel = 41;
  Clear(31);
  EXPECT_EQ(mLevel.ChargeThreshold(), 35);
  Clear(36);
  EXPECT_EQ(mLevel.ChargeThreshold(), 40);
}

TEST_F(FieldDevicesTest, RepairItemsComeOnlyWhileABurnerIsBroken) {
  Clear(48);
  Clear(20);
  EXPECT_EQ(mLevel.RepairCounter(), 68);  // it keeps growing without a broken burner
  EXPECT_EQ(CountCells(&Kiln::FieldCell::mRepair), 0);
  EXPECT_FALSE(mLevel.HasBrokenBurner());
  mLevel.SetUpBurner(5, 7, -1);
  EXPECT_TRUE(mLevel.HasBrokenBurner());
  Clear(1, 1);  // any removed cell counts, run or not
  EXPECT_EQ(mLevel.RepairCounter(), 0);
  EXPECT_EQ(CountCells(&Kiln::FieldCell::mRepair), 1);
}

TEST_F(FieldDevicesTest, CoffeeMachineFillsAndSoundsOnce) {
  mLevel.SetUpCoffeeCapacity(5);
  Clear(5);
  EXPECT_EQ(mLevel.CoffeeLevel(), 5);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_COFFEE_READY), 0);
  Clear(1);
  EXPECT_EQ(mLevel.CoffeeLevel(), 5);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_COFFEE_READY), 1);
  Clear(10);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_COFFEE_READY), 1);
  mHost.mProfileLevel = 2;  // below the machine's level
  mLevel.SetUpCoffeeLevel(0);
  Clear(3);
  EXPECT_EQ(mLevel.CoffeeLevel(), 0);
}

TEST_F(FieldDevicesTest, BatteryRunsLightingColdBurnersThenStops) {
  mLevel.SetUpBurner(0, 0, -1);
  mLevel.SetUpBurner(1, 0, 1);
  mLevel.SetUpBatteryDuration(1.5);
  mLevel.SetUpBatteryChargeReduction(2.5);
  mLevel.StartBattery();
  EXPECT_TRUE(mLevel.BatteryRunning());
  EXPECT_EQ(mLevel.BatteryTimer(), 150);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_LM_WORKING), 1);
  EXPECT_EQ(mLevel.BurnerAt(0, 0), -1);  // broken stays broken
  EXPECT_EQ(mLevel.BurnerAt(2, 3), 1);
  EXPECT_EQ(mLevel.BurnerAt(6, 0), 0);  // beyond the six columns

  mLevel.SetUpBurner(2, 3, 0);  // gone cold, glow already 0: lit again
  mLevel.SetUpBurner(3, 3, 0);
  mLevel.SetUpGlow(3, 3, 40);  // still fading out: left alone this tick
  mLevel.UpdateBattery();
  EXPECT_EQ(mLevel.BatteryTimer(), 149);
  EXPECT_EQ(mLevel.BatteryCharge(), 39);  // 40 x 149 / 150 = 39.7
  EXPECT_EQ(mLevel.BurnerAt(2, 3), 1);
  EXPECT_EQ(mLevel.BurnerAt(3, 3), 0);
  for (int i = 0; i < 74; ++i) mLevel.UpdateBattery();
  EXPECT_EQ(mLevel.BatteryCharge(), 20);  // 40 x 75 / 150
  for (int i = 0; i < 74; ++i) mLevel.UpdateBattery();
  EXPECT_TRUE(mLevel.BatteryRunning());
  EXPECT_EQ(mLevel.BatteryTimer(), 1);
  mLevel.UpdateBattery();
  EXPECT_FALSE(mLevel.BatteryRunning());
  EXPECT_EQ(mLevel.BatteryTimer(), 0);
  EXPECT_EQ(mLevel.BatteryCharge(), 7);  // 10 - 2.5
  EXPECT_EQ(mLevel.BurnerAt(2, 3), 1);   // what it lit stays lit
  mLevel.UpdateBattery();
  EXPECT_EQ(mLevel.BatteryCharge(), 7);

  // A zero duration stops at once and never divides by zero.
  mLevel.SetUpBatteryDuration(0);
  mLevel.StartBattery();
  mLevel.UpdateBattery();
  EXPECT_FALSE(mLevel.BatteryRunning());
}

TEST_F(FieldDevicesTest, CoffeeIsTakenFromTheFullMachineAndServedOrDropped) {
  mLevel.SetUpCoffeeCapacity(8);
  mLevel.SetUpCoffeeStrength(7.5);
  EXPECT_FALSE(mLevel.ClickCoffeeMachine(560, 490));  // not full yet
  mLevel.SetUpCoffeeLevel(8);
  EXPECT_FALSE(mLevel.ClickCoffeeMachine(554, 490));  // left of the machine
  EXPECT_FALSE(mLevel.ClickCoffeeMachine(615, 490));  // right of it (555 + 60)
  Kiln::DishTray tray;
  mLevel.SetUpCarried(&tray);
  EXPECT_FALSE(mLevel.ClickCoffeeMachine(560, 490));  // hands full
  mLevel.SetUpCarried(nullptr);
  EXPECT_TRUE(mLevel.ClickCoffeeMachine(555, 482));
  EXPECT_TRUE(mLevel.CarryingCoffee());

  // Dropped away from the tables: spent, the machine still full.
  EXPECT_TRUE(mLevel.ClickCoffeeMachine(100, 100));
  EXPECT_FALSE(mLevel.CarryingCoffee());
  EXPECT_EQ(mLevel.CoffeeLevel(), 8);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_GIVE_COFFEE), 0);

  // A table whose chairs are empty: the coffee is spent without effect.
  mLevel.SetUpCoffeeReadySounded(true);
  ASSERT_TRUE(mLevel.ClickCoffeeMachine(600, 500));
  Kiln::GroupChair table;
  table.mHalfHearts = 3;
  mLevel.SetUpHoveredTable(&table);
  EXPECT_TRUE(mLevel.ClickCoffeeMachine(300, 300));
  mLevel.SetUpHoveredTable(nullptr);
  EXPECT_EQ(table.mHalfHearts, 3);
  EXPECT_EQ(mLevel.CoffeeLevel(), 0);
  EXPECT_FALSE(mLevel.CoffeeReadySounded());
  EXPECT_EQ(mHost.Count(Kiln::SOUND_GIVE_COFFEE), 1);

  // Not in other level types, nor below the machine's level.
  mLevel.SetUpCoffeeLevel(8);
  mLevel.mLevelType = Kiln::LEVEL_INLAY;
  EXPECT_FALSE(mLevel.ClickCoffeeMachine(560, 490));
  mLevel.mLevelType = Kiln::LEVEL_NORMAL;
  mHost.mProfileLevel = 2;
  EXPECT_FALSE(mLevel.ClickCoffeeMachine(560, 490));
}

// What a served coffee does to the first seated guest and the table: the mood
// goal and the half hearts rise by the strength (integer parts), capped at 100
// and 10; the guest on the second chair is left alone.
TEST_F(FieldDevicesTest, CoffeeRaisesTheFirstSeatedGuestsMoodGoalAndTheTablesHearts) {
  struct Case {
    float mMood;
    int mHalfHearts;
    double mStrength;
    float mMoodGoal;
    int mHalfHeartsAfter;
  };
  for (const Case c : {Case{50, 3, 7.5, 57.5f, 10}, Case{50, 3, 2.5, 52.5f, 8}, Case{95, 6, 3, 98, 10},
                       Case{99, 0, 7.5, 100, 10}, Case{20, 1, 1.2, 21.2f, 3}}) {
    SCOPED_TRACE(c.mStrength);
    Kiln::GroupChair table;
    table.mHalfHearts = c.mHalfHearts;
    Kiln::Person first(&mLevel, 0), second(&mLevel, 0);
    first.mMood = c.mMood;
    for (Kiln::Person* guest : {static_cast<Kiln::Person*>(nullptr), &first, &second}) {
      auto chair = std::make_unique<Kiln::Chair>();
      chair->mPerson = guest;
      chair->mFree = guest == nullptr;
      table.mChairs.push_back(std::move(chair));
    }
    mLevel.SetUpCoffeeStrength(c.mStrength);
    mLevel.GiveCoffee(table);
    EXPECT_FLOAT_EQ(first.mMoodGoal, c.mMoodGoal);
    EXPECT_EQ(second.mMoodGoal, -1.0f);
    EXPECT_EQ(table.mHalfHearts, c.mHalfHeartsAfter);
  }
}

TEST_F(FieldDevicesTest, CoffeeCarriedByMouseGoesToTheTableUnderThePointer) {
  mLevel.SetUpCoffeeCapacity(8);
  mLevel.SetUpCoffeeLevel(8);
  mLevel.SetUpTick(mLevel.mIntroEndTick);  // the level takes clicks
  auto picture = testsupport::MakeImage(80, 40, 0xFF808080);
  auto table = std::make_unique<Kiln::GroupChair>();
  table->mImage = picture.get();
  table->mX = 120;  // in the dining room, off the stove
  table->mY = 550;
  table->mShowHearts = true;
  auto chair = std::make_unique<Kiln::Chair>();
  chair->mFree = false;
  table->mChairs.push_back(std::move(chair));
  Kiln::GroupChair* served = table.get();
  mLevel.SetUpAddTable(std::move(table));

  mLevel.MouseMove(560, 490);
  mLevel.MouseDown(560, 490, 1);
  ASSERT_TRUE(mLevel.CarryingCoffee());
  mLevel.MouseMove(100, 100);  // away from the table
  EXPECT_EQ(mLevel.HoveredTable(), nullptr);
  mLevel.MouseMove(130, 555);
  EXPECT_EQ(mLevel.HoveredTable(), served);
  mLevel.MouseDown(130, 555, 1);
  EXPECT_EQ(mLevel.CoffeeLevel(), 0);
  EXPECT_EQ(mHost.Count(Kiln::SOUND_GIVE_COFFEE), 1);
  mLevel.SetUpHoveredTable(nullptr);
  mLevel.SetUpTables({});
}

}  // namespace
}  // namespace gametest
