// Surface images: rectangles, lines, anti-aliased lines and coverage spans drawn
// straight into the locked surface in the display's format.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/RowPixels.h"
#include "display/DDImage.h"
#include "display/SurfacePixels.h"

namespace Kiln {

using surface::ClampComponent;
using surface::Target;

namespace {

// One colour rule for the normal-mode fills and lines: an opaque colour is
// stored as it converts; a translucent one is its scaled colour plus the
// destination weighted by 256 - alpha.
struct BlendRule {
  bool opaque;
  uint32_t source;  // the converted colour term
  uint32_t n;       // the destination's weight
  uint32_t round[3];

  BlendRule(const Target& t, const Color& color) {
    uint32_t a = ClampComponent(color.mAlpha);
    opaque = a == 255;
    n = 256 - a;
    const uint32_t c[3] = {ClampComponent(color.mRed), ClampComponent(color.mGreen), ClampComponent(color.mBlue)};
    source = 0;
    for (int i = 0; i < 3; ++i) {
      uint64_t m = t.ch[i].mask;
      if (opaque) {
        source |= static_cast<uint32_t>(((c[i] + 1) * m) >> 8) & t.ch[i].mask;
      } else {
        // 16-bit channels round the scaled colour up, 32-bit ones truncate.
        uint64_t scaled = (c[i] * a + (t.bits == 16 ? 128 : 127)) >> 8;
        source |= static_cast<uint32_t>(((scaled + 1) * m) >> 8) & t.ch[i].mask;
      }
      round[i] = t.bits == 16 ? t.ch[i].mask : 0;
    }
  }
  uint32_t Apply(const Target& t, uint32_t d) const {
    if (opaque) return source;
    uint32_t out = source;
    for (int i = 0; i < 3; ++i) {
      const uint64_t m = t.ch[i].mask;
      out += static_cast<uint32_t>(((d & m) * n + round[i]) >> 8) & t.ch[i].mask;
    }
    return out;
  }
};

// Additive colour: alpha scales the colour, which is added channel by channel
// through the saturation tables.
struct AddRule {
  uint32_t s[3];
  AddRule(const Target& t, const Color& color) {
    uint32_t a = ClampComponent(color.mAlpha);
    const uint32_t c[3] = {ClampComponent(color.mRed), ClampComponent(color.mGreen), ClampComponent(color.mBlue)};
    for (int i = 0; i < 3; ++i) s[i] = ((c[i] * a) / 255) >> (8 - t.ch[i].width);
  }
  uint32_t Apply(const Target& t, uint32_t d) const { return t.AddValues(d, s); }
};

template <typename Rule>
void FillRectWith(const Target& t, const Rect& rect, const Rule& rule) {
  Rect r = rect.Intersection(t.Bounds());
  CountRowPixels(int64_t{r.mWidth} * std::max(r.mHeight, 0));
  for (int y = r.mY; y < r.mY + r.mHeight; ++y)
    for (int x = r.mX; x < r.mX + r.mWidth; ++x) t.Put(x, y, rule.Apply(t, t.Get(x, y)));
}

// BlendRule in the common 32-bit layout a row at a time: 32-bit channels are not
// rounded, and red and blue scale together in one product (neither can reach
// the other's bits), so the loop vectorises. The cost model is asked of GCC
// alone: clang knows no such attribute, and warns of it.
#if defined(__GNUC__) && !defined(__clang__)
#define KILN_ROW_COST_MODEL [[gnu::optimize("vect-cost-model=dynamic")]]
#else
#define KILN_ROW_COST_MODEL
#endif
KILN_ROW_COST_MODEL void BlendRow32(uint32_t* __restrict d, int n, uint32_t source, uint32_t k) {
  for (int j = 0; j < n; ++j) {
    const uint32_t D = d[j];
    d[j] = source + ((((D & 0xFF00FF) * k) >> 8) & 0xFF00FF) + ((((D & 0xFF00) * k) >> 8) & 0xFF00);
  }
}

void FillRows32(const Target& t, const Rect& rect, const BlendRule& rule) {
  const Rect r = rect.Intersection(t.Bounds());
  CountRowPixels(int64_t{r.mWidth} * std::max(r.mHeight, 0));
  for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
    uint32_t* d = reinterpret_cast<uint32_t*>(t.pixels + static_cast<ptrdiff_t>(y) * t.pitch) + r.mX;
    if (rule.opaque) {
      std::fill(d, d + r.mWidth, rule.source);
    } else {
      BlendRow32(d, r.mWidth, rule.source, rule.n);
    }
  }
}

// A Bresenham walk from the exact fractional start that stops where rounding
// would carry it out of the line's bounding box. Pixels off the surface are not
// written.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, Plot plot) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  // Far-off ends cannot be walked in ints; the drawing context clips lines first.
  const double limit = 1 << 24;
  if (std::max({std::abs(x1), std::abs(y1), std::abs(x2), std::abs(y2)}) > limit) return;
  const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
  const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
  double dx = x2 - x1, dy = y2 - y1;
  auto trunc = [](double v) { return static_cast<int>(v); };
  if (std::abs(dx) > std::abs(dy)) {
    double xs = x1, ys = y1, xe = x2;
    if (dx < 0) {
      xs = x2, ys = y2, xe = x1;
      dx = -dx;
      dy = -dy;
    }
    int rowStep = 1;
    if (dy < 0) {
      rowStep = -1;
      dy = -dy;
    }
    int yi = trunc(ys);
    plot(trunc(xs), yi);
    int e = trunc((ys - yi) * trunc(2 * dy) + trunc(2 * dy - dx));
    const int inc = trunc(2 * dy), step = trunc(2 * (dy - dx));
    for (int k = trunc(xs + 1); xe >= k; ++k) {
      if (e < 1) {
        e += inc;
      } else {
        if (k < minX) return;
        yi += rowStep;
        if (yi < minY || k > maxX || yi > maxY) return;
        e += step;
      }
      plot(k, yi);
    }
  } else {
    double xs = x1, ys = y1, ye = y2;
    if (dy < 0) {
      xs = x2, ys = y2, ye = y1;
      dx = -dx;
      dy = -dy;
    }
    int colStep = 1;
    if (dx < 0) {
      colStep = -1;
      dx = -dx;
    }
    int xi = trunc(xs);
    plot(xi, trunc(ys));
    int e = trunc((xs - xi) * trunc(2 * dx) + trunc(2 * dx - dy));
    const int inc = trunc(2 * dx), step = trunc(2 * (dx - dy));
    for (int r = trunc(ys + 1); ye >= r; ++r) {
      if (e < 1) {
        e += inc;
      } else {
        xi += colStep;
        if (xi < minX || r < minY || xi > maxX || r > maxY) return;
        e += step;
      }
      plot(xi, r);
    }
  }
}

}  // namespace

