#include "app/DemoEventWriter.h"

#include <algorithm>

#include "app/DemoStream.h"

namespace Kiln {

void DemoEventWriter::Time(Buffer& stream, int update) {
  while (update - mLastEventTime > kDemoMaxEventTime) {
    stream.WriteBits(kDemoMaxEventTime, 4);
    stream.WriteBits(0, 1);
    stream.WriteBits(DEMO_FILLER, 5);
    mLastEventTime += kDemoMaxEventTime;
  }
  // An update count behind the last event (never in a run) writes no negative time.
  stream.WriteBits(static_cast<uint32_t>(std::max(update - mLastEventTime, 0)), 4);
  mLastEventTime = std::max(update, mLastEventTime);
}

void DemoEventWriter::Long(Buffer& stream, int update, int code) {
  Time(stream, update);
  stream.WriteBits(0, 1);
  stream.WriteBits(static_cast<uint32_t>(code), 5);
}

void DemoEventWriter::Short(Buffer& stream, int update, int code) {
  Time(stream, update);
  stream.WriteBits(1, 1);
  stream.WriteBits(static_cast<uint32_t>(code), 1);
}

}  // namespace Kiln
