#pragma once
// 8-bit coverage of rendered text: 0 = untouched, 255 = fully covered.
#include <cstdint>
#include <vector>

namespace platform {

struct Coverage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;  // width x height, rows from the top

  uint8_t At(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
};

}  // namespace platform
