/*
 * Derives its readings from one atomic count of elapsed microseconds added to a start value, so
 * the counters and the calendar move together. SleepMs and the automatic steps only add to that
 * count.
 */
#include "platform/headless/VirtualClock.h"

#include <ctime>

namespace platform {

VirtualClock::VirtualClock(uint32_t startMs) : mStartMs(startMs) {}

uint32_t VirtualClock::NowMs() {
  uint64_t elapsed = mElapsedUs.load();
  // With a start of 1000 and 2,500,000 microseconds elapsed this gives 3500.
  uint32_t now = static_cast<uint32_t>(mStartMs + elapsed / 1000);
  if (uint32_t step = mAutoAdvanceMs.load()) Advance(step);
  return now;
}

uint64_t VirtualClock::PerfCounter() {
  uint64_t now = static_cast<uint64_t>(mStartMs) * 1000 + mElapsedUs.load();
  if (uint64_t step = mPerfAutoAdvanceUs.load()) AdvanceMicros(step);
  return now;
}

uint64_t VirtualClock::CycleStamp() { return (static_cast<uint64_t>(mStartMs) * 1000 + mElapsedUs.load()) * 1000; }

void VirtualClock::SleepMs(uint32_t ms) {
  mSleptMs += ms;
  ++mSleepCount;
  Advance(ms);
}

// Widened first: in 32 bits the product would overflow from 4,294,968 ms on.
void VirtualClock::Advance(uint32_t ms) { mElapsedUs += static_cast<uint64_t>(ms) * 1000; }

void VirtualClock::AdvanceMicros(uint64_t us) { mElapsedUs += us; }

LocalTime VirtualClock::Now() {
  time_t seconds = static_cast<time_t>(mStartLocalSeconds.load() + static_cast<int64_t>(mElapsedUs.load() / 1000000));
  struct tm parts {};
  gmtime_r(&seconds, &parts);
  // struct tm counts years from 1900 and months from 0.
  return MakeLocalTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                       parts.tm_wday);
}

}  // namespace platform
