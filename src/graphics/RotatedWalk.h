#pragma once
// The walk of a rotated blit, shared by every destination format: for each
// destination row the column range whose bilinear samples (and their right and
// lower neighbours) lie inside the source rectangle, then per pixel the four
// samples weighted by their bilinear share and their alpha. The destination
// decides what to do with the weighted sums.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/Rect.h"
#include "graphics/SourceWindow.h"

namespace Kiln {

// Weighted sums of one destination pixel: each channel is the sum of the four
// samples' channel values times their weights (so colour x coverage x 256),
// and sumA the sum of the weights (0-255); the destination keeps 256 - sumA.
struct RotatedSample {
  uint32_t r, g, b, sumA;
};

// The texel under the fixed-point sample position (u, v).
inline const uint32_t* TexelAt(const SourceWindow& src, int32_t u, int32_t v) { return src.Row(v >> 16) + (u >> 16); }

// The four bilinear texels (p[0], p[1] above q[0], q[1]) summed with their
// weights; false when every weight is 0 and there is nothing to write.
inline bool GatherFour(RotatedSample& sample, const uint32_t* p, const uint32_t* q, uint32_t w0, uint32_t w1,
                       uint32_t w2, uint32_t w3) {
  sample.sumA = w0 + w1 + w2 + w3;
  if (sample.sumA == 0) return false;
  auto channel = [&](int shift) {
    return w0 * ((p[0] >> shift) & 0xFF) + w1 * ((p[1] >> shift) & 0xFF) + w2 * ((q[0] >> shift) & 0xFF) +
           w3 * ((q[1] >> shift) & 0xFF);
  };
  sample.r = channel(16);
  sample.g = channel(8);
  sample.b = channel(0);
  return true;
}

// The sums of up to kTurnedRun pixels of a turned row, in lanes: pixel j's
// sample is (r[j], g[j], b[j], sumA[j]).
struct TurnedSums {
  static constexpr int kTurnedRun = 16;
  uint32_t r[kTurnedRun], g[kTurnedRun], b[kTurnedRun], sumA[kTurnedRun];
};

// n (at most kTurnedRun) pixels of a turned row from (u, v) in steps (stepU,
// stepV), every sample and its right and lower neighbours inside src: the
// four bilinear weights of each, scaled by tintAlpha when it is not negative,
// and their sums as GatherFour forms them.
void WeighTurnedRun(const SourceWindow& src, int32_t u, int32_t v, int32_t stepU, int32_t stepV, int n, int tintAlpha,
                    TurnedSums& out);

// One row of an unturned walk (a sub-pixel blit): the step is one whole texel,
// so the fractions, and with them the four bilinear shares, hold for the whole
// row. The sums are the turned walk's to the bit; only the work per pixel is
// less, and at a whole position three of the shares are 0 and one sample does.
template <typename Write>
void UnturnedRow(const SourceWindow& src, const uint32_t* p, int32_t u, int32_t v, int64_t first, int64_t last, int X0,
                 int Y, int tintAlpha, Write& write) {
  const uint32_t fx = (static_cast<uint32_t>(u) & 0xFFFE) + 1, fy = (static_cast<uint32_t>(v) & 0xFFFE) + 1;
  const uint32_t s0 = ((0x10000 - fx) * (0x10000 - fy)) >> 16, s1 = (fx * (0x10000 - fy)) >> 16;
  const uint32_t s2 = ((0x10000 - fx) * fy) >> 16, s3 = (fx * fy) >> 16;
  const bool single = s1 == 0 && s2 == 0 && s3 == 0;
  const size_t stride = src.Stride();
  // A writer that can take the whole row at once (same sums, written in a loop
  // that vectorises) says so by returning true.
  if constexpr (requires(const uint32_t* row, const uint32_t shares[4]) {
                  write.Row(row, stride, shares, 0, 0, 0, 0);
                }) {
    const uint32_t shares[4] = {s0, s1, s2, s3};
    if (write.Row(p, stride, shares, static_cast<int>(last - first + 1), static_cast<int>(X0 + first), Y, tintAlpha)) {
      return;
    }
  }
  auto scale = [tintAlpha](uint32_t w) { return tintAlpha >= 0 ? (static_cast<uint32_t>(tintAlpha) * w) >> 8 : w; };
  for (int64_t i = first; i <= last; ++i, ++p) {
    RotatedSample sample;
    if (single) {
      const uint32_t w0 = scale((s0 * (p[0] >> 24)) >> 16);
      if (w0 == 0) continue;
      sample.sumA = w0;
      sample.r = w0 * ((p[0] >> 16) & 0xFF);
      sample.g = w0 * ((p[0] >> 8) & 0xFF);
      sample.b = w0 * (p[0] & 0xFF);
    } else {
      const uint32_t* q = p + stride;
      const uint32_t w0 = scale((s0 * (p[0] >> 24)) >> 16), w1 = scale((s1 * (p[1] >> 24)) >> 16);
      const uint32_t w2 = scale((s2 * (q[0] >> 24)) >> 16), w3 = scale((s3 * (q[1] >> 24)) >> 16);
      if (!GatherFour(sample, p, q, w0, w1, w2, w3)) continue;
    }
    write(static_cast<int>(X0 + i), Y, sample);
  }
}

// Walks the destination rectangle D (already clipped) of a W x H source
// rectangle drawn at (x, y) rotated by angle about (cx, cy). A tint's alpha
// scales the weights (tintAlpha < 0: untinted); write(X, Y, sample) gets every pixel that has some
// coverage, X and Y inside destWidth x destHeight.
template <typename Write>
void WalkRotated(int destWidth, int destHeight, const SourceWindow& src, int W, int H, const RectD& D, double angle,
                 float x, float y, float cx, float cy, int tintAlpha, Write write) {
  const double c = std::cos(angle), s = std::sin(angle);
  const int64_t C = static_cast<int64_t>(c * 65536), Sn = static_cast<int64_t>(s * 65536);
  const int X0 = static_cast<int>(D.mX);
  const int lastPixel = static_cast<int>(D.mWidth - 1);
  const int64_t W16 = int64_t{W} * 65536, H16 = int64_t{H} * 65536;
  auto quot = [](int64_t num, int64_t den) { return num / den; };  // truncating
  int Y = static_cast<int>(D.mY);
  for (int k = 0; k < D.mHeight; ++k, ++Y) {
    if (Y < 0 || Y >= destHeight) continue;
    float dx = static_cast<float>(X0) - cx - x;
    float dy = static_cast<float>(Y) - cy - y;
    int64_t u0 = static_cast<int64_t>(65536 * (c * dx - s * dy + cx));
    int64_t v0 = static_cast<int64_t>(65536 * (cy + s * dx + c * dy));
    int64_t first = 0, last = lastPixel;
    // Limit the row so that every sample's right and lower neighbours lie in
    // the source rectangle; then the inner loop needs no bounds tests.
    if (C < 0) {
      if ((u0 >> 16) < 0) continue;
      first = std::max(first, quot(W16 - u0 - 0x27FFF, C));
      last = std::min(last, quot(0x7FFF - u0, C));
    } else if (C > 0) {
      if ((u0 >> 16) >= W - 1) continue;
      first = std::max(first, quot(0x10000 - u0, C));
      last = std::min(last, quot(W16 - u0 - 0x17FFF, C));
    } else if (u0 < 0 || u0 >= W16 - 65536) {
      continue;
    }
    if (Sn < 0) {
      if ((v0 >> 16) < 0) continue;
      first = std::max(first, quot(H16 - v0 - 0x27FFF, Sn));
      last = std::min(last, -quot(v0, Sn));
    } else if (Sn > 0) {
      if ((v0 >> 16) >= H - 1) continue;
      first = std::max(first, quot(0x10000 - v0, Sn));
      last = std::min(last, quot(H16 - v0 - 0x17FFF, Sn));
    } else if (v0 < 0 || v0 >= H16 - 65536) {
      continue;
    }
    // The walk is linear, so checking both ends keeps every sample inside,
    // whatever rounding the limits above met; the destination likewise.
    auto inside = [&](int64_t i) {
      int64_t u = u0 + i * C, v = v0 + i * Sn;
      return u >= 0 && v >= 0 && (u >> 16) < W - 1 && (v >> 16) < H - 1 && X0 + i >= 0 && X0 + i < destWidth;
    };
    while (first <= last && !inside(first)) ++first;
    while (last >= first && !inside(last)) --last;
    if (first > last) continue;

    int32_t u = static_cast<int32_t>(u0 + first * C), v = static_cast<int32_t>(v0 + first * Sn);
    const int32_t stepU = static_cast<int32_t>(C), stepV = static_cast<int32_t>(Sn);
    if (stepU == 0x10000 && stepV == 0) {
      UnturnedRow(src, TexelAt(src, u, v), u, v, first, last, X0, Y, tintAlpha, write);
      continue;
    }
    // A run of pixels weighed at once, then written one by one.
    TurnedSums sums;
    for (int64_t i = first; i <= last; i += TurnedSums::kTurnedRun) {
      const int n = static_cast<int>(std::min<int64_t>(TurnedSums::kTurnedRun, last - i + 1));
      WeighTurnedRun(src, u, v, stepU, stepV, n, tintAlpha, sums);
      u += n * stepU;
      v += n * stepV;
      // A writer that can take the whole run at once (same arithmetic, in a
      // loop that vectorises) says so by returning true.
      if constexpr (requires(const TurnedSums& run) { write.Run(0, 0, run, 0); }) {
        if (write.Run(static_cast<int>(X0 + i), Y, sums, n)) continue;
      }
      for (int j = 0; j < n; ++j)
        if (sums.sumA[j] != 0)
          write(static_cast<int>(X0 + i + j), Y, RotatedSample{sums.r[j], sums.g[j], sums.b[j], sums.sumA[j]});
    }
  }
}

}  // namespace Kiln
