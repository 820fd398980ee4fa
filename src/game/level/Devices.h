#pragma once
// The devices beside the stove: the battery that cleared runs charge and that
// lights every free burner while it runs, the repair items that broken burners
// call for, and the coffee machine that fills as runs clear.
//
// They own their gauges and the rules that change them. What they need from
// the level around them comes through the level's context (sounds, update
// count, catalogues, particles), the level file's values and the run's
// geometry (read only), and the stove's burner grids, which the battery lights
// and puts out. The stove hands them what a clearing removed; they hand back
// the items now due on the field.
#include "game/level/FieldCell.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/Stove.h"

namespace Kiln {

class Graphics;

// What one tick of the battery did: nothing (it is off), ran on, or ran out.
enum class BatteryTick { kIdle, kRunning, kRanOut };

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

class Devices : public DevicesAttempt {
 public:
  Devices(LevelContext& context, const LevelData& data, const LevelRun& run);
  Devices(const Devices&) = delete;
  Devices& operator=(const Devices&) = delete;

  bool CoffeeMachineEnabled() const { return mContext.mApp->ProfileLevel() >= mRun.mEnableLevels[1]; }
  bool BatteryEnabled() const { return mContext.mApp->ProfileLevel() >= mRun.mEnableLevels[2]; }

  // --- Battery -----------------------------------------------------------------
  // The battery's own state and sound; the burners it lights and puts out are
  // the stove's, which the level changes beside these calls.
  void StartBattery();
  void StopBattery();
  // The battery's share of one level tick while it runs: its timer, gauge and
  // sparks, and its stop when the timer runs out.
  BatteryTick UpdateBattery();
  // A charge item taken off the field flies to the battery, trailing sparks,
  // and is counted at once.
  void SendChargeToBattery(FieldCell& cell);
  // Counts what a clearing took off the field: the items the devices now want
  // on it.
  DeviceItemsDue CountForDevices(const ClearedCells& cleared);

  // --- Repair ------------------------------------------------------------------
  // The arrow over a broken burner under the pointer bobs while a repair item
  // is carried; the level tells whether the pointer is over one.
  void BounceRepairArrow(bool brokenUnderPointer);

  // --- Drawing -----------------------------------------------------------------
  void DrawCoffeeMachine(Graphics* g);
  void DrawBattery(Graphics* g);
  // The full cup beside the machine, or on the pointer while it is carried.
  void DrawCoffeeCup(Graphics* g);
  void DrawCarriedCup(Graphics* g, int offsetX, int offsetY);

  // --- Fields ------------------------------------------------------------------
  // the player's equipment values for this level, set at its start
  double mBatteryDuration = 0;
  double mBatteryChargeReduction = 0;
  double mCoffeeStrength = 0;
  // The repair arrow's bob, carried from one level to the next.
  int mRepairArrowOffset = 1;
  int mRepairArrowStep = 1;

 private:
  LevelContext& mContext;
  const LevelData& mData;
  const LevelRun& mRun;
};

}  // namespace Kiln
