#include "graphics/RotatedWalk.h"

#include <cstring>

#include "base/WideClones.h"

namespace Kiln {

namespace {

// One lane per pixel of a run; products of a 16-bit share and a byte fit.
typedef uint32_t U32x16 __attribute__((vector_size(64)));
static_assert(sizeof(U32x16) == sizeof(uint32_t) * TurnedSums::kTurnedRun);

}  // namespace

// The texels are fetched one pixel at a time; the weights and sums, the same
// arithmetic as the walk's per-pixel form, are taken for the run at once. Wider
// registers, where the processor has them, take the run in fewer steps.
KILN_WIDE_CLONES
void WeighTurnedRun(const SourceWindow& src, int32_t u, int32_t v, int32_t stepU, int32_t stepV, int n, int tintAlpha,
                    TurnedSums& out) {
  constexpr int kRun = TurnedSums::kTurnedRun;
  uint32_t us[kRun], vs[kRun], p0[kRun], p1[kRun], q0[kRun], q1[kRun];
  const size_t stride = src.Stride();
  // Lanes past n hold transparent texels, so their weights are 0; their
  // positions step on in unsigned arithmetic, where passing the end is defined.
  uint32_t uu = static_cast<uint32_t>(u), vv = static_cast<uint32_t>(v);
  for (int j = 0; j < kRun; ++j, uu += static_cast<uint32_t>(stepU), vv += static_cast<uint32_t>(stepV)) {
    us[j] = uu;
    vs[j] = vv;
    if (j < n) {
      const uint32_t* p = TexelAt(src, static_cast<int32_t>(uu), static_cast<int32_t>(vv));
      p0[j] = p[0];
      p1[j] = p[1];
      q0[j] = p[stride];
      q1[j] = p[stride + 1];
    } else {
      p0[j] = p1[j] = q0[j] = q1[j] = 0;
    }
  }
  U32x16 U, V, P0, P1, Q0, Q1;
  std::memcpy(&U, us, sizeof U);
  std::memcpy(&V, vs, sizeof V);
  std::memcpy(&P0, p0, sizeof P0);
  std::memcpy(&P1, p1, sizeof P1);
  std::memcpy(&Q0, q0, sizeof Q0);
  std::memcpy(&Q1, q1, sizeof Q1);
  const U32x16 fx = (U & 0xFFFE) + 1, fy = (V & 0xFFFE) + 1;
  const U32x16 gx = 0x10000 - fx, gy = 0x10000 - fy;
  U32x16 w0 = (((gx * gy) >> 16) * (P0 >> 24)) >> 16;
  U32x16 w1 = (((fx * gy) >> 16) * (P1 >> 24)) >> 16;
  U32x16 w2 = (((gx * fy) >> 16) * (Q0 >> 24)) >> 16;
  U32x16 w3 = (((fx * fy) >> 16) * (Q1 >> 24)) >> 16;
  if (tintAlpha >= 0) {
    const uint32_t ta = static_cast<uint32_t>(tintAlpha);
    w0 = (ta * w0) >> 8;
    w1 = (ta * w1) >> 8;
    w2 = (ta * w2) >> 8;
    w3 = (ta * w3) >> 8;
  }
  const U32x16 sumA = w0 + w1 + w2 + w3;
  const U32x16 r =
      w0 * ((P0 >> 16) & 0xFF) + w1 * ((P1 >> 16) & 0xFF) + w2 * ((Q0 >> 16) & 0xFF) + w3 * ((Q1 >> 16) & 0xFF);
  const U32x16 g =
      w0 * ((P0 >> 8) & 0xFF) + w1 * ((P1 >> 8) & 0xFF) + w2 * ((Q0 >> 8) & 0xFF) + w3 * ((Q1 >> 8) & 0xFF);
  const U32x16 b = w0 * (P0 & 0xFF) + w1 * (P1 & 0xFF) + w2 * (Q0 & 0xFF) + w3 * (Q1 & 0xFF);
  std::memcpy(out.sumA, &sumA, sizeof sumA);
  std::memcpy(out.r, &r, sizeof r);
  std::memcpy(out.g, &g, sizeof g);
  std::memcpy(out.b, &b, sizeof b);
}

}  // namespace Kiln
