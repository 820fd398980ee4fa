#pragma once
// A running count of the pixels that drawing hands to its row routines (blits,
// fills, stretches, triangles and surface copies alike): how many pixels a
// frame really touches, overdraw included. Benchmarks read it; drawing only
// adds to it. Each thread counts its own drawing.
#include <cstdint>

namespace Kiln {

inline thread_local uint64_t gRowPixels = 0;

inline void CountRowPixels(int64_t n) {
  if (n > 0) gRowPixels += static_cast<uint64_t>(n);
}

}  // namespace Kiln
