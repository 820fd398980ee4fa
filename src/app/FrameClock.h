#pragma once
// The fixed-step clock of the main loop: how much wall time is owed to updates.
// Every measurement adds the time since the one before; each update run pays
// one step off. A long stall (a debugger, a dragged window) is caught up by at
// most kMaxLagMs of updates, so the game never races to make up for it.
#include <cstdint>
#include <optional>

namespace Kiln {

class FrameClock {
 public:
  static constexpr double kMaxLagMs = 200.0;

  // Adds the time since the last measurement; the first one only starts the count.
  void Measure(uint32_t nowMs);
  // Forgets what is owed (the time a box was up, a pause) and counts from now.
  void ClearBacklog(uint32_t nowMs);
  // One update of stepMs ran.
  void Spend(double stepMs) { mLagMs -= stepMs; }
  bool UpdateDue(double stepMs) const { return mLagMs >= stepMs; }
  double LagMs() const { return mLagMs; }

 private:
  double mLagMs = 0.0;
  std::optional<uint32_t> mLastMeasure;
};

}  // namespace Kiln
