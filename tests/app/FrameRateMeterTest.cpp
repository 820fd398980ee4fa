// The frame-rate figure on its own: 0 at once after a restart, then the frames
// of each stretch of at least a second, rounded.
#include <gtest/gtest.h>

#include "app/FrameRateMeter.h"

namespace {

TEST(FrameRateMeterTest, ReadsZeroAfterARestartThenEachSecondsFrames) {
  Kiln::FrameRateMeter meter;
  meter.Restart(1000);
  ASSERT_TRUE(meter.Frame(1005));
  EXPECT_EQ(meter.Rate(), 0);
  EXPECT_EQ(meter.MeasureStart(), 1005u);
  // Three frames over a second and a half: a slow stretch rounds to 2.
  EXPECT_FALSE(meter.Frame(1505));
  EXPECT_FALSE(meter.Frame(2004));
  ASSERT_TRUE(meter.Frame(2505));
  EXPECT_EQ(meter.Rate(), 2);
  // A restart in the middle of a stretch forgets the frames counted so far.
  EXPECT_FALSE(meter.Frame(2600));
  meter.Restart(2700);
  ASSERT_TRUE(meter.Frame(2710));
  EXPECT_EQ(meter.Rate(), 0);
}

}  // namespace
