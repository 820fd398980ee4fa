// Surface images: blits of a memory image onto the locked surface, straight or
// mirrored, blended or added, plain or tinted.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/RowPixels.h"
#include "base/WideClones.h"
#include "display/D3DInterface.h"
#include "display/DDImage.h"
#include "display/SurfacePixels.h"
#include "graphics/RotatedWalk.h"
#include "graphics/SourceWindow.h"

namespace Kiln {

using surface::ClampComponent;
using surface::ModeDraws;
using surface::Target;

namespace {

// The part of a blit that both the source image and the surface hold, a row at
// a time: source column i of srcRect lands on destination column x + i
// (x + width - 1 - i when mirrored). visit(sy, dy, first, n, left) runs for each
// shown row: source columns [first, first + n) of row sy land on destination row
// dy from column left, the last of them first when mirrored.
template <typename Visit>
void ForEachRow(const MemoryImage& src, const Target& t, int x, int y, const Rect& srcRect, bool mirror, Visit visit) {
  const Rect inSource = srcRect.Intersection(Rect(0, 0, src.mWidth, src.mHeight));
  // The first source column whose destination column is 0 or more.
  const int64_t lowest = mirror ? int64_t{srcRect.mX} + x + srcRect.mWidth - t.width : int64_t{srcRect.mX} - int64_t{x};
  const int64_t first = std::max<int64_t>(inSource.mX, lowest);
  const int64_t last = std::min<int64_t>(int64_t{inSource.mX} + inSource.mWidth, lowest + t.width);
  if (first >= last) return;
  const int64_t left = mirror ? int64_t{x} + srcRect.mWidth + srcRect.mX - last : int64_t{x} + (first - srcRect.mX);
  for (int sy = inSource.mY; sy < inSource.mY + inSource.mHeight; ++sy) {
    const int64_t dy = int64_t{y} + (sy - srcRect.mY);
    if (dy < 0 || dy >= t.height) continue;
    visit(sy, static_cast<int>(dy), static_cast<int>(first), static_cast<int>(last - first), static_cast<int>(left));
  }
}

// The source's native words (premultiplied, in the display's layout), indexed by
// pixel whatever the source's form.
struct NativeSource {
  const uint32_t* words = nullptr;
  const uint8_t* indices = nullptr;
  int width = 0, height = 0;
  NativeSource(MemoryImage& src, const NativePixelFormat& format) {
    // A cache made for another layout (before the application learnt the
    // display's) is made again from the pixels for this one.
    if (!(src.DisplayFormat() == format) && (src.mBits || src.HasPalette())) {
      src.mNativeAlphaData.reset();
      src.mRLAdditiveData.reset();
    }
    words = src.GetNativeAlphaData(format);
    if (src.HasPalette()) indices = src.mColorIndices.get();
    width = src.mWidth;
    height = src.mHeight;
  }
  bool Valid() const { return words != nullptr; }
  // A palette's words laid out as its pixels in store, for drawing that reads
  // every pixel more than once: then each read is one load, not two.
  void Expand(std::vector<uint32_t>& store) {
    if (indices == nullptr) return;
    store.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < store.size(); ++i) store[i] = words[indices[i]];
    words = store.data();
    indices = nullptr;
  }
  uint32_t At(int x, int y) const {
    size_t i = static_cast<size_t>(y) * width + x;
    return indices ? words[indices[i]] : words[i];
  }
  // Row y's words of columns [first, first + n) in the order they are drawn:
  // the source's own words where they lie so, else gathered into scratch.
  const uint32_t* Row(int y, int first, int n, bool mirror, std::vector<uint32_t>& scratch) const {
    const size_t start = static_cast<size_t>(y) * width + first;
    if (indices == nullptr && !mirror) return words + start;
    scratch.resize(static_cast<size_t>(n));
    uint32_t* out = scratch.data();
    if (indices != nullptr) {
      const uint8_t* in = indices + start;
      if (mirror) {
        for (int k = 0; k < n; ++k) out[k] = words[in[n - 1 - k]];
      } else {
        for (int k = 0; k < n; ++k) out[k] = words[in[k]];
      }
    } else {
      const uint32_t* in = words + start;
      for (int k = 0; k < n; ++k) out[k] = in[n - 1 - k];
    }
    return out;
  }
};

uint32_t ColourBits(const Target& t) { return t.ch[0].mask | t.ch[1].mask | t.ch[2].mask; }

// The blended native word N (alpha A) over d, untinted.
uint32_t OverNative(const Target& t, uint32_t N, uint32_t d, uint32_t spreadMask) {
  const uint32_t A = N >> 24;
  const uint32_t colour = N & ColourBits(t);
  if (A == 255) return colour;
  const uint32_t n = 256 - A;
  if (spreadMask != 0)
    return (colour + Target::Fold(((Target::Spread(d, spreadMask) * (n >> 3)) >> 5) & spreadMask)) & 0xFFFF;
  return colour + t.Scale(d, n);
}

// Tint factors of a colour: t = (c x a) / 255 per channel.
struct Tint {
  uint32_t t[3];
  uint32_t alpha;
  bool grey;
  explicit Tint(const Color& color) {
    alpha = ClampComponent(color.mAlpha);
    const uint32_t c[3] = {ClampComponent(color.mRed), ClampComponent(color.mGreen), ClampComponent(color.mBlue)};
    for (int i = 0; i < 3; ++i) t[i] = (c[i] * alpha) / 255;
    grey = t[0] == t[1] && t[1] == t[2];
  }
};

uint32_t TintedOverNative(const Target& t, const Tint& tint, uint32_t N, uint32_t d, uint32_t spreadMask) {
  const uint32_t A = N >> 24;
  const uint32_t a2 = (A * tint.alpha) / 255;
  const bool opaque = A == 255 && tint.alpha == 255;
  if (tint.grey && spreadMask != 0) {
    const uint32_t k = tint.t[0] >> 3;
    const uint32_t sn = Target::Spread(N & 0xFFFF, spreadMask);
    if (opaque) return Target::Fold(((sn * k) >> 5) & spreadMask);
    return Target::Fold(((sn * k + Target::Spread(d, spreadMask) * ((256 - a2) >> 3)) >> 5) & spreadMask);
  }
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const uint64_t m = t.ch[i].mask;
    uint64_t v = opaque ? ((N & m) * tint.t[i]) >> 8 : ((d & m) * (256 - a2) + (N & m) * tint.t[i]) >> 8;
    out |= static_cast<uint32_t>(v) & t.ch[i].mask;
  }
  return out;
}

