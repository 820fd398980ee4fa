#pragma once
// What a check box reports: its id and its new state.

namespace Kiln {

class CheckboxListener {
 public:
  virtual ~CheckboxListener() = default;
  virtual void CheckboxToggled(int id, bool checked) {
    (void)id;
    (void)checked;
  }
};

}  // namespace Kiln
