#pragma once
// Float coordinates from data (NaN and huge values included) turned into ints
// without undefined conversions: values are held within +-2^30, far outside any
// image, so nothing downstream can overflow.
namespace Kiln {

inline constexpr float kCoordinateLimit = 1073741824.0f;  // 2^30

// Truncates toward zero; NaN becomes the lower limit.
inline int CoordinateToInt(float v) {
  if (!(v >= -kCoordinateLimit)) return -static_cast<int>(kCoordinateLimit);
  if (v > kCoordinateLimit) return static_cast<int>(kCoordinateLimit);
  return static_cast<int>(v);
}

}  // namespace Kiln
