/*
 * Counters and sleeps use system timers unaffected by changes to the wall clock, which only the
 * calendar time reads.
 */
#include "platform/posix/PosixClock.h"

#include <cerrno>
#include <ctime>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform {

namespace {

uint64_t MonotonicNanoseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace

// The cut to 32 bits wraps after about 49.7 days; unsigned subtraction still gives shorter
// intervals correctly.
uint32_t PosixClock::NowMs() { return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000u); }

uint64_t PosixClock::PerfCounter() { return MonotonicNanoseconds(); }

uint64_t PosixClock::CycleStamp() {
#if defined(__x86_64__) || defined(__i386__)
  // Processor ticks, not nanoseconds, so PerfFrequency does not apply to them.
  return __rdtsc();
#else
  return MonotonicNanoseconds();
#endif
}

void PosixClock::SleepMs(uint32_t ms) {
  struct timespec left {
    static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L
  };
  // A signal must not cut the sleep short.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

LocalTime PosixClock::Now() {
  time_t now = time(nullptr);
  struct tm parts {};
  localtime_r(&now, &parts);
  // tm counts years from 1900 and months from 0.
  return MakeLocalTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                       parts.tm_wday);
}

}  // namespace platform
