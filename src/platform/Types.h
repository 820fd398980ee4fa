#pragma once
// Small value types shared by the platform interfaces.
#include <cstdint>
#include <string>

namespace platform {

// Result of display, 3-D and sound operations: 0 is success, negative values are
// the numeric failure codes that demo files and error texts carry.
using HResult = int32_t;
constexpr HResult kOk = 0;

struct Point {
  int x = 0, y = 0;
};
struct Size {
  int width = 0, height = 0;
};
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

}  // namespace platform
