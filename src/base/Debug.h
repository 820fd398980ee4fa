#pragma once
// Diagnosis and locking aids: formatted debug output, the framework's lock type,
// names of display and sound result codes, and the allocation tracker that can
// write a leak report when the process ends.
#include <cstdint>
#include <map>
#include <string>

#include "platform/Threads.h"
#include "platform/Types.h"

namespace Kiln {

// Formats like StrFormat and sends the text to the platform's debug output; to
// stderr when there is no platform (early start-up, late shutdown, tools).
void DebugPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The framework's lock. The thread that holds it may enter it again.
class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { mLock.lock(); }
  void Leave() { mLock.unlock(); }
  // So that std::lock_guard and std::scoped_lock can hold it.
  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  platform::Lock mLock;
};

// The constant's name of a display, 3-D or sound result code; any other value as
// lower-case hexadecimal without prefix ("0" for success).
std::string GetDirectXErrorName(platform::HResult code);

// Tracks live allocations by address and, when the report switch is on, writes
// "mem_leaks.txt" to the working folder as it is destroyed. Nothing in the program
// tracks anything by default; the process-wide instance is gAllocationTracker.
class AllocationTracker {
 public:
  AllocationTracker();
  ~AllocationTracker();
  AllocationTracker(const AllocationTracker&) = delete;
  AllocationTracker& operator=(const AllocationTracker&) = delete;

  void Track(uintptr_t address, int size, const char* file, int line);
  void Untrack(uintptr_t address);

 private:
  struct Record {
    int size = 0;
    std::string file;
    int line = 0;
  };

  void WriteReport();

  std::map<uintptr_t, Record> mRecords;
  CriticalSection mCritSect;
  bool mAlive = false;
};

// Off by default; when on, the tracker's destruction writes the leak report.
extern bool gReportLeaksAtExit;
extern AllocationTracker gAllocationTracker;

}  // namespace Kiln
