#include "app/PerfTimer.h"

#include <algorithm>
#include <map>
#include <vector>

#include "base/Common.h"
#include "platform/Platform.h"
#include "platform/Threads.h"

namespace Kiln {

namespace {

platform::Clock* TheClock() {
  if (!platform::HasCurrent()) return nullptr;
  return platform::Current().clock.get();
}

// --- Stopwatch state ---
uint64_t gTimerStart = 0;
double gTimerDuration = 0.0;
bool gTimerRunning = false;

void UpdateDuration() {
  platform::Clock* clock = TheClock();
  if (clock == nullptr) return;
  uint64_t now = clock->PerfCounter();
  gTimerDuration = static_cast<double>(now - gTimerStart) * 1000.0 / static_cast<double>(clock->PerfFrequency());
}

// --- Processor clock state ---
int64_t gCPUFrequency = 0;

// --- Profiler state ---
struct NoCaseLess {
  static unsigned char Lower(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
  }
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
  }
};

struct Section {
  uint64_t start = 0;  // time stamp of the outermost open begin
  uint64_t totalCycles = 0;
  double totalMs = 0.0;
  double longest = 0.0;  // cycles while running, milliseconds after the stop
  int depth = 0;
  int calls = 0;
};

struct PendingEvent {
  std::string name;
  bool begin = false;
  uint64_t stamp = 0;
};

bool gProfiling = false;
int gNesting = 0;
std::vector<PendingEvent> gPending;  // kept between batches so its storage is reused
uint64_t gProfileStart = 0;
uint64_t gProfileOverhead = 0;
double gProfileTotalMs = 0.0;
std::map<std::string, Section, NoCaseLess> gSections;

uint64_t Stamp() {
  platform::Clock* clock = TheClock();
  return clock == nullptr ? 0 : clock->CycleStamp();
}

// Folds the pending marks into the sections; the time this takes is left out of
// the total.
void FoldPending() {
  uint64_t foldStart = Stamp();
  for (const PendingEvent& event : gPending) {
    if (event.begin) {
      Section& section = gSections[event.name];
      section.calls += 1;
      if (section.depth == 0) section.start = event.stamp;
      section.depth += 1;
      continue;
    }
    auto found = gSections.find(event.name);
    // An end without an open begin (profiling started inside a section) has no
    // interval to close; counting it would leave the section below depth 0 and
    // stop it from timing anything again.
    if (found == gSections.end() || found->second.depth == 0) continue;
    Section& section = found->second;
    section.depth -= 1;
    if (section.depth == 0) {
      uint64_t elapsed = event.stamp - section.start;
      section.totalCycles += elapsed;
      if (static_cast<double>(elapsed) > section.longest) section.longest = static_cast<double>(elapsed);
    }
  }
  gPending.clear();
  gProfileOverhead += Stamp() - foldStart;
}

}  // namespace

// --- Stopwatch ----------------------------------------------------------------------

void ResetTimer() {
  gTimerStart = 0;
  gTimerDuration = 0.0;
  gTimerRunning = false;
}

void StartTimer() {
  gTimerRunning = true;
  platform::Clock* clock = TheClock();
  gTimerStart = clock == nullptr ? 0 : clock->PerfCounter();
}

void StopTimer() {
  if (!gTimerRunning) return;
  UpdateDuration();
  gTimerRunning = false;
}

double GetDuration() {
  if (gTimerRunning) UpdateDuration();
  return gTimerDuration;
}

// --- Processor clock ----------------------------------------------------------------

int64_t MeasureCPUFrequency() {
  platform::Clock* clock = TheClock();
  if (clock == nullptr) return 0;
  uint64_t frequency = clock->PerfFrequency();
  if (frequency == 0) return 0;

  platform::Priority oldPriority = platform::ThisThreadPriority();
  platform::SetThisThreadPriority(platform::Priority::Highest);
  uint64_t counterStart = clock->PerfCounter();
  uint64_t stampStart = clock->CycleStamp();
  uint64_t target = counterStart + frequency / 100;  // 10 ms
  uint64_t counterNow;
  // Waiting through the clock (not spinning on it) lets a virtual clock move; the
  // rate is scaled by the interval that really passed, so an overshoot costs nothing.
  while ((counterNow = clock->PerfCounter()) < target) clock->SleepMs(1);
  uint64_t cycles = clock->CycleStamp() - stampStart;
  platform::SetThisThreadPriority(oldPriority);

  uint64_t elapsed = counterNow - counterStart;
  if (elapsed == 0) return 0;
  return static_cast<int64_t>(static_cast<double>(cycles) * static_cast<double>(frequency) /
                              static_cast<double>(elapsed));
}

int64_t GetCPUFrequency() {
  if (gCPUFrequency > 0) return gCPUFrequency;
  int64_t measured = MeasureCPUFrequency();
  gCPUFrequency = measured > 0 ? measured : 1;
  return gCPUFrequency;
}

// --- Profiler -----------------------------------------------------------------------

void StartProfiling() {
  gSections.clear();
  gPending.clear();
  gNesting = 0;
  gProfileOverhead = 0;
  gProfiling = true;
  gProfileStart = Stamp();
}

bool IsProfiling() { return gProfiling; }

void ProfileBegin(const char* name) {
  if (!gProfiling) return;
  gNesting += 1;
  gPending.push_back({name, true, Stamp()});
}

void ProfileEnd(const char* name) {
  if (!gProfiling) return;
  gPending.push_back({name, false, Stamp()});
  gNesting -= 1;
  // Below 0 when profiling started inside a section: nothing is open, so fold now
  // rather than let the pending marks pile up until the stop.
  if (gNesting <= 0) {
    gNesting = 0;
    FoldPending();
  }
}

void StopProfiling() {
  uint64_t now = Stamp();
  FoldPending();
  gProfiling = false;
  double frequency = static_cast<double>(GetCPUFrequency());
  // Signed: the overhead includes the last fold, taken after "now".
  int64_t cycles = static_cast<int64_t>(now - gProfileStart) - static_cast<int64_t>(gProfileOverhead);
  gProfileTotalMs = static_cast<double>(cycles) * 1000.0 / frequency;
  for (auto& [name, section] : gSections) {
    section.totalMs = static_cast<double>(section.totalCycles) * 1000.0 / frequency;
    section.longest = section.longest * 1000.0 / frequency;
  }
}

std::string GetProfileReport() {
  std::string report = StrFormat("Total Time: %.2f\n", gProfileTotalMs);
  for (const auto& [name, section] : gSections) {
    // A run that took no measurable time has no share to give.
    double share = gProfileTotalMs != 0.0 ? section.totalMs / gProfileTotalMs * 100.0 : 0.0;
    double average = section.calls > 0 ? section.totalMs / section.calls : 0.0;
    report += StrFormat("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", name.c_str(), section.calls,
                        share, section.totalMs, average, section.longest);
  }
  return report;
}

}  // namespace Kiln