// The straight pixel s (0xAARRGGBB) blended over d, for volatile sources.
uint32_t OverDirect(const Target& t, uint32_t s, uint32_t d) {
  const uint32_t A = s >> 24;
  const uint32_t spreadMask = t.rgbOrder ? t.SpreadMask() : 0;
  if (spreadMask == 0x07E0F81F || spreadMask == 0x03E07C1F) {
    const uint32_t S = spreadMask == 0x07E0F81F ? ((s & 0xFC00) << 11) + ((s >> 3) & 0x1F) + ((s >> 8) & 0xF800)
                                                : ((s >> 3) & 0x1F) + ((s >> 9) & 0x7C00) + ((s & 0xF800) << 10);
    const uint32_t D = Target::Spread(d, spreadMask);
    return Target::Fold(((((S - D) * (A >> 3)) >> 5) + D) & spreadMask);
  }
  if (t.bits == 32 && t.rgbOrder) {
    uint32_t out = 0;
    for (uint32_t P : {0x00FF00FFu, 0x0000FF00u}) out |= ((d & P) + ((((s & P) - (d & P)) * A) >> 8)) & P;
    return out;
  }
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const uint64_t m = t.ch[i].mask, c = (s >> (16 - 8 * i)) & 0xFF;
    out |= static_cast<uint32_t>(((d & m) * (256 - A) + ((c * A * m) >> 8) + (m >> 1)) >> 8) & t.ch[i].mask;
  }
  return out;
}

// The filtered colour over the destination kept at 256 - coverage, in the
// common 32-bit layout: rb and g are the samples' red-blue and green bits summed
// with their weights. The weights of a pixel sum to at most 255, so each
// channel's sum stays within 255 x 256: red and blue can share one product
// without reaching each other's bits, and no channel passes 255 after the
// shift. A pixel no sample covers keeps all of the destination word, its padding
// byte included. Written without branches so that rows of it vectorise.
inline uint32_t BlendSums32(uint32_t D, uint32_t sumA, uint32_t rb, uint32_t g) {
  const uint32_t n = 256 - sumA;
  const uint32_t out = (((rb + (D & 0xFF00FF) * n) >> 8) & 0xFF00FF) | (((g + (D & 0xFF00) * n) >> 8) & 0xFF00);
  return sumA == 0 ? D : out;
}

// A row of an unturned sub-pixel blit whose shares all fall on one sample.
KILN_WIDE_LOOPS
void BlendOneSampleRow(uint32_t* __restrict d, const uint32_t* __restrict p, int n, uint32_t s0) {
  for (int j = 0; j < n; ++j) {
    const uint32_t P = p[j], w = (s0 * (P >> 24)) >> 16;
    d[j] = BlendSums32(d[j], w, (P & 0xFF00FF) * w, (P & 0xFF00) * w);
  }
}

// A row of an unturned sub-pixel blit: four samples per pixel, the shares fixed.
KILN_WIDE_LOOPS
void BlendFourSampleRow(uint32_t* __restrict d, const uint32_t* __restrict p, const uint32_t* __restrict q, int n,
                        const uint32_t s[4]) {
  const uint32_t s0 = s[0], s1 = s[1], s2 = s[2], s3 = s[3];
  for (int j = 0; j < n; ++j) {
    const uint32_t P0 = p[j], P1 = p[j + 1], Q0 = q[j], Q1 = q[j + 1];
    const uint32_t w0 = (s0 * (P0 >> 24)) >> 16, w1 = (s1 * (P1 >> 24)) >> 16;
    const uint32_t w2 = (s2 * (Q0 >> 24)) >> 16, w3 = (s3 * (Q1 >> 24)) >> 16;
    auto sum = [&](uint32_t mask) { return w0 * (P0 & mask) + w1 * (P1 & mask) + w2 * (Q0 & mask) + w3 * (Q1 & mask); };
    d[j] = BlendSums32(d[j], w0 + w1 + w2 + w3, sum(0xFF00FF), sum(0xFF00));
  }
}

// A rotated blit's weighted sums (red, green, blue; coverage sumA) over a
// destination word of the common 32-bit layout: each channel
// min((sum + (256 - coverage) x destination) >> 8, 255).
[[gnu::always_inline]] inline uint32_t OverSums32(uint32_t D, uint32_t r, uint32_t g, uint32_t b, uint32_t sumA) {
  const uint32_t k = 256 - std::min(sumA, 256u);
  return std::min((r + ((D >> 16) & 0xFF) * k) >> 8, 255u) << 16 |
         std::min((g + ((D >> 8) & 0xFF) * k) >> 8, 255u) << 8 | std::min((b + (D & 0xFF) * k) >> 8, 255u);
}

// A run of a turned blit onto the common 32-bit layout, untinted and blended,
// without branches so that it vectorises. A pixel without coverage keeps the
// destination as it is.
KILN_WIDE_LOOPS
void BlendTurnedRun32(uint32_t* __restrict d, const TurnedSums& s, int n) {
  for (int j = 0; j < n; ++j) {
    const uint32_t D = d[j];
    d[j] = s.sumA[j] == 0 ? D : OverSums32(D, s.r[j], s.g[j], s.b[j], s.sumA[j]);
  }
}