void DDImage::FillRectBlend(const Rect& rect, const Color& color) {
  WithSurface([&](const Target& t) {
    const BlendRule rule(t, color);
    if (t.bits == 32 && t.ch[0].mask == 0xFF0000 && t.ch[1].mask == 0xFF00 && t.ch[2].mask == 0xFF) {
      FillRows32(t, rect, rule);
    } else {
      FillRectWith(t, rect, rule);
    }
  });
}

void DDImage::FillRectAdd(const Rect& rect, const Color& color) {
  WithSurface([&](const Target& t) { FillRectWith(t, rect, AddRule(t, color)); });
}

void DDImage::LineBlend(double x1, double y1, double x2, double y2, const Color& color) {
  WithSurface([&](const Target& t) {
    BlendRule rule(t, color);
    WalkLine(x1, y1, x2, y2, [&](int x, int y) {
      if (t.Inside(x, y)) t.Put(x, y, rule.Apply(t, t.Get(x, y)));
    });
  });
}

void DDImage::LineAdd(double x1, double y1, double x2, double y2, const Color& color) {
  WithSurface([&](const Target& t) {
    AddRule rule(t, color);
    WalkLine(x1, y1, x2, y2, [&](int x, int y) {
      if (t.Inside(x, y)) t.Put(x, y, rule.Apply(t, t.Get(x, y)));
    });
  });
}

