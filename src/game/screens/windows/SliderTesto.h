#pragma once
// The volume slider of the options: a track of three parts, the filled part
// left of the thumb and the empty part right of it.
#include "widgets/Slider.h"

namespace Kiln {

class SliderTesto : public Slider {
 public:
  using Slider::Slider;
  void Draw(Graphics* g) override;
};

}  // namespace Kiln