// Writes one pixel of a rotated blit from its weighted sums: the filtered
// colour (tinted) over the destination kept at 256 - coverage, or added.
struct RotatedWriter {
  const Target& t;
  bool additive, tinted;
  uint32_t tint1[3];
  uint32_t spreadMask;
  bool plain32;
  RotatedWriter(const Target& target, const Color& color, bool add)
      : t(target), additive(add), tinted(color != Color::White) {
    tint1[0] = ClampComponent(color.mRed) + 1;
    tint1[1] = ClampComponent(color.mGreen) + 1;
    tint1[2] = ClampComponent(color.mBlue) + 1;
    spreadMask = t.rgbOrder ? t.SpreadMask() : 0;
    plain32 = !additive && t.bits == 32 && t.ch[0].mask == 0xFF0000 && t.ch[1].mask == 0xFF00 && t.ch[2].mask == 0xFF;
  }
  [[gnu::always_inline]] void operator()(int X, int Y, const RotatedSample& s) const {
    CountRowPixels(1);
    uint32_t sum[3] = {s.r, s.g, s.b};
    if (tinted)
      for (int i = 0; i < 3; ++i) sum[i] = (sum[i] * tint1[i]) >> 8;
    if (plain32) {
      // The common display layout, blended as below with the channels' places known.
      uint32_t* px = reinterpret_cast<uint32_t*>(t.pixels + static_cast<ptrdiff_t>(Y) * t.pitch) + X;
      *px = OverSums32(*px, sum[0], sum[1], sum[2], s.sumA);
      return;
    }
    Other(X, Y, s.sumA, sum);
  }
  // A whole unturned row (see UnturnedRow) in the common layout, untinted and
  // blended: the arithmetic of operator() for n pixels from (X, Y), the four
  // samples of pixel j at p[j], p[j + 1], p[j + stride], p[j + stride + 1].
  // False when the row must go pixel by pixel.
  bool Row(const uint32_t* p, size_t stride, const uint32_t shares[4], int n, int X, int Y, int tintAlpha) const {
    if (!plain32 || tinted || tintAlpha >= 0) return false;
    CountRowPixels(n);
    uint32_t* d = reinterpret_cast<uint32_t*>(t.pixels + static_cast<ptrdiff_t>(Y) * t.pitch) + X;
    if (shares[1] == 0 && shares[2] == 0 && shares[3] == 0) {
      BlendOneSampleRow(d, p, n, shares[0]);
    } else {
      BlendFourSampleRow(d, p, p + stride, n, shares);
    }
    return true;
  }
  // A run of a turned walk (see WalkRotated) in the common layout, untinted and
  // blended: operator() for pixels X to X + n - 1 of row Y. False when the run
  // must go pixel by pixel.
  bool Run(int X, int Y, const TurnedSums& sums, int n) const {
    if (!plain32 || tinted) return false;
    CountRowPixels(n);
    BlendTurnedRun32(reinterpret_cast<uint32_t*>(t.pixels + static_cast<ptrdiff_t>(Y) * t.pitch) + X, sums, n);
    return true;
  }
  // Every other layout and the additive mode.
  [[gnu::noinline]] void Other(int X, int Y, uint32_t sumA, const uint32_t sum[3]) const {
    const uint32_t n = 256 - std::min(sumA, 256u);
    const uint32_t d = t.Get(X, Y);
    uint32_t cut[3];  // the filtered colour cut to each channel's width
    for (int i = 0; i < 3; ++i) cut[i] = std::min(sum[i] >> 8, 255u) >> (8 - t.ch[i].width);
    if (additive) {
      t.Put(X, Y, t.AddValues(d, cut));
      return;
    }
    if (t.bits == 32) {
      uint32_t out = 0;
      for (int i = 0; i < 3; ++i)
        out |= (std::min((sum[i] + t.ch[i].Value(d) * n) >> 8, 255u) << t.ch[i].shift) & t.ch[i].mask;
      t.Put(X, Y, out);
      return;
    }
    uint32_t filtered = 0;
    for (int i = 0; i < 3; ++i) filtered |= (cut[i] << t.ch[i].shift) & t.ch[i].mask;
    if (spreadMask != 0) {
      uint32_t kept = ((Target::Spread(d, spreadMask) * (n >> 3)) >> 5) & spreadMask;
      t.Put(X, Y, Target::Fold(kept + Target::Spread(filtered, spreadMask)));
    } else {
      t.Put(X, Y, filtered + t.Scale(d, n));
    }
  }
};

// The additive blit a row at a time: each channel of the native word (scaled by
// the tint, if any) added to the destination's through the saturation tables,
// written as min(sum, max), which is what they hold, in a loop without branches
// that the compiler turns into wide vector code. Black source pixels leave the
// destination as it is.
struct AddRowParams {
  uint32_t mask[3], shift[3], max[3], tint[3];
};

template <typename Pixel, bool Tinted>
KILN_WIDE_LOOPS void AddRow(Pixel* __restrict d, const uint32_t* __restrict s, int n, const AddRowParams& p) {
  const uint32_t m0 = p.mask[0], m1 = p.mask[1], m2 = p.mask[2];
  const uint32_t h0 = p.shift[0], h1 = p.shift[1], h2 = p.shift[2];
  const uint32_t x0 = p.max[0], x1 = p.max[1], x2 = p.max[2];
  const uint32_t t0 = p.tint[0], t1 = p.tint[1], t2 = p.tint[2];
  for (int j = 0; j < n; ++j) {
    const uint32_t N = s[j], D = d[j];
    uint32_t a0 = (N & m0) >> h0, a1 = (N & m1) >> h1, a2 = (N & m2) >> h2;
    if constexpr (Tinted) {
      a0 = (a0 * t0) >> 8;
      a1 = (a1 * t1) >> 8;
      a2 = (a2 * t2) >> 8;
    }
    const uint32_t v0 = std::min(((D & m0) >> h0) + a0, x0);
    const uint32_t v1 = std::min(((D & m1) >> h1) + a1, x1);
    const uint32_t v2 = std::min(((D & m2) >> h2) + a2, x2);
    const uint32_t out = ((v0 << h0) & m0) | ((v1 << h1) & m1) | ((v2 << h2) & m2);
    d[j] = static_cast<Pixel>((N & 0xFFFFFF) == 0 ? D : out);
  }
}

// AddRow's sums for eight words on the common 32-bit layout, and the padding
// byte cleared wherever a pixel is added, as AddRow writes it. Rows go eight
// pixels a step in vector registers: the rows additive particles draw are
// short, and the compiler's own vector loop would leave most of each to its
// scalar remainder. Each channel is a byte of its own: the tint scales them in
// 16-bit halves (a channel times at most 256 stays within 16 bits), and
// min(d, 255 - a) + a is the byte's sum held at 255.
typedef uint32_t U32x8 __attribute__((vector_size(32)));
typedef uint16_t U16x16 __attribute__((vector_size(32)));
typedef uint8_t U8x32 __attribute__((vector_size(32)));

