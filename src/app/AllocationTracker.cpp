/*
 * Keeps a map from address to size and source place, and prints what is left in it as a leak
 * report. Callers add and remove records under one lock; the destructor of the global instance
 * writes the report if the switch is on by then.
 */
#include "app/AllocationTracker.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "base/Common.h"
#include "files/FileUtils.h"
#include "platform/Platform.h"

namespace Kiln {

// --- Allocation tracker -------------------------------------------------------------

bool gReportLeaksAtExit = false;
AllocationTracker gAllocationTracker;

AllocationTracker::AllocationTracker() : mAlive(true) {}

AllocationTracker::~AllocationTracker() {
  if (gReportLeaksAtExit && mAlive) WriteReport();
  mAlive = false;
}

void AllocationTracker::Track(uintptr_t address, int size, const char* file, int line) {
  std::lock_guard<CriticalSection> hold(mCritSect);
  // A second record for the same address replaces the first. A null file name becomes an empty
  // string, as std::string cannot be built from null.
  mRecords[address] = Record{size, file != nullptr ? file : "", line};
}

void AllocationTracker::Untrack(uintptr_t address) {
  std::lock_guard<CriticalSection> hold(mCritSect);
  mRecords.erase(address);
}

void AllocationTracker::WriteReport() {
  // Held until the file is closed, so the lines and the total describe the same set of records.
  std::lock_guard<CriticalSection> hold(mCritSect);

  // The report may be written after the program has let go of its platform: then
  // it goes to the debug output only, and the time comes from the C runtime.
  bool havePlatform = platform::HasCurrent();
  std::FILE* file = havePlatform ? OpenDiskFile("mem_leaks.txt", "wt") : nullptr;

  std::string when;
  if (havePlatform && platform::Current().clock) {
    when = platform::Current().clock->Now().asctimeText;
  } else {
    std::time_t now = std::time(nullptr);
    when = std::asctime(std::localtime(&now));
  }

  // A file that could not be opened leaves the debug output as the one destination.
  auto emit = [file](const std::string& text) {
    OutputDebugText(text);
    if (file != nullptr) std::fputs(text.c_str(), file);
  };

  std::string header = StrFormat("Memory Leak Report for %s\n", when.c_str());
  OutputDebugText("\n");
  emit(header);

  long long total = 0;
  for (const auto& [address, record] : mRecords) {
    emit(StrFormat("%s(%d) : Leak %d byte%s\n", record.file.c_str(), record.line, record.size,
                   record.size > 1 ? "s" : ""));
    total += record.size;
  }
  emit("-----------------------------------------------------------\n");
  // The KB figure is rounded down: 1500 bytes show as 1KB.
  emit(StrFormat("Total Unfreed: %lld bytes (%lldKB)\n\n", total, total / 1024));
  if (file != nullptr) std::fclose(file);
}

}  // namespace Kiln
