// Memory image: fills, lines and coverage spans.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/LineClip.h"
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"

namespace Kiln {

using namespace blend;

namespace {

// Callers clip to the image already; this keeps a bad caller inside the array.
Rect ClampToImage(const Rect& rect, int width, int height) { return rect.Intersection(Rect(0, 0, width, height)); }

}  // namespace

// ---- rectangles ---------------------------------------------------------------------------------

void MemoryImage::FillRect(const Rect& rect, const Color& color, int /*drawMode*/) {
  // Without a pixel array the call ends here and BitsChanged is not reached; an empty rectangle or
  // alpha 0 still reaches it.
  uint32_t* bits = GetBits();
  if (bits == nullptr) return;
  Rect r = ClampToImage(rect, mWidth, mHeight);
  uint32_t c = color.ToInt();
  uint32_t a = A(c);
  if (r.mWidth > 0 && r.mHeight > 0 && a != 0) {
    uint32_t cr = R(c), cg = G(c), cb = B(c);
    // Onto opaque pixels the blend needs no division; precompute it once.
    uint32_t na = 256 - a;
    // The paint and destination weights a and 256 - a add up to 256, so no sum passes 255 x 256
    // and no clamp is needed. Red 200 at alpha 128 over red 100 gives (25600 + 12800) >> 8 = 150.
    uint32_t pr = cr * a, pg = cg * a, pb = cb * a;
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
      uint32_t* p = bits + static_cast<size_t>(y) * mWidth + r.mX;
      // Full alpha must bypass the blend: with weights 255 and 1, white over black would come out
      // as 65025 >> 8 = 254.
      if (a == 255) {
        std::fill(p, p + r.mWidth, c);
        continue;
      }
      for (int x = 0; x < r.mWidth; ++x) {
        uint32_t d = p[x];
        // The short form writes alpha 255, so it holds only for a pixel that is already opaque;
        // others go through Over.
        if (A(d) == 255)
          p[x] = Pack(255, (pr + R(d) * na) >> 8, (pg + G(d) * na) >> 8, (pb + B(d) * na) >> 8);
        else
          p[x] = Over(d, cr, cg, cb, a);
      }
    }
  }
  BitsChanged();
}

// Overwrites instead of blending: all four channels become 0, alpha included.
void MemoryImage::ClearRect(const Rect& rect) {
  uint32_t* bits = GetBits();
  if (bits == nullptr) return;
  Rect r = ClampToImage(rect, mWidth, mHeight);
  // The width test ends the loop at once when the intersection is empty, before a row address is
  // formed.
  for (int y = r.mY; y < r.mY + r.mHeight && r.mWidth > 0; ++y)
    std::fill_n(bits + static_cast<size_t>(y) * mWidth + r.mX, r.mWidth, 0u);
  BitsChanged();
}

// ---- lines ------------------------------------------------------------------------------------------

namespace {

// Reduces the colour to per-channel terms once per line, leaving Plot only the work that depends
// on the destination pixel. It borrows the pixel array, so it must not outlive the drawing call.
struct LinePainter {
  uint32_t* bits;
  int width, height;
  bool additive;
  uint32_t opaqueWord;  // a = 255: the word every pixel becomes
  uint32_t alpha;       // the colour's alpha
  // The scale depends on the mode chosen in the constructor, so Plot has to test additive and
  // alpha in the same order.
  uint32_t paint[3];    // precomputed paint per channel (r, g, b)

  LinePainter(uint32_t* b, int w, int h, uint32_t c, bool add)
      : bits(b), width(w), height(h), additive(add), alpha(A(c)) {
    uint32_t ch[3] = {R(c), G(c), B(c)};
    opaqueWord = 0xFF000000;
    for (int i = 0; i < 3; ++i) {
      if (additive) {
        paint[i] = ch[i] * alpha / 255;  // premultiplied once per line
      } else if (alpha == 255) {
        // This scaling is not an identity: 100 stays 100, but 255 becomes (65025 + 127) >> 8 =
        // 254.
        paint[i] = (ch[i] * 255 + 127) >> 8;
      } else {
        // Two rounded steps: channel 200 at alpha 128 gives 25728 >> 8 = 100, then 25627 >> 8 =
        // 100.
        paint[i] = ((((ch[i] * alpha + 128) >> 8) * 255) + 127) >> 8;
      }
    }
    opaqueWord |= (paint[0] << 16) | (paint[1] << 8) | paint[2];
  }

