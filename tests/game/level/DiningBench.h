#pragma once
// The dining room stood alone on the room bench, with what the level would
// hand it from the other rooms kept beside it: the clock's tick, whether the
// level has stopped, the coffee carried, and the tray the tutorial points at.
#include "game/level/dining/DiningRoom.h"
#include "game/level/dining/DishTray.h"
#include "support/RoomBench.h"

namespace gametest {

struct DiningOnBench : testsupport::RoomBench, Kiln::DiningRoom {
  DiningOnBench(Kiln::LevelHost* host, Kiln::RunCatalogues& catalogues)
      : RoomBench(host, catalogues), DiningRoom(*this, *this, *this) {}

  // what the other rooms hold, as the level hands it in
  int mTick = 0;
  bool mStopped = false;
  bool mCarryingCoffee = false;
  Kiln::DishTray* mHintTray = nullptr;
  // the tutorial's names for it, so that a case runs on the bench as on the level
  const Kiln::DishTray* HintTray() const { return mHintTray; }
  void ForgetHintTray() { mHintTray = nullptr; }
};

}  // namespace gametest
