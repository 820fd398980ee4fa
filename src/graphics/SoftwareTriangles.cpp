// Textured triangles filled in software, one filler per pixel format.
//
// Sections, in order:
//   fixed-point helpers; texel fetch; pixel writes; the filler; the filler table;
//   public entry points; sprites.
#include "graphics/SoftwareTriangles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "base/RowPixels.h"
#include "base/WideClones.h"
#include "graphics/MemoryImage.h"

#if KILN_HAS_WIDEST
#include <immintrin.h>
#endif

namespace Kiln::SoftwareTriangles {

namespace {

// ---- fixed-point helpers ------------------------------------------------------------------

inline int64_t CeilFix(int64_t v) { return (v + 0xFFFF) >> 16; }

// floor(num / den) for den > 0.
inline int64_t FloorDiv(int64_t num, int64_t den) {
  int64_t q = num / den;
  return (num % den != 0 && num < 0) ? q - 1 : q;
}

// floor(a x b / 65536) without overflow, saturated to a range no walk can leave.
inline int64_t MulFix(int64_t a, int64_t b) {
  __int128 p = static_cast<__int128>(a) * b;
  p >>= 16;
  constexpr int64_t kLimit = int64_t{1} << 50;
  return static_cast<int64_t>(std::clamp<__int128>(p, -kLimit, kLimit));
}

// (num << 16) / den, floored, for den != 0; saturated like MulFix.
inline int64_t DivFix(int64_t num, int64_t den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  constexpr int64_t kLimit = int64_t{1} << 50;
  // Nearly every step fits 64 bits, where division is several times quicker.
  constexpr int64_t kShiftable = int64_t{1} << 46;
  if (num > -kShiftable && num < kShiftable) return std::clamp(FloorDiv(num * 65536, den), -kLimit, kLimit);
  __int128 q = static_cast<__int128>(num) * 65536;
  __int128 r = q / den;
  if (q % den != 0 && q < 0) r -= 1;
  return static_cast<int64_t>(std::clamp<__int128>(r, -kLimit, kLimit));
}

// a x b / c truncated towards 0, for c != 0; in 64 bits when the product fits.
inline int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  int64_t product;
  if (!__builtin_mul_overflow(a, b, &product)) return product / c;
  return static_cast<int64_t>(static_cast<__int128>(a) * b / c);
}

// ---- texel fetch ----------------------------------------------------------------------------

inline uint32_t Texel(const TextureInfo& t, int64_t index) {
  return t.pixels != nullptr ? t.pixels[index] : t.palette[t.indices[index]];
}

// Sample reads clamp to the texture: a coordinate on or past an edge takes the
// edge texel rather than one from the next row.
inline uint32_t SampleNearest(const TextureInfo& t, int64_t u, int64_t v) {
  int64_t iu = std::clamp<int64_t>(u >> 16, 0, t.width - 1);
  int64_t iv = std::clamp<int64_t>(v >> 16, 0, t.height - 1);
  return Texel(t, iv * t.width + iu);
}

// Bilinear, weighted by alpha so that transparent texels lend no colour.
inline uint32_t SampleBilinear(const TextureInfo& t, int64_t u, int64_t v) {
  u -= 0x8000;
  v -= 0x8000;
  int64_t iu = u >> 16, iv = v >> 16;
  uint32_t fu = static_cast<uint32_t>((u >> 8) & 0xFF), fv = static_cast<uint32_t>((v >> 8) & 0xFF);
  int64_t u0 = std::clamp<int64_t>(iu, 0, t.width - 1), u1 = std::clamp<int64_t>(iu + 1, 0, t.width - 1);
  int64_t v0 = std::clamp<int64_t>(iv, 0, t.height - 1), v1 = std::clamp<int64_t>(iv + 1, 0, t.height - 1);
  const uint32_t p[4] = {Texel(t, v0 * t.width + u0), Texel(t, v0 * t.width + u1), Texel(t, v1 * t.width + u0),
                         Texel(t, v1 * t.width + u1)};
  const uint32_t w[4] = {(256 - fu) * (256 - fv), fu * (256 - fv), (256 - fu) * fv, fu * fv};
  uint32_t sumA = 0, sumR = 0, sumG = 0, sumB = 0;
  for (int i = 0; i < 4; ++i) {
    uint32_t wa = (w[i] * (p[i] >> 24)) >> 8;
    sumA += wa;
    sumR += wa * ((p[i] >> 16) & 0xFF);
    sumG += wa * ((p[i] >> 8) & 0xFF);
    sumB += wa * (p[i] & 0xFF);
  }
  if (sumA == 0) return 0;
  uint32_t a = (sumA + 128) >> 8;
  if (a > 255) a = 255;
  return (a << 24) | ((sumR / sumA) << 16) | ((sumG / sumA) << 8) | (sumB / sumA);
}

// ---- pixel writes -----------------------------------------------------------------------------

template <int Format>
inline void WriteOpaque(void* row, int64_t x, uint32_t r, uint32_t g, uint32_t b) {
  if constexpr (Format == kFormat565) {
    static_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  } else if constexpr (Format == kFormat555) {
    static_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
  } else {
    static_cast<uint32_t*>(row)[x] = 0xFF000000 | (r << 16) | (g << 8) | b;
  }
}

// a is 1..254.
template <int Format>
inline void WriteBlended(void* row, int64_t x, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if constexpr (Format == kFormat8888) {
    uint32_t& d = static_cast<uint32_t*>(row)[x];
    uint32_t dg = d >> 24;
    uint32_t l = 256 - ((256 - dg) * (256 - a)) / 256;
    auto channel = [&](uint32_t dc, uint32_t sc) {
      return ((((dc * dg) >> 8) * (256 - a)) + ((sc * a) >> 8) * 256) / l;
    };
    uint32_t nr = channel((d >> 16) & 0xFF, r), ng = channel((d >> 8) & 0xFF, g), nb = channel(d & 0xFF, b);
    d = ((l - 1) << 24) | (std::min(nr, 255u) << 16) | (std::min(ng, 255u) << 8) | std::min(nb, 255u);
  } else if constexpr (Format == kFormat888) {
    uint32_t& d = static_cast<uint32_t*>(row)[x];
    auto channel = [&](uint32_t dc, uint32_t sc) { return ((sc * a) >> 8) + ((dc * (255 - a)) >> 8); };
    d = 0xFF000000 | (channel((d >> 16) & 0xFF, r) << 16) | (channel((d >> 8) & 0xFF, g) << 8) | channel(d & 0xFF, b);
  } else if constexpr (Format == kFormat565) {
    uint16_t& d = static_cast<uint16_t*>(row)[x];
    uint32_t w = (255 - a) >> 3;
    uint32_t keep = ((((d >> 11) & 31) * w >> 5) << 11) | ((((d >> 5) & 63) * w >> 5) << 5) | ((d & 31) * w >> 5);
    uint32_t add = ((((r * a) >> 8) >> 3) << 11) | ((((g * a) >> 8) >> 2) << 5) | (((b * a) >> 8) >> 3);
    d = static_cast<uint16_t>(keep + add);
  } else {
    uint16_t& d = static_cast<uint16_t*>(row)[x];
    uint32_t w = (255 - a) >> 3;
    uint32_t keep = ((((d >> 10) & 31) * w >> 5) << 10) | ((((d >> 5) & 31) * w >> 5) << 5) | ((d & 31) * w >> 5);
    uint32_t add = ((((r * a) >> 8) >> 3) << 10) | ((((g * a) >> 8) >> 3) << 5) | (((b * a) >> 8) >> 3);
    d = static_cast<uint16_t>(keep + add);
  }
}

// A texel's colour and coverage written with the format's blend; a is 1..255.
template <int Format>
inline void WritePaint(void* row, int64_t x, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a >= 255)
    WriteOpaque<Format>(row, x, r, g, b);
  else
    WriteBlended<Format>(row, x, r, g, b, a);
}

// One texel (its alpha already forced opaque for a texture without any) tinted
// and written. Texels too faint to draw leave the pixel alone.
template <int Format, bool Tinted>
inline void ShadePixel(void* row, int64_t x, uint32_t texel, const Tint& tint) {
  uint32_t sa = texel >> 24, sr = (texel >> 16) & 0xFF, sg = (texel >> 8) & 0xFF, sb = texel & 0xFF;
  if constexpr (Tinted) {
    if (sa <= 8) return;
    uint32_t coverage = sa * static_cast<uint32_t>(tint.a);
    uint32_t a = coverage > 0xEFFF ? 255 : coverage >> 8;
    // A faint tint can leave nothing to draw; blending it would divide by 0.
    if (a == 0) return;
    WritePaint<Format>(row, x, (sr * static_cast<uint32_t>(tint.r)) >> 8, (sg * static_cast<uint32_t>(tint.g)) >> 8,
                       (sb * static_cast<uint32_t>(tint.b)) >> 8, a);
  } else {
    if (sa == 0) return;
    WritePaint<Format>(row, x, sr, sg, sb, sa);
  }
}

// Four pixels' bytes widened to 16-bit lanes (blue, green, red, alpha each):
// every product of two bytes fits a lane.
typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef uint16_t U16x16 __attribute__((vector_size(32)));

// The alpha lane of each pixel copied to its four lanes.
#define KILN_ALPHA_OF_EACH(p) __builtin_shufflevector(p, p, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15)

