#pragma once
// What a dialog reports of its two buttons (ids 1000 and 1001): the application
// listens and turns them into button events of its own.

namespace Kiln {

class DialogListener {
 public:
  virtual ~DialogListener() = default;
  virtual void DialogButtonPressed(int dialogId, int buttonId) {
    (void)dialogId;
    (void)buttonId;
  }
  virtual void DialogButtonReleased(int dialogId, int buttonId) {
    (void)dialogId;
    (void)buttonId;
  }
};

}  // namespace Kiln
