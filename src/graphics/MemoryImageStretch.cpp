// Memory image: stretched blits (nearest-sample and filtered), matrix blits and
// textured triangles.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/SoftwareTriangles.h"
#include "graphics/SourceWindow.h"

namespace Kiln {

using namespace blend;

namespace {

// The whole-pixel bounds of a source area, inside the image: [begin, end).
struct SourceSpan {
  int begin, end;
};
// Rounds outward, so partly covered pixels count: start 2.3 and length 3.4 give [2, 6). Clamping
// happens before the conversion to int, and an area wholly outside the image comes back with begin
// equal to end.
SourceSpan SpanOf(double start, double length, int limit) {
  double b = std::floor(start), e = std::ceil(start + length);
  int ib = static_cast<int>(std::clamp(b, 0.0, double(limit)));
  int ie = static_cast<int>(std::clamp(e, 0.0, double(limit)));
  return {ib, ie};
}

}  // namespace

// ---- clipping ------------------------------------------------------------------------------------------

bool MemoryImage::StretchBltClipHelper(const Rect& srcRect, const Rect& clip, const Rect& destRect, Rect& outDest,
                                       RectD& outSrc) {
  // A zero-size destination has no scale to speak of.
  if (destRect.mWidth <= 0 || destRect.mHeight <= 0) return false;
  // The outputs are written before the final test, so after a false result they must not be used.
  outDest = destRect.Intersection(clip);
  // Source pixels per destination pixel. Stretching 10 to 20 gives 0.5; if the clip takes 4
  // columns off the left, the source start moves by 2 and its width drops to 10 - 0.5 x 4 = 8.
  double kx = double(srcRect.mWidth) / destRect.mWidth, ky = double(srcRect.mHeight) / destRect.mHeight;
  outSrc.mX = kx * (outDest.mX - destRect.mX) + srcRect.mX;
  outSrc.mY = ky * (outDest.mY - destRect.mY) + srcRect.mY;
  outSrc.mWidth = srcRect.mWidth + kx * (outDest.mWidth - destRect.mWidth);
  outSrc.mHeight = srcRect.mHeight + ky * (outDest.mHeight - destRect.mHeight);
  return outSrc.mWidth > 0 && outSrc.mHeight > 0 && outDest.mWidth > 0 && outDest.mHeight > 0;
}

// Only the horizontal start differs from the plain helper; the sizes and the vertical range it
// returned stay valid.
bool MemoryImage::StretchBltMirrorClipHelper(const Rect& srcRect, const Rect& clip, const Rect& destRect, Rect& outDest,
                                             RectD& outSrc) {
  if (!StretchBltClipHelper(srcRect, clip, destRect, outDest, outSrc)) return false;
  // What the clip removes on the destination's right comes off the source's left.
  double kx = double(srcRect.mWidth) / destRect.mWidth;
  // With 10 stretched to 20 and 4 columns clipped off the left, nothing is lost on the right, so
  // the start stays at srcRect.mX and the leftmost 8 source columns are shown.
  outSrc.mX = kx * (double(destRect.mX) + destRect.mWidth - outDest.mX - outDest.mWidth) + srcRect.mX;
  return true;
}

// The draw mode is ignored. The colour reaches the fast path only, which draws nothing unless it
// is white.
void MemoryImage::StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                             const Color& color, int /*drawMode*/, bool fast) {
  if (image != nullptr) image->mDrawn = true;
  MemoryImage* src = AsMemoryImage(image);
  Rect dest;
  RectD source;
  if (src != nullptr && SourceRectInside(srcRect, *src) &&
      StretchBltClipHelper(srcRect, clip.Intersection(Rect(0, 0, mWidth, mHeight)), destRect, dest, source)) {
    // The clip helper has already fitted dest inside the image, as both paths demand: they refuse
    // a destination that sticks out.
    if (fast)
      FastStretchBlt(image, dest, source, color);
    else
      SlowStretchBlt(image, dest, source);
  }
  BitsChanged();
}

// ---- nearest-sample stretch ---------------------------------------------------------------------------

void MemoryImage::StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                   const Color& color, int /*drawMode*/, bool fast) {
  if (image != nullptr) image->mDrawn = true;
  MemoryImage* src = AsMemoryImage(image);
  Rect dest;
  RectD source;
  if (src != nullptr && SourceRectInside(srcRect, *src) &&
      StretchBltMirrorClipHelper(srcRect, clip.Intersection(Rect(0, 0, mWidth, mHeight)), destRect, dest, source)) {
    if (fast)
      FastStretchBltImpl(image, dest, source, color, true);
    else
      SlowStretchBltImpl(image, dest, source, true);
  }
  BitsChanged();
}