void DDImage::LineAABlend(double x1, double y1, double x2, double y2, const Color& color) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  const double limit = 1 << 24;
  if (std::max({std::abs(x1), std::abs(y1), std::abs(x2), std::abs(y2)}) > limit) return;
  WithSurface([&](const Target& t) {
    const uint32_t colour = t.Convert(color);
    const uint32_t a = ClampComponent(color.mAlpha);
    const uint32_t spreadMask = t.SpreadMask();
    const uint32_t spreadColour = Target::Spread(colour, spreadMask);
    auto plot = [&](int x, int y, uint32_t k) {
      if (!t.Inside(x, y)) return;
      uint32_t g = a == 255 ? k : (k * (a + 1)) >> 8;
      uint32_t d = t.Get(x, y);
      if (spreadMask != 0) {
        uint32_t c = ((spreadColour * (g >> 3)) >> 5) & spreadMask;
        uint32_t b = ((Target::Spread(d, spreadMask) * ((256 - g) >> 3)) >> 5) & spreadMask;
        t.Put(x, y, Target::Fold(c) + Target::Fold(b));
      } else {
        t.Put(x, y, t.Mix(colour, d, g));
      }
    };
    double xt = x1, yt = y1, xb = x2, yb = y2;
    int X1 = static_cast<int>(x1), Y1 = static_cast<int>(y1), X2 = static_cast<int>(x2), Y2 = static_cast<int>(y2);
    if (Y1 > Y2) {
      std::swap(X1, X2);
      std::swap(Y1, Y2);
      std::swap(xt, xb);
      std::swap(yt, yb);
    }
    int DX = X2 - X1, DY = Y2 - Y1;
    double fdx = xb - xt, fdy = yb - yt;
    int xStep = 1;
    if (DX < 0) {
      xStep = -1;
      DX = -DX;
    }
    if (fdx < 0) fdx = -fdx;
    uint32_t D = static_cast<uint32_t>(std::abs(yt - Y1) * std::abs(xt - X1) * 65536.0);
    auto w = [&] { return (D >> 8) & 0xFF; };
    plot(X1, Y1, 255 - w());
    int x = X1, y = Y1;
    if (DX >= DY) {
      uint32_t slope = fdx > 0 ? static_cast<uint32_t>(fdy / fdx * 65536.0) : 0;
      for (int i = 1; i < DX; ++i) {
        D += slope;
        if (D >= 0x10000) {
          D &= 0xFFFF;
          ++y;
        }
        x += xStep;
        plot(x, y, 255 - w());
        if (y < t.height - 1) plot(x, y + 1, w());
      }
    } else {
      uint32_t slope = fdy > 0 ? static_cast<uint32_t>(fdx / fdy * 65536.0) : 0;
      for (int i = 1; i < DY; ++i) {
        D += slope;
        if (D >= 0x10000) {
          D &= 0xFFFF;
          x += xStep;
        }
        ++y;
        plot(x, y, 255 - w());
        // The neighbour must lie within the surface's row (its width, not its pitch).
        plot(x + xStep, y, w());
      }
    }
    plot(X2, Y2, 255 - w());
  });
}

void DDImage::LineAAAdd(double, double, double, double, const Color&) {
  // Anti-aliased lines have no additive form: nothing is drawn.
}

void DDImage::FillSpansOnSurface(const Span* spans, int count, const Color& color, int drawMode,
                                 const uint8_t* coverage, int coverX, int coverY, int coverWidth, int coverHeight) {
  WithSurface([&](const Target& t) {
    const uint32_t colour = t.Convert(color);
    const uint32_t a = ClampComponent(color.mAlpha);
    const uint32_t c[3] = {ClampComponent(color.mRed), ClampComponent(color.mGreen), ClampComponent(color.mBlue)};
    for (int i = 0; i < count; ++i) {
      const Span& span = spans[i];
      const int64_t y = span.mY, cy = y - coverY;
      if (y < 0 || y >= t.height || cy < 0 || cy >= coverHeight) continue;
      // Only the pixels that both the surface and the coverage map hold.
      int64_t from = std::max<int64_t>({span.mX, 0, int64_t{coverX}});
      int64_t to = std::min<int64_t>({int64_t{span.mX} + span.mWidth, t.width, int64_t{coverX} + coverWidth});
      const uint8_t* row = coverage + cy * coverWidth;
      for (int64_t x = from; x < to; ++x) {
        uint32_t q = ((row[x - coverX] + 1u) * a) >> 8;
        uint32_t d = t.Get(static_cast<int>(x), static_cast<int>(y));
        if (drawMode == DRAWMODE_ADDITIVE) {
          uint32_t s[3];
          for (int k = 0; k < 3; ++k) s[k] = ((c[k] * q) >> 8) >> (8 - t.ch[k].width);
          t.Put(static_cast<int>(x), static_cast<int>(y), t.AddValues(d, s));
        } else {
          t.Put(static_cast<int>(x), static_cast<int>(y), t.Mix(colour, d, q));
        }
      }
    }
  });
}

}  // namespace Kiln
