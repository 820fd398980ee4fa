// Memory image: plain blits (blended and additive, tinted or not), the sub-pixel
// blit and the bilinear rotated blit.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "base/RowCopy.h"
#include "base/WideClones.h"
#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"
#include "graphics/RotatedWalk.h"
#include "graphics/SourceWindow.h"

namespace Kiln {

using namespace blend;

// ---- plain blit -------------------------------------------------------------------------------------

namespace {

// Channels as 16-bit lanes: products of two bytes fit, and so does
// s x a + d x (256 - a) (at most 255 x 256).
typedef uint8_t U8x16 __attribute__((vector_size(16)));

// A translucent run onto opaque pixels, four at a time: the same arithmetic as
// OverOpaque, lane by lane (red and green in one step, blue as two terms).
typedef uint16_t U16x16 __attribute__((vector_size(32)));

// Four pixels: their bytes widened to 16-bit lanes, blended, narrowed again.
inline U8x16 BlendFourOpaque(U8x16 sb, U8x16 db) {
  U16x16 s16 = __builtin_convertvector(sb, U16x16);
  U16x16 d16 = __builtin_convertvector(db, U16x16);
  U16x16 a = __builtin_shufflevector(s16, s16, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
  U16x16 sa = s16 * a;
  U16x16 dn = d16 * (256 - a);
  U16x16 oneStep = (sa + dn) >> 8;
  U16x16 twoTerms = (dn >> 8) + (sa >> 8);
  // Lanes in memory order: blue, green, red, alpha of each pixel.
  const U16x16 isBlue = {0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0};
  const U16x16 isAlpha = {0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
  return __builtin_convertvector((twoTerms & isBlue) | (oneStep & ~isBlue) | isAlpha, U8x16);
}

// A translucent run onto opaque pixels, four at a time: the same arithmetic as
// OverOpaque, lane by lane (red and green in one step, blue as two terms).
// Wider registers, where the processor has them, take twice the lanes.
KILN_WIDE_CLONES
void BlendRunOpaque(uint32_t* d, const uint32_t* s, int n) {
  static_assert(std::endian::native == std::endian::little, "lanes are read in little-endian byte order");
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    U8x16 sv, dv;
    std::memcpy(&sv, s + k, 16);
    std::memcpy(&dv, d + k, 16);
    U8x16 out = BlendFourOpaque(sv, dv);
    std::memcpy(d + k, &out, 16);
  }
  for (; k < n; ++k) d[k] = OverOpaque(d[k], s[k], A(s[k]));
}

// Runs are at most 255 pixels: plain 16-byte moves, four at a time, beat the
// start-up of a block copy.
inline void CopyRun(uint32_t* d, const uint32_t* s, int n) {
  int k = 0;
  for (; k + 16 <= n; k += 16) {
    U8x16 v0, v1, v2, v3;
    std::memcpy(&v0, s + k, 16);
    std::memcpy(&v1, s + k + 4, 16);
    std::memcpy(&v2, s + k + 8, 16);
    std::memcpy(&v3, s + k + 12, 16);
    std::memcpy(d + k, &v0, 16);
    std::memcpy(d + k + 4, &v1, 16);
    std::memcpy(d + k + 8, &v2, 16);
    std::memcpy(d + k + 12, &v3, 16);
  }
  for (; k + 4 <= n; k += 4) {
    U8x16 v;
    std::memcpy(&v, s + k, 16);
    std::memcpy(d + k, &v, 16);
  }
  for (; k < n; ++k) d[k] = s[k];
}

// Normal mode onto an opaque destination: opaque runs are copied, transparent
// runs skipped, and only translucent runs blended, a run at a time.
void BltOpaqueDest(uint32_t* dst, size_t dstStride, const SourceWindow& src, const uint8_t* runs, size_t runStride,
                   int width, int height) {
  for (int i = 0; i < height; ++i) {
    const uint32_t* s = src.Row(i);
    const uint8_t* rl = runs + i * runStride;
    uint32_t* d = dst + i * dstStride;
    for (int j = 0; j < width;) {
      int run = std::min<int>(rl[j], width - j);
      uint32_t a = A(s[j]);
      if (a == 255) {
        CopyRun(d + j, s + j, run);
      } else if (a != 0) {
        BlendRunOpaque(d + j, s + j, run);
      }
      j += run;
    }
  }
}

void BltUntinted(uint32_t* dst, size_t dstStride, const SourceWindow& src, int width, int height) {
  for (int i = 0; i < height; ++i) {
    const uint32_t* s = src.Row(i);
    uint32_t* d = dst + i * dstStride;
    for (int j = 0; j < width; ++j) {
      uint32_t a = A(s[j]);
      if (a == 0) continue;
      d[j] = A(d[j]) == 255 ? OverOpaque(d[j], s[j], a) : OverSplitBlue(d[j], s[j], a);
    }
  }
}

void BltGreyTint(uint32_t* dst, size_t dstStride, const SourceWindow& src, int width, int height, uint32_t t,
                 uint32_t ta) {
  for (int i = 0; i < height; ++i) {
    const uint32_t* s = src.Row(i);
    uint32_t* d = dst + i * dstStride;
    for (int j = 0; j < width; ++j) {
      uint32_t sp = s[j], dp = d[j];
      uint32_t a = ta * A(sp) / 255;
      if (a == 0) continue;
      uint32_t dA = A(dp);
      uint32_t newA = dA + (255 - dA) * a / 255;
      uint32_t f = a * 255 / newA, nf = 256 - f;
      // Red and blue take the tinted paint; green folds the tint into one product.
      uint32_t pr = (R(sp) * t) >> 8, pb = (B(sp) * t) >> 8;
      uint32_t r = (pr * f + R(dp) * nf) >> 8;
      uint32_t b = (pb * f + B(dp) * nf) >> 8;
      uint32_t g = (((G(sp) * f * t) >> 8) + G(dp) * nf) >> 8;
      d[j] = Pack(newA, r, g, b);
    }
  }
}

void BltColorTint(uint32_t* dst, size_t dstStride, const SourceWindow& src, int width, int height, uint32_t tr,
                  uint32_t tg, uint32_t tb, uint32_t ta) {
  for (int i = 0; i < height; ++i) {
    const uint32_t* s = src.Row(i);
    uint32_t* d = dst + i * dstStride;
    for (int j = 0; j < width; ++j) {
      uint32_t sp = s[j], dp = d[j];
      uint32_t a = ta * A(sp) / 255;
      if (a == 0) continue;
      uint32_t dA = A(dp);
      uint32_t newA = dA + (255 - dA) * a / 255;
      uint32_t f = a * 255 / newA, nf = 256 - f;
      uint32_t r = (((R(sp) * tr * f) >> 8) + R(dp) * nf) >> 8;
      uint32_t g = (((G(sp) * tg * f) >> 8) + G(dp) * nf) >> 8;
      uint32_t b = ((B(sp) * tb * f) >> 16) + ((B(dp) * nf) >> 8);
      d[j] = Pack(newA, r, g, b);
    }
  }
}

// Additive: each channel saturates, the destination keeps its alpha. A source
// without translucency adds its colour at full strength, transparent pixels too.
struct AddTint {
  uint32_t r = 0, g = 0, b = 0;
};

// The amount one source pixel adds to each channel.
template <bool Tinted, bool SourceAlpha>
inline void AddAmount(uint32_t sp, const AddTint& t, uint32_t* ar, uint32_t* ag, uint32_t* ab) {
  if constexpr (!Tinted && SourceAlpha) {
    uint32_t sa = A(sp);
    *ar = (R(sp) * sa) >> 8;
    *ag = (G(sp) * sa) >> 8;
    *ab = (B(sp) * sa) >> 8;
  } else if constexpr (!Tinted) {
    *ar = R(sp);
    *ag = G(sp);
    *ab = B(sp);
  } else if constexpr (SourceAlpha) {
    uint32_t sa = A(sp);
    *ar = (t.r * R(sp) * sa) >> 16;
    *ag = (t.g * G(sp) * sa) >> 16;
    *ab = (((t.b * B(sp)) >> 8) * sa) >> 8;
  } else {
    *ar = (t.r * R(sp)) >> 8;
    *ag = (t.g * G(sp)) >> 8;
    *ab = (t.b * B(sp)) >> 8;
  }
}

template <bool Tinted, bool SourceAlpha>
inline uint32_t AddPixel(uint32_t dp, uint32_t sp, const AddTint& t) {
  uint32_t ar, ag, ab;
  AddAmount<Tinted, SourceAlpha>(sp, t, &ar, &ag, &ab);
  return (dp & 0xFF000000) | (Sat(R(dp) + ar) << 16) | (Sat(G(dp) + ag) << 8) | Sat(B(dp) + ab);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define KILN_ADD_AVX2 1
// Eight pixels at a time with wide registers. The channel products are taken as
// high halves of 16-bit products, which gives each formula's truncations exactly:
//   (c x a) >> 8      = ((c << 8) x a) >> 16
//   (t x c x a) >> 16 = high half of (t x c) x a, t x c fitting 16 bits
//   (((t x c) >> 8) x a) >> 8 = high half of ((t x c) with its low byte cleared) x a
// Every pixel's alpha lane multiplies by 0, so the destination keeps its alpha,
// and the amounts are added with the processor's saturating byte add.
template <bool Tinted, bool SourceAlpha>
__attribute__((target("avx2"))) void AddRowWide(uint32_t* d, const uint32_t* s, int n, const AddTint& t) {
  const __m256i zero = _mm256_setzero_si256();
  // Each pixel's alpha byte into the low byte of its colour lanes, 0 elsewhere:
  // the first two pixels of each half, then the last two.
  const __m256i alphaLow =
      _mm256_setr_epi8(3, -128, 3, -128, 3, -128, -128, -128, 7, -128, 7, -128, 7, -128, -128, -128, 3, -128, 3, -128,
                       3, -128, -128, -128, 7, -128, 7, -128, 7, -128, -128, -128);
  const __m256i alphaHigh =
      _mm256_setr_epi8(11, -128, 11, -128, 11, -128, -128, -128, 15, -128, 15, -128, 15, -128, -128, -128, 11, -128, 11,
                       -128, 11, -128, -128, -128, 15, -128, 15, -128, 15, -128, -128, -128);
  const __m256i tint = _mm256_setr_epi16(short(t.b), short(t.g), short(t.r), 0, short(t.b), short(t.g), short(t.r), 0,
                                         short(t.b), short(t.g), short(t.r), 0, short(t.b), short(t.g), short(t.r), 0);
  const __m256i keepBlueHigh = _mm256_setr_epi16(short(0xFF00), -1, -1, 0, short(0xFF00), -1, -1, 0, short(0xFF00), -1,
                                                 -1, 0, short(0xFF00), -1, -1, 0);
  const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k));
    __m256i amount;
    if constexpr (!Tinted && !SourceAlpha) {
      amount = _mm256_and_si256(sv, colour);
    } else if constexpr (!Tinted) {
      __m256i lo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, sv), _mm256_shuffle_epi8(sv, alphaLow));
      __m256i hi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, sv), _mm256_shuffle_epi8(sv, alphaHigh));
      amount = _mm256_packus_epi16(lo, hi);
    } else if constexpr (!SourceAlpha) {
      __m256i lo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, sv), tint);
      __m256i hi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, sv), tint);
      amount = _mm256_packus_epi16(lo, hi);
    } else {
      __m256i tcLo = _mm256_and_si256(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), tint), keepBlueHigh);
      __m256i tcHi = _mm256_and_si256(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), tint), keepBlueHigh);
      __m256i lo = _mm256_mulhi_epu16(tcLo, _mm256_shuffle_epi8(sv, alphaLow));
      __m256i hi = _mm256_mulhi_epu16(tcHi, _mm256_shuffle_epi8(sv, alphaHigh));
      amount = _mm256_packus_epi16(lo, hi);
    }
    __m256i* out = reinterpret_cast<__m256i*>(d + k);
    _mm256_storeu_si256(out, _mm256_adds_epu8(_mm256_loadu_si256(out), amount));
  }
  for (; k < n; ++k) d[k] = AddPixel<Tinted, SourceAlpha>(d[k], s[k], t);
}
#endif

