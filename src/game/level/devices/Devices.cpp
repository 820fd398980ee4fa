// The devices beside the stove: the battery that cleared runs charge, the
// repair items that broken burners call for, and the coffee machine.
#include "game/level/devices/Devices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Random.h"
#include "game/data/ResourceBindings.h"
#include "game/level/RunCatalogues.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Kiln {

namespace {

// Tested against the app's update count and not the battery's own timer, so the first sparks of a
// run come up to 39 updates after it starts.
constexpr int kBatterySparkPeriod = 40;
// From this profile level on, every charge item makes the next one dearer.
constexpr int kChargeGrowthLevel = 40;
// The raise lasts for the attempt, since StartAttempt puts the threshold back to 30.
constexpr int kChargeGrowth = 5;
constexpr int kChargeFlightTicks = 30;
constexpr int kRepairArrowPeriod = 15;
constexpr int kMachineX = 555, kMachineY = 482;
constexpr int kDrinkX = 562, kDrinkY = 512;
constexpr int kCupX = 590, kCupY = 535;
// The same slot of mEnableLevels that BatteryEnabled reads by a literal 2; the two must change
// together.
constexpr int kBatteryEnableIndex = 2;

int Width(const Image* image) { return image ? image->GetWidth() : 0; }
int Height(const Image* image) { return image ? image->GetHeight() : 0; }
// At least one column, because DrawBattery divides by this count.
int CelColumns(const Image* image) { return image ? std::max(image->mNumCols, 1) : 1; }

// A device that wobbles is drawn this far off its place; the coffee machine
// (sign -1) and the battery (+1) sway against each other.
struct Wobble {
  float mDx = 0, mDy = 0;
};

// The horizontal sway repeats every 18 updates and the vertical one every 14; sign turns only the
// vertical part. The offsets stay within half a pixel, so they show only through DrawImageF.
Wobble WobbleAt(int updateCount, int sign) {
  const double u = updateCount;
  return {static_cast<float>(0.5 * std::sin(u * std::numbers::pi / 9)),
          static_cast<float>(sign * 0.5 * std::sin(u * std::numbers::pi / 7))};
}

}  // namespace

Devices::Devices(LevelContext& context, const LevelData& data, const LevelRun& run)
    : mContext(context), mData(data), mRun(run) {}

// Has to run before StartAttempt, which works out the starting charge from the reduction set here.
void Devices::TakeEquipment(double coffeeStrength, double chargeReduction, double batteryDuration) {
  mCoffeeStrength = coffeeStrength;
  mBatteryChargeReduction = chargeReduction;
  mBatteryDuration = batteryDuration;
}

void Devices::StartForNewField(int coffeeCapacity) {
  mBatteryCharge = 0;
  mBatteryCapacity = 40;
  mCoffeeCapacity = coffeeCapacity;
  mCoffeeLevel = 0;
}

void Devices::StartAttempt(int carriedCharge, int coffeeCapacity) {
  // Resets every per-attempt field at once, so it must come before the charge and capacity are set
  // below. The equipment values and the arrow's bob are outside DevicesAttempt and survive.
  static_cast<DevicesAttempt&>(*this) = DevicesAttempt{};
  const int reduction = static_cast<int>(mBatteryChargeReduction);
  // With a reduction of 3 the floor is 7: a carried charge of 5 becomes 7, one of 9 stays 9.
  mBatteryCharge = std::max(10 - reduction, carriedCharge);
  // The level that introduces the battery starts with it full.
  if (mContext.mApp->ProfileLevel() == mRun.mEnableLevels[kBatteryEnableIndex]) mBatteryCharge = mBatteryCapacity;
  mCoffeeCapacity = coffeeCapacity;
}

