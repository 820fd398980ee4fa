#pragma once
// A bench that builds one room of the level alone, without the level: the
// level's data and run, the context over a host and the run's catalogues,
// the particle layer and the trophy counters, the stove's place and burners
// that rooms read, and the floating layer every room may add to. A test
// stands the room on it and hands in, as the level would, what the room reads
// of the others:
//   struct DiningOnBench : testsupport::RoomBench, Kiln::DiningRoom {
//     DiningOnBench(Kiln::LevelHost* host, Kiln::RunCatalogues& catalogues)
//         : RoomBench(host, catalogues), DiningRoom(*this, *this, *this) {}
//   };
// The bench's parts are bases, so a test reads them by the names the level uses.
#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/RunCatalogues.h"
#include "game/level/floating/FloatingLayer.h"
#include "game/level/stove/Stove.h"

namespace testsupport {

// The bench's own counters, a base so that they are there before the context
// that refers to them.
struct BenchCounters {
  Kiln::TrophyCounters mTrophyCounters{};
};

class RoomBench : public Kiln::LevelData,
                  public Kiln::LevelRun,
                  public BenchCounters,
                  public Kiln::LevelContext,
                  public Kiln::StoveLive,
                  public Kiln::FloatingLayer {
 public:
  // Both are lent for the bench's life.
  RoomBench(Kiln::LevelHost* host, Kiln::RunCatalogues& catalogues)
      : LevelContext(host, catalogues, mEffects, mTrophyCounters), FloatingLayer(*this, *this, *this, *this) {
    mFloating = this;
  }
};

}  // namespace testsupport
