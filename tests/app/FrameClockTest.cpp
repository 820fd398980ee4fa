// The fixed-step clock on its own: what it owes after gaps, stalls, a wrapped
// millisecond counter and a cleared backlog.
#include <gtest/gtest.h>

#include "app/FrameClock.h"

namespace {

TEST(FrameClockTest, OwesTheTimeBetweenMeasurementsUpToTheCap) {
  struct Case {
    const char* name;
    // The readings are unsigned 32-bit milliseconds. 0xFFFFFFF6 lies 10 before the wrap, so a
    // second reading of 4 comes 14 ms later.
    uint32_t first, second;
    double owed;
  } cases[] = {
      {"a step", 1000, 1010, 10.0},
      {"a stall is capped", 1000, 61000, Kiln::FrameClock::kMaxLagMs},
      {"the counter wraps", 0xFFFFFFF6u, 4, 14.0},
      {"no time", 500, 500, 0.0},
  };
  for (const Case& c : cases) {
    Kiln::FrameClock clock;
    clock.Measure(c.first);
    EXPECT_EQ(clock.LagMs(), 0.0) << c.name << ": the first measurement only starts the count";
    clock.Measure(c.second);
    EXPECT_EQ(clock.LagMs(), c.owed) << c.name;
  }
}

TEST(FrameClockTest, UpdatesPayStepsOffAndAClearedBacklogCountsFromThen) {
  Kiln::FrameClock clock;
  clock.Measure(0);
  clock.Measure(25);
  EXPECT_TRUE(clock.UpdateDue(10.0));
  clock.Spend(10.0);
  // Two steps of 10 out of 25 leave 5, which is short of a third step.
  clock.Spend(10.0);
  EXPECT_FALSE(clock.UpdateDue(10.0));
  EXPECT_EQ(clock.LagMs(), 5.0);
  clock.ClearBacklog(100);
  EXPECT_EQ(clock.LagMs(), 0.0);
  // The gap runs from the 100 given to ClearBacklog, so 130 owes 30; the earlier reading of 25 no
  // longer counts.
  clock.Measure(130);
  EXPECT_EQ(clock.LagMs(), 30.0);
}

}  // namespace
