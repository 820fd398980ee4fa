#include "base/RowCopy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kiln::CopyRows;
using Kiln::kRowCopyBlock;

// Each case copies `rows` rows of `rowBytes` between buffers of the given
// pitches: rows back to back (one run, in blocks, cut anywhere around a block's
// end) and rows with gaps, which the copy must leave as they were.
TEST(RowCopy, CopiesEveryRowByteAndNothingBesides) {
  const struct {
    size_t rowBytes, dstPitch, srcPitch;
    int rows;
  } cases[] = {
      {12, 12, 12, 5},
      {kRowCopyBlock, kRowCopyBlock, kRowCopyBlock, 1},
      {3200, 3200, 3200, 600},  // a whole frame: blocks and a short last one
      {kRowCopyBlock / 2 + 1, kRowCopyBlock / 2 + 1, kRowCopyBlock / 2 + 1, 3},
      {12, 20, 12, 4},
      {12, 12, 28, 4},
      {3200, 3212, 3204, 7},
      {12, 12, 12, 0},
      {0, 8, 8, 3},
  };
  for (const auto& c : cases) {
    const size_t rows = size_t(c.rows > 0 ? c.rows : 1);
    std::vector<uint8_t> src(c.srcPitch * rows), dst(c.dstPitch * rows + 16, 0xEE);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 131 + i / 251);
    CopyRows(dst.data(), c.dstPitch, src.data(), c.srcPitch, c.rowBytes, c.rows);
    for (size_t i = 0; i < dst.size(); ++i) {
      const size_t y = i / c.dstPitch, x = i % c.dstPitch;
      const bool copied = y < size_t(c.rows > 0 ? c.rows : 0) && x < c.rowBytes;
      ASSERT_EQ(dst[i], copied ? src[y * c.srcPitch + x] : 0xEE)
          << c.rowBytes << " bytes x " << c.rows << " rows, pitches " << c.dstPitch << "/" << c.srcPitch << ", byte "
          << i;
    }
  }
}

}  // namespace