// Made where the row loop runs, so that the tint's vectors are made once for
// the loop and stay in registers.
template <bool Tinted>
struct AddEight32 {
  U16x16 rb, g;  // blue and red tints in the even and odd halves; green's in the even
  explicit AddEight32(const AddRowParams& p) {
    const uint16_t t0 = static_cast<uint16_t>(p.tint[0]), t1 = static_cast<uint16_t>(p.tint[1]),
                   t2 = static_cast<uint16_t>(p.tint[2]);
    rb = U16x16{t2, t0, t2, t0, t2, t0, t2, t0, t2, t0, t2, t0, t2, t0, t2, t0};
    g = U16x16{t1, 0, t1, 0, t1, 0, t1, 0, t1, 0, t1, 0, t1, 0, t1, 0};  // the alpha scaled by 0
  }
  [[gnu::always_inline]] void operator()(const U32x8& N, U32x8& D) const {
    U32x8 a = N & 0xFFFFFF;
    if constexpr (Tinted) {
      const U16x16 lo = ((U16x16)(N & 0xFF00FF) * rb) >> 8, hi = ((U16x16)((N >> 8) & 0xFF00FF) * g) >> 8;
      a = (U32x8)lo | (U32x8)hi << 8;
    }
    const U8x32 d8 = (U8x32)D, a8 = (U8x32)a, room = ~a8;
    const U32x8 sum = (U32x8)((d8 < room ? d8 : room) + a8) & 0xFFFFFF;
    const U32x8 black = (U32x8)((N & 0xFFFFFF) == 0);
    D = (D & black) | (~black & sum);
  }
};

// A row of n pixels eight at a time in vector registers: op(N, D) turns the
// destination D into what the source words N = word(j + lane) make of it, each
// pixel on its own. Vectors, and an op holding them, go by reference: where
// it is not inlined (an unoptimised build), the baseline has no registers to
// pass them in, and a clone built for wider ones would pass them where op
// does not look. The source words are read straight into a register: a row
// gathered into memory a word at a time and read back eight at a time would
// stall on every read. A row of eight or more ends with a step over its last
// eight pixels, worked out from the destination as it was before the steps it
// overlaps wrote theirs, so that it writes what they did. A shorter row goes
// through whole eight-lane copies, so that they stay in registers; lanes past
// it take a source of 0, which op must leave alone (they are not written
// either way).
template <typename Word>
[[gnu::always_inline]] inline void EightWords(Word word, int j, U32x8& N) {
  N = U32x8{word(j), word(j + 1), word(j + 2), word(j + 3), word(j + 4), word(j + 5), word(j + 6), word(j + 7)};
}

template <typename Word, typename Op>
[[gnu::always_inline]] inline void EightAtATime(uint32_t* __restrict d, int n, Word word, const Op& op) {
  U32x8 N, D;
  if (n >= 8) {
    U32x8 last;
    std::memcpy(&last, d + n - 8, 32);
    EightWords(word, n - 8, N);
    op(N, last);
    for (int j = 0; j + 8 < n; j += 8) {
      std::memcpy(&D, d + j, 32);
      EightWords(word, j, N);
      op(N, D);
      std::memcpy(d + j, &D, 32);
    }
    std::memcpy(d + n - 8, &last, 32);
    return;
  }
  N = U32x8{};
  D = U32x8{};
  for (int k = 0; k < 8; ++k) {
    N[k] = k < n ? word(k) : 0;
    D[k] = k < n ? d[k] : 0;
  }
  op(N, D);
  for (int k = 0; k < 8; ++k)
    if (k < n) d[k] = D[k];
}

// OverNative for eight words onto the common 32-bit layout, red and blue
// scaled together in one product (neither can reach the other's bits). An
// opaque word keeps 1/256 of each destination channel, which is 0 (the word
// itself); a transparent one leaves the destination, its padding byte included.
[[gnu::always_inline]] inline void BlendEight32(const U32x8& N, U32x8& D) {
  const U32x8 A = N >> 24, k = 256 - A;
  const U32x8 out = (N & 0xFFFFFF) + ((((D & 0xFF00FF) * k) >> 8) & 0xFF00FF) + ((((D & 0xFF00) * k) >> 8) & 0xFF00);
  const U32x8 keep = (U32x8)(A == 0);
  D = (D & keep) | (out & ~keep);
}

// Rows whose words are read as they are drawn, one clone per way of reading
// them: blended untinted, or added.
template <typename Word>
KILN_WIDE_CLONES_TEMPLATE void BlendWordsRow32(uint32_t* __restrict d, int n, Word word) {
  EightAtATime(d, n, word, [](const U32x8& N, U32x8& D) { BlendEight32(N, D); });
}
template <bool Tinted, typename Word>
KILN_WIDE_CLONES_TEMPLATE void AddWordsRow32(uint32_t* __restrict d, int n, const AddRowParams& p, Word word) {
  EightAtATime(d, n, word, AddEight32<Tinted>(p));
}

// BlendNativeRow32 over the whole row without branches: the art's rows are
// short, and the blend of an opaque or a clear word gives what copying it or
// passing it over would.
KILN_WIDE_CLONES
void BlendNativeRow32(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  EightAtATime(
      d, n, [s](int k) { return s[k]; }, [](const U32x8& N, U32x8& D) { BlendEight32(N, D); });
}

// TintedOverNative for a row onto the common 32-bit layout, without branches so
// that it vectorises. Each channel is worked on as a value of its own: the
// products of a channel in its place would pass 32 bits.
KILN_WIDE_LOOPS
void TintedBlendRow32(uint32_t* __restrict d, const uint32_t* __restrict s, int n, const Tint& tint) {
  const uint32_t t0 = tint.t[0], t1 = tint.t[1], t2 = tint.t[2], alpha = tint.alpha;
  // An opaque word under an opaque tint keeps none of the destination; an alpha
  // of 256 is never met, so no word is opaque under a translucent tint.
  const uint32_t opaque = alpha == 255 ? 255 : 256;
  for (int j = 0; j < n; ++j) {
    const uint32_t N = s[j], D = d[j], A = N >> 24;
    // (A x alpha) / 255 for products up to 255 x 255, in shifts and adds.
    const uint32_t product = A * alpha, a2 = (product + 1 + (product >> 8)) >> 8;
    const uint32_t k = A == opaque ? 0 : 256 - a2;
    const uint32_t r = ((((D >> 16) & 0xFF) * k + ((N >> 16) & 0xFF) * t0) >> 8) & 0xFF;
    const uint32_t g = ((((D >> 8) & 0xFF) * k + ((N >> 8) & 0xFF) * t1) >> 8) & 0xFF;
    const uint32_t b = (((D & 0xFF) * k + (N & 0xFF) * t2) >> 8) & 0xFF;
    d[j] = A == 0 ? D : (r << 16 | g << 8 | b);
  }
}