// The result holds flags, so one clearing asks for at most one item of each kind however many
// cells it removed. An empty list counts nothing, even when a burner broke.
DeviceItemsDue Devices::CountForDevices(const ClearedCells& cleared) {
  DeviceItemsDue due;
  for (const int runLength : cleared.mRunLengths) {
    if (BatteryEnabled() && mBatteryCharge < mBatteryCapacity && runLength >= 3) {
      // The count must pass the threshold: at 30 the 31st cell brings the item. With growth the
      // following items take 36 and then 41 cells.
      if (++mChargeCounter > mChargeThreshold) {
        mChargeCounter = 0;
        due.mCharge = true;
        if (mContext.mApp->ProfileLevel() > kChargeGrowthLevel) mChargeThreshold += kChargeGrowth;
      }
    }
    if (CoffeeMachineEnabled() && runLength >= 3) {
      // With a capacity of 20 the 20th cell fills the machine and the 21st plays the sound, once
      // until HandOverCup clears the flag. The level is then held at capacity, because pouring and
      // drawing test for equality with it.
      if (++mCoffeeLevel > mCoffeeCapacity) {
        if (!mCoffeeReadySounded) mContext.mApp->PlaySample(SOUND_COFFEE_READY);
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

void Devices::StartBattery() {
  mBatteryRunning = true;
  // The timer counts UpdateBattery calls: a duration of 12.5 gives 1250.
  mBatteryTimer = static_cast<int>(mBatteryDuration * 100);
  mContext.mApp->PlaySample(SOUND_LM_WORKING);
}

void Devices::StopBattery() {
  mBatteryTimer = 0;
  mBatteryRunning = false;
  // Filling resumes from what the equipment leaves, not from zero: a reduction of 3 gives 7.
  mBatteryCharge = static_cast<int>(10 - mBatteryChargeReduction);
}

void Devices::FireBattery() {
  mBatteryCharge = 0;
  StartBattery();
}

// Unlike StopBattery, this leaves the charge at the gauge's last value.
void Devices::CutBattery() {
  if (!mBatteryRunning) return;
  mBatteryTimer = 0;
  mBatteryRunning = false;
}

BatteryTick Devices::UpdateBattery() {
  if (!mBatteryRunning) return BatteryTick::kIdle;
  --mBatteryTimer;
  // While the battery runs, its charge is recomputed from the time left, replacing whatever was
  // counted since the last tick. With capacity 10 and duration 10, a timer of 500 out of 1000
  // shows 5.
  const double full = mBatteryDuration * 100;
  // A zero duration would divide by zero: the gauge is then simply empty.
  mBatteryCharge = full > 0 ? static_cast<int>(static_cast<double>(mBatteryCapacity) * mBatteryTimer / full) : 0;
  // StopBattery overwrites the gauge value just computed. It also clears the running flag, so
  // kRanOut is returned once per run and later calls give kIdle.
  if (mBatteryTimer <= 0) {
    StopBattery();
    return BatteryTick::kRanOut;
  }
  if (mContext.mApp->UpdateCount() % kBatterySparkPeriod == 0 &&
      mContext.Catalogues().EffectTemplate("effects/electro1.psi") != nullptr) {
    const auto spark = [this](int x, int y) {
      mContext.SpawnEffect("effects/electro_small.psi", static_cast<float>(x), static_cast<float>(y));
    };
    spark(mRun.mBatteryX + 17 + static_cast<int>(Rand() % 10), mRun.mBatteryY);
    spark(mRun.mBatteryX + 67 - static_cast<int>(Rand() % 10), mRun.mBatteryY + 5);
    spark(mRun.mBatteryX + 37 + static_cast<int>(Rand() % 20), mRun.mBatteryY + 2);
  }
  return BatteryTick::kRunning;
}

ChargeFlight Devices::ChargeFlightToBattery() const {
  const int w = IMAGE_AKKUM != nullptr ? IMAGE_AKKUM->GetWidth() : 0;
  const int h = IMAGE_AKKUM != nullptr ? IMAGE_AKKUM->GetHeight() : 0;
  return ChargeFlight{kChargeFlightTicks, mRun.mBatteryX + w / 2, mRun.mBatteryY + h / 2};
}

// The charge rises before the trail arrives and is not capped here, so items still on the field
// can take it past capacity; BatteryFull and the gauge both allow for that.
void Devices::CountCharge(int fromX, int fromY, const ChargeFlight& flight) {
  mContext.SpawnTrail(fromX, fromY, flight.mToX, flight.mToY, flight.mTicks);
  ++mBatteryCharge;
  mContext.mApp->PlaySample(SOUND_TAKE_LM);
}

void Devices::BounceRepairArrow(bool brokenUnderPointer) {
  if (!mCarryingRepair || mContext.mApp->UpdateCount() % kRepairArrowPeriod != 0) return;
  if (!brokenUnderPointer) return;
  // From 1 the offset goes 2, 3, 4, then back 3, 2, 1, one step per 15 updates. Testing the
  // direction too makes each end turn it just once.
  mRepairArrowOffset += mRepairArrowStep;
  if (mRepairArrowOffset <= 1 && mRepairArrowStep == -1) mRepairArrowStep = 1;
  if (mRepairArrowOffset >= 4 && mRepairArrowStep == 1) mRepairArrowStep = -1;
}

bool Devices::PourCoffee(int x, int y, bool handsFree) {
  const int w = IMAGE_COFE_MAC ? IMAGE_COFE_MAC->GetWidth() : 0;
  const int h = IMAGE_COFE_MAC ? IMAGE_COFE_MAC->GetHeight() : 0;
  const bool inside = x >= kMachineX && x < kMachineX + w && y >= kMachineY && y < kMachineY + h;
  if (!handsFree || !inside || mCoffeeLevel != mCoffeeCapacity) return false;
  // The level stays full while the cup is carried; only HandOverCup empties it, so a dropped cup
  // can be poured again.
  mCarryingCoffee = true;
  return true;
}

double Devices::HandOverCup() {
  mCoffeeLevel = 0;
  mCoffeeReadySounded = false;
  return mCoffeeStrength;
}

bool Devices::CashCoffee() {
  // A machine that has no capacity never filled: it pays nothing.
  if (!CoffeeMachineEnabled() || mCoffeeCapacity <= 0 || mCoffeeLevel < mCoffeeCapacity) return false;
  mCoffeeLevel = 0;
  return true;
}

void Devices::DrawCarriedCup(Graphics* g, int offsetX, int offsetY) {
  if (IMAGE_COFE_CUP == nullptr) return;
  g->DrawImage(IMAGE_COFE_CUP, mContext.mApp->PointerX() - Width(IMAGE_COFE_CUP) / 2 - offsetX,
               mContext.mApp->PointerY() - Height(IMAGE_COFE_CUP) / 2 - offsetY);
}

void Devices::DrawCoffeeMachine(Graphics* g) {
  if (IMAGE_COFE_MAC == nullptr) return;
  const int u = mContext.mApp->UpdateCount();
  if (mCoffeeCapacity > 0 && mCoffeeLevel == mCoffeeCapacity) {
    // DrawCoffeeCup uses the same timing and sign, which keeps the cup moving with the machine.
    const Wobble w = u % 400 < 150 ? WobbleAt(u, -1) : Wobble{};
    g->DrawImageF(IMAGE_COFE_MAC, kMachineX + w.mDx, kMachineY + w.mDy);
    if (IMAGE_COFE_PR) g->DrawImageF(IMAGE_COFE_PR, kDrinkX + w.mDx, kDrinkY + w.mDy);
    return;
  }
  g->DrawImage(IMAGE_COFE_MAC, kMachineX, kMachineY);
  if (IMAGE_COFE_PR == nullptr || mCoffeeCapacity <= 0) return;
  // The drink rises from the bottom as the machine fills.
  const int w = Width(IMAGE_COFE_PR), h = Height(IMAGE_COFE_PR);
  // Multiplying before dividing keeps the fraction: a height of 40 at level 5 of 20 moves the
  // clip's top down by 30, showing the bottom 10 rows.
  g->SetClipRect(kDrinkX, kDrinkY + h - h * mCoffeeLevel / mCoffeeCapacity, w, h);
  g->DrawImage(IMAGE_COFE_PR, kDrinkX, kDrinkY);
  g->ClearClipRect();
}

void Devices::DrawBattery(Graphics* g) {
  if (IMAGE_AKKUM == nullptr) return;
  const int u = mContext.mApp->UpdateCount();
  const bool full = mBatteryCharge >= 10;
  const bool wobbles = mBatteryRunning || (full && (u + 133) % 977 < 150);
  const Wobble w = wobbles ? WobbleAt(u, 1) : Wobble{};
  const float x = static_cast<float>(mRun.mBatteryX) + w.mDx;
  const float y = static_cast<float>(mRun.mBatteryY) + w.mDy;
  if (full && !mBatteryRunning && u % 100 > 50 && IMAGE_AKKUM_READY) {
    g->DrawImageF(IMAGE_AKKUM_READY, x - 2, y - 12);
  } else {
    g->DrawImageF(IMAGE_AKKUM, x, y);
  }
  if (IMAGE_AKKUM_PROGRES && mBatteryCapacity > 0) {
    // The clamp keeps a charge above capacity from widening the bar beyond its picture.
    const int barW = Width(IMAGE_AKKUM_PROGRES) * std::clamp(mBatteryCharge, 0, mBatteryCapacity) / mBatteryCapacity;
    g->SetClipRect(static_cast<int>(x + 6), static_cast<int>(y + 57), barW, Height(IMAGE_AKKUM_PROGRES));
    g->DrawImageF(IMAGE_AKKUM_PROGRES, x + 6, y + 57);
    g->ClearClipRect();
  }
  const int full_run = static_cast<int>(mBatteryDuration * 100);
  if (mBatteryRunning && IMAGE_CLOCK_SMALL && full_run > 0) {
    const int n = CelColumns(IMAGE_CLOCK_SMALL);
    // The clock advances as the timer falls: with 9 cels and a full run of 1000, timer 1000 gives
    // cel 0, 500 gives 4 and 1 gives 8. The lower bound covers a timer above the full run.
    const int cel = std::max(n - (n - 1) * mBatteryTimer / full_run - 1, 0);
    g->DrawImageCel(IMAGE_CLOCK_SMALL, mRun.mBatteryX + Width(IMAGE_AKKUM) / 2 - Width(IMAGE_CLOCK_SMALL) / (2 * n) - 5,
                    mRun.mBatteryY + Height(IMAGE_AKKUM) / 2 - Height(IMAGE_CLOCK_SMALL) / 2 + 5, cel);
  }
}

void Devices::DrawCoffeeCup(Graphics* g) {
  if (IMAGE_COFE_CUP == nullptr) return;
  // Checked first because the machine still counts as full during carrying; otherwise a second cup
  // would show beside it.
  if (mCarryingCoffee) {
    DrawCarriedCup(g, 0, 0);
    return;
  }
  if (mCoffeeCapacity <= 0 || mCoffeeLevel != mCoffeeCapacity) return;
  const int u = mContext.mApp->UpdateCount();
  const Wobble w = u % 400 < 150 ? WobbleAt(u, -1) : Wobble{};
  g->DrawImageF(IMAGE_COFE_CUP, kCupX + w.mDx, kCupY + w.mDy);
}

}  // namespace Kiln
