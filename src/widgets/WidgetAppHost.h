#pragma once
// What the widget manager and the widgets need of the application, and no more:
// the cursor a widget asks for, whether frames are drawn through the 3-D
// renderer, and the locking of a display surface around a whole frame. The
// application implements it; a manager made without one uses these defaults.

namespace Kiln {

class Image;

class WidgetAppHost {
 public:
  virtual ~WidgetAppHost() = default;

  // Cursor ids: 0 arrow, 1 hand, 2 dragging, 3 text (others as the application
  // defines them).
  virtual void SetCursor(int cursorId) { (void)cursorId; }
  virtual bool Is3DAccelerated() const { return false; }
  // Locks the screen image for the whole of one frame's drawing when it is a
  // display surface image; false when it is not one or the lock failed, and then
  // no unlock follows.
  virtual bool LockScreenImage(Image* screenImage) {
    (void)screenImage;
    return false;
  }
  virtual void UnlockScreenImage(Image* screenImage) { (void)screenImage; }
};

}  // namespace Kiln