// The 16.16 walk of a nearest-sample stretch: where the first sample lies and
// how far one destination pixel moves it.
struct StretchSteps {
  int64_t startX, stepX, startY, stepY;
  int srcWidth, srcHeight;
  StretchSteps(const RectD& source, const Rect& dest, const MemoryImage& src)
      : startX(static_cast<int64_t>(source.mX * 65536)),
        stepX(static_cast<int64_t>(source.mWidth * 65536 / dest.mWidth)),
        startY(static_cast<int64_t>(source.mY * 65536)),
        stepY(static_cast<int64_t>(source.mHeight * 65536 / dest.mHeight)),
        srcWidth(src.mWidth),
        srcHeight(src.mHeight) {}
  // Rounding may carry the last sample just past the source: it takes the edge.
  int Column(int64_t u) const { return static_cast<int>(std::clamp<int64_t>(u >> 16, 0, srcWidth - 1)); }
  int Row(int64_t v) const { return static_cast<int>(std::clamp<int64_t>(v >> 16, 0, srcHeight - 1)); }
};

// The source side of a stretch's shown rows: the n source columns every row
// reads, and the walk down the source's rows from the first shown one (v).
struct StretchWalk {
  const StretchSteps& steps;
  const uint32_t* words;  // the source's words, width a row
  int width;
  const int* columns;  // n of them, and up to eight in all (see kShortRowColumns)
  int n;
  int64_t v;
  // A row shorter than eight pixels is followed on the surface's row by the
  // rest of eight: those pixels can be read and written back as they were.
  bool roomForEight;
};

// A short row's columns are padded to this many with a column of the row, so
// that its texels can be read eight at a time.
constexpr int kShortRowColumns = 8;

// A stretch's rows onto the common 32-bit layout, the samples read as they are
// drawn by the op that makeOp() gives (see EightAtATime): one call for all the
// rows of a small copy, whose set-up would otherwise weigh as much as its
// pixels. The op is made here, so that what it holds stays in registers.
template <typename MakeOp>
KILN_WIDE_CLONES_TEMPLATE void StretchedRows32(uint32_t* d, ptrdiff_t pitch, int rows, const StretchWalk& walk,
                                               MakeOp makeOp) {
  const auto op = makeOp();
  const int* columns = walk.columns;
  int64_t v = walk.v;
  if (walk.n < 8 && walk.roomForEight) {
    // One step a row: the lanes past the row take a source of 0, which the op
    // leaves alone, and its pixels are written back as they were read.
    U32x8 keep;
    for (int k = 0; k < 8; ++k) keep[k] = k < walk.n ? ~0u : 0u;
    for (int r = 0; r < rows; ++r, v += walk.steps.stepY, d += pitch) {
      const uint32_t* s = walk.words + static_cast<size_t>(walk.steps.Row(v)) * walk.width;
      U32x8 N, D;
      EightWords([s, columns](int k) { return s[columns[k]]; }, 0, N);
      N &= keep;
      std::memcpy(&D, d, 32);
      op(N, D);
      std::memcpy(d, &D, 32);
    }
    return;
  }
  for (int r = 0; r < rows; ++r, v += walk.steps.stepY, d += pitch) {
    const uint32_t* s = walk.words + static_cast<size_t>(walk.steps.Row(v)) * walk.width;
    EightAtATime(
        d, walk.n, [s, columns](int k) { return s[columns[k]]; }, op);
  }
}

bool CommonLayout32(const Target& t) {
  return t.bits == 32 && t.ch[0].mask == 0xFF0000 && t.ch[1].mask == 0xFF00 && t.ch[2].mask == 0xFF;
}

// Rows of native words drawn onto the surface by the blit rules: blended (plain
// or tinted) in normal mode, added through the tables in additive mode. A row
// goes through a kernel that vectorises where the layout has one, else pixel by
// pixel.
class NativeRows {
 public:
  NativeRows(const Target& target, const Color& color, bool additive)
      : mTarget(target),
        mAdditive(additive),
        mCommon32(CommonLayout32(target)),
        mTint(color),
        mSpreadMask(target.SpreadMask()) {
    for (int i = 0; i < 3; ++i) {
      mAdd.mask[i] = target.ch[i].mask;
      mAdd.shift[i] = static_cast<uint32_t>(target.ch[i].shift);
      mAdd.max[i] = (1u << target.ch[i].width) - 1;
    }
    SetColor(color);
  }
  // The colour the rows are drawn under from now on: what differs between
  // copies of one picture.
  void SetColor(const Color& color) {
    mWhite = color == Color::White;
    mTint = Tint(color);
    for (int i = 0; i < 3; ++i) mAdd.tint[i] = mWhite ? 256 : mTint.t[i];
  }

  // Whether the rows' words can be read as they are drawn: on the common
  // 32-bit layout, added, or blended untinted.
  bool ReadsAsDrawn() const { return mCommon32 && (mAdditive || mWhite); }
  // The stretch's rows top to bottom - 1, when ReadsAsDrawn: word
  // walk.columns[k] of each row's source row lands on column left + k.
  void DrawStretchedRows(const StretchWalk& walk, int top, int bottom, int left) const {
    CountRowPixels(int64_t{walk.n} * (bottom - top));
    uint32_t* d = Row32(top, left);
    const ptrdiff_t pitch = mTarget.pitch / 4;
    if (!mAdditive)
      StretchedRows32(d, pitch, bottom - top, walk,
                      [] { return [](const U32x8& N, U32x8& D) { BlendEight32(N, D); }; });
    else if (mWhite)
      StretchedRows32(d, pitch, bottom - top, walk, [this] { return AddEight32<false>(mAdd); });
    else
      StretchedRows32(d, pitch, bottom - top, walk, [this] { return AddEight32<true>(mAdd); });
  }

