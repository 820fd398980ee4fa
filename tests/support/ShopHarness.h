#pragma once
// The real game on the generated data, past the title with a fresh profile:
// where the shop and trophy-room tests start.
#include "game/data/PlayerProfile.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "support/GameHarness.h"
#include "support/LevelRooms.h"

namespace testsupport {

class ShopHarness : public GameHarness {
 protected:
  void SetUp() override {
    if (!UseGeneratedData()) GTEST_SKIP() << GeneratedDataMissing();
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(ClickThroughToTitle("Ann"));
  }
  Kiln::PlayerProfile& Player() { return *App().CurrentPlayer(); }
  LevelRooms Rooms() { return LevelRooms(App()); }
  // The profile's progress as if every level before `level` had been won with
  // the economy it has now; a restart returns to the last of those records.
  void FinishLevelsBefore(int level) {
    for (int n = 1; n < level; ++n) App().mRoster.StoreLevelResult(n, 10, {});
    Player().mLevel = level;
  }
};

}  // namespace testsupport
