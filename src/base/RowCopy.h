#pragma once
// Rows of pixels copied between two buffers, whatever their pitches: the copy
// every unscaled opaque blit comes down to.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Kiln {

// A whole frame copied by one call runs slower on some processors than the
// same bytes copied by a few dozen calls (by about a seventh where the frame
// benchmark was measured: the block move takes another way past some size);
// blocks of this size were the fastest there and cost nothing elsewhere.
constexpr size_t kRowCopyBlock = 64 * 1024;

// `rows` rows of `rowBytes` bytes from src to dst, each buffer's rows `pitch`
// bytes apart. Rows lying back to back in both go as one run, in blocks.
inline void CopyRows(uint8_t* dst, size_t dstPitch, const uint8_t* src, size_t srcPitch, size_t rowBytes, int rows) {
  if (rows <= 0 || rowBytes == 0) return;
  if (dstPitch == rowBytes && srcPitch == rowBytes) {
    const size_t total = rowBytes * static_cast<size_t>(rows);
    for (size_t i = 0; i < total; i += kRowCopyBlock) std::memcpy(dst + i, src + i, std::min(kRowCopyBlock, total - i));
    return;
  }
  for (int y = 0; y < rows; ++y) std::memcpy(dst + y * dstPitch, src + y * srcPitch, rowBytes);
}

}  // namespace Kiln
