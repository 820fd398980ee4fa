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

// A frame drawn after the thread has slept finds little of its surfaces in
// cache, and copies are where it first touches them: the ground of each
// changed place goes down before anything is drawn over it. The places are a
// few dozen pixels across, too short a run for the processor's own prefetcher
// to follow from row to row, so each row would wait on its misses in turn;
// asked for this many rows ahead, they arrive while the rows before are copied.
constexpr int kRowsAhead = 4;

// Every cache line of the bytes [row, row + bytes), to be read or written.
template <bool Write>
inline void PrefetchRow(const uint8_t* row, size_t bytes) {
  constexpr uintptr_t kLine = 64;
  const uintptr_t end = reinterpret_cast<uintptr_t>(row) + bytes;
  for (uintptr_t at = reinterpret_cast<uintptr_t>(row) & ~(kLine - 1); at < end; at += kLine)
    __builtin_prefetch(reinterpret_cast<const void*>(at), Write ? 1 : 0);
}

// `rows` rows of `rowBytes` bytes from src to dst, each buffer's rows `pitch`
// bytes apart. Rows lying back to back in both go as one run, in blocks.
inline void CopyRows(uint8_t* dst, size_t dstPitch, const uint8_t* src, size_t srcPitch, size_t rowBytes, int rows) {
  if (rows <= 0 || rowBytes == 0) return;
  if (dstPitch == rowBytes && srcPitch == rowBytes) {
    const size_t total = rowBytes * static_cast<size_t>(rows);
    for (size_t i = 0; i < total; i += kRowCopyBlock) std::memcpy(dst + i, src + i, std::min(kRowCopyBlock, total - i));
    return;
  }
  // The first rows are asked for together; then each row's copy asks for the
  // row kRowsAhead below it.
  for (int y = 1; y < kRowsAhead && y < rows; ++y) {
    PrefetchRow<false>(src + y * srcPitch, rowBytes);
    PrefetchRow<true>(dst + y * dstPitch, rowBytes);
  }
  for (int y = 0; y < rows; ++y) {
    if (y + kRowsAhead < rows) {
      PrefetchRow<false>(src + (y + kRowsAhead) * srcPitch, rowBytes);
      PrefetchRow<true>(dst + (y + kRowsAhead) * dstPitch, rowBytes);
    }
    std::memcpy(dst + y * dstPitch, src + y * srcPitch, rowBytes);
  }
}

}  // namespace Kiln