// ShadePixel<kFormat888> on four pixels at once, each step lane by lane, the
// per-pixel choices (skip, opaque, blend) taken as masks.
template <bool Tinted>
__attribute__((always_inline)) inline U8x16 ShadeFour888(U8x16 texels, U8x16 dest, U8x16 tint) {
  const U16x16 s = __builtin_convertvector(texels, U16x16), d = __builtin_convertvector(dest, U16x16);
  const U16x16 sa = KILN_ALPHA_OF_EACH(s), zero = {};
  U16x16 paint, a, skip;
  if constexpr (Tinted) {
    const U16x16 product = s * __builtin_convertvector(tint, U16x16);
    const U16x16 coverage = KILN_ALPHA_OF_EACH(product);
    paint = product >> 8;
    a = (coverage >> 8) | ((U16x16)(coverage > (zero + 0xEFFF)) & (zero + 0xFF));
    skip = (U16x16)(sa <= (zero + 8)) | (U16x16)(a == zero);
  } else {
    paint = s;
    a = sa;
    skip = (U16x16)(sa == zero);
  }
  const U16x16 blended = ((paint * a) >> 8) + ((d * ((zero + 255) - a)) >> 8);
  const U16x16 opaque = (U16x16)(a >= (zero + 255));
  const U16x16 alphaLanes = {0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
  const U16x16 drawn = (paint & opaque) | (blended & ~opaque) | alphaLanes;
  return __builtin_convertvector((d & skip) | (drawn & ~skip), U8x16);
}
#undef KILN_ALPHA_OF_EACH

template <bool Tinted>
__attribute__((always_inline)) inline void ShadeRun888Body(uint32_t* d, const uint32_t* texels, int n,
                                                           const Tint& tint) {
  static_assert(std::endian::native == std::endian::little, "lanes are read in little-endian byte order");
  const auto b = static_cast<uint8_t>(tint.b), g = static_cast<uint8_t>(tint.g);
  const auto r = static_cast<uint8_t>(tint.r), a = static_cast<uint8_t>(tint.a);
  const U8x16 tintLanes = {b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a};
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    U8x16 sv, dv;
    std::memcpy(&sv, texels + k, 16);
    std::memcpy(&dv, d + k, 16);
    const U8x16 out = ShadeFour888<Tinted>(sv, dv, tintLanes);
    std::memcpy(d + k, &out, 16);
  }
  for (; k < n; ++k) ShadePixel<kFormat888, Tinted>(d, k, texels[k], tint);
}

// Wider registers, where the processor has them, take a run in fewer steps.
KILN_WIDE_CLONES void ShadeRun888Tinted(uint32_t* d, const uint32_t* texels, int n, const Tint& tint) {
  ShadeRun888Body<true>(d, texels, n, tint);
}
KILN_WIDE_CLONES void ShadeRun888Untinted(uint32_t* d, const uint32_t* texels, int n, const Tint& tint) {
  ShadeRun888Body<false>(d, texels, n, tint);
}

// n fetched texels shaded onto the row from column x on.
template <int Format, bool Tinted>
inline void ShadeRun(void* row, int64_t x, const uint32_t* texels, int n, const Tint& tint) {
  CountRowPixels(n);
  if constexpr (Format == kFormat888) {
    uint32_t* d = static_cast<uint32_t*>(row) + x;
    if constexpr (Tinted)
      ShadeRun888Tinted(d, texels, n, tint);
    else
      ShadeRun888Untinted(d, texels, n, tint);
  } else {
    for (int k = 0; k < n; ++k) ShadePixel<Format, Tinted>(row, x + k, texels[k], tint);
  }
}

// n texels along a span from (u, v) in steps (du, dv); u and v are left past
// the last. The walk is linear, so when both ends lie inside the texture every
// sample does and the clamps can go.
template <bool Linear, bool Blended>
inline void FetchRun(const TextureInfo& t, int64_t& uRef, int64_t& vRef, int64_t du, int64_t dv, uint32_t* out, int n) {
  const uint32_t forced = Blended ? 0 : 0xFF000000;
  // Locals, so that the stores to out cannot make the compiler reload them.
  int64_t u = uRef, v = vRef;
  uRef += n * du;
  vRef += n * dv;
  if constexpr (!Linear) {
    const int64_t lastU = u + (n - 1) * du, lastV = v + (n - 1) * dv;
    auto inside = [](int64_t from, int64_t to, int size) {
      return from >= 0 && to >= 0 && (from >> 16) < size && (to >> 16) < size;
    };
    if (inside(u, lastU, t.width) && inside(v, lastV, t.height)) {
      const int64_t width = t.width;
      auto walk = [&](auto texel) {
        for (int k = 0; k < n; ++k, u += du, v += dv) out[k] = texel((v >> 16) * width + (u >> 16)) | forced;
      };
      if (t.pixels != nullptr)
        walk([pixels = t.pixels](int64_t i) { return pixels[i]; });
      else
        walk([palette = t.palette, indices = t.indices](int64_t i) { return palette[indices[i]]; });
      return;
    }
  }
  for (int k = 0; k < n; ++k, u += du, v += dv)
    out[k] = (Linear ? SampleBilinear(t, u, v) : SampleNearest(t, u, v)) | forced;
}

// ---- the filler -----------------------------------------------------------------------------------

// Interpolated attributes: u, v, then alpha, red, green, blue with vertex colours.
template <bool VertexColor>
struct Attributes {
  static constexpr int kCount = VertexColor ? 6 : 2;
  int64_t value[kCount];
  static Attributes Of(const Vertex& p) {
    Attributes out;
    out.value[0] = p.u;
    out.value[1] = p.v;
    if constexpr (VertexColor) {
      out.value[2] = p.a;
      out.value[3] = p.r;
      out.value[4] = p.g;
      out.value[5] = p.b;
    }
    return out;
  }
};

// One edge walked row by row: x and the attributes with their steps per row.
template <bool VertexColor>
struct EdgeWalk {
  using Attr = Attributes<VertexColor>;
  int64_t x = 0, dx = 0;
  Attr attr{}, dattr{};

  // Starts at row startRow (an integer) on the edge from p to q (p.y < q.y).
  void Start(const Vertex& p, const Vertex& q, int64_t startRow, bool withAttributes) {
    int64_t dy = int64_t{q.y} - p.y;
    int64_t lead = (startRow << 16) - p.y;  // advance to the row's centre line
    dx = DivFix(int64_t{q.x} - p.x, dy);
    x = p.x + MulFix(dx, lead);
    if (withAttributes) {
      Attr a = Attr::Of(p), b = Attr::Of(q);
      for (int i = 0; i < Attr::kCount; ++i) {
        dattr.value[i] = DivFix(b.value[i] - a.value[i], dy);
        attr.value[i] = a.value[i] + MulFix(dattr.value[i], lead);
      }
    }
  }
  void Step(bool withAttributes) {
    x += dx;
    if (withAttributes)
      for (int i = 0; i < Attr::kCount; ++i) attr.value[i] += dattr.value[i];
  }
};

// The span [xBegin, xEnd) of a row with vertex colours, pixel by pixel.
template <int Format, int Flags>
void FillVertexColorSpan(void* row, int64_t xBegin, int64_t xEnd, Attributes<true> at, const Attributes<true>& step,
                         const TextureInfo& tex) {
  for (int64_t x = xBegin; x < xEnd; ++x) {
    const Attributes<true> here = at;
    for (int i = 0; i < Attributes<true>::kCount; ++i) at.value[i] += step.value[i];
    uint32_t texel = (Flags & kLinear) != 0 ? SampleBilinear(tex, here.value[0], here.value[1])
                                            : SampleNearest(tex, here.value[0], here.value[1]);
    if constexpr ((Flags & kBlended) == 0) texel |= 0xFF000000;
    // The interpolated vertex colour modulates the texel.
    auto channel = [&](int i) { return static_cast<uint32_t>(std::clamp<int64_t>(here.value[i] >> 16, 0, 255)); };
    uint32_t a = ((texel >> 24) * (channel(2) + 1)) >> 8;
    if (a == 0) continue;
    WritePaint<Format>(row, x, (((texel >> 16) & 0xFF) * (channel(3) + 1)) >> 8,
                       (((texel >> 8) & 0xFF) * (channel(4) + 1)) >> 8, ((texel & 0xFF) * (channel(5) + 1)) >> 8, a);
  }
}

template <int Format, int Flags>
void FillTriangle(const Vertex* v0, const Vertex* v1, const Vertex* v2, void* dest, int pitch,
                  const TextureInfo* texture, const Tint* tint) {
  constexpr bool kIsLinear = (Flags & kLinear) != 0;
  constexpr bool kIsTinted = (Flags & kTinted) != 0;
  constexpr bool kHasVertexColor = (Flags & kVertexColor) != 0;
  constexpr bool kIsBlended = (Flags & kBlended) != 0;
  using Attr = Attributes<kHasVertexColor>;

  const Vertex* top = v0;
  const Vertex* mid = v1;
  const Vertex* bottom = v2;
  if (mid->y < top->y) std::swap(mid, top);
  if (bottom->y < top->y) std::swap(bottom, top);
  if (bottom->y < mid->y) std::swap(bottom, mid);

  int64_t firstRow = CeilFix(top->y);
  int64_t midRow = CeilFix(mid->y);
  int64_t endRow = CeilFix(bottom->y);
  if (firstRow == endRow) return;

  // The long edge's x and attributes at the middle vertex's height.
  int64_t longDy = int64_t{bottom->y} - top->y;
  int64_t midDy = int64_t{mid->y} - top->y;
  auto atMid = [&](int64_t a, int64_t b) { return a + MulDiv(b - a, midDy, longDy); };
  int64_t longXAtMid = atMid(top->x, bottom->x);
  int64_t width = int64_t{mid->x} - longXAtMid;
  if (width == 0) return;

  // Horizontal steps per pixel, constant over the triangle.
  Attr topAttr = Attr::Of(*top), bottomAttr = Attr::Of(*bottom), midAttr = Attr::Of(*mid);
  Attr gradient;
  for (int i = 0; i < Attr::kCount; ++i)
    gradient.value[i] = DivFix(midAttr.value[i] - atMid(topAttr.value[i], bottomAttr.value[i]), width);

  EdgeWalk<kHasVertexColor> longEdge, shortEdge;
  longEdge.Start(*top, *bottom, firstRow, true);
  const TextureInfo& tex = *texture;

  for (int part = 0; part < 2; ++part) {
    int64_t rowBegin = part == 0 ? firstRow : midRow;
    int64_t rowEnd = part == 0 ? midRow : endRow;
    if (rowBegin >= rowEnd) continue;
    if (part == 0)
      shortEdge.Start(*top, *mid, rowBegin, false);
    else
      shortEdge.Start(*mid, *bottom, rowBegin, false);

    for (int64_t row = rowBegin; row < rowEnd; ++row) {
      int64_t left = std::min(longEdge.x, shortEdge.x);
      int64_t right = std::max(longEdge.x, shortEdge.x);
      int64_t xBegin = CeilFix(left), xEnd = CeilFix(right);
      if (xBegin < xEnd) {
        void* rowPtr = static_cast<uint8_t*>(dest) + row * pitch;
        Attr at;
        int64_t lead = (xBegin << 16) - longEdge.x;
        for (int i = 0; i < Attr::kCount; ++i) at.value[i] = longEdge.attr.value[i] + MulFix(gradient.value[i], lead);
        if constexpr (kHasVertexColor) {
          FillVertexColorSpan<Format, Flags>(rowPtr, xBegin, xEnd, at, gradient, tex);
        } else {
          // Texels fetched a run at a time, then shaded together.
          constexpr int kRun = 128;
          uint32_t texels[kRun];
          for (int64_t x = xBegin; x < xEnd; x += kRun) {
            const int n = static_cast<int>(std::min<int64_t>(xEnd - x, kRun));
            FetchRun<kIsLinear, kIsBlended>(tex, at.value[0], at.value[1], gradient.value[0], gradient.value[1], texels,
                                            n);
            ShadeRun<Format, kIsTinted>(rowPtr, x, texels, n, *tint);
          }
        }
      }
      longEdge.Step(true);
      shortEdge.Step(false);
    }
  }
}

