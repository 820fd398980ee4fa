#pragma once
// Named boxes on the 800 x 600 screen for the layout tests: whether a box
// stays inside the screen or an area of it, and whether two overlap.
#include <algorithm>
#include <sstream>
#include <string>

#include <cstdint>
#include <vector>

#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/Rect.h"
#include "platform/MemorySurface.h"

namespace testsupport {

inline constexpr int kScreenW = 800, kScreenH = 600;

struct Box {
  std::string mName;
  Kiln::Rect mRect;
};

inline bool Overlap(const Kiln::Rect& a, const Kiln::Rect& b) {
  return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

inline bool Inside(const Kiln::Rect& r, const Kiln::Rect& area = Kiln::Rect(0, 0, kScreenW, kScreenH)) {
  return r.mX >= area.mX && r.mY >= area.mY && r.mX + r.mWidth <= area.mX + area.mWidth &&
         r.mY + r.mHeight <= area.mY + area.mHeight;
}

// The smallest box holding both.
inline Kiln::Rect Union(const Kiln::Rect& a, const Kiln::Rect& b) {
  const int left = std::min(a.mX, b.mX), top = std::min(a.mY, b.mY);
  const int right = std::max(a.mX + a.mWidth, b.mX + b.mWidth), bottom = std::max(a.mY + a.mHeight, b.mY + b.mHeight);
  return Kiln::Rect(left, top, right - left, bottom - top);
}

inline std::string Describe(const Kiln::Rect& r) {
  std::ostringstream out;
  out << "(" << r.mX << ", " << r.mY << ", " << r.mWidth << " x " << r.mHeight << ")";
  return out.str();
}

inline std::string Describe(const Box& box) { return box.mName + " " + Describe(box.mRect); }

// The opaque part of a picture drawn with its top-left corner at (x, y): where
// a roller, say, really shows inside its picture's box.
inline Kiln::Rect OpaqueBox(Kiln::Image* image, int x, int y) {
  auto* pixels = dynamic_cast<Kiln::MemoryImage*>(image);
  if (pixels == nullptr) return Kiln::Rect(x, y, 0, 0);
  std::vector<uint32_t> scratch;
  const uint32_t* p = pixels->GetPixelsForReading(scratch);
  const int w = image->GetWidth(), h = image->GetHeight();
  int left = w, top = h, right = -1, bottom = -1;
  for (int row = 0; p != nullptr && row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      if ((p[static_cast<size_t>(row) * w + col] >> 24) < 64) continue;
      left = std::min(left, col);
      right = std::max(right, col);
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
  }
  if (right < 0) return Kiln::Rect(x, y, 0, 0);
  return Kiln::Rect(x + left, y + top, right - left + 1, bottom - top + 1);
}

// The tallest run of rows inside the box that are one colour from side to side
// (within a little shading): a band of the window with nothing in it.
inline int TallestEmptyBand(const platform::CapturedFrame& frame, const Kiln::Rect& box) {
  constexpr int kTolerance = 14;
  int tallest = 0, run = 0;
  for (int y = std::max(0, box.mY); y < std::min(frame.size.height, box.mY + box.mHeight); ++y) {
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (int x = std::max(0, box.mX); x < std::min(frame.size.width, box.mX + box.mWidth); ++x) {
      const uint32_t p = frame.RgbAt(x, y);
      for (int c = 0; c < 3; ++c) {
        const int v = static_cast<int>((p >> (16 - 8 * c)) & 0xFF);
        low[c] = std::min(low[c], v);
        high[c] = std::max(high[c], v);
      }
    }
    const bool empty =
        high[0] - low[0] <= kTolerance && high[1] - low[1] <= kTolerance && high[2] - low[2] <= kTolerance;
    run = empty ? run + 1 : 0;
    tallest = std::max(tallest, run);
  }
  return tallest;
}

}  // namespace testsupport
