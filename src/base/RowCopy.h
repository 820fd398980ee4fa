#pragma once
// Rows of pixels copied between two buffers, whatever their pitches: the copy
// every unscaled opaque blit comes down to.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Kiln {

// `rows` rows of `rowBytes` bytes from src to dst, each buffer's rows `pitch`
// bytes apart. Rows lying back to back in both go as one block.
inline void CopyRows(uint8_t* dst, size_t dstPitch, const uint8_t* src, size_t srcPitch, size_t rowBytes, int rows) {
  if (rows <= 0 || rowBytes == 0) return;
  if (dstPitch == rowBytes && srcPitch == rowBytes) {
    std::memcpy(dst, src, rowBytes * static_cast<size_t>(rows));
    return;
  }
  for (int y = 0; y < rows; ++y) std::memcpy(dst + y * dstPitch, src + y * srcPitch, rowBytes);
}

}  // namespace Kiln