// ---- the filler table -----------------------------------------------------------------------------

constexpr int kFormats[4] = {kFormat8888, kFormat888, kFormat565, kFormat555};

template <int Format, int Flags>
constexpr Filler MakeFiller() {
  if constexpr ((Flags & kTextured) != 0)
    return &FillTriangle<Format, Flags>;
  else
    return nullptr;  // nothing draws untextured triangles
}

template <size_t... I>
constexpr std::array<Filler, kTableSize> MakeTable(std::index_sequence<I...>) {
  return {MakeFiller<kFormats[I / 32], static_cast<int>(I % 32)>()...};
}

// Every textured combination of every format has a filler from the start.
std::array<Filler, kTableSize> gFillers = MakeTable(std::make_index_sequence<kTableSize>{});

}  // namespace

// ---- public entry points ---------------------------------------------------------------------------

void Fill8888(const Vertex* v0, const Vertex* v1, const Vertex* v2, void* dest, int pitch, const TextureInfo* texture,
              const Tint* tint) {
  FillTriangle<kFormat8888, kTextured | kBlended | kTinted>(v0, v1, v2, dest, pitch, texture, tint);
}
void Fill888(const Vertex* v0, const Vertex* v1, const Vertex* v2, void* dest, int pitch, const TextureInfo* texture,
             const Tint* tint) {
  FillTriangle<kFormat888, kTextured | kBlended | kTinted>(v0, v1, v2, dest, pitch, texture, tint);
}
void Fill565(const Vertex* v0, const Vertex* v1, const Vertex* v2, void* dest, int pitch, const TextureInfo* texture,
             const Tint* tint) {
  FillTriangle<kFormat565, kTextured | kBlended | kTinted>(v0, v1, v2, dest, pitch, texture, tint);
}
void Fill555(const Vertex* v0, const Vertex* v1, const Vertex* v2, void* dest, int pitch, const TextureInfo* texture,
             const Tint* tint) {
  FillTriangle<kFormat555, kTextured | kBlended | kTinted>(v0, v1, v2, dest, pitch, texture, tint);
}

int FormatOffset(int pixelFormat) {
  switch (pixelFormat) {
    case kFormat888: return 0x20;
    case kFormat565: return 0x40;
    case kFormat555: return 0x60;
    default: return 0x00;
  }
}

void RegisterFiller(int pixelFormat, Filler filler) {
  gFillers[(kTextured | kBlended | kTinted) + FormatOffset(pixelFormat)] = filler;
}

Filler GetFiller(int index) { return index >= 0 && index < kTableSize ? gFillers[index] : nullptr; }

void DispatchFiller(int flags, const Vertex* vertices, void* dest, int pitch, const TextureInfo* texture,
                    const Tint* tint, int pixelFormat) {
  Filler filler = GetFiller((flags & 31) + FormatOffset(pixelFormat));
  if (filler != nullptr) filler(&vertices[0], &vertices[1], &vertices[2], dest, pitch, texture, tint);
}

namespace {

// Channels of two packed colours mixed at t.
uint32_t MixColor(uint32_t from, uint32_t to, double t) {
  uint32_t color = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    double ca = static_cast<double>((from >> shift) & 0xFF), cb = static_cast<double>((to >> shift) & 0xFF);
    int c = static_cast<int>(std::clamp(ca + t * (cb - ca), 0.0, 255.0));
    color |= static_cast<uint32_t>(c) << shift;
  }
  return color;
}

// Differences of floats are taken in double: two coordinates near the float
// range's ends would differ by infinity, and 0 times infinity is not a number.
float Lerp(float from, float to, double t) { return static_cast<float>(from + t * (static_cast<double>(to) - from)); }

}  // namespace

void InterpolateAtX(const TriVertex& a, const TriVertex& b, TriVertex& out, float edge) {
  const double t = (static_cast<double>(edge) - a.x) / (static_cast<double>(b.x) - a.x);
  out.x = edge;  // exactly on the edge, so rounding cannot step outside the clip
  out.y = Lerp(a.y, b.y, t);
  out.u = Lerp(a.u, b.u, t);
  out.v = Lerp(a.v, b.v, t);
  out.color = MixColor(a.color, b.color, t);
}

void InterpolateAtY(const TriVertex& a, const TriVertex& b, TriVertex& out, float edge) {
  const double t = (static_cast<double>(edge) - a.y) / (static_cast<double>(b.y) - a.y);
  out.x = Lerp(a.x, b.x, t);
  out.y = edge;
  out.u = Lerp(a.u, b.u, t);
  out.v = Lerp(a.v, b.v, t);
  out.color = MixColor(a.color, b.color, t);
}

namespace {

enum class Edge { Left, Right, Top, Bottom };

template <Edge E>
bool IsOutside(const TriVertex& p, float edge) {
  if constexpr (E == Edge::Left) return p.x < edge;
  if constexpr (E == Edge::Right) return p.x > edge;
  if constexpr (E == Edge::Top) return p.y < edge;
  return p.y > edge;
}

// One stage of polygon clipping. The intersection is always computed from the
// outside vertex towards the inside one, so a shared edge gives the same point.
template <Edge E>
int ClipEdge(const TriVertex* const* in, int inCount, const TriVertex** out, ClipPolygon& pool, float edge) {
  int outCount = 0;
  for (int i = 0; i < inCount; ++i) {
    const TriVertex* s = in[i];
    const TriVertex* n = in[(i + 1) % inCount];
    bool sOut = IsOutside<E>(*s, edge), nOut = IsOutside<E>(*n, edge);
    if (!sOut) out[outCount++] = s;
    if (sOut != nOut) {
      if (pool.poolUsed >= ClipPolygon::kPoolSize || outCount >= ClipPolygon::kMaxVertices) return 0;
      TriVertex& made = pool.pool[pool.poolUsed++];
      const TriVertex& outside = sOut ? *s : *n;
      const TriVertex& inside = sOut ? *n : *s;
      if constexpr (E == Edge::Left || E == Edge::Right)
        InterpolateAtX(outside, inside, made, edge);
      else
        InterpolateAtY(outside, inside, made, edge);
      out[outCount++] = &made;
    }
    if (outCount >= ClipPolygon::kMaxVertices - 1) return 0;  // cannot happen for a triangle
  }
  return outCount;
}

}  // namespace

int ClipTriangle(const TriVertex* a, const TriVertex* b, const TriVertex* c, ClipPolygon& out, float left, float right,
                 float top, float bottom) {
  out.poolUsed = 0;
  out.count = 0;
  const TriVertex* listA[ClipPolygon::kMaxVertices] = {a, b, c};
  const TriVertex* listB[ClipPolygon::kMaxVertices];
  int n = ClipEdge<Edge::Left>(listA, 3, listB, out, left);
  if (n < 3) return 0;
  n = ClipEdge<Edge::Right>(listB, n, listA, out, right);
  if (n < 3) return 0;
  n = ClipEdge<Edge::Top>(listA, n, listB, out, top);
  if (n < 3) return 0;
  n = ClipEdge<Edge::Bottom>(listB, n, out.vertices, out, bottom);
  if (n < 3) return 0;
  out.count = n;
  return n;
}

namespace {

bool IsFinite(const TriVertex& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.u) && std::isfinite(p.v);
}

// Float to 16.16 (truncating), held where the walk's arithmetic stays exact.
int ToFixed(float value, float scale) {
  float v = value * scale * 65536.0f;
  if (!(v > -1073741824.0f)) return -1073741824;  // also NaN
  if (v > 1073741824.0f) return 1073741824;
  return static_cast<int>(v);
}

}  // namespace

bool ReadTexture(MemoryImage* texture, TextureInfo* info, std::vector<uint32_t>& scratch) {
  if (texture->mWidth <= 0 || texture->mHeight <= 0 || texture->mWidth > MemoryImage::kMaxSize ||
      texture->mHeight > MemoryImage::kMaxSize)
    return false;
  texture->CommitBits();
  // A palettised texture is read through its palette: expanding it for every
  // draw cost more than drawing a small sprite.
  const bool viaPalette = !texture->mBits && texture->HasPalette();
  const uint32_t* pixels = viaPalette ? nullptr : texture->GetPixelsForReading(scratch);
  if (pixels == nullptr && !viaPalette) return false;
  int log2Width = 0;
  while ((2 << log2Width) <= texture->mWidth) ++log2Width;
  *info = TextureInfo{pixels,
                      16 - log2Width,
                      (texture->mWidth - 1) << 16,
                      (texture->mHeight - 1) << 16,
                      texture->mWidth,
                      texture->mWidth * texture->mHeight,
                      texture->mHeight};
  if (viaPalette) {
    info->indices = texture->mColorIndices.get();
    info->palette = texture->mColorTable.get();
  }
  return true;
}

