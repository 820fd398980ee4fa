// Once the stove stands, the room is not drawn where the stove's picture covers
// it wholly. Two games played alike, one drawing the whole room and one leaving
// out the covered part, must show the same frames pixel for pixel, for the
// narrowest and the widest stove.
#include <gtest/gtest.h>

#include <vector>

#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "support/TestPlayer.h"

namespace {

struct Played {
  std::vector<std::vector<uint32_t>> mFrames;
  int mShotsLeavingOut = 0;  // frames drawn with the stove whole, where the room is cut
  int mOpaqueFrom = 0;
  int mMoney = 0;
};

class Session : public testsupport::TestPlayer {
 public:
  void TestBody() override {}
  // The whole level: the session reads the level's own layer.
  Kiln::LevelState& Level() { return *App().Level(); }
  using TestPlayer::UseGeneratedData;

  // Plays level from its start, drawing every frame, and keeps a frame now
  // and then.
  Played Play(int levelNumber, bool cull) {
    Played played;
    if (!StartPreparedGame("Ann", levelNumber) || !EnterLevelFromMap()) {
      ADD_FAILURE() << "level " << levelNumber << " did not start";
      return played;
    }
    Kiln::LevelState& level = Level();
    level.mCullRoomUnderStove = cull;
    played.mOpaqueFrom = level.BackgroundOpaqueFrom();
    DrawEveryFrame(true);
    // Entering the level waits for the stove to stand; frames from then on,
    // while guests come and the player cooks.
    for (int shot = 0; shot < 8; ++shot) {
      PlayFor(90);
      if (level.StoveDrawnWhole()) ++played.mShotsLeavingOut;
      played.mFrames.push_back(PresentFrame().pixels);
    }
    played.mMoney = level.MoneyHeld();
    return played;
  }
};

class RoomUnderStoveTest : public ::testing::TestWithParam<int> {};

TEST_P(RoomUnderStoveTest, LeavingOutTheCoveredRoomChangesNoPixel) {
  Played whole, culled;
  {
    Session session;
    if (!session.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    whole = session.Play(GetParam(), false);
  }
  {
    Session session;
    session.UseGeneratedData();
    culled = session.Play(GetParam(), true);
  }
  ASSERT_FALSE(testing::Test::HasFailure());
  // The stove's picture covers a good part of the screen, so something is left out.
  EXPECT_GT(culled.mOpaqueFrom, 200);
  EXPECT_LT(culled.mOpaqueFrom, 500);
  // Every frame compared was one where the room is cut.
  EXPECT_EQ(culled.mShotsLeavingOut, 8);
  // Both games went the same way, so their frames can be compared.
  ASSERT_EQ(whole.mMoney, culled.mMoney);
  ASSERT_EQ(whole.mFrames.size(), culled.mFrames.size());
  for (size_t i = 0; i < whole.mFrames.size(); ++i) {
    ASSERT_FALSE(whole.mFrames[i].empty());
    EXPECT_TRUE(whole.mFrames[i] == culled.mFrames[i]) << "frame " << i << " differs";
  }
}

// Level 2 has the eight-column stove, level 70 the ten-column one beside a shifted room.
INSTANTIATE_TEST_SUITE_P(Stoves, RoomUnderStoveTest, ::testing::Values(2, 70));

}  // namespace