  // Draw for columns [first, first + n) of source row sy, the last first when
  // mirrored. A palette's or a mirrored row's words are read as they are
  // drawn rather than gathered first, where the layout allows.
  void DrawRow(int y, int left, const NativeSource& native, int sy, int first, int n, bool mirror,
               std::vector<uint32_t>& scratch) const {
    if (!ReadsAsDrawn() || (native.indices == nullptr && !mirror)) {
      Draw(y, left, native.Row(sy, first, n, mirror, scratch), n);
      return;
    }
    CountRowPixels(n);
    uint32_t* d = Row32(y, left);
    const size_t start = static_cast<size_t>(sy) * native.width + first;
    const uint32_t* words = native.words;
    const uint8_t* indices = native.indices;
    if (indices != nullptr && mirror)
      DrawWords(d, n, [words, in = indices + start, n](int k) { return words[in[n - 1 - k]]; });
    else if (indices != nullptr)
      DrawWords(d, n, [words, in = indices + start](int k) { return words[in[k]]; });
    else
      DrawWords(d, n, [in = words + start, n](int k) { return in[n - 1 - k]; });
  }

  // The n words s onto destination row y from column left.
  void Draw(int y, int left, const uint32_t* s, int n) const {
    CountRowPixels(n);
    const Target& t = mTarget;
    uint8_t* row = t.pixels + static_cast<ptrdiff_t>(y) * t.pitch;
    if (mAdditive) {
      if (t.bits == 16) {
        uint16_t* d = reinterpret_cast<uint16_t*>(row) + left;
        mWhite ? AddRow<uint16_t, false>(d, s, n, mAdd) : AddRow<uint16_t, true>(d, s, n, mAdd);
      } else if (mCommon32) {
        DrawWords(reinterpret_cast<uint32_t*>(row) + left, n, [s](int k) { return s[k]; });
      } else {
        uint32_t* d = reinterpret_cast<uint32_t*>(row) + left;
        mWhite ? AddRow<uint32_t, false>(d, s, n, mAdd) : AddRow<uint32_t, true>(d, s, n, mAdd);
      }
      return;
    }
    if (mCommon32) {
      uint32_t* d = reinterpret_cast<uint32_t*>(row) + left;
      mWhite ? BlendNativeRow32(d, s, n) : TintedBlendRow32(d, s, n, mTint);
      return;
    }
    for (int k = 0; k < n; ++k) {
      const uint32_t N = s[k];
      if ((N >> 24) == 0) continue;
      const uint32_t d = t.Get(left + k, y);
      t.Put(left + k, y, mWhite ? OverNative(t, N, d, mSpreadMask) : TintedOverNative(t, mTint, N, d, mSpreadMask));
    }
  }

 private:
  uint32_t* Row32(int y, int left) const {
    return reinterpret_cast<uint32_t*>(mTarget.pixels + static_cast<ptrdiff_t>(y) * mTarget.pitch) + left;
  }
  // Words onto the common 32-bit layout by the mode's rule, when ReadsAsDrawn.
  template <typename Word>
  void DrawWords(uint32_t* d, int n, Word word) const {
    if (!mAdditive)
      BlendWordsRow32(d, n, word);
    else if (mWhite)
      AddWordsRow32<false>(d, n, mAdd, word);
    else
      AddWordsRow32<true>(d, n, mAdd, word);
  }

  const Target& mTarget;
  bool mAdditive, mWhite, mCommon32;
  Tint mTint;
  uint32_t mSpreadMask;
  AddRowParams mAdd;
};

// A stretch's scratch, kept from stretch to stretch.
struct StretchScratch {
  std::vector<int> columns;
  std::vector<uint32_t> gathered;
};

// A nearest-sample stretch a row at a time: on the common layout the samples
// are read as they are drawn, else each row's are gathered into a scratch row,
// which NativeRows then draws as it draws straight blits.

void StretchRows(const Target& t, const NativeSource& native, const StretchSteps& steps, const Rect& dest,
                 const NativeRows& rows, bool mirror, StretchScratch& scratch) {
  const int left = std::max(dest.mX, 0), right = std::min<int64_t>(int64_t{dest.mX} + dest.mWidth, t.width);
  const int top = std::max(dest.mY, 0), bottom = std::min<int64_t>(int64_t{dest.mY} + dest.mHeight, t.height);
  if (left >= right || top >= bottom) return;
  const int n = right - left;
  // The source column of every shown destination column, the same for every
  // row: the walk goes right from the first shown one, or left when mirrored.
  std::vector<int>& columns = scratch.columns;
  columns.resize(static_cast<size_t>(std::max(n, kShortRowColumns)));
  const int64_t j = mirror ? int64_t{dest.mX} + dest.mWidth - 1 - left : int64_t{left} - dest.mX;
  const int64_t stepU = mirror ? -steps.stepX : steps.stepX;
  int64_t u = steps.startX + j * steps.stepX;
  for (int k = 0; k < n; ++k, u += stepU) columns[static_cast<size_t>(k)] = steps.Column(u);
  std::fill(columns.begin() + n, columns.end(), columns[0]);
  // The walk down the source from the first shown row.
  int64_t v = steps.startY + int64_t{top - dest.mY} * steps.stepY;
  // On the common layout, the samples are read as they are drawn.
  if (native.indices == nullptr && rows.ReadsAsDrawn()) {
    rows.DrawStretchedRows(
        StretchWalk{steps, native.words, native.width, columns.data(), n, v, left + kShortRowColumns <= t.width}, top,
        bottom, left);
    return;
  }
  std::vector<uint32_t>& gathered = scratch.gathered;
  gathered.resize(static_cast<size_t>(n));
  int gatheredRow = -1;
  for (int dy = top; dy < bottom; ++dy, v += steps.stepY) {
    const int sy = steps.Row(v);
    if (sy != gatheredRow) {
      for (int k = 0; k < n; ++k) gathered[static_cast<size_t>(k)] = native.At(columns[static_cast<size_t>(k)], sy);
      gatheredRow = sy;
    }
    rows.Draw(dy, left, gathered.data(), n);
  }
}

}  // namespace

