#pragma once
// The recording side of the demo event stream: each event is stamped with the
// updates since the one before in 4 bits, so a longer quiet stretch is bridged
// by filler events. The writer keeps only that time; the stream is the caller's.
#include "base/Buffer.h"

namespace Kiln {

class DemoEventWriter {
 public:
  // The header of a long event (5-bit code) or a short one (1-bit code) at the
  // given update; the payload follows from the caller.
  void Long(Buffer& stream, int update, int code);
  void Short(Buffer& stream, int update, int code);
  // The update of the last event written.
  int LastEventTime() const { return mLastEventTime; }

 private:
  void Time(Buffer& stream, int update);
  int mLastEventTime = 0;
};

}  // namespace Kiln
