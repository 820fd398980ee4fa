#pragma once
// The messages of the application's input queue. They keep the numbers of the
// window messages the framework was written against, because demo files record
// queued messages by these numbers and replay them through the same handling.
#include <cstdint>

namespace platform {
class Window;
struct InputEvent;
}  // namespace platform

namespace Kiln {

enum : uint32_t {
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ENABLE = 0x000A,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_ENDSESSION = 0x0016,
  WM_SYSCOLORCHANGE = 0x0015,
  WM_ACTIVATEAPP = 0x001C,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_TIMER = 0x0113,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_DISPLAYCHANGE = 0x007E,
  // The registered message by which a second copy of the program tells the
  // first; registered messages live in this range.
  WM_APP_NOTIFY = 0xC000,
};

// Size kinds of WM_SIZE.
enum : uint32_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// Virtual keys the application itself looks at.
enum : int {
  VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
  VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F8 = 0x77, VK_F10 = 0x79, VK_F11 = 0x7A
};

// The id of the frame timer.
constexpr uint32_t kFrameTimerId = 100;

// One queued message: the window it came for, its number and its two words.
struct QueuedMessage {
  platform::Window* mWindow = nullptr;
  uint32_t mMessage = 0;
  uint32_t mWParam = 0;
  int32_t mLParam = 0;
};

// Two signed 16-bit coordinates packed as the low and high word.
constexpr int32_t MakePointParam(int x, int y) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                              static_cast<uint16_t>(x));
}
constexpr int LowWordSigned(int32_t value) { return static_cast<int16_t>(value & 0xFFFF); }
constexpr int HighWordSigned(int32_t value) {
  return static_cast<int16_t>((static_cast<uint32_t>(value) >> 16) & 0xFFFF);
}

// Keys, typed characters, the wheel and the mouse: what a person does.
constexpr bool IsUserInputMessage(uint32_t message) {
  return (message >= WM_KEYDOWN && message <= WM_SYSKEYUP) || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

// The message a platform event stands for; false for events without one.
bool EventToMessage(const platform::InputEvent& event, uint32_t notifyMessage,
                    QueuedMessage* out);

}  // namespace Kiln