void Draw(const Rect& clip, const Color& color, const TriVertex* vertices, int count, MemoryImage* texture, void* dest,
          int pitch, int pixelFormat, bool linear, bool vertexColor) {
  if (vertices == nullptr || count < 3 || dest == nullptr) return;
  if (clip.mWidth <= 0 || clip.mHeight <= 0) return;
  // 16.16 positions hold coordinates below 32768.
  if (clip.mX < 0 || clip.mY < 0 || int64_t{clip.mX} + clip.mWidth > MemoryImage::kMaxSize + 1 ||
      int64_t{clip.mY} + clip.mHeight > MemoryImage::kMaxSize + 1)
    return;
  float left = static_cast<float>(clip.mX);
  float top = static_cast<float>(clip.mY);
  float right = static_cast<float>(clip.mX + clip.mWidth - 1);
  float bottom = static_cast<float>(clip.mY + clip.mHeight - 1);

  uint32_t packed = color.ToInt();
  Tint tint{static_cast<int>(packed >> 24), static_cast<int>((packed >> 16) & 0xFF),
            static_cast<int>((packed >> 8) & 0xFF), static_cast<int>(packed & 0xFF)};
  int flags = 0;
  if (color != Color::White) flags |= kTinted;
  TextureInfo info{};
  std::vector<uint32_t> scratch;
  if (texture != nullptr) {
    if (!ReadTexture(texture, &info, scratch)) return;
    flags |= kTextured;
    if (texture->mHasAlpha || texture->mHasTrans || linear) flags |= kBlended;
  }
  if (linear) flags |= kLinear;
  if (vertexColor) flags |= kVertexColor;
  float texWidth = static_cast<float>(info.width), texHeight = static_cast<float>(info.height);

  for (int k = 1; k + 1 < count; ++k) {
    const TriVertex* a = &vertices[k - 1];
    const TriVertex* b = (k % 2 == 1) ? &vertices[k] : &vertices[k + 1];
    const TriVertex* c = (k % 2 == 1) ? &vertices[k + 1] : &vertices[k];
    if (!IsFinite(*a) || !IsFinite(*b) || !IsFinite(*c)) continue;
    ClipPolygon polygon;
    int n = ClipTriangle(a, b, c, polygon, left, right, top, bottom);
    if (n < 3) continue;

    Vertex fixed[ClipPolygon::kMaxVertices];
    bool finite = true;
    for (int i = 0; i < n; ++i) {
      const TriVertex& p = *polygon.vertices[i];
      if (!IsFinite(p)) finite = false;
      Vertex& f = fixed[i];
      // Held inside the clip whatever the float rounding did.
      f.x = std::clamp(ToFixed(p.x, 1.0f), clip.mX << 16, (clip.mX + clip.mWidth - 1) << 16);
      f.y = std::clamp(ToFixed(p.y, 1.0f), clip.mY << 16, (clip.mY + clip.mHeight - 1) << 16);
      f.u = ToFixed(p.u, texWidth);
      f.v = ToFixed(p.v, texHeight);
      // A vertex colour of 0 stands for the drawing colour.
      uint32_t vc = p.color != 0 ? p.color : packed;
      f.a = static_cast<int>(vc >> 24) << 16;
      f.r = static_cast<int>((vc >> 16) & 0xFF) << 16;
      f.g = static_cast<int>((vc >> 8) & 0xFF) << 16;
      f.b = static_cast<int>(vc & 0xFF) << 16;
    }
    if (!finite) continue;
    for (int i = 2; i < n; ++i) {
      Vertex tri[3] = {fixed[0], fixed[i - 1], fixed[i]};
      DispatchFiller(flags, tri, dest, pitch, &info, &tint, pixelFormat);
    }
  }
}

// ---- sprites ------------------------------------------------------------------------------------

bool PrepareSprite(MemoryImage* texture, Sprite* out) {
  const bool wasBlended = out->blended;
  out->image = texture;
  out->valid = texture != nullptr && ReadTexture(texture, &out->info, out->scratch);
  out->blended = out->valid && (texture->mHasAlpha || texture->mHasTrans);
  // A particle's image is prepared every frame and hardly ever changes: its
  // framed and shaded texels are kept while they still copy its pixels. A
  // forced alpha changes them too, though no pixel changes.
  const uint64_t content = out->valid ? texture->ContentId() : 0;
  if (content == 0 || content != out->framedContent || out->blended != wasBlended) {
    out->shaded.valid = false;
    out->framed.clear();
    out->hull.known = false;
  }
  out->framedContent = content;
  return out->valid;
}

namespace {

// Whole columns x <= v, held within [lo, hi]: v may lie far off the frame.
inline int FloorWithin(double v, int lo, int hi) {
  const double held = std::clamp(v, static_cast<double>(lo), static_cast<double>(hi));
  // Truncation floors a positive value; the offset keeps it positive.
  return static_cast<int>(held - lo + 1.0) + lo - 1;
}

// A texel coordinate or step in 16.16, rounded, as the 32 bits a span walks
// in. Held past the largest texture first, so that the conversion is defined.
inline uint32_t SpriteFix32(double t) {
  constexpr double kFar = 32767.0;
  const double held = std::max(-kFar, std::min(t, kFar));  // without branches
  return static_cast<uint32_t>(static_cast<int64_t>((held + kFar) * 65536.0 + 0.5) - (int64_t{32767} << 16));
}

// The texel under each pixel of a span, held inside the texture: the span's
// ends come from floating point, and a hair outside must not read past it.
struct SpanWalk {
  int32_t width, lastU, lastV;
  uint32_t u, v, du, dv;  // 16.16, wrapping rather than overflowing
  int32_t At(int k) const {
    const int32_t iu = std::clamp(static_cast<int32_t>(u + static_cast<uint32_t>(k) * du) >> 16, 0, lastU);
    const int32_t iv = std::clamp(static_cast<int32_t>(v + static_cast<uint32_t>(k) * dv) >> 16, 0, lastV);
    return iv * width + iu;
  }
};

// ---- the hull of the texels that draw ----
// A row is trimmed to the columns near a texel that can draw. The bounds of
// u, v, u + v and u - v make an octagon about those texels: a particle's soft
// disc or heart leaves a sixth to two fifths of its square outside it.

bool gTrimRows = true;

// How far the hull reaches past the texels it holds. A row's ends come from
// floating point and its walk from steps rounded to 16.16, which drift by at
// most a quarter texel over the widest clip (twice that in u + v): a texel
// keeps every pixel that samples a texel that draws.
constexpr int kHullMargin = 1;

// The sprite's hull, found once for its texels. Empty when no texel draws.
const Sprite::Hull& HullOf(const Sprite& sprite) {
  Sprite::Hull& hull = sprite.hull;
  if (hull.known) return hull;
  const TextureInfo& t = sprite.info;
  int lo[4] = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, hi[4] = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  auto take = [&](int x, int y) {
    const int at[4] = {x, y, x + y, x - y};
    for (int k = 0; k < 4; ++k) {
      lo[k] = std::min(lo[k], at[k]);
      hi[k] = std::max(hi[k], at[k]);
    }
  };
  if (!sprite.blended) {
    // Every texel draws: the corners bound them all.
    for (const int y : {0, t.height - 1})
      for (const int x : {0, t.width - 1}) take(x, y);
  } else {
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < t.width; ++x)
        if (Texel(t, static_cast<int64_t>(y) * t.width + x) >> 24 != 0) take(x, y);
  }
  hull = Sprite::Hull{};
  hull.known = true;
  if (lo[0] > hi[0]) return hull;
  // Texel (x, y) covers u in [x, x + 1), v in [y, y + 1), u + v in
  // [x + y, x + y + 2) and u - v in (x - y - 1, x - y + 1).
  constexpr int kBelow[4] = {0, 0, 0, 1}, kAbove[4] = {1, 1, 2, 1};
  for (int k = 0; k < 4; ++k) {
    hull.lo[k] = lo[k] - kBelow[k] - kHullMargin;
    hull.hi[k] = hi[k] + kAbove[k] + kHullMargin;
  }
  return hull;
}

// ---- framed sprites in 32 bits ----
// The 32-bit RGB buffer the game draws on takes sprites eight pixels a step.
// Texels lie in rows of a power of two, framed by a texel that leaves the pixel
// alone: a sample just off the texture, or anywhere past it, is held to the
// frame, so no pixel outside the texture is drawn and no read leaves the frame.
// A texel is either raw (shaded as each pixel is drawn) or pre-shaded: the
// texel's tinted colour times its coverage in the low bytes, and in the top
// byte the share of the destination kept (255 - coverage; 0 when opaque), or
// kLeaveAlone for a texel that draws nothing. A pre-shaded pixel then costs a
// fetch and one multiply per channel pair; shading eight raw texels in
// registers gives the same bytes.
constexpr uint32_t kLeaveAlone = 0xFF;

// The vectors of a step of N pixels: a 32-bit lane a pixel, seen also as
// twice as many 16-bit lanes or half as many 64-bit ones.
template <int N>
struct Lanes {
  typedef uint32_t U32 __attribute__((vector_size(4 * N)));
  typedef int32_t I32 __attribute__((vector_size(4 * N)));
  typedef uint16_t U16 __attribute__((vector_size(4 * N)));
  typedef uint64_t U64 __attribute__((vector_size(4 * N)));
};
using U32x8 = Lanes<8>::U32;

#if KILN_HAS_WIDEST
// Byte shuffles of sixteen pixels: each pixel's second byte (green) moved to
// its first, the rest cleared, as a mask and shift would.
KILN_WIDEST_TARGET inline __m512i SecondBytes(const __m512i& pixels) {
  return _mm512_shuffle_epi8(pixels, _mm512_set4_epi32(0x8080800D, 0x80808009, 0x80808005, 0x80808001));
}