void MemoryImage::FastStretchBlt(Image* image, const Rect& destRect, const RectD& srcRect, const Color& color) {
  FastStretchBltImpl(image, destRect, srcRect, color, false);
}

void MemoryImage::SlowStretchBlt(Image* image, const Rect& destRect, const RectD& srcRect) {
  SlowStretchBltImpl(image, destRect, srcRect, false);
}

void MemoryImage::FastStretchBltImpl(Image* image, const Rect& destRect, const RectD& srcRect, const Color& color,
                                     bool mirror) {
  if (image != nullptr) image->mDrawn = true;
  MemoryImage* src = AsMemoryImage(image);
  uint32_t* bits = GetBits();
  Rect dest = destRect.Intersection(Rect(0, 0, mWidth, mHeight));
  // A destination that would need clipping is refused, since cutting it without cutting the source
  // would change the scale. The negated comparisons also reject NaN sizes.
  if (src == nullptr || bits == nullptr || color != Color::White || dest != destRect || dest.mWidth <= 0 ||
      dest.mHeight <= 0 || !(srcRect.mWidth > 0) || !(srcRect.mHeight > 0)) {
    BitsChanged();
    return;
  }
  // Samples are read from the whole pixels the source area touches; the walk's
  // last column can fall just past the area and takes the area's edge instead.
  SourceSpan cols = SpanOf(srcRect.mX, srcRect.mWidth, src->mWidth);
  SourceSpan rows = SpanOf(srcRect.mY, srcRect.mHeight, src->mHeight);
  // An area that misses the image has no pixel to clamp to, so it must stop before the window is
  // built.
  if (cols.begin >= cols.end || rows.begin >= rows.end) {
    BitsChanged();
    return;
  }
  SourceWindow window(src, Rect(cols.begin, rows.begin, cols.end - cols.begin, rows.end - rows.begin));
  if (window.Valid()) {
    // Column offsets once for the whole blit.
    std::vector<int> column(static_cast<size_t>(dest.mWidth));
    // Columns step before sampling: 4 source pixels over 8 columns give 0, 1, 1, 2, 2, 3, 3 and
    // then 4, which is clamped to 3.
    double stepX = srcRect.mWidth / dest.mWidth;
    double rx = srcRect.mX;
    for (int j = 0; j < dest.mWidth; ++j) {
      rx += stepX;
      // The cap keeps the conversion within int range. Subtracting cols.begin makes the offset
      // relative to the window, whose rows start at that column.
      column[j] = std::clamp(static_cast<int>(std::min(rx, 1e9)), cols.begin, cols.end - 1) - cols.begin;
    }
    // Reversing the finished table keeps exactly the same samples as the unmirrored blit, in
    // opposite order.
    if (mirror) std::reverse(column.begin(), column.end());
    double stepY = srcRect.mHeight / dest.mHeight;
    double ry = srcRect.mY;
    // Rows, unlike columns, sample first and step afterwards: 4 source rows over 8 give 0, 0, 1,
    // 1, 2, 2, 3, 3.
    for (int i = 0; i < dest.mHeight; ++i, ry += stepY) {
      int sy = std::clamp(static_cast<int>(std::min(ry, 1e9)), rows.begin, rows.end - 1) - rows.begin;
      const uint32_t* s = window.Row(sy);
      uint32_t* d = bits + static_cast<size_t>(dest.mY + i) * mWidth + dest.mX;
      for (int j = 0; j < dest.mWidth; ++j) {
        uint32_t sp = s[column[j]];
        uint32_t a = A(sp);
        if (a == 0) continue;
        d[j] = A(d[j]) == 255 ? OverOpaque(d[j], sp, a) : OverSplitBlue(d[j], sp, a);
      }
    }
  }
  BitsChanged();
}

// ---- filtered stretch -----------------------------------------------------------------------------------

