// The test player on a new profile: from the first frame to level 1, which it
// plays with the mouse alone. What it did is read back from the game.
#include <gtest/gtest.h>

#include "game/program/GameApp.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"

namespace {

class FirstLevelPlayTest : public testsupport::TestPlayer {};

TEST_F(FirstLevelPlayTest, SwapsByMouseLightTheStove) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartNewGame("Ann"));
  ASSERT_TRUE(EnterLevelFromMap());
  EXPECT_EQ(App().CurrentPlayer()->mLevel, 1);
  const int litBefore = LitBurners();

  const testsupport::PlayStats stats = PlayFor(1500);
  SaveFrame("playthrough/first-level");

  EXPECT_GE(stats.mSwaps, 10) << "the player found too few moves";
  // Every swap it chose made a run, so the stove lights up under them.
  EXPECT_GT(LitBurners(), litBefore + 10);
  // Whatever the field holds, it ends the stretch sound: every cell in place.
  for (int c = 0; c < Level().Stove().GridWidth(); ++c) {
    for (int r = 0; r < Level().Run().mRows; ++r) EXPECT_NE(Level().Stove().CellAt(c, r), nullptr) << c << "," << r;
  }
}

}  // namespace
