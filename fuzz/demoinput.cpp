// The demo stream's input codec on arbitrary bytes: each event's header is
// taken from the input, its payload decoded from what follows. Decoding must
// never read past the stream, must leave the stream where it was when it
// refuses, and what it decodes, written back, must read back as the event the
// recording program would have handled for it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/DemoEventWriter.h"
#include "app/DemoInputCodec.h"
#include "app/DemoStream.h"
#include "base/Buffer.h"

namespace {

bool SameEvent(const platform::InputEvent& a, const platform::InputEvent& b) {
  return a.kind == b.kind && a.key == b.key && a.ch == b.ch && a.x == b.x && a.y == b.y && a.button == b.button &&
         a.wheelDelta == b.wheelDelta && a.sizeKind == b.sizeKind && a.active == b.active;
}

// The event with its point inside the stream's positions, as a recording takes it.
platform::InputEvent Pinned(platform::InputEvent e) {
  using platform::EventKind;
  if (e.kind == EventKind::MouseMove || e.kind == EventKind::ButtonDown || e.kind == EventKind::ButtonUp) {
    e.x = std::clamp(e.x, 0, Kiln::kDemoMaxPosition);
    e.y = std::clamp(e.y, 0, Kiln::kDemoMaxPosition);
  }
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kiln::Buffer stream;
  stream.SetData(data, static_cast<int>(size));
  Kiln::DemoPointer pointer;
  const int64_t streamBits = static_cast<int64_t>(size) * 8;
  while (streamBits - stream.mReadBitPos >= 6) {
    const bool isShort = stream.ReadBits(1, false) != 0;
    const int code = static_cast<int>(stream.ReadBits(isShort ? 1 : 5, false));
    const int start = stream.mReadBitPos;
    const Kiln::DemoPointer before = pointer;
    platform::InputEvent event;
    const Kiln::DemoDecode result = Kiln::DecodeDemoInput(isShort, code, stream, pointer, &event);
    if (stream.mReadBitPos > streamBits) std::abort();
    if (result == Kiln::DemoDecode::kTruncated || result == Kiln::DemoDecode::kNotInput) {
      if (stream.mReadBitPos != start || pointer.mX != before.mX || pointer.mY != before.mY) std::abort();
      if (result == Kiln::DemoDecode::kTruncated) break;
      continue;
    }
    if (result != Kiln::DemoDecode::kInput) continue;
    // Written again from the same pointer, it is handled as the recording
    // program would handle it: a mouse event's point pinned inside the
    // stream's positions (a step may have left them). A step no recording
    // writes (-32) comes back as a position; the check is the event read back.
    Kiln::Buffer again;
    Kiln::DemoEventWriter writer;
    Kiln::DemoPointer rewrite = before;
    const platform::InputEvent handled = Kiln::EncodeDemoInput(event, true, 0, writer, again, rewrite);
    if (!SameEvent(handled, Pinned(event))) std::abort();
    Kiln::DemoPointer reread = before;
    platform::InputEvent back;
    int events = 0;
    while (static_cast<int64_t>(again.mData.size()) * 8 - again.mReadBitPos >= Kiln::kDemoSmallestEventBits) {
      again.ReadBits(4, false);
      const bool s = again.ReadBits(1, false) != 0;
      const int c = static_cast<int>(again.ReadBits(s ? 1 : 5, false));
      if (Kiln::DecodeDemoInput(s, c, again, reread, &back) != Kiln::DemoDecode::kInput) std::abort();
      ++events;
    }
    // Every input event is one stream event, a move that stays put as well.
    if (events != 1 || !SameEvent(back, handled)) std::abort();
    if (rewrite.mX != reread.mX || rewrite.mY != reread.mY) std::abort();
  }
  return 0;
}