// ShadeLanes on sixteen texels, its per-texel choices taken as masks and its
// byte moves as shuffles: the same bytes in fewer steps.
template <bool Tinted>
KILN_WIDEST_TARGET inline void ShadeLanesWidest(Lanes<16>::U32& texels, const Tint& tint) {
  const __m512i t = (__m512i)texels;
  // Bytes 1 and 3 of each texel to its 16-bit lanes; byte 1 to the low lane.
  const __m512i oddBytes = _mm512_set4_epi32(0x800F800D, 0x800B8009, 0x80078005, 0x80038001);
  const __m512i lowBytes = _mm512_set1_epi32(0xFF00FF);
  __m512i rb, g, a;
  __mmask16 skip;
  if constexpr (Tinted) {
    const __m512i tintRB = _mm512_set1_epi32(tint.r << 16 | tint.b), tintGA = _mm512_set1_epi32(tint.a << 16 | tint.g);
    rb = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_and_si512(t, lowBytes), tintRB), 8);
    // Green times the tint's in the low lane, the coverage in the high one.
    const __m512i product = _mm512_mullo_epi16(_mm512_shuffle_epi8(t, oddBytes), tintGA);
    g = SecondBytes(product);
    const __mmask16 full = _mm512_cmpgt_epu32_mask(product, _mm512_set1_epi32(static_cast<int>(0xEFFFFFFF)));
    a = _mm512_mask_mov_epi32((__m512i)((Lanes<16>::U32)product >> 24), full, _mm512_set1_epi32(255));
    skip = _mm512_cmple_epu32_mask(t, _mm512_set1_epi32(0x08FFFFFF));
  } else {
    rb = _mm512_and_si512(t, lowBytes);
    g = SecondBytes(t);
    a = (__m512i)(texels >> 24);
    skip = 0;
  }
  // No coverage needs no mask: it shades to the texel that leaves a pixel
  // alone. An opaque texel is written as it is: a share of 256 keeps every bit.
  const __m512i share =
      _mm512_mask_add_epi32(a, _mm512_cmpeq_epi32_mask(a, _mm512_set1_epi32(255)), a, _mm512_set1_epi32(1));
  const __m512i shares = (__m512i)((Lanes<16>::U32)share | (Lanes<16>::U32)share << 16);
  const __m512i paintRB = _mm512_srli_epi16(_mm512_mullo_epi16(rb, shares), 8);
  const __m512i paintG = _mm512_and_si512(_mm512_mullo_epi16(g, shares), _mm512_set1_epi32(0xFF00));
  const __m512i kept = (__m512i)((255 - (Lanes<16>::U32)a) << 24);
  const __m512i shaded = _mm512_ternarylogic_epi32(kept, paintRB, paintG, 0xFE);
  texels = (Lanes<16>::U32)_mm512_mask_mov_epi32(shaded, skip, _mm512_set1_epi32(static_cast<int>(kLeaveAlone << 24)));
}
#endif

// N texels shaded for the tint as ShadePixel shades them, the per-texel
// choices taken as masks. A texel of the frame (0) draws nothing. Vectors
// come by reference throughout: the baseline build has no registers to pass
// them in.
template <int N, bool Tinted>
__attribute__((always_inline)) inline void ShadeLanes(typename Lanes<N>::U32& texel, const Tint& tint) {
#if KILN_HAS_WIDEST
  if constexpr (N == 16) {
    ShadeLanesWidest<Tinted>(texel, tint);
    return;
  }
#endif
  using U32 = typename Lanes<N>::U32;
  using U16 = typename Lanes<N>::U16;
  const U32 zero = {};
  const U32 sa = texel >> 24;
  // Products of two bytes are taken in 16-bit lanes, two channels a lane pair:
  // blue with red, green with alpha.
  U32 rb = texel & 0xFF00FF, g = (texel >> 8) & 0xFF, a = sa;
  U32 skip = (U32)(sa == zero);
  if constexpr (Tinted) {
    const U32 tintRB = zero + static_cast<uint32_t>(tint.r << 16 | tint.b);
    const U32 tintGA = zero + static_cast<uint32_t>(tint.a << 16 | tint.g);
    rb = (U32)(((U16)rb * (U16)tintRB) >> 8);
    const U32 product = (U32)((U16)((texel >> 8) & 0xFF00FF) * (U16)tintGA);
    const U32 coverage = product >> 16;
    g = (product & 0xFFFF) >> 8;
    a = (coverage >> 8) | ((U32)(coverage > 0xEFFF) & 0xFF);
    skip = (U32)(sa <= 8) | (U32)(a == zero);
  }
  // An opaque texel is written as it is: a share of 256 keeps every bit.
  const U32 share = a - (U32)(a == 255), shares = share | share << 16;
  const U32 paintRB = (U32)(((U16)rb * (U16)shares) >> 8);
  const U32 paintG = (U32)((U16)g * (U16)shares) & 0xFF00;
  const U32 shaded = (255 - a) << 24 | paintRB | paintG;
  texel = (skip & (kLeaveAlone << 24)) | (~skip & shaded);
}

// Pre-shaded texels over opaque 32-bit destination pixels: the kept share of
// the channels taken in 16-bit lanes.
template <int N>
__attribute__((always_inline)) inline void OverLanes(const typename Lanes<N>::U32& p, typename Lanes<N>::U32& dest) {
  using U32 = typename Lanes<N>::U32;
  using U16 = typename Lanes<N>::U16;
  const U32 keep = p >> 24, keeps = keep | keep << 16;
  const U32 rb = (U32)(((U16)(dest & 0xFF00FF) * (U16)keeps) >> 8);
  const U32 g = (U32)((U16)((dest >> 8) & 0xFF) * (U16)keeps) & 0xFF00;
  const U32 leave = (U32)(keep == kLeaveAlone);
  dest = (dest & leave) | (~leave & (0xFF000000 | ((p & 0xFFFFFF) + rb + g)));
}

struct FramedTexels {
  const uint32_t* texels;  // the frame's top-left corner
  int shift;               // log2 of the row length
  uint32_t lastU, lastV;   // the frame's right column and bottom row
};

FramedTexels Framing(const TextureInfo& t) {
  return {nullptr, static_cast<int>(std::bit_width(static_cast<unsigned>(t.width + 1))),
          static_cast<uint32_t>(t.width + 1), static_cast<uint32_t>(t.height + 1)};
}

// Texture sizes worth framing: particles' sprites are small, and a larger
// texture is drawn a pixel at a time.
constexpr int kMaxFramed = 128 * 128;

// Past the frame, room for the widest step that starts on its last texel.
constexpr size_t kStepSlack = 16;

// The sprite's raw texels in their frame, laid out on first use.
const uint32_t* FramedRaw(const Sprite& sprite, const FramedTexels& f) {
  const TextureInfo& t = sprite.info;
  if (sprite.framed.empty()) {
    const size_t pitch = size_t{1} << f.shift;
    sprite.framed.assign(pitch * static_cast<size_t>(t.height + 2) + kStepSlack, 0);
    const uint32_t forced = sprite.blended ? 0 : 0xFF000000;
    for (int y = 0; y < t.height; ++y) {
      uint32_t* out = sprite.framed.data() + (y + 1) * pitch + 1;
      const size_t from = static_cast<size_t>(y) * t.width;
      for (int x = 0; x < t.width; ++x)
        out[x] = (t.pixels != nullptr ? t.pixels[from + x] : t.palette[t.indices[from + x]]) | forced;
    }
  }
  return sprite.framed.data();
}

// Each row's framed texels shaded for the tint, N a step; the frame is left
// as it is.
template <int N, bool Tinted>
__attribute__((always_inline)) inline void PreShadeBody(const uint32_t* raw, uint32_t* out, int width, int height,
                                                        int shift, const Tint& tint) {
  using U32 = typename Lanes<N>::U32;
  for (int y = 1; y <= height; ++y) {
    const uint32_t* in = raw + (static_cast<size_t>(y) << shift) + 1;
    uint32_t* to = out + (static_cast<size_t>(y) << shift) + 1;
    int i = 0;
    for (; i + N <= width; i += N) {
      U32 texel;
      std::memcpy(&texel, in + i, sizeof texel);
      ShadeLanes<N, Tinted>(texel, tint);
      std::memcpy(to + i, &texel, sizeof texel);
    }
    if (i == width) continue;
    // A whole step is read past the row's last texels (into the frame, and
    // past it the slack the frame leaves); only the texels are written.
    U32 texel;
    std::memcpy(&texel, in + i, sizeof texel);
    ShadeLanes<N, Tinted>(texel, tint);
    std::memcpy(to + i, &texel, static_cast<size_t>(width - i) * 4);
  }
}

template <bool Tinted>
KILN_WIDE_CLONES_TEMPLATE void PreShadeFramed(const uint32_t* raw, uint32_t* out, int width, int height, int shift,
                                              const Tint& tint) {
  PreShadeBody<8, Tinted>(raw, out, width, height, shift, tint);
}

#if KILN_HAS_WIDEST
template <bool Tinted>
KILN_WIDEST_TARGET __attribute__((flatten)) void PreShadeFramedWidest(const uint32_t* raw, uint32_t* out, int width,
                                                                      int height, int shift, const Tint& tint) {
  PreShadeBody<16, Tinted>(raw, out, width, height, shift, tint);
}
#endif

bool gWidestSteps = ProcessorHasWidest();
bool gGathered = ProcessorHasWide();

template <bool Tinted>
void PreShadeTexels(const uint32_t* raw, uint32_t* out, int width, int height, int shift, const Tint& tint) {
#if KILN_HAS_WIDEST
  if (gWidestSteps) return PreShadeFramedWidest<Tinted>(raw, out, width, height, shift, tint);
#endif
  PreShadeFramed<Tinted>(raw, out, width, height, shift, tint);
}

uint32_t TintKey(const Tint& tint) {
  return static_cast<uint32_t>(tint.a) << 24 | static_cast<uint32_t>(tint.r) << 16 |
         static_cast<uint32_t>(tint.g) << 8 | static_cast<uint32_t>(tint.b);
}

// Whether the sprite's cache holds its texels shaded for this tint.
bool ShadedFor(const Sprite& sprite, const Tint& tint, bool tinted) {
  const Sprite::Shaded& cache = sprite.shaded;
  return cache.valid && cache.tint == TintKey(tint) && cache.tinted == tinted;
}

// The sprite's framed texels shaded for the tint, through its cache.
const uint32_t* PreShade(const Sprite& sprite, const uint32_t* raw, const FramedTexels& f, const Tint& tint,
                         bool tinted) {
  Sprite::Shaded& cache = sprite.shaded;
  if (ShadedFor(sprite, tint, tinted)) return cache.texels.data();
  const TextureInfo& t = sprite.info;
  if (cache.texels.size() != sprite.framed.size()) cache.texels.assign(sprite.framed.size(), kLeaveAlone << 24);
  if (tinted)
    PreShadeTexels<true>(raw, cache.texels.data(), t.width, t.height, f.shift, tint);
  else
    PreShadeTexels<false>(raw, cache.texels.data(), t.width, t.height, f.shift, tint);
  cache.valid = true;
  cache.tint = TintKey(tint);
  cache.tinted = tinted;
  return cache.texels.data();
}

