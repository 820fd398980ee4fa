// The room, the stove and its burners that stand still, cold or lit, are drawn
// once and copied into each frame. Two games played alike on the display's own
// surfaces, one drawing everything every frame and one copying the still layer,
// must show the same frames byte for byte and earn the same money; and the
// copying game must really copy, drawing only the burners that light or go out
// again, and its whole layer seldom.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/program/GameApp.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"

namespace {

struct Played {
  std::vector<std::vector<uint32_t>> mFrames;
  int mLayeredFrames = 0;  // kept frames whose still parts came from the layers
  int mBuilds = 0;
  int mBurnerRedraws = 0;
  int mHits = 0;   // frames drawn from the layer
  int mDrawn = 0;  // frames drawn while playing
  int mMoney = 0;
};

class Session : public testsupport::TestPlayer {
 public:
  void TestBody() override {}
  using TestPlayer::UseGeneratedData;

  // Plays the level from its start, drawing every frame, and keeps a frame now and then.
  Played Play(int levelNumber, bool layers) {
    Played played;
    if (!StartPreparedGame("Ann", levelNumber) || !EnterLevelFromMap()) {
      ADD_FAILURE() << "level " << levelNumber << " did not start";
      return played;
    }
    testsupport::LevelRooms level = Rooms();
    level.StillLayer().mEnabled = layers;
    DrawEveryFrame(true);
    const int drawsBefore = App().mDrawCount;
    for (int shot = 0; shot < 10; ++shot) {
      PlayFor(120);
      played.mFrames.push_back(PresentFrame().pixels);
      if (level.StillLayer().Active()) ++played.mLayeredFrames;
    }
    played.mDrawn = App().mDrawCount - drawsBefore;
    played.mBuilds = level.StillLayer().Builds();
    played.mBurnerRedraws = level.StillLayer().BurnerRedraws();
    played.mHits = level.StillLayer().Hits();
    played.mMoney = level.Purse().MoneyHeld();
    return played;
  }
};

class StillLayerTest : public ::testing::TestWithParam<int> {};

TEST_P(StillLayerTest, CopiedLayersShowTheFramesDrawnWhole) {
  Played whole, layered;
  {
    Session session;
    if (!session.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    whole = session.Play(GetParam(), false);
  }
  {
    Session session;
    session.UseGeneratedData();
    layered = session.Play(GetParam(), true);
  }
  ASSERT_FALSE(testing::Test::HasFailure());
  // Drawing must not change the game.
  ASSERT_EQ(whole.mMoney, layered.mMoney);
  EXPECT_EQ(whole.mLayeredFrames, 0);
  EXPECT_EQ(layered.mLayeredFrames, 10);
  // Burners light and go out as the player cooks: the layer follows them one
  // burner at a time, and is drawn whole far fewer times than frames are.
  EXPECT_GE(layered.mBuilds, 1);
  EXPECT_GT(layered.mBurnerRedraws, 1);
  EXPECT_LT(layered.mBuilds * 3, layered.mDrawn);
  EXPECT_EQ(whole.mHits, 0);
  EXPECT_GT(layered.mHits * 10, layered.mDrawn * 9);
  ASSERT_EQ(whole.mFrames.size(), layered.mFrames.size());
  for (size_t i = 0; i < whole.mFrames.size(); ++i) {
    ASSERT_FALSE(whole.mFrames[i].empty());
    const auto& a = whole.mFrames[i];
    const auto& b = layered.mFrames[i];
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(at.first == a.end()) << "frame " << i << " differs first at pixel " << (at.first - a.begin()) % 800
                                     << ", " << (at.first - a.begin()) / 800 << ": " << std::hex << *at.first
                                     << " drawn whole, " << *at.second << " from the layer; "
                                     << std::count_if(a.begin(), a.end(),
                                                      [&, k = size_t{0}](uint32_t v) mutable { return v != b[k++]; })
                                     << " pixels differ";
  }
}

// Level 2 has the eight-column stove, 56 a busy ten-column one, 70 the
// ten-column stove beside a shifted room.
INSTANTIATE_TEST_SUITE_P(Stoves, StillLayerTest, ::testing::Values(2, 56, 70));

}  // namespace