template <bool Tinted, bool SourceAlpha>
void AddRows(uint32_t* dst, size_t dstStride, const SourceWindow& src, int width, int height, const AddTint& t,
             bool overlaps) {
#ifdef KILN_ADD_AVX2
  static const bool wide = __builtin_cpu_supports("avx2");
#else
  constexpr bool wide = false;
#endif
  for (int i = 0; i < height; ++i) {
    const uint32_t* s = src.Row(i);
    uint32_t* d = dst + i * dstStride;
    // An image drawn onto itself reads pixels this row has already changed:
    // strictly one at a time.
#ifdef KILN_ADD_AVX2
    if (wide && !overlaps) {
      AddRowWide<Tinted, SourceAlpha>(d, s, width, t);
      continue;
    }
#endif
    for (int j = 0; j < width; ++j) d[j] = AddPixel<Tinted, SourceAlpha>(d[j], s[j], t);
  }
}

void BltAdditive(uint32_t* dst, size_t dstStride, const SourceWindow& src, int width, int height, bool sourceAlpha,
                 const AddTint* tint, bool overlaps) {
  static_assert(std::endian::native == std::endian::little, "lanes are read in little-endian byte order");
  if (tint == nullptr && sourceAlpha)
    AddRows<false, true>(dst, dstStride, src, width, height, AddTint{}, overlaps);
  else if (tint == nullptr)
    AddRows<false, false>(dst, dstStride, src, width, height, AddTint{}, overlaps);
  else if (sourceAlpha)
    AddRows<true, true>(dst, dstStride, src, width, height, *tint, overlaps);
  else
    AddRows<true, false>(dst, dstStride, src, width, height, *tint, overlaps);
}

