#pragma once
// The devices beside the stove: the battery that cleared runs charge and that
// lights every free burner while it runs, the repair items that broken burners
// call for, and the coffee machine that fills as runs clear.
//
// They own their gauges and the rules that change them: the battery fired,
// cut and refilled, the coffee poured, handed over and cashed, a repair item picked
// up and used. What they need from the level around them comes through the
// level's context (sounds, update count, catalogues, particles), the level
// file's values and the run's geometry (read only). The burners the battery
// lights and puts out are the stove's own, which the level asks of it beside
// the battery's steps. The stove (stove/Stove.h, stove/FieldCell.h) hands them
// what a clearing removed; they hand back the items now due on the field, and
// where a charge item taken off it flies, which the stove moves. A cup they
// hand over is served to its table by the dining room.
#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/stove/FieldCell.h"
#include "game/level/stove/Stove.h"

namespace Kiln {

class Graphics;

// What one tick of the battery did: nothing (it is off), ran on, or ran out.
enum class BatteryTick { kIdle, kRunning, kRanOut };

// A charge item's flight from the field into the battery: how long, and where to.
struct ChargeFlight {
  int mTicks = 0;
  int mToX = 0, mToY = 0;
};

// What one attempt changes on the devices, with the values every attempt
// starts from; the battery's capacity and charge and the coffee machine's
// capacity come from the equipment at the start.
struct DevicesAttempt {
  int mBatteryCharge = 0;
  int mBatteryCapacity = 10;
  bool mBatteryRunning = false;
  int mBatteryTimer = 0;
  int mChargeCounter = 0, mChargeThreshold = 30;
  int mRepairCounter = 0, mRepairThreshold = 60;
  int mCoffeeLevel = 0;
  int mCoffeeCapacity = 0;
  bool mCoffeeReadySounded = false;
  bool mCarryingCoffee = false;
  bool mCarryingRepair = false;
};

class Devices : private DevicesAttempt {
 public:
  Devices(LevelContext& context, const LevelData& data, const LevelRun& run);
  Devices(const Devices&) = delete;
  Devices& operator=(const Devices&) = delete;

  bool CoffeeMachineEnabled() const { return mContext.mApp->ProfileLevel() >= mRun.mEnableLevels[1]; }
  bool BatteryEnabled() const { return mContext.mApp->ProfileLevel() >= mRun.mEnableLevels[2]; }

  // --- Start -------------------------------------------------------------------
  // The player's equipment for this level.
  void TakeEquipment(double coffeeStrength, double chargeReduction, double batteryDuration);
  // A new field starts the gauges from empty.
  void StartForNewField(int coffeeCapacity);
  // A new attempt: the battery keeps the charge the player carried from the
  // last level, at least what the equipment leaves it, and starts full on the
  // level that introduces it.
  void StartAttempt(int carriedCharge, int coffeeCapacity);

  // --- Battery -----------------------------------------------------------------
  // The battery's own state and sound; the burners it lights and puts out are
  // the stove's, which the level changes beside these calls.
  void StartBattery();
  void StopBattery();
  bool BatteryFull() const { return mBatteryCharge >= mBatteryCapacity; }
  // A click on the full battery spends its charge and starts it.
  void FireBattery();
  // Charged at once, for the lesson that fires it.
  void FillBattery() { mBatteryCharge = mBatteryCapacity; }
  // The level's end stops a running battery where it is, its charge spent.
  void CutBattery();
  // The battery's share of one level tick while it runs: its timer, gauge and
  // sparks, and its stop when the timer runs out.
  BatteryTick UpdateBattery();
  // Where a charge item taken off the field flies: into the battery.
  ChargeFlight ChargeFlightToBattery() const;
  // A charge item flying from (fromX, fromY) trails sparks to the battery, and
  // is counted at once.
  void CountCharge(int fromX, int fromY, const ChargeFlight& flight);
  // Counts what a clearing took off the field: the items the devices now want
  // on it.
  DeviceItemsDue CountForDevices(const ClearedCells& cleared);

  // --- Repair ------------------------------------------------------------------
  // The arrow over a broken burner under the pointer bobs while a repair item
  // is carried; the level tells whether the pointer is over one.
  void BounceRepairArrow(bool brokenUnderPointer);
  // A repair item clicked on the field goes onto the pointer, and is used up
  // on the burner it is put on.
  void PickUpRepair() { mCarryingRepair = true; }
  void UseRepair() { mCarryingRepair = false; }

