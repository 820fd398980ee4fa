#pragma once
// The names of the codes the widget tree hands on: the click code of a mouse
// press or release, and the keys that widgets and the game look at. Each is the
// platform's own number, so a name and a recorded code always mean the same.
#include "platform/Window.h"

namespace Kiln {

// A press's click code: positive for the left button, negative for the right.
enum ClickCode : int {
  CLICK_LEFT = platform::kClickLeft,
  CLICK_LEFT_DOUBLE = platform::kClickLeftDouble,
  CLICK_MIDDLE = platform::kClickMiddle,
  CLICK_RIGHT = platform::kClickRight,
  CLICK_RIGHT_DOUBLE = platform::kClickRightDouble,
};

// The button of MouseDownButton and MouseUpButton, which get the click count apart.
enum MouseButton : int {
  MOUSE_LEFT = 0,
  MOUSE_RIGHT = 1,
  MOUSE_MIDDLE = 2,
};

// Key codes, in the keyboard numbering the platform reports.
enum KeyCode : int {
  KEYCODE_TAB = platform::kKeyTab,
  KEYCODE_ENTER = platform::kKeyEnter,
  KEYCODE_SHIFT = platform::kKeyShift,
  KEYCODE_CONTROL = platform::kKeyControl,
  KEYCODE_ESCAPE = platform::kKeyEscape,
  KEYCODE_SPACE = platform::kKeySpace,
  KEYCODE_INSERT = platform::kKeyInsert,
  KEYCODE_DELETE = platform::kKeyDelete,
};

}  // namespace Kiln