// Alpha run lengths of a window, as the image's own table would give them.
std::vector<uint8_t> AlphaRuns(const SourceWindow& src, int width, int height) {
  std::vector<uint8_t> runs(static_cast<size_t>(width) * height + 1);
  for (int y = 0; y < height; ++y) {
    const uint32_t* s = src.Row(y);
    uint8_t* out = runs.data() + static_cast<size_t>(y) * width;
    int n = 0;
    for (int x = width - 1; x >= 0; --x) {
      auto cls = [](uint32_t p) { return A(p) == 0 ? 0 : A(p) == 255 ? 1 : 2; };
      n = (x + 1 < width && cls(s[x]) == cls(s[x + 1])) ? n + 1 : 1;
      out[x] = static_cast<uint8_t>(std::min(n, 255));
    }
  }
  return runs;
}

}  // namespace

void MemoryImage::Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  BltImpl(image, x, y, srcRect, color, drawMode, false);
}

void MemoryImage::BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  BltImpl(image, x, y, srcRect, color, drawMode, true);
}

void MemoryImage::BltImpl(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode,
                          bool mirror) {
  if (image != nullptr) image->mDrawn = true;
  MemoryImage* src = AsMemoryImage(image);
  uint32_t* bits = GetBits();
  if (src == nullptr || bits == nullptr || !SourceRectInside(srcRect, *src) ||
      (drawMode != DRAWMODE_NORMAL && drawMode != DRAWMODE_ADDITIVE)) {
    BitsChanged();
    return;
  }
  // The context clips already; keep a careless caller inside the destination.
  Rect area = Rect(x, y, srcRect.mWidth, srcRect.mHeight).Intersection(Rect(0, 0, mWidth, mHeight));
  if (area.mWidth <= 0 || area.mHeight <= 0) {
    BitsChanged();
    return;
  }
  // Mirrored, the destination's left edge shows the source's right edge.
  int sx = mirror ? srcRect.mX + srcRect.mWidth - (area.mX - x) - area.mWidth : srcRect.mX + (area.mX - x);
  Rect s(sx, srcRect.mY + (area.mY - y), area.mWidth, area.mHeight);
  uint32_t* dst = bits + static_cast<size_t>(area.mY) * mWidth + area.mX;
  size_t stride = static_cast<size_t>(mWidth);
  SourceWindow window(src, s, mirror);
  if (window.Valid()) {
    uint32_t tint = color.ToInt();
    bool white = color == Color::White;
    if (drawMode == DRAWMODE_NORMAL) {
      src->CommitBits();
      bool opaqueDest = white && !mHasAlpha && !mHasTrans && src != this;
      const uint8_t* runs = opaqueDest && !mirror ? src->GetRLAlphaData() : nullptr;
      std::vector<uint8_t> mirroredRuns;
      if (opaqueDest && mirror) {
        mirroredRuns = AlphaRuns(window, s.mWidth, s.mHeight);
        runs = mirroredRuns.data();
      }
      if (opaqueDest && !mirror && !src->mHasAlpha && !src->mHasTrans && !src->mForcedMode) {
        // Every source pixel is opaque (its alpha read from its pixels): whole rows are copied.
        CopyRows(reinterpret_cast<uint8_t*>(dst), stride * 4, reinterpret_cast<const uint8_t*>(window.Row(0)),
                 window.Stride() * 4, static_cast<size_t>(s.mWidth) * 4, s.mHeight);
      } else if (runs != nullptr) {
        size_t runStride = mirror ? static_cast<size_t>(s.mWidth) : static_cast<size_t>(src->mWidth);
        const uint8_t* first = mirror ? runs : runs + static_cast<size_t>(s.mY) * src->mWidth + s.mX;
        BltOpaqueDest(dst, stride, window, first, runStride, s.mWidth, s.mHeight);
      } else if (white) {
        BltUntinted(dst, stride, window, s.mWidth, s.mHeight);
      } else if (R(tint) == G(tint) && G(tint) == B(tint)) {
        BltGreyTint(dst, stride, window, s.mWidth, s.mHeight, R(tint), A(tint));
      } else {
        BltColorTint(dst, stride, window, s.mWidth, s.mHeight, R(tint), G(tint), B(tint), A(tint));
      }
    } else {
      src->CommitBits();
      uint32_t ta = A(tint);
      AddTint t{ta * R(tint) / 255, ta * G(tint) / 255, ta * B(tint) / 255};
      BltAdditive(dst, stride, window, s.mWidth, s.mHeight, src->mHasAlpha, white ? nullptr : &t,
                  src == this && !mirror);
    }
  }
  BitsChanged();
}

