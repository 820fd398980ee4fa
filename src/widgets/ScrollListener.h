#pragma once
// How a scroll position reaches the widget it scrolls.

namespace Kiln {

class ScrollListener {
 public:
  virtual ~ScrollListener() = default;
  virtual void ScrollPositionChanged(int id, double position) {
    (void)id;
    (void)position;
  }
};

}  // namespace Kiln
