#pragma once
// A clock that moves only when told to: tests run timing code without real time.
#include <atomic>
#include <cstdint>

#include "platform/Clock.h"

namespace platform {

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(uint32_t startMs = 1000);

  // NowMs reads the millisecond counter, which wraps at 2^32 like the real one.
  uint32_t NowMs() override;
  // Microseconds: counts per second are 1,000,000.
  uint64_t PerfCounter() override;
  uint64_t PerfFrequency() override { return 1000000; }
  // Nanoseconds, so the processor seems to run at exactly 1 GHz.
  uint64_t CycleStamp() override;
  // Advances the clock by ms at once; nobody waits.
  void SleepMs(uint32_t ms) override;
  // Starts at 2000-01-01 00:00:00 and moves with the clock.
  LocalTime Now() override;

  void Advance(uint32_t ms);
  void AdvanceMicros(uint64_t us);
  // Moves the clock after each NowMs (and each PerfCounter) reading, so that code
  // that spins until time passes ends.
  void SetAutoAdvanceMs(uint32_t msPerRead) { mAutoAdvanceMs.store(msPerRead); }
  void SetPerfAutoAdvanceMicros(uint64_t usPerRead) { mPerfAutoAdvanceUs.store(usPerRead); }
  // The local time at the clock's start, as seconds since 1970 (read as UTC so
  // that tests do not depend on the machine's time zone).
  void SetStartLocalTime(int64_t unixSeconds) { mStartLocalSeconds.store(unixSeconds); }

  uint64_t ElapsedMicros() const { return mElapsedUs.load(); }
  uint64_t TotalSleptMs() const { return mSleptMs.load(); }
  int SleepCount() const { return mSleepCount.load(); }

 private:
  const uint32_t mStartMs;
  std::atomic<uint64_t> mElapsedUs{0};
  std::atomic<uint32_t> mAutoAdvanceMs{0};
  std::atomic<uint64_t> mPerfAutoAdvanceUs{0};
  std::atomic<int64_t> mStartLocalSeconds{946684800};
  std::atomic<uint64_t> mSleptMs{0};
  std::atomic<int> mSleepCount{0};
};

}  // namespace platform
