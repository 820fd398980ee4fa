#pragma once
// The allocation tracker of the debug aids: records live allocations by address
// and can write a leak report when the process ends.
#include <cstdint>
#include <map>
#include <string>

#include "base/Debug.h"

namespace Kiln {

// Tracks live allocations by address and, when the report switch is on, writes
// the report to the debug output as it is destroyed, and to "mem_leaks.txt" in
// the working folder while a platform is still current to open the file. Nothing
// in the program tracks anything by default; the process-wide instance is
// gAllocationTracker.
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
