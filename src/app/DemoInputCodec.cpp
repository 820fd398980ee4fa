#include "app/DemoInputCodec.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/DemoStream.h"
#include "app/InputQueue.h"
#include "platform/CodePage.h"

namespace Kiln {

using platform::EventKind;
using platform::InputEvent;

namespace {

// What a replay hands the program for a recorded wide character: the code
// page's byte when it has one, else the character refused again.
InputEvent WideCharEvent(uint32_t value) {
  const std::optional<uint8_t> byte = platform::FindCodePageByte(value);
  return byte ? InputEvent::Char(*byte) : InputEvent::Refused(value);
}

// A recorded wheel turn is a whole number of notches in a signed byte.
InputEvent WheelEvent(int8_t notches) { return InputEvent::Wheel(int32_t{notches} * platform::kWheelNotch); }

}  // namespace

InputEvent EncodeDemoInput(const InputEvent& e, bool forMainWindow, int update, DemoEventWriter& writer, Buffer& stream,
                           DemoPointer& pointer) {
  switch (e.kind) {
    case EventKind::KeyDown:
    case EventKind::KeyUp:
      writer.Long(stream, update, e.kind == EventKind::KeyDown ? DEMO_KEY_DOWN : DEMO_KEY_UP);
      stream.WriteBits(static_cast<uint32_t>(e.key) & 0xFF, 8);
      return e;
    case EventKind::Char:
      writer.Long(stream, update, DEMO_KEY_CHAR);
      stream.WriteBits(0, 1);
      stream.WriteBits(e.ch, 8);
      return e;
    case EventKind::CharRefused: {
      // A wide character: replayed, it is refused again as the code page lacks it.
      const uint32_t value = e.key >= 0 && e.key <= 0xFFFF ? static_cast<uint32_t>(e.key) : 0xFFFD;
      writer.Long(stream, update, DEMO_KEY_CHAR);
      stream.WriteBits(1, 1);
      stream.WriteBits(value, 16);
      return WideCharEvent(value);
    }
    case EventKind::Size:
      writer.Long(stream, update, DEMO_SIZE);
      stream.WriteBool(e.sizeKind == platform::SizeKind::Minimized);
      return e;
    case EventKind::Close:
      if (forMainWindow) writer.Long(stream, update, DEMO_CLOSE);
      return e;
    case EventKind::ActivateApp:
      if (!forMainWindow) return e;
      writer.Long(stream, update, DEMO_ACTIVATE);
      stream.WriteBits(e.active ? 1 : 0, 1);
      return e;
    case EventKind::Wheel:
      writer.Long(stream, update, DEMO_MOUSE_WHEEL);
      stream.WriteBits(static_cast<uint32_t>(WheelNotches(e.wheelDelta)), 8);
      return WheelEvent(WheelNotches(e.wheelDelta));
    case EventKind::MouseMove:
    case EventKind::ButtonDown:
    case EventKind::ButtonUp: break;
    default: return e;
  }

  // Positions are read back unsigned in 12 bits, so the point is pinned inside
  // them first: a step to a point a position could not hold would make the
  // pointer depend on how the player got there.
  InputEvent recorded = e;
  recorded.x = std::clamp(e.x, 0, kDemoMaxPosition);
  recorded.y = std::clamp(e.y, 0, kDemoMaxPosition);
  const int dx = recorded.x - pointer.mX, dy = recorded.y - pointer.mY;
  pointer = {recorded.x, recorded.y};
  if (e.kind == EventKind::MouseMove) {
    if (std::abs(dx) >= 32 || std::abs(dy) >= 32) {
      writer.Long(stream, update, DEMO_MOUSE_POSITION);
      stream.WriteBits(static_cast<uint32_t>(recorded.x), 12);
      stream.WriteBits(static_cast<uint32_t>(recorded.y), 12);
    } else {
      // A move that stays put is handed on like any other (a held button
      // drags there once more, a widget that came under the pointer is
      // entered), so it is written too, as a step of nothing.
      writer.Short(stream, update, DEMO_MOUSE_STEP);
      stream.WriteBits(static_cast<uint32_t>(dx), 6);
      stream.WriteBits(static_cast<uint32_t>(dy), 6);
    }
    return recorded;
  }
  if (dx != 0 || dy != 0) {
    // A button at a new point is handed on as its point and the button, once.
    // Written as a move and a button at an unchanged point, it would read back
    // as what a move there followed by the button is: the point handed on
    // twice. (Older recordings hold it so; they replay as they always did.)
    writer.Long(stream, update, DEMO_MOUSE_BUTTON_AT);
    stream.WriteBits(static_cast<uint32_t>(recorded.x), 12);
    stream.WriteBits(static_cast<uint32_t>(recorded.y), 12);
  } else {
    writer.Short(stream, update, DEMO_MOUSE_BUTTON);
  }
  const bool down = e.kind == EventKind::ButtonDown;
  stream.WriteBits(down ? 1 : 0, 1);
  stream.WriteBits(static_cast<uint32_t>(down ? e.button : ReleasedClickCode(e.button)), 3);
  return recorded;
}

namespace {

int64_t BitsLeft(const Buffer& stream) { return static_cast<int64_t>(stream.mData.size()) * 8 - stream.mReadBitPos; }

// The payload bits of an input event; 0 for one without payload, -1 for no input event.
int PayloadBits(bool isShort, int code) {
  if (isShort) return code == DEMO_MOUSE_STEP ? 12 : 4;
  switch (code) {
    case DEMO_MOUSE_POSITION: return 24;
    case DEMO_MOUSE_BUTTON_AT: return 28;
    case DEMO_ACTIVATE:
    case DEMO_KEY_CHAR: return 1;  // the width bit; the character follows
    case DEMO_SIZE:
    case DEMO_KEY_DOWN:
    case DEMO_KEY_UP:
    case DEMO_MOUSE_WHEEL: return 8;
    case DEMO_CLOSE: return 0;
    default: return -1;
  }
}

InputEvent Pointed(EventKind kind, const DemoPointer& pointer) {
  InputEvent e = InputEvent::MouseMove(pointer.mX, pointer.mY);
  e.kind = kind;
  return e;
}

// The button part of a mouse event, at the pointer.
DemoDecode ReadButton(Buffer& stream, const DemoPointer& pointer, InputEvent* event) {
  const bool down = stream.ReadBits(1, false) != 0;
  *event = Pointed(down ? EventKind::ButtonDown : EventKind::ButtonUp, pointer);
  const int button = static_cast<int32_t>(stream.ReadBits(3, true));
  event->button = down ? button : ReleasedClickCode(button);
  return button == 0 || button < platform::kClickRightDouble ? DemoDecode::kBadButton : DemoDecode::kInput;
}

}  // namespace

DemoDecode DecodeDemoInput(bool isShort, int code, Buffer& stream, DemoPointer& pointer, InputEvent* event) {
  const int bits = PayloadBits(isShort, code);
  if (bits < 0) return DemoDecode::kNotInput;
  if (BitsLeft(stream) < bits) return DemoDecode::kTruncated;
  if (isShort) {
    if (code == DEMO_MOUSE_STEP) {
      const int dx = static_cast<int32_t>(stream.ReadBits(6, true));
      const int dy = static_cast<int32_t>(stream.ReadBits(6, true));
      // The recorder never steps out of the positions a stream holds, so a step
      // that would (a damaged stream) stops at their edge: every recording it
      // wrote reads the same, and no run of steps counts the pointer past an int.
      pointer = {std::clamp(pointer.mX + dx, 0, kDemoMaxPosition), std::clamp(pointer.mY + dy, 0, kDemoMaxPosition)};
      *event = Pointed(EventKind::MouseMove, pointer);
      return DemoDecode::kInput;
    }
    return ReadButton(stream, pointer, event);
  }
  switch (code) {
    case DEMO_MOUSE_BUTTON_AT: {
      const int x = static_cast<int>(stream.ReadBits(12, false));
      pointer = {x, static_cast<int>(stream.ReadBits(12, false))};
      return ReadButton(stream, pointer, event);
    }
    case DEMO_MOUSE_POSITION: {
      const int x = static_cast<int>(stream.ReadBits(12, false));
      pointer = {x, static_cast<int>(stream.ReadBits(12, false))};
      *event = Pointed(EventKind::MouseMove, pointer);
      break;
    }
    case DEMO_ACTIVATE: *event = InputEvent::Activate(stream.ReadBits(1, false) != 0); break;
    case DEMO_SIZE:
      *event = InputEvent::Of(EventKind::Size);
      event->sizeKind = stream.ReadBool() ? platform::SizeKind::Minimized : platform::SizeKind::Restored;
      break;
    case DEMO_KEY_DOWN: *event = InputEvent::KeyDown(static_cast<int>(stream.ReadBits(8, false))); break;
    case DEMO_KEY_UP: *event = InputEvent::KeyUp(static_cast<int>(stream.ReadBits(8, false))); break;
    case DEMO_KEY_CHAR: {
      const int start = stream.mReadBitPos;
      const int width = stream.ReadBits(1, false) != 0 ? 16 : 8;
      if (BitsLeft(stream) < width) {
        stream.mReadBitPos = start;
        return DemoDecode::kTruncated;
      }
      const auto value = static_cast<uint32_t>(stream.ReadBits(width, false));
      if (width == 8) {
        *event = InputEvent::Char(static_cast<uint8_t>(value));
      } else {
        // A wide character is a code point: the code page's byte, when it has one.
        *event = WideCharEvent(value);
      }
      break;
    }
    case DEMO_MOUSE_WHEEL: *event = WheelEvent(static_cast<int8_t>(stream.ReadBits(8, true))); break;
    default: *event = InputEvent::Of(EventKind::Close); break;
  }
  return DemoDecode::kInput;
}

}  // namespace Kiln
