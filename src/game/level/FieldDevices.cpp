// The devices beside the stove: the battery that cleared runs charge, the
// repair items that broken burners call for, and the coffee machine.
#include <algorithm>

#include "base/Random.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/level/LevelTables.h"
#include "game/level/Person.h"

namespace Kiln {

namespace {

constexpr int kBatterySparkPeriod = 40;
constexpr int kCoffeeMachineLeft = 555;
constexpr int kCoffeeMachineTop = 482;
// From this profile level on, every charge item makes the next one dearer.
constexpr int kChargeGrowthLevel = 40;
constexpr int kChargeGrowth = 5;
constexpr int kChargeFlightTicks = 30;
constexpr double kFullMood = 100.0;
constexpr int kMaxHalfHearts = 10;  // five whole hearts

}  // namespace

DeviceItemsDue LevelState::CountForDevices(const ClearedCells& cleared) {
  DeviceItemsDue due;
  for (const int runLength : cleared.mRunLengths) {
    if (BatteryEnabled() && mBatteryCharge < mBatteryCapacity && runLength >= 3) {
      if (++mChargeCounter > mChargeThreshold) {
        mChargeCounter = 0;
        due.mCharge = true;
        if (mApp->ProfileLevel() > kChargeGrowthLevel) mChargeThreshold += kChargeGrowth;
      }
    }
    if (CoffeeMachineEnabled() && runLength >= 3) {
      if (++mCoffeeLevel > mCoffeeCapacity) {
        if (!mCoffeeReadySounded) mApp->PlaySample(SOUND_COFFEE_READY);
        mCoffeeReadySounded = true;
        mCoffeeLevel = mCoffeeCapacity;
      }
    }
    // Without a broken burner the counter keeps growing, so the first break
    // after a long quiet spell may bring a repair item at once.
    if (++mRepairCounter > mRepairThreshold && cleared.mBrokenBurner) {
      due.mRepair = true;
      mRepairCounter = 0;
    }
  }
  return due;
}

void LevelState::StartBattery() {
  for (int c = 0; c < mColumns && c < kFieldMaxColumns; ++c) {
    for (int r = 0; r < mRows && r < kFieldRows; ++r) {
      if (mBurners[c][r] == 0) mBurners[c][r] = 1;
    }
  }
  mBatteryRunning = true;
  mBatteryTimer = static_cast<int>(mBatteryDuration * 100);
  mApp->PlaySample(SOUND_LM_WORKING);
}

void LevelState::StopBattery() {
  mBatteryTimer = 0;
  mBatteryRunning = false;
  mBatteryCharge = static_cast<int>(10 - mBatteryChargeReduction);
  for (int c = 0; c < kFieldMaxColumns; ++c) {
    for (int r = 0; r < kFieldRows; ++r) {
      if (mBurners[c][r] == 2) {
        mBurners[c][r] = 0;
        mBurnerGlow[c][r] = 0;
      }
    }
  }
}

void LevelState::UpdateBattery() {
  if (!mBatteryRunning) return;
  --mBatteryTimer;
  const double full = mBatteryDuration * 100;
  // A zero duration would divide by zero: the gauge is then simply empty.
  mBatteryCharge = full > 0 ? static_cast<int>(static_cast<double>(mBatteryCapacity) * mBatteryTimer / full) : 0;
  for (int c = 0; c < mColumns && c < kFieldMaxColumns; ++c) {
    for (int r = 0; r < mRows && r < kFieldRows; ++r) {
      if (mBurners[c][r] == 0 && mBurnerGlow[c][r] == 0) mBurners[c][r] = 1;
    }
  }
  if (mBatteryTimer <= 0) {
    StopBattery();
    return;
  }
  if (mApp->UpdateCount() % kBatterySparkPeriod == 0 && mCatalogues.EffectTemplate("effects/electro1.psi") != nullptr) {
    const auto spark = [this](int x, int y) {
      SpawnEffect("effects/electro_small.psi", static_cast<float>(x), static_cast<float>(y));
    };
    spark(mBatteryX + 17 + static_cast<int>(Rand() % 10), mBatteryY);
    spark(mBatteryX + 67 - static_cast<int>(Rand() % 10), mBatteryY + 5);
    spark(mBatteryX + 37 + static_cast<int>(Rand() % 20), mBatteryY + 2);
  }
}

void LevelState::GiveCoffee(GroupChair& table) {
  // The first guest seated, in chair order, drinks it; an empty table wastes it.
  const std::vector<Person*> seated = table.SeatedCustomers();
  if (!seated.empty()) {
    Person& guest = *seated.front();
    guest.mMoodGoal = static_cast<float>(std::min(static_cast<double>(guest.mMood) + mCoffeeStrength, kFullMood));
    table.mHalfHearts = std::min(static_cast<int>(2 * mCoffeeStrength + table.mHalfHearts), kMaxHalfHearts);
  }
  mCoffeeLevel = 0;
  mCoffeeReadySounded = false;
  SprayHearts(static_cast<int>(table.mX), static_cast<int>(table.mY));
  mApp->PlaySample(SOUND_GIVE_COFFEE);
}

void LevelState::SendChargeToBattery(FieldCell& cell) {
  const int w = IMAGE_AKKUM != nullptr ? IMAGE_AKKUM->GetWidth() : 0;
  const int h = IMAGE_AKKUM != nullptr ? IMAGE_AKKUM->GetHeight() : 0;
  const int toX = mBatteryX + w / 2, toY = mBatteryY + h / 2;
  cell.mDying = true;
  cell.mDyingTicks = kChargeFlightTicks;
  cell.MoveTo(kChargeFlightTicks, cell.mX, cell.mY, static_cast<float>(toX), static_cast<float>(toY));
  SpawnTrail(static_cast<int>(cell.mX), static_cast<int>(cell.mY), toX, toY, kChargeFlightTicks);
  ++mBatteryCharge;
  mApp->PlaySample(SOUND_TAKE_LM);
}

bool LevelState::ClickCoffeeMachine(int x, int y) {
  if (!CoffeeMachineEnabled() || mLevelType != LEVEL_NORMAL) return false;
  if (!mCarryingCoffee) {
    const int w = IMAGE_COFE_MAC ? IMAGE_COFE_MAC->GetWidth() : 0;
    const int h = IMAGE_COFE_MAC ? IMAGE_COFE_MAC->GetHeight() : 0;
    const bool inside =
        x >= kCoffeeMachineLeft && x < kCoffeeMachineLeft + w && y >= kCoffeeMachineTop && y < kCoffeeMachineTop + h;
    if (mCarried == nullptr && inside && mCoffeeLevel == mCoffeeCapacity) {
      mCarryingCoffee = true;
      return true;
    }
    return false;
  }
  mCarryingCoffee = false;
  // Dropped beside every table: the machine stays full.
  if (mHoveredTable == nullptr) return true;
  GiveCoffee(*mHoveredTable);
  return true;
}

}  // namespace Kiln
