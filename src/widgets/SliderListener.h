#pragma once
// What a slider reports: its id and its value from 0 to 1.

namespace Kiln {

class SliderListener {
 public:
  virtual ~SliderListener() = default;
  virtual void SliderValueChanged(int id, double value) {
    (void)id;
    (void)value;
  }
};

}  // namespace Kiln