namespace {

// Four channels accumulated separately: blue, green, red, alpha.
struct Accum {
  // 32 bits suffice: full weight takes 255 to 255 x 257 = 65535 after the first pass and to
  // 16776960 after the second, which shifts down by 16 to 255.
  uint32_t c[4];
};

// Colours are weighted by position only, not by their own alpha, so a transparent pixel's colour
// also enters the average.
inline void AddPixel(Accum& out, uint32_t pixel, uint32_t weight) {
  out.c[0] += weight * B(pixel);
  out.c[1] += weight * G(pixel);
  out.c[2] += weight * R(pixel);
  out.c[3] += weight * A(pixel);
}

inline void AddAccum(Accum& out, const Accum& in, uint32_t weight) {
  for (int k = 0; k < 4; ++k) out.c[k] += weight * in.c[k];
}

// One resampling pass along an axis: `count` source items (starting at
// `origin`, the source area at `start` with `length`) into `outCount`
// destination items stored at index + 1. unit is 257 for the first pass and 256
// for the second; Read(i) gives source item i, Write(j, item, weight) adds.
template <typename Add>
void ResampleAxis(int count, int origin, double start, double length, int outCount, uint32_t unit, Add add) {
  // Equal sizes take this branch too, with h = 1.
  if (outCount <= length) {
    // Shrinking: each source item spreads over the one or two destination
    // items its span touches.
    double h = outCount / length;
    for (int i = 0; i < count; ++i) {
      // The 1 shifts results up a slot, leaving slot 0 for the part of the first source item that
      // lies before the area. With start 0.5, length 4 and 2 outputs, item 0 covers 0.75 to 1.25.
      double l = h * (origin - start) + 1 + h * i;
      int u = static_cast<int>(l);
      int v = static_cast<int>(l + h);
      // This bound and the 4 spare entries per buffer axis belong together: the highest index let
      // through is outCount + 2.
      if (u < 0 || v > outCount + 2) continue;
      if (u == v) {
        add(u, i, static_cast<uint32_t>(h * unit));
      } else {
        // The item's span is divided at the boundary v: covering 0.75 to 1.25 in the first pass,
        // it gives 64 to slot 0 and 64 to slot 1. Slot 0 is not read for output.
        add(u, i, static_cast<uint32_t>((v - l) * unit));
        add(v, i, static_cast<uint32_t>((l + h - v) * unit));
      }
    }
  } else {
    // Growing: each destination item blends the two source items around it.
    double f = outCount == 1 ? length / outCount : (length - 1) / (outCount - 1);
    // The ends line up with the ends: length 3 over 5 outputs has step 0.5 and samples 0, 0.5, 1,
    // 1.5 and 2 past the start. A single output is handled apart to avoid dividing by zero.
    for (int j = 0; j < outCount; ++j) {
      double t = start + f * j;
      int it = static_cast<int>(std::floor(t));
      // The nearer item weighs more: t = 1.25 with unit 256 gives 192 to item 1 and leaves 64 for
      // item 2.
      uint32_t w = static_cast<uint32_t>(std::clamp((1 - (t - it)) * unit, 0.0, double(unit)));
      // Reads clamp to the source area.
      int a = std::clamp(it - origin, 0, count - 1);
      // Past the last item both reads land on the same one, which then receives the whole unit.
      int b = std::clamp(it + 1 - origin, 0, count - 1);
      add(j + 1, a, w);
      // Taking the remainder, not a second truncated product, keeps the pair's sum exactly at
      // unit.
      add(j + 1, b, unit - w);
    }
  }
}

}  // namespace

