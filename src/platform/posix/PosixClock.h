#pragma once
// The real clock: the monotonic clock for counters, the local time zone for dates.
#include "platform/Clock.h"

namespace platform {

class PosixClock : public Clock {
 public:
  uint32_t NowMs() override;
  uint64_t PerfCounter() override;  // nanoseconds
  uint64_t PerfFrequency() override { return 1000000000; }
  uint64_t CycleStamp() override;
  void SleepMs(uint32_t ms) override;
  LocalTime Now() override;
};

}  // namespace platform
