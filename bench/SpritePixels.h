#pragma once
// The sprite the blit benchmarks draw: an opaque disc (50 % of the pixels), a
// translucent ring around it (20 %) and transparent corners (30 %).
#include <cmath>
#include <cstdint>
#include <vector>

namespace benchsprite {

inline std::vector<uint32_t> SpritePixels(int size) {
  constexpr double kPi = 3.14159265358979323846;
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  double c = (size - 1) / 2.0;
  double inner = std::sqrt(0.5 * size * size / kPi), outer = std::sqrt(0.7 * size * size / kPi);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double r = std::hypot(x - c, y - c);
      uint32_t rgb = (uint32_t(x) << 16) | (uint32_t(y) << 8) | uint32_t((x ^ y) & 0xFF);
      uint32_t a = r < inner ? 255 : r < outer ? uint32_t(1 + 253 * (outer - r) / (outer - inner)) : 0;
      pixels[static_cast<size_t>(y) * size + x] = (a << 24) | rgb;
    }
  return pixels;
}

}  // namespace benchsprite