// ---- rotated and sub-pixel blits ---------------------------------------------------------------------

namespace {

// Positions and centres beyond this are refused before any conversion to int;
// it is also the limit of the rotated bounding box.
constexpr double kMaxCoordinate = 10000000.0;

bool Usable(double v) { return std::isfinite(v) && std::abs(v) <= kMaxCoordinate; }

template <bool Tinted, bool Additive>
void RotateRows(uint32_t* bits, int destWidth, int destHeight, const SourceWindow& src, int W, int H, const RectD& D,
                double angle, float x, float y, float cx, float cy, uint32_t tint) {
  const int ta = Tinted ? static_cast<int>(A(tint)) : -1;
  const uint32_t tr1 = R(tint) + 1, tg1 = G(tint) + 1, tb1 = B(tint) + 1;
  WalkRotated(destWidth, destHeight, src, W, H, D, angle, x, y, cx, cy, ta, [&](int X, int Y, RotatedSample s) {
    uint32_t pr = s.r, pg = s.g, pb = s.b;
    const uint32_t sumA = s.sumA;
    if constexpr (Tinted) {
      pr = (pr * tr1) >> 8;
      pg = (pg * tg1) >> 8;
      pb = (pb * tb1) >> 8;
    }
    uint32_t& d = bits[static_cast<size_t>(Y) * destWidth + X];
    if constexpr (Additive) {
      d = (d & 0xFF000000) | (Sat(R(d) + (pr >> 8)) << 16) | (Sat(G(d) + (pg >> 8)) << 8) | Sat(B(d) + (pb >> 8));
    } else if (sumA >= 251) {
      d = Pack(255, pr >> 8, pg >> 8, pb >> 8);
    } else {
      uint32_t dA = A(d), na = 256 - sumA;
      if (dA == 255) {
        // T = 0: the divisor is 256.
        d = Pack(255, std::min((pr + na * ((255 * R(d)) >> 8)) >> 8, 255u),
                 std::min((pg + na * ((255 * G(d)) >> 8)) >> 8, 255u),
                 std::min((pb + na * ((255 * B(d)) >> 8)) >> 8, 255u));
      } else {
        uint32_t T = (na * (256 - dA)) >> 8;
        uint32_t div = 256 - T;
        d = Pack(255 - T, std::min((pr + na * ((dA * R(d)) >> 8)) / div, 255u),
                 std::min((pg + na * ((dA * G(d)) >> 8)) / div, 255u),
                 std::min((pb + na * ((dA * B(d)) >> 8)) / div, 255u));
      }
    }
  });
}

}  // namespace