void DDImage::BlitOnSurface(Image* image, int x, int y, const Rect& srcRect, const Color& color, bool additive,
                            bool mirror) {
  if (image != nullptr) image->mDrawn = true;
  MemoryImage* src = AsMemoryImage(image);
  if (src == nullptr) return;
  src->CommitBits();
  const bool white = color == Color::White;
  auto* surfaceSource = dynamic_cast<DDImage*>(src);
  if (!additive && !mirror && white && !src->mHasAlpha && surfaceSource != nullptr && surfaceSource->mSurface &&
      (mWantVideoMemory || !surfaceSource->mWantVideoMemory)) {
    BltSurfaceToSurface(surfaceSource, x, y, srcRect);
    return;
  }
  const NativePixelFormat format = mInterface->GetNativePixelFormat();
  WithSurface([&](const Target& t) {
    if (!additive && !mirror && white && src->mIsVolatile && !(surfaceSource != nullptr && surfaceSource->mSurface)) {
      // Volatile sources are blended from their own pixels: no cache is built.
      SourceWindow window(src, Rect(0, 0, src->mWidth, src->mHeight));
      if (!window.Valid()) return;
      ForEachRow(*src, t, x, y, srcRect, false, [&](int sy, int dy, int first, int n, int left) {
        const uint32_t* s = window.Row(sy) + first;
        for (int k = 0; k < n; ++k)
          if ((s[k] >> 24) != 0) t.Put(left + k, dy, OverDirect(t, s[k], t.Get(left + k, dy)));
      });
      return;
    }
    NativeSource native(*src, format);
    if (!native.Valid()) return;
    const NativeRows rows(t, color, additive);
    thread_local std::vector<uint32_t> scratch;
    ForEachRow(*src, t, x, y, srcRect, mirror, [&](int sy, int dy, int first, int n, int left) {
      rows.DrawRow(dy, left, native, sy, first, n, mirror, scratch);
    });
  });
}

void DDImage::BltSurfaceToSurface(DDImage* src, int x, int y, const Rect& srcRect) {
  // Both rectangles cut to what the two surfaces hold.
  Rect source = srcRect.Intersection(Rect(0, 0, src->mWidth, src->mHeight));
  Rect dest(x + source.mX - srcRect.mX, y + source.mY - srcRect.mY, source.mWidth, source.mHeight);
  Rect shown = dest.Intersection(Rect(0, 0, mWidth, mHeight));
  if (shown.mWidth <= 0 || shown.mHeight <= 0) return;
  SurfaceBlt(src, shown,
             Rect(source.mX + shown.mX - dest.mX, source.mY + shown.mY - dest.mY, shown.mWidth, shown.mHeight));
}

void DDImage::SurfaceBlt(DDImage* src, const Rect& dest, const Rect& source) {
  if (GetSurface() == nullptr || src->GetSurface() == nullptr) return;
  // A locked surface cannot be a blit target: the outer lock is let go and taken again.
  const bool locked = mLockCount > 0;
  if (locked) mSurface->Unlock();
  CountRowPixels(int64_t{dest.mWidth} * dest.mHeight);
  platform::Rect d{dest.mX, dest.mY, dest.mWidth, dest.mHeight};
  platform::Rect s{source.mX, source.mY, source.mWidth, source.mHeight};
  unsigned flags = platform::kBltWait | (src->mHasTrans ? platform::kBltKeySrc : 0u);
  mSurface->Blt(&d, src->GetSurface(), &s, flags);
  if (locked && mSurface->Lock(false, false, &mSurfaceDesc) != platform::kOk) {
    // The outer lock could not be had again: the count goes with it.
    mLockCount = 0;
    mSurfaceDesc = platform::LockInfo{};
  }
}

void DDImage::BltBlend(Image* image, int x, int y, const Rect& srcRect, const Color& color) {
  BlitOnSurface(image, x, y, srcRect, color, false, false);
}

void DDImage::BltAdd(Image* image, int x, int y, const Rect& srcRect, const Color& color) {
  BlitOnSurface(image, x, y, srcRect, color, true, false);
}

void DDImage::MirrorBltBlend(Image* image, int x, int y, const Rect& srcRect, const Color& color) {
  BlitOnSurface(image, x, y, srcRect, color, false, true);
}

void DDImage::MirrorBltAdd(Image* image, int x, int y, const Rect& srcRect, const Color& color) {
  BlitOnSurface(image, x, y, srcRect, color, true, true);
}

// ---- rotated and stretched -------------------------------------------------------------------

void DDImage::RotateOnSurface(MemoryImage* src, float x, float y, const Rect& srcRect, const RectD& area,
                              const Color& color, bool additive, double angle, float centerX, float centerY) {
  src->CommitBits();
  // Bilinear samples need a right and a lower neighbour inside the source.
  if (!SourceRectInside(srcRect, *src) || srcRect.mWidth < 2 || srcRect.mHeight < 2) return;
  SourceWindow window(src, srcRect);
  if (!window.Valid()) return;
  WithSurface([&](const Target& t) {
    const int tintAlpha = color == Color::White ? -1 : static_cast<int>(ClampComponent(color.mAlpha));
    WalkRotated(t.width, t.height, window, srcRect.mWidth, srcRect.mHeight, area, angle, x, y, centerX, centerY,
                tintAlpha, RotatedWriter(t, color, additive));
  });
}

