#pragma once
// Rectangles in whole pixels (Rect) and in continuous coordinates (RectD).
// A rectangle covers mX <= x < mX + mWidth and mY <= y < mY + mHeight; a width
// or height of 0 or less covers nothing.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace Kiln {

class Rect {
 public:
  Rect() : mX(0), mY(0), mWidth(0), mHeight(0) {}
  Rect(int x, int y, int width, int height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

  // The overlap; rectangles that only touch give a zero-width (or zero-height)
  // rectangle on the shared edge, rectangles apart give (0, 0, 0, 0). Edges are
  // summed in 64 bits so that rectangles near the int limits cannot wrap.
  Rect Intersection(const Rect& other) const {
    int64_t left = std::max<int64_t>(mX, other.mX);
    int64_t right = std::min<int64_t>(int64_t{mX} + mWidth, int64_t{other.mX} + other.mWidth);
    int64_t top = std::max<int64_t>(mY, other.mY);
    int64_t bottom = std::min<int64_t>(int64_t{mY} + mHeight, int64_t{other.mY} + other.mHeight);
    if (right - left < 0 || bottom - top < 0) return Rect();
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    return Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::min(right - left, kMax)),
                static_cast<int>(std::min(bottom - top, kMax)));
  }

  bool Contains(int x, int y) const {
    return x >= mX && y >= mY && int64_t{x} < int64_t{mX} + mWidth && int64_t{y} < int64_t{mY} + mHeight;
  }

  bool operator==(const Rect& other) const {
    return mX == other.mX && mY == other.mY && mWidth == other.mWidth && mHeight == other.mHeight;
  }
  bool operator!=(const Rect& other) const { return !(*this == other); }

  int mX;
  int mY;
  int mWidth;
  int mHeight;
};

inline bool IsEmptyRect(const Rect& r) { return r.mWidth <= 0 || r.mHeight <= 0; }

// The smallest rectangle holding both; an empty one adds nothing.
inline Rect Bounding(const Rect& a, const Rect& b) {
  if (IsEmptyRect(a)) return b;
  if (IsEmptyRect(b)) return a;
  const int64_t left = std::min(a.mX, b.mX), top = std::min(a.mY, b.mY);
  const int64_t right = std::max(int64_t{a.mX} + a.mWidth, int64_t{b.mX} + b.mWidth);
  const int64_t bottom = std::max(int64_t{a.mY} + a.mHeight, int64_t{b.mY} + b.mHeight);
  constexpr int64_t kMax = std::numeric_limits<int>::max();
  return Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::min(right - left, kMax)),
              static_cast<int>(std::min(bottom - top, kMax)));
}

class RectD {
 public:
  RectD() : mX(0), mY(0), mWidth(0), mHeight(0) {}
  RectD(double x, double y, double width, double height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

  RectD Intersection(const RectD& other) const {
    double left = std::max(mX, other.mX);
    double right = std::min(mX + mWidth, other.mX + other.mWidth);
    double top = std::max(mY, other.mY);
    double bottom = std::min(mY + mHeight, other.mY + other.mHeight);
    // Written so that NaN edges also give the empty result.
    if (!(right - left >= 0) || !(bottom - top >= 0)) return RectD();
    return RectD(left, top, right - left, bottom - top);
  }

  bool operator==(const RectD& other) const {
    return mX == other.mX && mY == other.mY && mWidth == other.mWidth && mHeight == other.mHeight;
  }

  double mX;
  double mY;
  double mWidth;
  double mHeight;
};

}  // namespace Kiln
