#pragma once
// All time the program sees comes from here, so tests can run on a virtual clock.
#include <cstdint>
#include <string>

namespace platform {

struct LocalTime {
  int year = 0, month = 0, day = 0;  // month 1-12, day 1-31
  int hour = 0, minute = 0, second = 0;
  int weekday = 0;          // 0 = Sunday
  std::string asctimeText;  // "Wed Jan 02 02:03:55 1980\n", with its line feed
};

class Clock {
 public:
  virtual ~Clock() = default;
  // One monotonic millisecond counter for both tick count and multimedia time;
  // wraps at 2^32 like the system counters it stands for.
  virtual uint32_t NowMs() = 0;
  virtual uint64_t PerfCounter() = 0;
  virtual uint64_t PerfFrequency() = 0;  // counts per second, never 0
  virtual uint64_t CycleStamp() = 0;     // processor time stamp (profiler)
  virtual void SleepMs(uint32_t ms) = 0;
  virtual LocalTime Now() = 0;
};

// "Wed Jan 02 02:03:55 1980\n": the day of month with two digits, as the
// system's own C runtime wrote it.
std::string FormatAscTime(const LocalTime& time);
// Fills every field of a LocalTime from a broken-down time.
LocalTime MakeLocalTime(int year, int month, int day, int hour, int minute, int second, int weekday);

}  // namespace platform
