#pragma once
// The developer's frame-rate figure: frames counted a second at a time. The
// first frame after a restart reads 0 at once, so the overlay never shows the
// figure of an earlier, unrelated stretch.
#include <cstdint>

namespace Kiln {

class FrameRateMeter {
 public:
  // Starts over at now; the next frame gives 0.
  void Restart(uint32_t now);
  // One frame drawn at now; true when a new figure is ready.
  bool Frame(uint32_t now);
  int Rate() const { return mRate; }
  // When the current second of counting began.
  uint32_t MeasureStart() const { return mMeasureStart; }

 private:
  int mFrames = 0;
  int mRate = 0;
  uint32_t mMeasureStart = 0;
  bool mRestarted = true;
};

}  // namespace Kiln