// Filters horizontally into across, then vertically into down, and blends the result. No colour is
// taken, so the filtered path cannot tint.
void MemoryImage::SlowStretchBltImpl(Image* image, const Rect& destRect, const RectD& srcRect, bool mirror) {
  if (image != nullptr) image->mDrawn = true;
  MemoryImage* src = AsMemoryImage(image);
  uint32_t* bits = GetBits();
  Rect dest = destRect.Intersection(Rect(0, 0, mWidth, mHeight));
  // ResampleAxis converts positions to int without a clamp, so non-finite starts have to be
  // refused here.
  if (src == nullptr || bits == nullptr || dest != destRect || dest.mWidth <= 0 || dest.mHeight <= 0 ||
      !(srcRect.mWidth > 0) || !(srcRect.mHeight > 0) || !std::isfinite(srcRect.mX) || !std::isfinite(srcRect.mY)) {
    BitsChanged();
    return;
  }
  SourceSpan cols = SpanOf(srcRect.mX, srcRect.mWidth, src->mWidth);
  SourceSpan rows = SpanOf(srcRect.mY, srcRect.mHeight, src->mHeight);
  int sw = cols.end - cols.begin, sh = rows.end - rows.begin;
  if (sw <= 0 || sh <= 0) {
    BitsChanged();
    return;
  }
  SourceWindow window(src, Rect(cols.begin, rows.begin, sw, sh));
  if (window.Valid()) {
    try {
      // Covers slots 0 to width + 3: for 10 columns that is 14 entries, while the highest index
      // ResampleAxis passes on is 12.
      size_t bufWidth = static_cast<size_t>(dest.mWidth) + 4;
      std::vector<Accum> across(bufWidth * sh, Accum{{0, 0, 0, 0}});
      // Both buffers are allocated before a destination pixel is written, so a failure here leaves
      // the image as it was; keep that order.
      std::vector<Accum> down(bufWidth * (static_cast<size_t>(dest.mHeight) + 4), Accum{{0, 0, 0, 0}});
      // Horizontal pass, row by row.
      for (int y = 0; y < sh; ++y) {
        const uint32_t* s = window.Row(y);
        Accum* out = &across[static_cast<size_t>(y) * bufWidth];
        ResampleAxis(sw, cols.begin, srcRect.mX, srcRect.mWidth, dest.mWidth, 257,
                     [&](int j, int i, uint32_t w) { AddPixel(out[j], s[i], w); });
      }
      // Vertical pass, column by column.
      ResampleAxis(sh, rows.begin, srcRect.mY, srcRect.mHeight, dest.mHeight, 256, [&](int j, int i, uint32_t w) {
        // Each weight is worked out once and applied to a whole row. Horizontal slots outside 1 to
        // the width are left behind here.
        const Accum* in = &across[static_cast<size_t>(i) * bufWidth];
        Accum* out = &down[static_cast<size_t>(j) * bufWidth];
        for (int x = 1; x <= dest.mWidth; ++x) AddAccum(out[x], in[x], w);
      });
      for (int i = 0; i < dest.mHeight; ++i) {
        // Skips row slot 0, which holds only what spilled in from before the area.
        const Accum* in = &down[static_cast<size_t>(i + 1) * bufWidth];
        uint32_t* d = bits + static_cast<size_t>(dest.mY + i) * mWidth + dest.mX;
        for (int j = 0; j < dest.mWidth; ++j) {
          // Mirroring happens only at this read: column 0 takes slot dest.mWidth and the last
          // column takes slot 1.
          const Accum& v = in[mirror ? dest.mWidth - j : j + 1];
          uint32_t a = std::min(v.c[3] >> 16, 255u);
          if (a == 0) continue;
          uint32_t cb = std::min(v.c[0] >> 16, 255u), cg = std::min(v.c[1] >> 16, 255u),
                   cr = std::min(v.c[2] >> 16, 255u);
          // The colour weights use the source alpha alone, whatever the destination's alpha is.
          uint32_t dp = d[j], dA = A(dp), na = 256 - a;
          // Coverage adds up without passing 255: alpha 128 over 128 gives 128 + 127 x 128 / 255 =
          // 191.
          uint32_t newA = dA + (255 - dA) * a / 255;
          // Each product is shifted on its own, so opaque white gives 254 + 0 = 254. The weights
          // total 256, so no clamp is needed.
          d[j] = Pack(newA, ((a * cr) >> 8) + ((R(dp) * na) >> 8), ((a * cg) >> 8) + ((G(dp) * na) >> 8),
                      ((a * cb) >> 8) + ((B(dp) * na) >> 8));
        }
      }
    } catch (const std::bad_alloc&) {
      // Too large to filter: nothing is drawn.
    }
  }
  BitsChanged();
}

// ---- matrix blits and triangles ------------------------------------------------------------------------

void MemoryImage::BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                            int drawMode, const Rect& srcRect, bool blend) {
  // With no pixel array the helper is not run, so the source image is marked as drawn here
  // instead.
  uint32_t* bits = GetBits();
  if (bits != nullptr)
    BltMatrixHelper(image, x, y, matrix, clip.Intersection(Rect(0, 0, mWidth, mHeight)), color, drawMode, srcRect, bits,
                    mWidth * 4, TrianglePixelFormat(), blend);
  else if (image != nullptr)
    image->mDrawn = true;
  BitsChanged();
}

