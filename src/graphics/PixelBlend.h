#pragma once
// Blend arithmetic shared by the memory image's pixel routines. Internal to
// src/graphics: the formulas here are the ones the drawing results are checked
// against, so every routine uses them rather than its own variant.
#include <algorithm>
#include <cstdint>

namespace Kiln::blend {

inline uint32_t A(uint32_t p) { return p >> 24; }
inline uint32_t R(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t B(uint32_t p) { return p & 0xFF; }
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Saturating add, the same as the application's 512-entry table (entry i is i
// below 256 and 255 from there on), computed so that loops vectorise.
inline uint32_t Sat(uint32_t v) { return v < 255 ? v : 255; }

// The "over" blend of a paint colour with effective alpha a onto d. Every
// channel in one step: (paint x f + d x (256 - f)) >> 8.
inline uint32_t Over(uint32_t d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  uint32_t dA = A(d);
  uint32_t newA = dA + (255 - dA) * a / 255;
  if (newA == 0) return d;
  uint32_t f = a * 255 / newA;
  uint32_t nf = 256 - f;
  return Pack(newA, (r * f + R(d) * nf) >> 8, (g * f + G(d) * nf) >> 8, (b * f + B(d) * nf) >> 8);
}

// The same blend as the blits compute it on packed words: red and green in one
// step, blue as two separately truncated terms.
inline uint32_t OverSplitBlue(uint32_t d, uint32_t s, uint32_t a) {
  uint32_t dA = A(d);
  uint32_t newA = dA + (255 - dA) * a / 255;
  if (newA == 0) return d;
  uint32_t f = a * 255 / newA;
  uint32_t nf = 256 - f;
  return Pack(newA, (R(s) * f + R(d) * nf) >> 8, (G(s) * f + G(d) * nf) >> 8, ((B(d) * nf) >> 8) + ((B(s) * f) >> 8));
}

// Onto an opaque destination (the blend above with dA = 255, so f = a).
inline uint32_t OverOpaque(uint32_t d, uint32_t s, uint32_t a) {
  uint32_t na = 256 - a;
  return Pack(255, (R(s) * a + R(d) * na) >> 8, (G(s) * a + G(d) * na) >> 8, ((B(d) * na) >> 8) + ((B(s) * a) >> 8));
}

}  // namespace Kiln::blend