// A coordinate of a sprite's pixels (a texture coordinate, or the sum or
// difference of the two): t = a + b x at column x of row y, where
// a = a0 + a1 y, and the range [from, to) it must lie in.
struct SpriteAxis {
  double a0, a1, b, from, to;
  // The columns where from <= t < to lie between lo0 + shift y and hi0 +
  // shift y: both ends move down the rows alike, found in a step each.
  double lo0 = 0, hi0 = 0, shift = 0;
  bool flat;  // b is too small to move t along a row

  SpriteAxis(double a0In, double a1In, double bIn, double fromIn, double toIn)
      : a0(a0In), a1(a1In), b(bIn), from(fromIn), to(toIn), flat(std::abs(bIn) < 1e-12) {
    if (flat) return;
    // t = 0 at column -a / b, t = from at (from - a) / b.
    const double inv = 1 / b;
    const double zero0 = -a0 * inv, from0 = zero0 + from * inv, to0 = zero0 + to * inv;
    lo0 = std::min(from0, to0);
    hi0 = std::max(from0, to0);
    shift = -a1 * inv;
  }
  double RowStart(int row) const { return a0 + a1 * row; }
  // Narrows the columns [lo, hi) to those where from <= t < to, given a for
  // the row; false when none of the row is.
  bool Narrow(int row, double a, double& lo, double& hi) const {
    if (flat) return a >= from && a < to;
    const double moved = shift * row;
    lo = std::max(lo, lo0 + moved);
    hi = std::min(hi, hi0 + moved);
    return true;
  }
};

struct SpriteRows {
  uint8_t* dest;
  int pitch;
  int firstRow, endRow;
  double clipLeft, clipRight;
  SpriteAxis uAxis, vAxis;
  // The sprite's hull in u, v, u + v and u - v, when rows are trimmed to it.
  std::array<SpriteAxis, 4> hull;
  bool trim;
};

// The four axes of a sprite's hull, given those of u and v over the whole
// texture: u + v and u - v are as linear in the column and row as u and v.
std::array<SpriteAxis, 4> HullAxes(const SpriteAxis& u, const SpriteAxis& v, const Sprite::Hull& hull) {
  const double* lo = hull.lo;
  const double* hi = hull.hi;
  return {SpriteAxis(u.a0, u.a1, u.b, lo[0], hi[0]), SpriteAxis(v.a0, v.a1, v.b, lo[1], hi[1]),
          SpriteAxis(u.a0 + v.a0, u.a1 + v.a1, u.b + v.b, lo[2], hi[2]),
          SpriteAxis(u.a0 - v.a0, u.a1 - v.a1, u.b - v.b, lo[3], hi[3])};
}

// ceil(v) for v in [0, 32768].
inline int CeilColumn(double v) {
  constexpr double kAbove = 65536.0;
  return static_cast<int>(kAbove) - static_cast<int>(kAbove - v);
}

// The columns [begin, end) of a row whose sample lies on the texture, and
// when rows are trimmed, inside its hull; start is where the row would begin
// untrimmed and unclipped (but for the buffer's left edge), so that a sprite
// drawn in parts under smaller clips walks its texels as the whole draw does.
// Those on the texture's very edge may fall either way: the framed walk finds
// the frame there and leaves them.
__attribute__((always_inline)) inline bool RowSpan(const SpriteRows& r, int row, double& uRow, double& vRow, int& start,
                                                   int& begin, int& end) {
  uRow = r.uAxis.RowStart(row);
  vRow = r.vAxis.RowStart(row);
  double lo = 0, hi = r.clipRight;
  if (!r.uAxis.Narrow(row, uRow, lo, hi) || !r.vAxis.Narrow(row, vRow, lo, hi)) return false;
  start = CeilColumn(std::min(lo, r.clipRight));
  lo = std::max(lo, r.clipLeft);
  if (r.trim)
    for (const SpriteAxis& axis : r.hull)
      if (!axis.Narrow(row, axis.RowStart(row), lo, hi)) return false;
  begin = CeilColumn(std::min(lo, r.clipRight));
  end = CeilColumn(std::max(hi, r.clipLeft));
  return end > begin;
}

// A span's texel coordinate at its first column in 16.16. It is rounded at the
// row's untrimmed start and stepped from there in whole 16.16 steps, as the
// untrimmed walk steps: a new rounding at the trimmed start could take another
// texel for a pixel on a texel's border.
inline uint32_t FixedAt(double rowStart, double step, int start, int begin, uint32_t fixedStep) {
  return SpriteFix32(rowStart + step * start) + static_cast<uint32_t>(begin - start) * fixedStep;
}

// The texels at N indices, taken out of their vector two at a time. Sixteen
// are fetched as two eights: the compiler builds a vector of eight from its
// halves, but one of sixteen a lane at a time.
template <int N>
__attribute__((always_inline)) inline void FetchLanes(const uint32_t* x, const typename Lanes<N>::U64& pairs,
                                                      typename Lanes<N>::U32& out) {
  if constexpr (N == 16) {
    const Lanes<8>::U64 low = __builtin_shufflevector(pairs, pairs, 0, 1, 2, 3);
    const Lanes<8>::U64 high = __builtin_shufflevector(pairs, pairs, 4, 5, 6, 7);
    U32x8 a, b;
    FetchLanes<8>(x, low, a);
    FetchLanes<8>(x, high, b);
    out = __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  } else {
    for (int j = 0; j < N / 2; ++j) {
      const uint64_t pair = pairs[j];
      out[2 * j] = x[static_cast<uint32_t>(pair)];
      out[2 * j + 1] = x[pair >> 32];
    }
  }
}

#if KILN_HAS_WIDEST
// The texels at eight or sixteen indices in one instruction, for processors
// that gather: several times the rate of taking them out a pair at a time. Only
// the functions built for those processors take these in.
KILN_WIDE_TARGET inline void GatherLanes(const uint32_t* x, const U32x8& index, U32x8& out) {
  const __m256i all = _mm256_set1_epi32(-1);
  out = (U32x8)_mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(x), (__m256i)index, all,
                                           4);
}
KILN_WIDEST_TARGET inline void GatherLanes(const uint32_t* x, const Lanes<16>::U32& index, Lanes<16>::U32& out) {
  out = (Lanes<16>::U32)_mm512_mask_i32gather_epi32(_mm512_setzero_si512(), static_cast<__mmask16>(0xFFFF),
                                                    (__m512i)index, x, 4);
}

// The first n of a step's pixels (n below the step's width), read and
// written alone: the rest of the step's lanes touch no memory. Processors that
// gather have these too.
KILN_WIDE_TARGET inline __m256i FirstLanes8(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
KILN_WIDE_TARGET inline void LoadFirst(const uint32_t* d, int n, U32x8& out) {
  out = (U32x8)_mm256_maskload_epi32(reinterpret_cast<const int*>(d), FirstLanes8(n));
}
KILN_WIDE_TARGET inline void StoreFirst(uint32_t* d, int n, const U32x8& in) {
  _mm256_maskstore_epi32(reinterpret_cast<int*>(d), FirstLanes8(n), (__m256i)in);
}
KILN_WIDEST_TARGET inline void LoadFirst(const uint32_t* d, int n, Lanes<16>::U32& out) {
  out = (Lanes<16>::U32)_mm512_maskz_loadu_epi32(static_cast<__mmask16>((1u << n) - 1), d);
}
KILN_WIDEST_TARGET inline void StoreFirst(uint32_t* d, int n, const Lanes<16>::U32& in) {
  _mm512_mask_storeu_epi32(d, static_cast<__mmask16>((1u << n) - 1), (__m512i)in);
}
#endif

#if KILN_HAS_WIDEST
// OverLanes on sixteen pixels, its per-lane choice a mask: each pre-shaded
// texel's kept share copied to both 16-bit lanes of its pixel by a byte
// shuffle, and the pixels left alone merged by the mask rather than selected.
// The sum's top byte is the kept share plus any carry; the opaque byte written
// over it makes it the bytes OverLanes writes.
KILN_WIDEST_TARGET inline void OverLanesWidest(const Lanes<16>::U32& texel, Lanes<16>::U32& pixel) {
  const __m512i p = (__m512i)texel, d = (__m512i)pixel;
  const __m512i keeps = _mm512_shuffle_epi8(p, _mm512_set4_epi32(0x800F800F, 0x800B800B, 0x80078007, 0x80038003));
  const __m512i g = SecondBytes(d);
  const __mmask16 drawn = _mm512_cmplt_epu32_mask(p, _mm512_set1_epi32(static_cast<int>(kLeaveAlone << 24)));
  const __m512i rb = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_and_si512(d, _mm512_set1_epi32(0xFF00FF)), keeps), 8);
  const __m512i gKept = _mm512_and_si512(_mm512_mullo_epi16(g, keeps), _mm512_set1_epi32(0xFF00));
  const __m512i sum = _mm512_add_epi32(_mm512_add_epi32(p, rb), gKept);
  pixel = (Lanes<16>::U32)_mm512_mask_or_epi32(d, drawn, sum, _mm512_set1_epi32(static_cast<int>(0xFF000000)));
}
#endif

// N pixels of a span: their framed texels, shaded unless they come so, over
// the destination. u and v are in 16.16 and a texel ahead, as the frame's
// texels are: texel 0 is the frame's left column and top row.
template <int N, bool Tinted, bool PreShaded, bool Gathered>
__attribute__((always_inline)) inline void DrawLanes(const FramedTexels& t, const typename Lanes<N>::U32& u,
                                                     const typename Lanes<N>::U32& v, typename Lanes<N>::U32& dest,
                                                     const Tint& tint, const typename Lanes<N>::U32& leaveMask) {
  using U32 = typename Lanes<N>::U32;
  using I32 = typename Lanes<N>::I32;
  // Negative positions turn huge, and are held to the frame with the rest.
  U32 iu = (U32)((I32)u >> 16), iv = (U32)((I32)v >> 16);
  iu = iu < t.lastU ? iu : t.lastU;
  iv = iv < t.lastV ? iv : t.lastV;
  U32 index = (iv << t.shift) + iu;
  index &= ~leaveMask;  // the frame's corner
  U32 p;
  if constexpr (Gathered) {
#if KILN_HAS_WIDEST
    GatherLanes(t.texels, index, p);
#endif
  } else {
    // The indices taken out two at a time: moving a lane to a general
    // register costs as much as the load it feeds.
    FetchLanes<N>(t.texels, (typename Lanes<N>::U64)index, p);
  }
  if constexpr (!PreShaded) ShadeLanes<N, Tinted>(p, tint);
#if KILN_HAS_WIDEST
  if constexpr (N == 16) {
    OverLanesWidest(p, dest);
    return;
  }
#endif
  OverLanes<N>(p, dest);
}

