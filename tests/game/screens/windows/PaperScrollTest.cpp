/*
 * Steps a paper scroll through opening and closing by its numbers alone, with no window: Step
 * moves rollers and alphas, and returns true only on the update that completes a movement.
 */
#include "game/screens/windows/PaperScroll.h"

#include <gtest/gtest.h>

namespace {

using Kiln::PaperScroll;

TEST(PaperScrollTest, UnrollsInTwentyFiveUpdatesAndRollsBack) {
  // A window 500 high with rollers 60 and 40 high.
  PaperScroll scroll(500, 60, 40);
  // The closed rollers meet in mid-window: (500 - 60 - 40) / 2 = 200, and the lower one starts at
  // 200 + 60 = 260.
  EXPECT_EQ(scroll.mTopClosedY, 200);
  EXPECT_EQ(scroll.mBottomClosedY, 260);
  EXPECT_EQ(scroll.mPaperAlpha, 50);

  for (int tick = 1; tick < PaperScroll::kTicks; ++tick) {
    ASSERT_FALSE(scroll.Step()) << tick;
    // Each roller moves 200 / 25 = 8 pixels an update, so the first gives 192 and 268.
    EXPECT_EQ(scroll.mTopY, 200 - tick * 200 / 25);
    EXPECT_EQ(scroll.mBottomY, 260 + tick * 200 / 25);
    EXPECT_LE(scroll.mTopY + 60, scroll.mBottomY);
  }
  EXPECT_EQ(scroll.mDimAlpha, 172);
  // Whole-number division: 50 + 24 * 205 / 25 = 50 + 196.
  EXPECT_EQ(scroll.mPaperAlpha, 246);
  EXPECT_TRUE(scroll.Step());
  EXPECT_TRUE(scroll.Opened());
  EXPECT_EQ(scroll.mTopY, 0);
  EXPECT_EQ(scroll.mBottomY, 460);
  EXPECT_EQ(scroll.mDimAlpha, 172);  // the veil keeps its last value
  EXPECT_FALSE(scroll.Step());       // open: later updates change nothing
  EXPECT_EQ(scroll.mTopY, 0);

  scroll.StartClosing();
  int lastTop = scroll.mTopY;
  for (int tick = 1; tick < PaperScroll::kTicks; ++tick) {
    ASSERT_FALSE(scroll.Step());
    EXPECT_GE(scroll.mTopY, lastTop);
    lastTop = scroll.mTopY;
  }
  // Fades from 255 and stands at 59 here; the last step drops it to 0.
  EXPECT_EQ(scroll.mPaperAlpha, 255 - 24 * 205 / 25);
  EXPECT_TRUE(scroll.Step());
  EXPECT_TRUE(scroll.Closed());
  EXPECT_EQ(scroll.mTopY, 200);
  EXPECT_EQ(scroll.mBottomY, 260);
  EXPECT_EQ(scroll.mDimAlpha, 0);
  EXPECT_EQ(scroll.mPaperAlpha, 0);
}

}  // namespace