  void Plot(int x, int y) const {
    // Pixels outside the image are dropped one by one, so the walk may pass the edge without harm
    // to the array.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint32_t& d = bits[static_cast<size_t>(y) * width + x];
    if (additive) {
      // The result is forced opaque, unlike the additive blits, which keep the destination's
      // alpha.
      d = 0xFF000000 | (Sat(R(d) + paint[0]) << 16) | (Sat(G(d) + paint[1]) << 8) | Sat(B(d) + paint[2]);
    } else if (alpha == 255) {
      d = opaqueWord;
    } else {
      // The destination's alpha is not read and the result is opaque. With alpha 128, paint 100
      // over 200 gives 100 + (25727 >> 8) = 200. Alpha 0 leaves the colours alone but still writes
      // alpha 255.
      uint32_t na = 256 - alpha;
      auto ch = [&](uint32_t p, uint32_t dc) { return std::min(p + ((dc * na + 127) >> 8), 255u); };
      d = Pack(255, ch(paint[0], R(d)), ch(paint[1], G(d)), ch(paint[2], B(d)));
    }
  }
};

// Bresenham along the major axis; the normal line seeds its error with the
// start point's sub-pixel position, the additive one does not.
void StepLine(double x1, double y1, double x2, double y2, const LinePainter& painter) {
  double dx = x2 - x1, dy = y2 - y1;
  // A tie counts as y-major. DrawLine sends lines with equal x or equal y elsewhere, so both
  // differences are non-zero here.
  bool xMajor = std::abs(dx) > std::abs(dy);
  // Work in (major, minor) coordinates.
  double sMajor = xMajor ? x1 : y1, sMinor = xMajor ? y1 : x1;
  double eMajor = xMajor ? x2 : y2, eMinor = xMajor ? y2 : x2;
  // The loop below only counts upward, so the ends are swapped as pairs to make the major
  // coordinate grow.
  if (sMajor > eMajor) {
    std::swap(sMajor, eMajor);
    std::swap(sMinor, eMinor);
  }
  double dMajor = std::abs(eMajor - sMajor), dMinor = std::abs(eMinor - sMinor);
  int major = static_cast<int>(sMajor), minor = static_cast<int>(sMinor);
  int endMajor = static_cast<int>(eMajor), endMinor = static_cast<int>(eMinor);
  // When both ends truncate to the same minor pixel, the direction comes from their fractions
  // instead.
  int minorStep = endMinor > minor ? 1 : endMinor < minor ? -1 : (eMinor > sMinor ? 1 : -1);
  int minorLow = std::min(minor, endMinor), minorHigh = std::max(minor, endMinor);

  // The terms are doubled to avoid halves. For 10 major and 3 minor pixels they are 6, -14 and -4,
  // and the minor coordinate moves on steps 2, 6 and 9.
  int grow = static_cast<int>(2 * dMinor);
  int growAndStep = static_cast<int>(2 * (dMinor - dMajor));
  int error = static_cast<int>(2 * dMinor - dMajor);
  // A start further into its pixel moves over sooner: in that example a fraction of 0.9 lifts the
  // seed from -4 to 1, so the first step already moves.
  if (!painter.additive) {
    double m = sMinor - static_cast<int>(sMinor);
    error = static_cast<int>(m * grow + static_cast<int>(2 * dMinor - dMajor));
  }
  auto plot = [&](int ma, int mi) {
    if (xMajor)
      painter.Plot(ma, mi);
    else
      painter.Plot(mi, ma);
  };
  plot(major, minor);
  while (major < endMajor) {
    ++major;
    if (error <= 0) {
      error += grow;
    } else {
      minor += minorStep;
      error += growAndStep;
    }
    // A move outside the two ends' minor range ends the line, even if endMajor has not been
    // reached.
    if (minor < minorLow || minor > minorHigh) break;
    plot(major, minor);
  }
}

// Anti-aliased line: a 16.16 walk along the major axis that shares each step's
// coverage between the pixel and its neighbour.
void StepLineAA(double x1, double y1, double x2, double y2, uint32_t color, uint32_t* bits, int width, int height) {
  // With y growing downward only x needs a direction, and the y differences used below cannot be
  // negative.
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  int ix1 = static_cast<int>(x1), iy1 = static_cast<int>(y1);
  int ix2 = static_cast<int>(x2), iy2 = static_cast<int>(y2);
  int k = std::abs(ix2 - ix1), n = iy2 - iy1;
  int xStep = ix2 >= ix1 ? 1 : -1;
  uint32_t alpha = A(color), r = R(color), g = G(color), b = B(color);

  auto paint = [&](int x, int y, int64_t weight) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint32_t w = static_cast<uint32_t>(std::clamp<int64_t>(weight, 0, 255));
    // Adding 1 to alpha makes full weight return alpha itself: 128 x 255 >> 8 = 127 for alpha 127.
    if (alpha < 255) w = ((alpha + 1) * w) >> 8;
    uint32_t& d = bits[static_cast<size_t>(y) * width + x];
    d = Over(d, r, g, b, w);
  };
  // A slope beyond the int range only ever moves one pixel per step.
  auto slope = [](double num, double den) -> int64_t {
    double s = num / den * 65536.0;
    return static_cast<int64_t>(std::clamp(s, 0.0, 2147483647.0));
  };

