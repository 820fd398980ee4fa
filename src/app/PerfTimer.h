#pragma once
// Timing services: a stopwatch on the performance counter, an estimate of the
// processor's clock rate, and a profiler of named sections driven by processor
// time stamps. All of it reads the current platform's clock. Process-wide state,
// no locks: the main thread uses them.
#include <cstdint>
#include <string>

namespace Kiln {

// --- Stopwatch ----------------------------------------------------------------------

void ResetTimer();  // not running, duration 0
void StartTimer();
void StopTimer();      // keeps the duration measured up to now
double GetDuration();  // milliseconds; still growing while running

// --- Processor clock ----------------------------------------------------------------

// Counts processor time stamps over about 10 ms of the performance counter; 0 when
// there is no clock to measure against.
int64_t MeasureCPUFrequency();
// The measured rate, measured once and kept; never below 1.
int64_t GetCPUFrequency();

// --- Profiler -----------------------------------------------------------------------

// Starts a new run: forgets every section.
void StartProfiling();
bool IsProfiling();
// Marks around a piece of work. They record only while profiling is on; nested
// marks of one name count calls, and only the outermost pair counts time.
void ProfileBegin(const char* name);
void ProfileEnd(const char* name);
void StopProfiling();
// "Total Time: ..." and one line per section, names in order without regard to case.
std::string GetProfileReport();

}  // namespace Kiln
