// A pixel hunt on the real game and data (level 12): every guest who leaves
// with what they wanted is counted in the result window, and the coin each one
// pays flies to the purse and is booked among the level's coins; a found object
// trails stars on its way to the panel.
#include <gtest/gtest.h>

#include "game/data/PlayerProfile.h"
#include "game/level/LevelState.h"
#include "game/level/PixelHunt.h"
#include "game/program/GameApp.h"
#include "game/screens/LevelCompleteWnd.h"
#include "support/TestPlayer.h"

namespace {

class PixelHuntGameTest : public testsupport::TestPlayer {};

TEST_F(PixelHuntGameTest, ServedGuestsAndTheirCoinsReachTheResult) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Ann", 12));
  ASSERT_TRUE(EnterLevelFromMap());
  Kiln::LevelState& level = Level();
  ASSERT_EQ(level.mLevelType, Kiln::LEVEL_PIXEL_HUNT);
  ASSERT_TRUE(level.mPixelHunt != nullptr && level.mPixelHunt->mPersonList != nullptr);
  const int guests = static_cast<int>(level.mPixelHunt->mPersonList->mPersons.size());
  ASSERT_GT(guests, 0);
  const int purseBefore = App().CurrentPlayer()->mMoney;

  // The first coin booked is a guest's payment, long before the time left
  // turns into coins; it is on its way to the purse.
  PlayFor(30000, [&] { return level.mBonusCoins > 0 || Dialog(Kiln::DIALOG_LEVEL_COMPLETE); });
  ASSERT_EQ(level.mBonusCoins, 1);
  EXPECT_EQ(level.mExtraCoins, 0);
  EXPECT_FALSE(level.mFloatingItems.empty()) << "the guest's coin is not shown flying";

  const testsupport::LevelOutcome outcome = PlayLevelToEnd();
  ASSERT_TRUE(outcome.mWon);
  ASSERT_TRUE(outcome.mAllServed);
  EXPECT_EQ(level.mServedCount, guests);
  // Every coin the purse got during the hunt, and the reward for finding all.
  EXPECT_EQ(level.mBonusCoins, App().CurrentPlayer()->mMoney - purseBefore + 10);

  ASSERT_TRUE(SettleResultWindow());
  auto* result = dynamic_cast<Kiln::LevelCompleteWnd*>(App().GetDialog(Kiln::DIALOG_LEVEL_COMPLETE));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->mCount.mShown[Kiln::LINE_SERVED], guests);
}

TEST_F(PixelHuntGameTest, AFoundObjectTrailsStars) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Ann", 12));
  ASSERT_TRUE(EnterLevelFromMap());
  Kiln::LevelState& level = Level();
  ASSERT_EQ(level.mLevelType, Kiln::LEVEL_PIXEL_HUNT);
  const auto found = [&] {
    for (const auto& group : level.mPixelHunt->mGroups) {
      for (const auto& object : group.mObjects) {
        if (object->mFound) return true;
      }
    }
    return false;
  };
  PlayFor(30000, found);
  ASSERT_TRUE(found());
  // The flight to the panel starts 50 ticks after the find and lasts 100; the
  // stars are laid as the object is drawn.
  DrawEveryFrame(true);
  bool sparkled = false;
  for (int i = 0; i < 150 && !sparkled; ++i) {
    RunUpdates(1);
    sparkled = level.mEffects.mNumEmitters > 0;
  }
  EXPECT_TRUE(sparkled) << "no stars followed the found object";
  RunUpdates(20);
  SaveFrame("hunt/found-object-stars");
}

}  // namespace