bool MemoryImage::BltRotatedClipHelper(RectD& out, const Rect& clip, const Rect& srcRect, float x, float y,
                                       double angle, float centerX, float centerY) {
  if (!Usable(x) || !Usable(y) || !Usable(centerX) || !Usable(centerY) || !std::isfinite(angle)) {
    out = RectD();
    return false;
  }
  float a = static_cast<float>(angle);
  float c = std::cos(a), s = std::sin(a);
  float minX = 10000000.0f, minY = 10000000.0f, maxX = -10000000.0f, maxY = -10000000.0f;
  const float px[2] = {0.0f, static_cast<float>(srcRect.mWidth)};
  const float py[2] = {0.0f, static_cast<float>(srcRect.mHeight)};
  for (float cornerX : px)
    for (float cornerY : py) {
      float dx = cornerX - centerX, dy = cornerY - centerY;
      float mx = x + centerX + dx * c + dy * s;
      float my = y + centerY + dy * c - dx * s;
      minX = std::min(minX, mx);
      maxX = std::max(maxX, mx);
      minY = std::min(minY, my);
      maxY = std::max(maxY, my);
    }
  out = RectD(minX, minY, maxX - minX, maxY - minY).Intersection(RectD(clip.mX, clip.mY, clip.mWidth, clip.mHeight));
  return out.mWidth > 0 && out.mHeight > 0;
}