// A sprite's rows planned ahead of their pixels: each span's first column and
// length, and the texel coordinates there in 16.16. Rows are planned a batch
// ahead: a row's span is a chain of dependent steps, which the processor
// overlaps from row to row only while no pixels stand between them. A row
// without a span has a length of 0.
constexpr int kPlannedRows = 64;
struct PlannedRows {
  int count;  // rows planned, from the batch's first
  alignas(64) int begin[kPlannedRows];
  alignas(64) int n[kPlannedRows];
  alignas(64) uint32_t u[kPlannedRows];
  alignas(64) uint32_t v[kPlannedRows];
};

// Plans rows [from, to), at most kPlannedRows of them, a row at a time.
__attribute__((always_inline)) inline void PlanRows(const SpriteRows& r, int from, int to, uint32_t du, uint32_t dv,
                                                    PlannedRows& plan) {
  plan.count = to - from;
  for (int i = 0; i < plan.count; ++i) {
    double uRow, vRow;
    int start, begin, end;
    plan.n[i] = 0;
    if (!RowSpan(r, from + i, uRow, vRow, start, begin, end)) continue;
    plan.begin[i] = begin;
    plan.n[i] = end - begin;
    plan.u[i] = FixedAt(uRow, r.uAxis.b, start, begin, du);
    plan.v[i] = FixedAt(vRow, r.vAxis.b, start, begin, dv);
  }
}

#if KILN_HAS_WIDEST
// The same plan eight rows a step, for processors with 512-bit registers: the
// same operations in the same order on each lane, so the same spans.
typedef double F64x8 __attribute__((vector_size(64)));
typedef int64_t I64x8 __attribute__((vector_size(64)));
typedef int32_t I32x8 __attribute__((vector_size(32)));

// SpriteAxis::Narrow for eight rows; ok is cleared in the rows none of it is.
KILN_WIDEST_TARGET inline void NarrowRows(const SpriteAxis& axis, const F64x8& row, F64x8& lo, F64x8& hi, I64x8& ok) {
  if (axis.flat) {
    const F64x8 a = axis.a0 + axis.a1 * row;
    ok &= (a >= axis.from) & (a < axis.to);
    return;
  }
  const F64x8 moved = axis.shift * row;
  const F64x8 l = axis.lo0 + moved, h = axis.hi0 + moved;
  lo = lo < l ? l : lo;
  hi = h < hi ? h : hi;
}

KILN_WIDEST_TARGET inline I32x8 CeilColumns(const F64x8& v) {
  constexpr double kAbove = 65536.0;
  return static_cast<int>(kAbove) - __builtin_convertvector(kAbove - v, I32x8);
}

KILN_WIDEST_TARGET inline U32x8 SpriteFix32Rows(const F64x8& t) {
  constexpr double kFar = 32767.0;
  const F64x8 low = kFar < t ? kFar + F64x8{} : t;
  const F64x8 held = -kFar < low ? low : -kFar + F64x8{};
  const I64x8 fixed = __builtin_convertvector((held + kFar) * 65536.0 + 0.5, I64x8) - (int64_t{32767} << 16);
  return __builtin_convertvector(fixed, U32x8);
}

KILN_WIDEST_TARGET inline void PlanRowsWidest(const SpriteRows& r, int from, int to, uint32_t du, uint32_t dv,
                                              PlannedRows& plan) {
  plan.count = to - from;
  const I32x8 lanes = {0, 1, 2, 3, 4, 5, 6, 7};
  const F64x8 clipLeft = r.clipLeft + F64x8{}, clipRight = r.clipRight + F64x8{};
  for (int i = 0; i < plan.count; i += 8) {
    const I32x8 rows = from + i + lanes;
    const F64x8 row = __builtin_convertvector(rows, F64x8);
    const F64x8 uRow = r.uAxis.a0 + r.uAxis.a1 * row, vRow = r.vAxis.a0 + r.vAxis.a1 * row;
    F64x8 lo = F64x8{}, hi = clipRight;
    I64x8 ok = __builtin_convertvector(rows < to, I64x8);
    NarrowRows(r.uAxis, row, lo, hi, ok);
    NarrowRows(r.vAxis, row, lo, hi, ok);
    const I32x8 start = CeilColumns(clipRight < lo ? clipRight : lo);
    lo = lo < clipLeft ? clipLeft : lo;
    if (r.trim)
      for (const SpriteAxis& axis : r.hull) NarrowRows(axis, row, lo, hi, ok);
    const I32x8 begin = CeilColumns(clipRight < lo ? clipRight : lo);
    const I32x8 end = CeilColumns(clipLeft > hi ? clipLeft : hi);
    const I32x8 spans = __builtin_convertvector(ok, I32x8) & (end > begin);
    const F64x8 startAt = __builtin_convertvector(start, F64x8);
    const U32x8 skipped = (U32x8)(begin - start);
    const U32x8 u = SpriteFix32Rows(uRow + r.uAxis.b * startAt) + skipped * du;
    const U32x8 v = SpriteFix32Rows(vRow + r.vAxis.b * startAt) + skipped * dv;
    std::memcpy(plan.begin + i, &begin, sizeof begin);
    const I32x8 n = (end - begin) & spans;
    std::memcpy(plan.n + i, &n, sizeof n);
    std::memcpy(plan.u + i, &u, sizeof u);
    std::memcpy(plan.v + i, &v, sizeof v);
  }
}
#endif

// Every row of a sprite over a 32-bit RGB buffer, Wide pixels a step while
// they last, then eight. The pixels after the last whole step take one more
// step whose other lanes point at the frame, so that those are written back as
// they were: it lies inside the clip, from the first pixel left on where the
// clip reaches that far, else ending with the span. Only a clip narrower than
// a step needs a copy. Processors that gather read and write the pixels left
// alone instead, in one step of the full width.
template <int Wide, bool Tinted, bool PreShaded, bool Gathered>
__attribute__((always_inline)) inline void FramedRows888Body(const SpriteRows& rows, const FramedTexels& texels,
                                                             const Tint& tinted, uint32_t du, uint32_t dv) {
  using UWide = typename Lanes<Wide>::U32;
  // Local copies: the pixels written might otherwise alias them, and they
  // would be read again at every step.
  const SpriteRows r = rows;
  const FramedTexels t = texels;
  const Tint tint = tinted;
  const int clipLeft = static_cast<int>(r.clipLeft), clipRight = static_cast<int>(r.clipRight);
  const U32x8 lanes = {0, 1, 2, 3, 4, 5, 6, 7};
  UWide wideLanes;
  for (int j = 0; j < Wide; ++j) wideLanes[j] = static_cast<uint32_t>(j);
  // A texel ahead: the walk's coordinates are the frame's.
  constexpr uint32_t kAhead = 1u << 16;
  const UWide laneU = wideLanes * du + kAhead, laneV = wideLanes * dv + kAhead, noneWide = {};
  const U32x8 none = {};
  const uint32_t du8 = du * 8, dv8 = dv * 8;
  int64_t pixels = 0;
  PlannedRows plan;
  for (int batch = r.firstRow; batch < r.endRow; batch += kPlannedRows) {
    const int to = std::min(batch + kPlannedRows, r.endRow);
#if KILN_HAS_WIDEST
    if constexpr (Wide > 8)
      PlanRowsWidest(r, batch, to, du, dv, plan);
    else
#endif
      PlanRows(r, batch, to, du, dv, plan);
    for (int i = 0; i < plan.count; ++i) {
      const int begin = plan.begin[i], n = plan.n[i];
      if (n == 0) continue;
      pixels += n;
      uint32_t* d = reinterpret_cast<uint32_t*>(r.dest + static_cast<ptrdiff_t>(batch + i) * r.pitch) + begin;
      UWide uw = plan.u[i] + laneU, vw = plan.v[i] + laneV;
      int k = 0;
      if constexpr (Wide > 8 || Gathered) {
        for (; k + Wide <= n; k += Wide, uw += du * Wide, vw += dv * Wide) {
          UWide dest;
          std::memcpy(&dest, d + k, sizeof dest);
#if !defined(__clang__)
          // Held in a register: the compiler would read the pixels again at
          // each use, and a step's pixels mostly straddle two cache lines.
          // Clang checks the register against the function's own target,
          // which lacks the 512-bit ones, before the step is inlined.
          asm("" : "+v"(dest));
#endif
          DrawLanes<Wide, Tinted, PreShaded, Gathered>(t, uw, vw, dest, tint, noneWide);
          std::memcpy(d + k, &dest, sizeof dest);
        }
      }
#if KILN_HAS_WIDEST
      if constexpr (Gathered) {
        // Those left, fewer than a step, in one step whose other lanes are
        // neither read nor written.
        if (k == n) continue;
        const int left = n - k;
        UWide dest;
        LoadFirst(d + k, left, dest);
        const UWide unused = (UWide)(wideLanes >= static_cast<uint32_t>(left));
        DrawLanes<Wide, Tinted, PreShaded, Gathered>(t, uw, vw, dest, tint, unused);
        StoreFirst(d + k, left, dest);
        continue;
      }
#endif
      U32x8 u = __builtin_shufflevector(uw, uw, 0, 1, 2, 3, 4, 5, 6, 7);
      U32x8 v = __builtin_shufflevector(vw, vw, 0, 1, 2, 3, 4, 5, 6, 7);
      for (; k + 8 <= n; k += 8, u += du8, v += dv8) {
        U32x8 dest;
        std::memcpy(&dest, d + k, 32);
        DrawLanes<8, Tinted, PreShaded, Gathered>(t, u, v, dest, tint, none);
        std::memcpy(d + k, &dest, 32);
      }
      if (k == n) continue;
      int from = k;
      if (begin + k + 8 > clipRight) from = n - 8;
      if (begin + from < clipLeft) {
        uint32_t rest[8];
        for (int j = 0; j < 8; ++j) rest[j] = k + j < n ? d[k + j] : 0;
        U32x8 dest;
        std::memcpy(&dest, rest, 32);
        DrawLanes<8, Tinted, PreShaded, Gathered>(t, u, v, dest, tint, none);
        for (int j = 0; j < 8; ++j)
          if (k + j < n) d[k + j] = dest[j];
        continue;
      }
      // Lanes [first, first + n - k) are the pixels left.
      const uint32_t first = static_cast<uint32_t>(k - from), last = first + static_cast<uint32_t>(n - k);
      const U32x8 uFrom = u - first * du, vFrom = v - first * dv;
      const U32x8 alone = (U32x8)(lanes < first) | (U32x8)(lanes >= last);
      U32x8 dest;
      std::memcpy(&dest, d + from, 32);
      DrawLanes<8, Tinted, PreShaded, Gathered>(t, uFrom, vFrom, dest, tint, alone);
      std::memcpy(d + from, &dest, 32);
    }
  }
  CountRowPixels(pixels);
}

