/*
 * Sorts input events into kinds and queues them first in, first out. Push drops an entry that the
 * waiting ones make pointless, and Pop hands out the oldest.
 */
#include "app/InputQueue.h"

#include <algorithm>

namespace Kiln {

using platform::EventKind;

bool IsUserInput(EventKind kind) {
  switch (kind) {
    case EventKind::KeyDown:
    case EventKind::KeyUp:
    case EventKind::Char:
    case EventKind::CharRefused:
    case EventKind::MouseMove:
    case EventKind::ButtonDown:
    case EventKind::ButtonUp:
    case EventKind::Wheel: return true;
    default: return false;
  }
}

int ReleasedClickCode(int clickCode) {
  if (clickCode == platform::kClickLeftDouble) return platform::kClickLeft;
  if (clickCode == platform::kClickRightDouble) return platform::kClickRight;
  return clickCode;
}

int8_t WheelNotches(int wheelDelta) {
  // Integer division rounds toward zero, so a turn of less than one notch either way counts as 0.
  return static_cast<int8_t>(std::clamp(wheelDelta, -32768, 32767) / platform::kWheelNotch);
}

bool IsClickCode(int clickCode) {
  switch (clickCode) {
    case platform::kClickLeft:
    case platform::kClickLeftDouble:
    case platform::kClickRight:
    case platform::kClickRightDouble:
    case platform::kClickMiddle: return true;
    default: return false;
  }
}

void InputQueue::Push(const QueuedEvent& entry) {
  if (!mEntries.empty()) {
    const EventKind newest = mEntries.back().mEvent.kind;
    const EventKind kind = entry.mEvent.kind;
    if (newest == EventKind::Close) return;
    // Only the newest entry is looked at: a timer, a key and another timer all stay queued.
    if (kind == EventKind::Timer && newest == EventKind::Timer) return;
    // Here the whole queue is searched, so a display change waiting behind other events still
    // stops a second one.
    if (kind == EventKind::DisplayChange && std::any_of(mEntries.begin(), mEntries.end(), [](const QueuedEvent& e) {
          return e.mEvent.kind == EventKind::DisplayChange;
        })) {
      return;
    }
  }
  mEntries.push_back(entry);
}

bool InputQueue::Pop(QueuedEvent* entry) {
  if (mEntries.empty()) return false;
  *entry = mEntries.front();
  // The front must be copied out before this, which destroys it.
  mEntries.pop_front();
  return true;
}

}  // namespace Kiln