  // The starting fraction is the product of both sub-pixel offsets: 0.5 and 0.5 give 16384, so the
  // first pixel gets weight 255 - 64 = 191.
  int64_t f = static_cast<int64_t>(std::abs(y1 - iy1) * std::abs(x1 - ix1) * 65536.0);
  paint(ix1, iy1, 255 - ((f >> 8) & 255));
  int x = ix1, y = iy1;
  if (k < n) {
    // n is at least 1 here, so the divisor is positive. k and n count whole pixels, so the true
    // slope can still exceed one pixel per row.
    int64_t s = slope(std::abs(x2 - x1), y2 - y1);
    // One step fewer than n, because the end pixel is painted after the loop.
    for (int i = 0; i < n - 1; ++i) {
      ++y;
      f += s;
      if (f >= 0x10000) {
        x += xStep;
        f &= 0xFFFF;
      }
      // f is below 0x10000 by now, so the two weights add up to 255: f = 0x4000 gives 191 here and
      // 64 to the neighbour.
      paint(x, y, 255 - (f >> 8));
      paint(x + xStep, y, f >> 8);
    }
  } else if (k > 0) {
    int64_t s = slope(y2 - y1, std::abs(x2 - x1));
    for (int i = 0; i < k - 1; ++i) {
      x += xStep;
      f += s;
      if (f >= 0x10000) {
        ++y;
        f &= 0xFFFF;
      }
      paint(x, y, 255 - (f >> 8));
      if (y < height - 1) paint(x, y + 1, f >> 8);
    }
  }
  // The last pixel sits at the truncated end point, wherever the walk arrived, and takes its
  // weight from the final fraction.
  paint(ix2, iy2, 255 - ((f >> 8) & 255));
}

}  // namespace

