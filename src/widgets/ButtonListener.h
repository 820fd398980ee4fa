#pragma once
// What a button reports. Every call carries the button's id, by which a screen
// that listens to several buttons tells them apart. A class that derives from
// this together with Widget lists Widget first.

namespace Kiln {

class ButtonListener {
 public:
  virtual ~ButtonListener() = default;

  // Every press, with any mouse button; clickCount is 2 for a double click.
  virtual void ButtonPressedWithClicks(int id, int clickCount) {
    (void)clickCount;
    ButtonPressed(id);
  }
  virtual void ButtonPressed(int id) { (void)id; }
  // A completed click: released over the button while the window had the focus.
  virtual void ButtonReleased(int id) { (void)id; }
  // Once per update while the button is held and the mouse is over it.
  virtual void ButtonHeldTick(int id) { (void)id; }
  virtual void ButtonHoverBegin(int id) { (void)id; }
  virtual void ButtonHoverEnd(int id) { (void)id; }
  // Mouse moves over the button while no mouse button is held, in its coordinates.
  virtual void ButtonHoverMove(int id, int x, int y) {
    (void)id;
    (void)x;
    (void)y;
  }
};

}  // namespace Kiln