  // --- Coffee ------------------------------------------------------------------
  // A click on the full machine with empty hands pours a cup onto the pointer;
  // false when it pours none.
  bool PourCoffee(int x, int y, bool handsFree);
  // The carried cup leaves the pointer, given or dropped.
  void PutDownCoffee() { mCarryingCoffee = false; }
  // The cup reaches a table: the machine starts filling again. The cup's
  // strength, which the dining room serves.
  double HandOverCup();
  // At the level's end a full machine is emptied for its payout; false when
  // it is not full (or has no capacity, so never filled).
  bool CashCoffee();

  // --- Drawing -----------------------------------------------------------------
  void DrawCoffeeMachine(Graphics* g);
  void DrawBattery(Graphics* g);
  // The full cup beside the machine, or on the pointer while it is carried.
  void DrawCoffeeCup(Graphics* g);
  void DrawCarriedCup(Graphics* g, int offsetX, int offsetY);

  // --- What the devices show ---------------------------------------------------
  int BatteryCharge() const { return mBatteryCharge; }
  int BatteryCapacity() const { return mBatteryCapacity; }
  bool BatteryRunning() const { return mBatteryRunning; }
  int BatteryTimer() const { return mBatteryTimer; }
  int ChargeCounter() const { return mChargeCounter; }
  int ChargeThreshold() const { return mChargeThreshold; }
  int RepairCounter() const { return mRepairCounter; }
  int RepairThreshold() const { return mRepairThreshold; }
  int CoffeeLevel() const { return mCoffeeLevel; }
  int CoffeeCapacity() const { return mCoffeeCapacity; }
  bool CoffeeReadySounded() const { return mCoffeeReadySounded; }
  bool CarryingCoffee() const { return mCarryingCoffee; }
  bool CarryingRepair() const { return mCarryingRepair; }
  double BatteryDuration() const { return mBatteryDuration; }
  double BatteryChargeReduction() const { return mBatteryChargeReduction; }
  double CoffeeStrength() const { return mCoffeeStrength; }
  int RepairArrowOffset() const { return mRepairArrowOffset; }
  int RepairArrowStep() const { return mRepairArrowStep; }

  // --- Setting up a case -------------------------------------------------------
  // The gauges as a test's case finds them.
  void SetUpBatteryCharge(int charge) { mBatteryCharge = charge; }
  void SetUpBatteryCapacity(int capacity) { mBatteryCapacity = capacity; }
  void SetUpBatteryRunning(bool running) { mBatteryRunning = running; }
  void SetUpBatteryTimer(int ticks) { mBatteryTimer = ticks; }
  void SetUpChargeCounter(int count) { mChargeCounter = count; }
  void SetUpChargeThreshold(int threshold) { mChargeThreshold = threshold; }
  void SetUpRepairCounter(int count) { mRepairCounter = count; }
  void SetUpRepairThreshold(int threshold) { mRepairThreshold = threshold; }
  void SetUpCoffeeLevel(int level) { mCoffeeLevel = level; }
  void SetUpCoffeeCapacity(int capacity) { mCoffeeCapacity = capacity; }
  void SetUpCoffeeReadySounded(bool sounded) { mCoffeeReadySounded = sounded; }
  void SetUpCarryingCoffee(bool carrying) { mCarryingCoffee = carrying; }
  void SetUpCarryingRepair(bool carrying) { mCarryingRepair = carrying; }
  void SetUpBatteryDuration(double ticks) { mBatteryDuration = ticks; }
  void SetUpBatteryChargeReduction(double reduction) { mBatteryChargeReduction = reduction; }
  void SetUpCoffeeStrength(double strength) { mCoffeeStrength = strength; }
  void SetUpRepairArrowOffset(int offset) { mRepairArrowOffset = offset; }

 private:
  // the player's equipment values for this level, set at its start
  double mBatteryDuration = 0;
  double mBatteryChargeReduction = 0;
  double mCoffeeStrength = 0;
  // The repair arrow's bob, carried from one level to the next.
  int mRepairArrowOffset = 1;
  int mRepairArrowStep = 1;

  LevelContext& mContext;
  const LevelData& mData;
  const LevelRun& mRun;
};

}  // namespace Kiln
