#include "app/FrameClock.h"

#include <algorithm>

namespace Kiln {

void FrameClock::Measure(uint32_t nowMs) {
  if (mLastMeasure) {
    // Unsigned difference: the millisecond counter may wrap between measurements.
    mLagMs = std::min(mLagMs + static_cast<double>(static_cast<uint32_t>(nowMs - *mLastMeasure)), kMaxLagMs);
  }
  mLastMeasure = nowMs;
}

void FrameClock::ClearBacklog(uint32_t nowMs) {
  mLagMs = 0.0;
  mLastMeasure = nowMs;
}

}  // namespace Kiln
