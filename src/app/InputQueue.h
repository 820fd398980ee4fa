#pragma once
// The application's input queue: the window procedure appends the platform's
// events, the pump hands them one at a time to the widgets. The events travel
// as they came from the backend; nothing re-encodes them on the way.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/Window.h"

namespace Kiln {

// Keys the application itself looks at (the platform's virtual-key numbers).
enum : int {
  VK_RETURN = platform::kKeyEnter,
  VK_SHIFT = platform::kKeyShift,
  VK_CONTROL = platform::kKeyControl,
  VK_MENU = platform::kKeyAlt,
  VK_F2 = 0x71,
  VK_F3 = 0x72,
  VK_F4 = platform::kKeyF4,
  VK_F8 = 0x77,
  VK_F10 = platform::kKeyF10,
  VK_F11 = 0x7A
};

// One queued event and the window it came for: a window made anew meanwhile
// does not take events meant for the one it replaced.
struct QueuedEvent {
  platform::Window* mWindow = nullptr;
  platform::InputEvent mEvent;
  // Read from a recording being replayed, not from the window.
  bool mReplayed = false;
};

// Keys, typed characters, the wheel and the mouse: what a person does.
bool IsUserInput(platform::EventKind kind);

// The button a release stands for: a double click is let go as a single one.
int ReleasedClickCode(int clickCode);

// Whole notches of a wheel turn, as an 8-bit count: that is what the widgets
// and the demo stream take.
int8_t WheelNotches(int wheelDelta);

// A valid click code of a button event (see platform::ClickCode).
bool IsClickCode(int clickCode);

class InputQueue {
 public:
  // Appends, except what would only repeat or outlive what waits: nothing after
  // a close, one timer at a time, one display change.
  void Push(const QueuedEvent& entry);
  // Appends whatever waits (a close that must follow the events before it).
  void Append(const QueuedEvent& entry) { mEntries.push_back(entry); }
  // The oldest entry out into *entry; false when the queue is empty.
  bool Pop(QueuedEvent* entry);
  void clear() { mEntries.clear(); }
  bool empty() const { return mEntries.empty(); }
  size_t size() const { return mEntries.size(); }
  auto begin() const { return mEntries.begin(); }
  auto end() const { return mEntries.end(); }

 private:
  std::deque<QueuedEvent> mEntries;
};

}  // namespace Kiln
