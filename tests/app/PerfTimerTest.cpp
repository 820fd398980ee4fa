#include "app/PerfTimer.h"

#include <gtest/gtest.h>

#include "platform/Threads.h"
#include "support/FakePlatformFixture.h"

namespace {

using namespace Kiln;

// The virtual clock's performance counter counts microseconds and its processor
// time stamp nanoseconds: a 1 GHz processor.
class PerfTimerTest : public testsupport::FakePlatformFixture {};

TEST_F(PerfTimerTest, StopwatchFollowsTheClockAndFreezesWhenStopped) {
  ResetTimer();
  EXPECT_EQ(GetDuration(), 0.0);
  StartTimer();
  Clock().Advance(5);
  EXPECT_DOUBLE_EQ(GetDuration(), 5.0);
  Clock().AdvanceMicros(2500);
  EXPECT_DOUBLE_EQ(GetDuration(), 7.5);
  StopTimer();
  Clock().Advance(100);
  EXPECT_DOUBLE_EQ(GetDuration(), 7.5);
  StopTimer();  // stopping again keeps it
  EXPECT_DOUBLE_EQ(GetDuration(), 7.5);
  ResetTimer();
  EXPECT_EQ(GetDuration(), 0.0);
}

TEST_F(PerfTimerTest, MeasuresTheProcessorRateAndRestoresPriority) {
  platform::Priority before = platform::ThisThreadPriority();
  EXPECT_EQ(MeasureCPUFrequency(), 1000000000);
  EXPECT_EQ(platform::ThisThreadPriority(), before);
  EXPECT_GE(Clock().ElapsedMicros(), 10000u);  // it waited about 10 ms of clock time
  EXPECT_EQ(GetCPUFrequency(), 1000000000);
}

TEST_F(PerfTimerTest, ProfilerReportsSectionsInNameOrder) {
  StartProfiling();
  EXPECT_TRUE(IsProfiling());
  ProfileBegin("Update");
  Clock().Advance(3);
  ProfileBegin("Draw");
  Clock().Advance(2);
  ProfileEnd("draw");  // names compare without regard to case
  ProfileEnd("UPDATE");
  ProfileBegin("Update");
  Clock().Advance(5);
  ProfileEnd("Update");
  Clock().Advance(10);
  StopProfiling();
  EXPECT_FALSE(IsProfiling());

  EXPECT_EQ(GetProfileReport(),
            "Total Time: 20.00\n"
            "Draw (1 calls, %10.00 time): 2.00 (2.00 avg, 2.00 longest)\n"
            "Update (2 calls, %50.00 time): 10.00 (5.00 avg, 5.00 longest)\n");

  // Nothing is recorded while the profiler is off.
  ProfileBegin("Later");
  ProfileEnd("Later");
  EXPECT_EQ(GetProfileReport().find("Later"), std::string::npos);
}

TEST_F(PerfTimerTest, NestedPairsOfOneNameCountCallsButOneInterval) {
  StartProfiling();
  ProfileBegin("Bake");
  Clock().Advance(1);
  ProfileBegin("bake");
  Clock().Advance(1);
  ProfileEnd("BAKE");
  Clock().Advance(1);
  ProfileEnd("Bake");
  ProfileBegin("arrive");
  ProfileEnd("arrive");
  StopProfiling();
  // "arrive" sorts before "Bake" only when case is ignored.
  EXPECT_EQ(GetProfileReport(),
            "Total Time: 3.00\n"
            "arrive (1 calls, %0.00 time): 0.00 (0.00 avg, 0.00 longest)\n"
            "Bake (2 calls, %100.00 time): 3.00 (1.50 avg, 3.00 longest)\n");
}

// Started inside a section, the profiler sees an end without its begin; later
// pairs of that section must still be timed.
TEST_F(PerfTimerTest, ProfilingStartedInsideASectionTimesLaterPairs) {
  StartProfiling();
  ProfileEnd("Update");
  for (int frame = 0; frame < 3; ++frame) {
    ProfileBegin("Update");
    Clock().Advance(4);
    ProfileEnd("Update");
  }
  StopProfiling();
  EXPECT_EQ(GetProfileReport(),
            "Total Time: 12.00\n"
            "Update (3 calls, %100.00 time): 12.00 (4.00 avg, 4.00 longest)\n");
}

// A run in which no time passed has no shares to give: 0, not "nan".
TEST_F(PerfTimerTest, RunWithoutElapsedTimeReportsZeroShares) {
  StartProfiling();
  ProfileBegin("Quick");
  ProfileEnd("Quick");
  StopProfiling();
  EXPECT_EQ(GetProfileReport(),
            "Total Time: 0.00\n"
            "Quick (1 calls, %0.00 time): 0.00 (0.00 avg, 0.00 longest)\n");
}

}  // namespace
