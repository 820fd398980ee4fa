#pragma once
// Clipping of a line to a rectangle in pixels: the near edges clip to the first
// pixel inside, the far edges to the last (cx + cw - 1, cy + ch - 1). The ends
// may come back in the other order.
#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/Rect.h"

namespace Kiln {

inline bool ClipLineToRect(const Rect& clip, double& x1, double& y1, double& x2, double& y2) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
  if (clip.mWidth <= 0 || clip.mHeight <= 0) return false;
  const double cx = clip.mX, cy = clip.mY;
  const double cr = cx + clip.mWidth, cb = cy + clip.mHeight;
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (x1 < cx) {
    if (x2 < cx) return false;
    y1 += (y2 - y1) / (x2 - x1) * (cx - x1);
    x1 = cx;
  }
  if (x2 >= cr) {
    if (x1 >= cr) return false;
    y2 += (y2 - y1) / (x2 - x1) * (cr - 1 - x2);
    x2 = cr - 1;
  }
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (y1 < cy) {
    if (y2 < cy) return false;
    x1 += (x2 - x1) / (y2 - y1) * (cy - y1);
    y1 = cy;
  }
  if (y2 >= cb) {
    if (y1 >= cb) return false;
    x2 += (x2 - x1) / (y2 - y1) * (cb - 1 - y2);
    y2 = cb - 1;
  }
  // Clipping in y moves x by a slope; rounding must not carry it outside.
  auto hold = [](double& v, double low, double high) {
    if (v < low) v = low;
    if (v >= high) v = high - 1;
  };
  hold(x1, cx, cr);
  hold(x2, cx, cr);
  hold(y1, cy, cb);
  hold(y2, cy, cb);
  return true;
}

}  // namespace Kiln