// Eight pixels a step, their texels taken out a pair at a time: every
// processor runs it.
template <bool Tinted, bool PreShaded>
void FramedRows888(const SpriteRows& rows, const FramedTexels& texels, const Tint& tint, uint32_t du, uint32_t dv) {
  FramedRows888Body<8, Tinted, PreShaded, false>(rows, texels, tint, du, dv);
}

#if KILN_HAS_WIDEST
// Eight pixels a step, gathered. Flattened, so that the gathers, built for
// this processor alone, are taken in with the rest.
template <bool Tinted, bool PreShaded>
KILN_WIDE_TARGET __attribute__((flatten)) void FramedRows888Gathered(const SpriteRows& rows, const FramedTexels& texels,
                                                                     const Tint& tint, uint32_t du, uint32_t dv) {
  FramedRows888Body<8, Tinted, PreShaded, true>(rows, texels, tint, du, dv);
}

// Sixteen pixels a step, for processors with 512-bit registers.
template <bool Tinted, bool PreShaded, bool Gathered>
KILN_WIDEST_TARGET __attribute__((flatten)) void FramedRows888Widest(const SpriteRows& rows, const FramedTexels& texels,
                                                                     const Tint& tint, uint32_t du, uint32_t dv) {
  FramedRows888Body<16, Tinted, PreShaded, Gathered>(rows, texels, tint, du, dv);
}
#endif

template <bool Tinted, bool PreShaded>
void DrawFramedRows888(const SpriteRows& rows, const FramedTexels& texels, const Tint& tint, uint32_t du, uint32_t dv) {
#if KILN_HAS_WIDEST
  if (gWidestSteps && gGathered) return FramedRows888Widest<Tinted, PreShaded, true>(rows, texels, tint, du, dv);
  if (gWidestSteps) return FramedRows888Widest<Tinted, PreShaded, false>(rows, texels, tint, du, dv);
  if (gGathered) return FramedRows888Gathered<Tinted, PreShaded>(rows, texels, tint, du, dv);
#endif
  FramedRows888<Tinted, PreShaded>(rows, texels, tint, du, dv);
}

// A span of n pixels of a sprite's row from column x, a pixel at a time.
template <int Format, bool Tinted, bool Blended>
inline void SpriteRow(void* row, int x, int n, const TextureInfo& t, const SpanWalk& walk, const Tint& tint) {
  const uint32_t forced = Blended ? 0 : 0xFF000000;
  for (int k = 0; k < n; ++k) ShadePixel<Format, Tinted>(row, x + k, Texel(t, walk.At(k)) | forced, tint);
}

// Pre-shading shades every texel once; drawing raw texels shades each pixel
// instead. A texel shaded ahead costs about half a pixel shaded as drawn, the
// texture's rows taken in whole steps and a sprite's rows each ending in a
// part-filled one: the sprite is pre-shaded when it covers more than half as
// many pixels as its texture has texels (its determinant is the ratio). With
// 512-bit registers a pixel's shading costs as little as a texel's, and only a
// sprite covering more pixels than its texels is pre-shaded.
constexpr double kPreShadeAbove = 0.5, kPreShadeAboveWidest = 1.0;

template <int Format, bool Tinted, bool Blended>
void DrawSpriteRows(const Sprite& sprite, const Rect& clip, const Tint& tint, const float m[4], float x, float y,
                    void* dest, int pitch) {
  const TextureInfo& tex = sprite.info;
  const double w = tex.width, h = tex.height;
  const double det = double{m[0]} * m[3] - double{m[1]} * m[2];
  if (!(std::abs(det) > 1e-12)) return;
  // Texel coordinates of a pixel: the inverse of the matrix about the sprite's
  // centre, sampled where the triangles sample, at whole pixel positions.
  const double ua = m[3] / det, ub = -m[1] / det, va = -m[2] / det, vb = m[0] / det;
  const double ox = x - 0.5, oy = y - 0.5;
  // The rows the turned sprite's corners span.
  const double halfRows = (std::abs(double{m[2]}) * w + std::abs(double{m[3]}) * h) / 2;
  const double top = oy - halfRows, bottom = oy + halfRows;
  const int firstRow = std::max(-FloorWithin(-top, -clip.mY - clip.mHeight, -clip.mY), clip.mY);
  const int endRow = std::min(-FloorWithin(-bottom, -clip.mY - clip.mHeight, -clip.mY), clip.mY + clip.mHeight);
  if (firstRow >= endRow) return;
  // u and v of pixel (x, y): a + b x, a linear in y.
  const SpriteAxis uAxis(w / 2 - ub * oy - ua * ox, ub, ua, 0, w), vAxis(h / 2 - vb * oy - va * ox, vb, va, 0, h);
  const bool trim = gTrimRows;
  const SpriteRows rows{static_cast<uint8_t*>(dest),
                        pitch,
                        firstRow,
                        endRow,
                        static_cast<double>(clip.mX),
                        static_cast<double>(clip.mX + clip.mWidth),
                        uAxis,
                        vAxis,
                        HullAxes(uAxis, vAxis, trim ? HullOf(sprite) : Sprite::Hull{}),
                        trim};
  if constexpr (Format == kFormat888) {
    if (tex.size <= kMaxFramed) {
      FramedTexels framed = Framing(tex);
      const uint32_t* raw = FramedRaw(sprite, framed);
      const bool preShade =
          ShadedFor(sprite, tint, Tinted) || std::abs(det) > (gWidestSteps ? kPreShadeAboveWidest : kPreShadeAbove);
      framed.texels = preShade ? PreShade(sprite, raw, framed, tint, Tinted) : raw;
      const uint32_t du = SpriteFix32(ua), dv = SpriteFix32(va);
      if (preShade)
        DrawFramedRows888<Tinted, true>(rows, framed, tint, du, dv);
      else
        DrawFramedRows888<Tinted, false>(rows, framed, tint, du, dv);
      return;
    }
  }
  SpanWalk walk{tex.width, tex.width - 1, tex.height - 1, 0, 0, SpriteFix32(ua), SpriteFix32(va)};
  for (int row = firstRow; row < endRow; ++row) {
    double uRow, vRow;
    int start, begin, end;
    if (!RowSpan(rows, row, uRow, vRow, start, begin, end)) continue;
    CountRowPixels(end - begin);
    walk.u = FixedAt(uRow, ua, start, begin, walk.du);
    walk.v = FixedAt(vRow, va, start, begin, walk.dv);
    SpriteRow<Format, Tinted, Blended>(rows.dest + static_cast<ptrdiff_t>(row) * pitch, begin, end - begin, tex, walk,
                                       tint);
  }
}

template <int Format>
void DrawSpriteIn(const Sprite& sprite, const Rect& clip, const Tint& tint, bool tinted, const float m[4], float x,
                  float y, void* dest, int pitch) {
  const bool blended = sprite.blended;
  if (tinted && blended) DrawSpriteRows<Format, true, true>(sprite, clip, tint, m, x, y, dest, pitch);
  if (tinted && !blended) DrawSpriteRows<Format, true, false>(sprite, clip, tint, m, x, y, dest, pitch);
  if (!tinted && blended) DrawSpriteRows<Format, false, true>(sprite, clip, tint, m, x, y, dest, pitch);
  if (!tinted && !blended) DrawSpriteRows<Format, false, false>(sprite, clip, tint, m, x, y, dest, pitch);
}

}  // namespace

bool WidestSpriteSteps(bool wanted) {
  gWidestSteps = wanted && ProcessorHasWidest();
  return gWidestSteps;
}

bool GatheredTexels(bool wanted) {
  gGathered = wanted && ProcessorHasWide();
  return gGathered;
}

bool TrimSpriteRows(bool wanted) {
  gTrimRows = wanted;
  return gTrimRows;
}

void DrawSprite(const Sprite& sprite, const Rect& clip, const Color& color, const float m[4], float x, float y,
                void* dest, int pitch, int pixelFormat) {
  if (!sprite.valid || dest == nullptr || clip.mWidth <= 0 || clip.mHeight <= 0) return;
  // Columns and rows are counted in 32 bits, and the clip lies inside the buffer.
  if (clip.mX < 0 || clip.mY < 0 || int64_t{clip.mX} + clip.mWidth > MemoryImage::kMaxSize + 1 ||
      int64_t{clip.mY} + clip.mHeight > MemoryImage::kMaxSize + 1)
    return;
  if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e7f || std::abs(y) > 1e7f) return;
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(m[i])) return;
  const uint32_t packed = color.ToInt();
  const Tint tint{static_cast<int>(packed >> 24), static_cast<int>((packed >> 16) & 0xFF),
                  static_cast<int>((packed >> 8) & 0xFF), static_cast<int>(packed & 0xFF)};
  const bool tinted = color != Color::White;
  switch (pixelFormat) {
    case kFormat8888: DrawSpriteIn<kFormat8888>(sprite, clip, tint, tinted, m, x, y, dest, pitch); break;
    case kFormat888: DrawSpriteIn<kFormat888>(sprite, clip, tint, tinted, m, x, y, dest, pitch); break;
    case kFormat565: DrawSpriteIn<kFormat565>(sprite, clip, tint, tinted, m, x, y, dest, pitch); break;
    case kFormat555: DrawSpriteIn<kFormat555>(sprite, clip, tint, tinted, m, x, y, dest, pitch); break;
    default: break;
  }
}

}  // namespace Kiln::SoftwareTriangles
