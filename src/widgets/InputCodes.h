#pragma once
// The names of the codes the widget tree hands on: the click code of a mouse
// press or release, and the keys that widgets and the game look at. The numbers
// are the platform's own (the widget manager checks that they agree), so a name
// and a recorded code always mean the same.

namespace Kiln {

// A press's click code: positive for the left button, negative for the right.
enum ClickCode : int {
  CLICK_LEFT = 1,
  CLICK_LEFT_DOUBLE = 2,
  CLICK_MIDDLE = 3,
  CLICK_RIGHT = -1,
  CLICK_RIGHT_DOUBLE = -2,
};

// The button of MouseDownButton and MouseUpButton, which get the click count apart.
enum MouseButton : int {
  MOUSE_LEFT = 0,
  MOUSE_RIGHT = 1,
  MOUSE_MIDDLE = 2,
};

// Key codes, in the keyboard numbering the platform reports.
enum KeyCode : int {
  KEYCODE_TAB = 9,
  KEYCODE_ENTER = 13,
  KEYCODE_SHIFT = 16,
  KEYCODE_CONTROL = 17,
  KEYCODE_ESCAPE = 27,
  KEYCODE_SPACE = 32,
  KEYCODE_INSERT = 45,
  KEYCODE_DELETE = 46,
};

}  // namespace Kiln
