#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "graphics/MemoryImage.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"

using Kiln::Color;
using Kiln::MemoryImage;
using Kiln::Rect;
using testsupport::MakeImage;
using testsupport::PixelAt;
using testsupport::PixelsOf;

namespace {

class FillLineTest : public ::testing::Test {
 protected:
  testsupport::FakeImageHost mHost;
};

// Pixels that differ from the background.
std::set<std::pair<int, int>> Touched(MemoryImage& image, uint32_t background) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < image.mHeight; ++y)
    for (int x = 0; x < image.mWidth; ++x)
      if (PixelAt(image, x, y) != background) out.insert({x, y});
  return out;
}

}  // namespace

TEST_F(FillLineTest, FillBlendsOverTheDestination) {
  struct Case {
    uint32_t dest;
    Color color;
    uint32_t expected;
  } cases[] = {
      {0x00000000, Color(255, 0, 0, 128), 0x80FE0000},  // f = 255 on transparent black
      {0xFFFFFFFF, Color(255, 0, 0, 128), 0xFFFF7F7F},
      {0x80808080, Color(0, 0, 255, 64), 0x9F4D4DB2},  // newA 159, f 102
      {0x12345678, Color(9, 8, 7, 255), 0xFF090807},   // opaque paint replaces
      {0x12345678, Color(9, 8, 7, 0), 0x12345678},     // alpha 0 changes nothing
  };
  for (const Case& c : cases) {
    for (int mode : {Kiln::DRAWMODE_NORMAL, Kiln::DRAWMODE_ADDITIVE}) {  // additive fills blend too
      auto image = MakeImage(3, 2, c.dest);
      image->FillRect(Rect(1, 0, 2, 2), c.color, mode);
      EXPECT_EQ(PixelAt(*image, 0, 0), c.dest);
      EXPECT_EQ(PixelAt(*image, 1, 0), c.expected) << std::hex << c.dest << " mode " << mode;
      EXPECT_EQ(PixelAt(*image, 2, 1), c.expected);
    }
  }
}