void DDImage::BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                         int drawMode, double angle, float centerX, float centerY) {
  if (image != nullptr) image->mDrawn = true;
  if (UsesD3D()) {
    if (auto* memory = dynamic_cast<MemoryImage*>(image))
      mInterface->mD3DInterface->BltRotated(memory, x, y, srcRect, &clip, color, drawMode, angle, centerX, centerY);
    return;
  }
  CommitBits();
  if (UsesMemoryPath()) {
    MemoryImage::BltRotated(image, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
    return;
  }
  if (!ModeDraws(drawMode)) return;
  RectD area;
  if (!BltRotatedClipHelper(area, clip.Intersection(Rect(0, 0, mWidth, mHeight)), srcRect, x, y, angle, centerX,
                            centerY))
    return;
  MemoryImage* src = AsMemoryImage(image);
  SurfaceDraw(
      [&] {
        if (src != nullptr)
          RotateOnSurface(src, x, y, srcRect, area, color, drawMode == DRAWMODE_ADDITIVE, angle, centerX, centerY);
      },
      [&] { MemoryImage::BltRotated(image, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY); });
}

template <typename Stretches>
void DDImage::StretchOnSurface(Image* image, int64_t pixels, bool additive, bool mirror, Stretches stretches) {
  MemoryImage* src = AsMemoryImage(image);
  if (src == nullptr || src->mWidth <= 0 || src->mHeight <= 0) return;
  src->CommitBits();
  NativeSource native(*src, mInterface->GetNativePixelFormat());
  if (!native.Valid()) return;
  WithSurface([&](const Target& t) {
    NativeRows rows(t, Color::White, additive);
    // A palette read at least as often as it has pixels is worth laying out once.
    thread_local std::vector<uint32_t> expanded;
    if (rows.ReadsAsDrawn() && pixels >= int64_t{src->mWidth} * src->mHeight) native.Expand(expanded);
    thread_local StretchScratch scratch;
    stretches([&](const Rect& dest, const RectD& source, const Color& color) {
      if (dest.mWidth <= 0 || dest.mHeight <= 0) return;
      rows.SetColor(color);
      StretchRows(t, native, StretchSteps(source, dest, *src), dest, rows, mirror, scratch);
    });
  });
}

void DDImage::StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                         int drawMode, bool fast) {
  if (image != nullptr) image->mDrawn = true;
  if (UsesD3D()) {
    if (auto* memory = dynamic_cast<MemoryImage*>(image))
      mInterface->mD3DInterface->StretchBlt(memory, destRect, srcRect, &clip, color, drawMode, fast, false);
    return;
  }
  CommitBits();
  if (!fast && UsesMemoryPath()) {
    MemoryImage::StretchBlt(image, destRect, srcRect, clip, color, drawMode, false);
    return;
  }
  if (!ModeDraws(drawMode)) return;
  Rect dest;
  RectD source;
  if (!StretchBltClipHelper(srcRect, clip.Intersection(Rect(0, 0, mWidth, mHeight)), destRect, dest, source)) return;
  if (!fast) {
    // Box-filtered once into a scratch image, which then takes the blit paths.
    MemoryImage scratch(mApp);
    if (!scratch.Create(dest.mWidth, dest.mHeight)) return;
    scratch.SlowStretchBlt(image, Rect(0, 0, dest.mWidth, dest.mHeight), source);
    Blt(&scratch, dest.mX, dest.mY, Rect(0, 0, dest.mWidth, dest.mHeight), color, drawMode);
    return;
  }
  auto* surfaceSource = dynamic_cast<DDImage*>(image);
  if (surfaceSource != nullptr && surfaceSource != this && color == Color::White && drawMode == DRAWMODE_NORMAL &&
      !surfaceSource->mHasAlpha && surfaceSource->GetSurface() != nullptr && GetSurface() != nullptr) {
    const int left = static_cast<int>(source.mX), top = static_cast<int>(source.mY);
    const Rect from = Rect(left, top, static_cast<int>(source.mX + source.mWidth) - left,
                           static_cast<int>(source.mY + source.mHeight) - top)
                          .Intersection(Rect(0, 0, surfaceSource->mWidth, surfaceSource->mHeight));
    if (from.mWidth > 0 && from.mHeight > 0) SurfaceBlt(surfaceSource, dest, from);
    DiscardMemoryData();
    return;
  }
  SurfaceDraw(
      [&] {
        StretchOnSurface(image, int64_t{dest.mWidth} * dest.mHeight, drawMode == DRAWMODE_ADDITIVE, false,
                         [&](auto draw) { draw(dest, source, color); });
      },
      [&] { MemoryImage::StretchBlt(image, destRect, srcRect, clip, color, drawMode, fast); });
}

void DDImage::StretchBltCopies(Image* image, const StretchedCopy* copies, int count, const Rect& clip, int drawMode,
                               bool fast) {
  // Set up once here: the nearest-sample stretch of a memory image onto this
  // surface. The rest (filtered stretches, the renderer, copies of surfaces
  // that could go as surface blits, an image onto itself) goes copy by copy.
  MemoryImage* src = AsMemoryImage(image);
  if (count <= 0) return;
  if (!fast || src == nullptr || src == this || UsesD3D() ||
      (drawMode == DRAWMODE_NORMAL && dynamic_cast<DDImage*>(image) != nullptr)) {
    MemoryImage::StretchBltCopies(image, copies, count, clip, drawMode, fast);
    return;
  }
  image->mDrawn = true;
  CommitBits();
  if (!ModeDraws(drawMode)) return;
  const Rect bounds = clip.Intersection(Rect(0, 0, mWidth, mHeight)), whole(0, 0, image->mWidth, image->mHeight);
  // Drawing starts at the first copy that shows, as it would copy by copy.
  int first = 0;
  Rect dest;
  RectD source;
  while (first < count && !StretchBltClipHelper(whole, bounds, copies[first].mDest, dest, source)) ++first;
  if (first == count) return;
  if (GetSurface() == nullptr) {
    MemoryImage::StretchBltCopies(image, copies + first, count - first, clip, drawMode, fast);
    return;
  }
  int64_t pixels = 0;
  for (int i = first; i < count; ++i)
    pixels += int64_t{std::max(copies[i].mDest.mWidth, 0)} * std::max(copies[i].mDest.mHeight, 0);
  StretchOnSurface(image, pixels, drawMode == DRAWMODE_ADDITIVE, false, [&](auto draw) {
    for (int i = first; i < count; ++i)
      if (StretchBltClipHelper(whole, bounds, copies[i].mDest, dest, source)) draw(dest, source, copies[i].mColor);
  });
  DiscardMemoryData();
}

void DDImage::StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                               const Color& color, int drawMode, bool fast) {
  if (image != nullptr) image->mDrawn = true;
  if (UsesD3D()) {
    if (auto* memory = dynamic_cast<MemoryImage*>(image))
      mInterface->mD3DInterface->StretchBlt(memory, destRect, srcRect, &clip, color, drawMode, fast, true);
    return;
  }
  CommitBits();
  if (!ModeDraws(drawMode)) return;
  Rect dest;
  RectD source;
  if (!StretchBltMirrorClipHelper(srcRect, clip.Intersection(Rect(0, 0, mWidth, mHeight)), destRect, dest, source))
    return;
  // Always the nearest-neighbour walk, whatever the fast flag.
  SurfaceDraw(
      [&] {
        StretchOnSurface(image, int64_t{dest.mWidth} * dest.mHeight, drawMode == DRAWMODE_ADDITIVE, true,
                         [&](auto draw) { draw(dest, source, color); });
      },
      [&] { MemoryImage::StretchBltMirror(image, destRect, srcRect, clip, color, drawMode, fast); });
}

}  // namespace Kiln
