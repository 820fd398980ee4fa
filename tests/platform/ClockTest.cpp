// The virtual clock that tests run on, and the real clock's readings.
#include <gtest/gtest.h>

#include "platform/headless/VirtualClock.h"
#include "platform/posix/PosixClock.h"

namespace {

using platform::VirtualClock;

TEST(VirtualClockTest, MovesOnlyWhenTold) {
  VirtualClock clock(1000);
  EXPECT_EQ(clock.NowMs(), 1000u);
  EXPECT_EQ(clock.NowMs(), 1000u);
  clock.Advance(25);
  EXPECT_EQ(clock.NowMs(), 1025u);
  clock.SleepMs(10);
  clock.SleepMs(0);
  EXPECT_EQ(clock.NowMs(), 1035u);
  EXPECT_EQ(clock.TotalSleptMs(), 10u);
  EXPECT_EQ(clock.SleepCount(), 2);
  clock.AdvanceMicros(999);
  EXPECT_EQ(clock.NowMs(), 1035u);  // not a whole millisecond yet
  clock.AdvanceMicros(1);
  EXPECT_EQ(clock.NowMs(), 1036u);
}

TEST(VirtualClockTest, WrapsLikeTheSystemCounter) {
  VirtualClock clock(0xFFFFFFF0u);
  clock.Advance(0x20);
  EXPECT_EQ(clock.NowMs(), 0x10u);
  // Differences across the wrap stay right in unsigned arithmetic.
  EXPECT_EQ(clock.NowMs() - 0xFFFFFFF0u, 0x20u);
  // The high-resolution counters do not wrap.
  EXPECT_EQ(clock.PerfCounter(), (0xFFFFFFF0ull + 0x20) * 1000);
}

TEST(VirtualClockTest, AutoAdvanceEndsSpinLoops) {
  VirtualClock clock(0);
  clock.SetAutoAdvanceMs(1);
  uint32_t start = clock.NowMs();
  int reads = 0;
  while (clock.NowMs() - start < 50) ++reads;
  EXPECT_EQ(reads, 49);

  // A calibration that waits for 10 ms on the performance counter ends too and
  // sees the clock's own rate.
  clock.SetPerfAutoAdvanceMicros(100);
  uint64_t target = clock.PerfCounter() + clock.PerfFrequency() / 100;
  uint64_t cycles = clock.CycleStamp();
  while (clock.PerfCounter() < target) {}
  uint64_t elapsedCycles = clock.CycleStamp() - cycles;
  EXPECT_EQ(elapsedCycles, 10000000u);  // 10 ms at 1 GHz
}

TEST(VirtualClockTest, LocalTimeStartsAtAFixedDateAndMoves) {
  VirtualClock clock;
  auto t = clock.Now();
  EXPECT_EQ(t.year, 2000);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.weekday, 6);
  EXPECT_EQ(t.asctimeText, "Sat Jan 01 00:00:00 2000\n");
  clock.Advance(86400000 + 3723000);  // a day, an hour, two minutes, three seconds
  EXPECT_EQ(clock.Now().asctimeText, "Sun Jan 02 01:02:03 2000\n");
  clock.SetStartLocalTime(315626635);  // 1980-01-02 02:03:55, less the time run so far
  EXPECT_EQ(clock.Now().asctimeText, "Thu Jan 03 03:05:58 1980\n");
}

TEST(AscTimeTest, TwoDigitDaysAndSafeFields) {
  EXPECT_EQ(platform::MakeLocalTime(1980, 1, 2, 2, 3, 55, 3).asctimeText, "Wed Jan 02 02:03:55 1980\n");
  EXPECT_EQ(platform::MakeLocalTime(2024, 12, 31, 23, 59, 59, 2).asctimeText, "Tue Dec 31 23:59:59 2024\n");
  // Nonsense fields must not read outside the name tables.
  EXPECT_EQ(platform::MakeLocalTime(2024, 13, 1, 0, 0, 0, 9).asctimeText, "Sun Jan 01 00:00:00 2024\n");
}

TEST(PosixClockTest, CountersAgreeAndNeverGoBack) {
  platform::PosixClock clock;
  EXPECT_EQ(clock.PerfFrequency(), 1000000000u);
  uint64_t perf = clock.PerfCounter();
  uint32_t ms = clock.NowMs();
  // Both come from the one monotonic clock.
  EXPECT_LE(static_cast<uint32_t>(ms - static_cast<uint32_t>(perf / 1000000)), 5u);
  uint64_t lastPerf = perf;
  uint64_t lastCycles = clock.CycleStamp();
  for (int i = 0; i < 1000; ++i) {
    uint64_t p = clock.PerfCounter();
    uint64_t c = clock.CycleStamp();
    EXPECT_GE(p, lastPerf);
    EXPECT_GE(c, lastCycles);
    lastPerf = p;
    lastCycles = c;
  }
  clock.SleepMs(0);
  auto now = clock.Now();
  EXPECT_GE(now.year, 2020);
  EXPECT_EQ(
      now.asctimeText,
      platform::MakeLocalTime(now.year, now.month, now.day, now.hour, now.minute, now.second, now.weekday).asctimeText);
}

}  // namespace