// Draws into destBits, with pitch in bytes, and does not call BitsChanged; BltMatrix does that for
// its own pixels.
void MemoryImage::BltMatrixHelper(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip,
                                  const Color& color, int /*drawMode*/, const Rect& srcRect, void* destBits, int pitch,
                                  int pixelFormat, bool blend) {
  if (image != nullptr) image->mDrawn = true;
  MemoryImage* src = AsMemoryImage(image);
  // The size tests guard the divisions below.
  if (src == nullptr || !SourceRectInside(srcRect, *src) || src->mWidth == 0 || src->mHeight == 0) return;
  // The quad is centred on the origin, so the matrix turns it about its middle and x, y say where
  // the middle lands, unless the matrix itself moves it.
  float hw = srcRect.mWidth / 2.0f, hh = srcRect.mHeight / 2.0f;
  // Texture positions are fractions of the whole image: a 16-pixel area at 16 in a width of 64
  // runs from 0.25 to 0.5. The float casts prevent integer division.
  float u0 = float(srcRect.mX) / src->mWidth, u1 = float(srcRect.mX + srcRect.mWidth) / src->mWidth;
  float v0 = float(srcRect.mY) / src->mHeight, v1 = float(srcRect.mY + srcRect.mHeight) / src->mHeight;
  // Corners go row by row, not around the outline; each position must keep its matching texture
  // corner.
  TriVertex quad[4] = {{-hw, -hh, u0, v0, 0xFFFFFFFF},
                       {hw, -hh, u1, v0, 0xFFFFFFFF},
                       {-hw, hh, u0, v1, 0xFFFFFFFF},
                       {hw, hh, u1, v1, 0xFFFFFFFF}};
  for (TriVertex& vertex : quad) {
    Vector2 p = matrix.TransformPoint(Vector2(vertex.x, vertex.y));
    // Half a pixel is taken off after the transform: an untransformed 10-pixel quad at x = 20
    // spans 14.5 to 24.5.
    vertex.x = p.x + x - 0.5f;
    vertex.y = p.y + y - 0.5f;
  }
  SoftwareTriangles::Draw(clip, color, quad, 4, src, destBits, pitch, pixelFormat, blend, false);
}

void MemoryImage::BltSprite(const SoftwareTriangles::Sprite& sprite, float x, float y, const Matrix3& matrix,
                            const Rect& clip, const Color& color, int /*drawMode*/) {
  if (sprite.image != nullptr) sprite.image->mDrawn = true;
  uint32_t* bits = GetBits();
  if (bits == nullptr) return;
  // Only the upper-left 2 x 2 part is passed on, so a translation held in the matrix has no
  // effect; x and y alone place the sprite.
  const float m[4] = {matrix.m[0][0], matrix.m[0][1], matrix.m[1][0], matrix.m[1][1]};
  SoftwareTriangles::DrawSprite(sprite, clip.Intersection(Rect(0, 0, mWidth, mHeight)), color, m, x, y, bits,
                                mWidth * 4, TrianglePixelFormat());
  BitsChanged();
}

void MemoryImage::BltTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int numTriangles, const Rect& clip,
                                  const Color& color, int drawMode, float tx, float ty, bool blend) {
  uint32_t* bits = GetBits();
  if (bits != nullptr)
    BltTrianglesTexHelper(texture, vertices, numTriangles, clip.Intersection(Rect(0, 0, mWidth, mHeight)), color,
                          drawMode, bits, mWidth * 4, TrianglePixelFormat(), tx, ty, blend);
  else if (texture != nullptr)
    texture->mDrawn = true;
  BitsChanged();
}

void MemoryImage::BltTrianglesTexHelper(Image* texture, const TriVertex (*vertices)[3], int numTriangles,
                                        const Rect& clip, const Color& color, int /*drawMode*/, void* destBits,
                                        int pitch, int pixelFormat, float tx, float ty, bool blend) {
  if (texture != nullptr) texture->mDrawn = true;
  MemoryImage* src = AsMemoryImage(texture);
  if (src == nullptr || vertices == nullptr) return;
  for (int i = 0; i < numTriangles; ++i) {
    // Works on a copy, so adding tx and ty leaves the caller's vertices unchanged.
    TriVertex tri[3];
    // Decided afresh for each triangle: one non-zero vertex colour switches vertex colours on for
    // all three corners, and three zeros leave them off.
    bool vertexColor = false;
    for (int k = 0; k < 3; ++k) {
      tri[k] = vertices[i][k];
      tri[k].x += tx;
      tri[k].y += ty;
      vertexColor = vertexColor || tri[k].color != 0;
    }
    SoftwareTriangles::Draw(clip, color, tri, 3, src, destBits, pitch, pixelFormat, blend, vertexColor);
  }
}

}  // namespace Kiln