TEST_F(FillLineTest, FillAndClearStayInsideTheImage) {
  auto image = MakeImage(4, 4, 0xFF0000FFu);
  image->FillRect(Rect(-10, 2, 100, 100), Color(0, 255, 0), 0);
  image->ClearRect(Rect(3, -5, 10, 6));
  EXPECT_EQ(PixelAt(*image, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(*image, 3, 0), 0u);
  EXPECT_EQ(PixelAt(*image, 0, 3), 0xFF00FF00u);
  EXPECT_EQ(image->GetBits()[16], MemoryImage::kGuardWord);
}

TEST_F(FillLineTest, StraightLinesAreFills) {
  auto image = MakeImage(12, 12, 0u);
  image->DrawLine(0.5, 0, 0.5, 10, Color(255, 255, 255, 128), 0);  // vertical: 11 pixels in column 0
  EXPECT_EQ(Touched(*image, 0).size(), 11u);
  EXPECT_EQ(PixelAt(*image, 0, 10), 0x80FEFEFEu);  // blended like a fill
  EXPECT_EQ(PixelAt(*image, 0, 11), 0u);

  auto additive = MakeImage(4, 1, 0xFF101010u);
  additive->DrawLine(3, 0, 0, 0, Color(255, 255, 255, 128), Kiln::DRAWMODE_ADDITIVE);
  EXPECT_EQ(PixelAt(*additive, 2, 0), 0xFF878787u);  // a fill's blend, not an add
}

TEST_F(FillLineTest, SlopedLinesStepLikeBresenham) {
  auto image = MakeImage(6, 4, 0u);
  image->DrawLine(0, 0, 4, 2, Color::White, 0);
  std::set<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
  EXPECT_EQ(Touched(*image, 0), expected);
  EXPECT_EQ(PixelAt(*image, 2, 1), 0xFFFEFEFEu);  // opaque white lines are (c x 255 + 127) >> 8

  auto reversed = MakeImage(6, 4, 0u);
  reversed->DrawLine(4, 2, 0, 0, Color::White, 0);
  EXPECT_EQ(Touched(*reversed, 0), expected);

  auto steep = MakeImage(4, 6, 0u);
  steep->DrawLine(3, 0, 1, 4, Color::White, 0);
  std::set<std::pair<int, int>> steepExpected = {{3, 0}, {3, 1}, {2, 2}, {2, 3}, {1, 4}};
  EXPECT_EQ(Touched(*steep, 0), steepExpected);
}

TEST_F(FillLineTest, LinePixelColours) {
  auto normal = MakeImage(3, 3, 0x40204060u);
  normal->DrawLine(0, 0, 2, 2, Color(200, 100, 50, 100), 0);
  // P = ((c x a + 128) >> 8) x 255 + 127 >> 8 plus (d x (256 - a) + 127) >> 8, opaque.
  uint32_t p = PixelAt(*normal, 1, 1);
  EXPECT_EQ(p, 0xFF614E4Eu);

  auto additive = MakeImage(3, 3, 0x40F04060u);
  additive->DrawLine(0, 0, 2, 2, Color(200, 100, 50, 100), Kiln::DRAWMODE_ADDITIVE);
  // premultiplied once: 78, 39, 19; red saturates; alpha becomes 255.
  EXPECT_EQ(PixelAt(*additive, 1, 1), 0xFFFF6773u);

  auto other = MakeImage(3, 3, 0x40F04060u);
  other->DrawLine(0, 0, 2, 2, Color::White, 2);  // unknown modes draw nothing
  EXPECT_EQ(Touched(*other, 0x40F04060u).size(), 0u);
}

TEST_F(FillLineTest, AntiAliasedLine) {
  auto image = MakeImage(8, 8, 0xFF000000u);
  image->DrawLineAA(1, 1, 5, 3, Color(255, 255, 255), 0);
  // Flat, slope 0.5: the start pixel takes full weight; each further column
  // shares 255 between its row and the row below; the end pixel takes 255 - F.
  std::vector<uint32_t> expected = {
      0xFFFEFEFE, 0xFF7E7E7E, 0xFF000000, 0xFF000000, 0xFF000000,  // row 1 from x = 1
      0xFF000000, 0xFF7F7F7F, 0xFFFEFEFE, 0xFF7E7E7E, 0xFF000000,  // row 2
      0xFF000000, 0xFF000000, 0xFF000000, 0xFF7F7F7F, 0xFF7E7E7E,  // row 3
  };
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(PixelAt(*image, x, y), expected[(y - 1) * 5 + x - 1]) << x << "," << y;
  auto additive = MakeImage(8, 8, 0xFF000000u);
  additive->DrawLineAA(1, 1, 5, 3, Color::White, Kiln::DRAWMODE_ADDITIVE);
  EXPECT_EQ(Touched(*additive, 0xFF000000u).size(), 0u);  // normal mode only...
  EXPECT_TRUE(additive->mBitsChanged);                    // ...but still marked changed
}

TEST_F(FillLineTest, LinesOutsideTheImageAreClippedNotWrittenPast) {
  auto image = MakeImage(4, 4, 0u);
  image->DrawLine(-100, -50, 100, 60, Color::White, 0);
  image->DrawLineAA(-1e9, 2.5, 1e9, 3.5, Color::White, 0);
  image->DrawLine(NAN, 0, 2, 2, Color::White, 0);
  EXPECT_EQ(image->GetBits()[16], MemoryImage::kGuardWord);
}

TEST_F(FillLineTest, CoverageSpans) {
  auto image = MakeImage(4, 2, 0x00000000u);
  // Coverage block at (1, 0), 3 wide, 2 high.
  uint8_t coverage[6] = {0, 255, 127, 255, 255, 255};
  Kiln::Span spans[2] = {{0, 1, 3}, {1, 0, 2}};
  image->FillScanLinesWithCoverage(spans, 2, Color(255, 0, 0, 255), 0, coverage, 1, 0, 3, 2);
  EXPECT_EQ(PixelAt(*image, 1, 0), 0u);           // coverage 0: (255 x 1) >> 8 = 0, skipped
  EXPECT_EQ(PixelAt(*image, 2, 0), 0xFFFE0000u);  // the next pixel takes the next byte
  EXPECT_EQ(PixelAt(*image, 3, 0), 0x7FFE0000u);  // (255 x 128) >> 8 = 127
  // Span pixels outside the coverage block are left alone.
  EXPECT_EQ(PixelAt(*image, 0, 1), 0u);
  EXPECT_EQ(PixelAt(*image, 1, 1), 0xFFFE0000u);
}