// Horizontal and vertical lines become one-pixel-thick rectangles. FillRect ignores the draw mode,
// so these blend normally even when additive is asked for.
void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  uint32_t* bits = GetBits();
  if (bits == nullptr) return;
  if (ClipLineToRect(Rect(0, 0, mWidth, mHeight), x1, y1, x2, y2)) {
    if (y1 == y2) {
      int left = static_cast<int>(std::min(x1, x2)), right = static_cast<int>(std::max(x1, x2));
      // Both end pixels are included: 2.7 to 5.2 covers columns 2 to 5, a width of 4.
      FillRect(Rect(left, static_cast<int>(y1), right - left + 1, 1), color, drawMode);
    } else if (x1 == x2) {
      int top = static_cast<int>(std::min(y1, y2)), bottom = static_cast<int>(std::max(y1, y2));
      FillRect(Rect(static_cast<int>(x1), top, 1, bottom - top + 1), color, drawMode);
    } else if (drawMode == DRAWMODE_NORMAL || drawMode == DRAWMODE_ADDITIVE) {
      StepLine(x1, y1, x2, y2, LinePainter(bits, mWidth, mHeight, color.ToInt(), drawMode == DRAWMODE_ADDITIVE));
    }
  }
  BitsChanged();
}

// Sloped lines are drawn in normal mode only; in another mode just BitsChanged runs.
void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  uint32_t* bits = GetBits();
  if (bits == nullptr) return;
  if (ClipLineToRect(Rect(0, 0, mWidth, mHeight), x1, y1, x2, y2)) {
    if (y1 == y2) {
      int left = static_cast<int>(std::min(x1, x2)), right = static_cast<int>(std::max(x1, x2));
      FillRect(Rect(left, static_cast<int>(y1), right - left + 1, 1), color, drawMode);
    } else if (x1 == x2) {
      int top = static_cast<int>(std::min(y1, y2)), bottom = static_cast<int>(std::max(y1, y2));
      FillRect(Rect(static_cast<int>(x1), top, 1, bottom - top + 1), color, drawMode);
    } else if (drawMode == DRAWMODE_NORMAL) {
      StepLineAA(x1, y1, x2, y2, color.ToInt(), bits, mWidth, mHeight);
    }
  }
  BitsChanged();
}

// ---- coverage spans -----------------------------------------------------------------------------------

void MemoryImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int /*drawMode*/,
                                            const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                            int coverHeight) {
  uint32_t* bits = GetBits();
  if (bits == nullptr) return;
  uint32_t c = color.ToInt();
  uint32_t alpha = A(c), r = R(c), g = G(c), b = B(c);
  if (spans != nullptr && coverage != nullptr && coverWidth > 0 && coverHeight > 0) {
    for (int i = 0; i < count; ++i) {
      const Span& span = spans[i];
      if (span.mY < 0 || span.mY >= mHeight) continue;
      // Widened to 64 bits so that a far-off coverage position cannot overflow the subtraction.
      int64_t coverRow = int64_t{span.mY} - coverY;
      if (coverRow < 0 || coverRow >= coverHeight) continue;
      uint32_t* row = bits + static_cast<size_t>(span.mY) * mWidth;
      // Each span pixel takes the coverage byte at its own position.
      int64_t xBegin = std::max<int64_t>({span.mX, 0, coverX});
      // The range is the overlap of span, image and coverage: a span over 5 to 15 with coverage 4
      // wide at 8 leaves 8 to 12. No overlap gives an empty loop.
      int64_t xEnd = std::min<int64_t>({int64_t{span.mX} + span.mWidth, mWidth, int64_t{coverX} + coverWidth});
      // Shifted back by coverX so the image's own x indexes the coverage row; this relies on
      // xBegin being at least coverX.
      const uint8_t* cover = coverage + coverRow * coverWidth - coverX;
      for (int64_t x = xBegin; x < xEnd; ++x) {
        // Adding 1 makes coverage 255 give exactly alpha and coverage 0 give 0; alpha 200 at
        // coverage 127 gives 100.
        uint32_t a = (alpha * (cover[x] + 1u)) >> 8;
        if (a != 0) row[x] = Over(row[x], r, g, b, a);
      }
    }
  }
  BitsChanged();
}

}  // namespace Kiln