void MemoryImage::BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                       int drawMode) {
  BltRotated(image, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                             int drawMode, double angle, float centerX, float centerY) {
  if (image != nullptr) image->mDrawn = true;
  MemoryImage* src = AsMemoryImage(image);
  RectD area;
  Rect safeClip = clip.Intersection(Rect(0, 0, mWidth, mHeight));
  uint32_t* bits = nullptr;
  if (src != nullptr && SourceRectInside(srcRect, *src) && srcRect.mWidth >= 2 && srcRect.mHeight >= 2 &&
      (drawMode == DRAWMODE_NORMAL || drawMode == DRAWMODE_ADDITIVE) &&
      BltRotatedClipHelper(area, safeClip, srcRect, x, y, angle, centerX, centerY) && (bits = GetBits()) != nullptr) {
    SourceWindow window(src, srcRect);
    if (window.Valid()) {
      uint32_t tint = color.ToInt();
      bool tinted = color != Color::White;
      bool additive = drawMode == DRAWMODE_ADDITIVE;
      auto run = [&](auto rows) {
        rows(bits, mWidth, mHeight, window, srcRect.mWidth, srcRect.mHeight, area, angle, x, y, centerX, centerY, tint);
      };
      if (tinted && additive)
        run(RotateRows<true, true>);
      else if (tinted)
        run(RotateRows<true, false>);
      else if (additive)
        run(RotateRows<false, true>);
      else
        run(RotateRows<false, false>);
    }
  }
  BitsChanged();
}

}  // namespace Kiln
