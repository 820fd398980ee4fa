// The system font over the real rasteriser and the fonts the setup script
// installs. Glyph shapes differ between font versions, so these check relations
// and where the ink lies, not exact pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/SysFont.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"

namespace {

using Kiln::Color;
using Kiln::Graphics;
using Kiln::SysFont;

struct InkBox {
  int count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
};

// Pixels whose red differs from the background's by more than the blend's rounding.
InkBox FindInk(Kiln::MemoryImage& image, uint32_t background) {
  InkBox box;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      const int red = static_cast<int>((testsupport::PixelAt(image, x, y) >> 16) & 0xFF);
      if (std::abs(red - static_cast<int>((background >> 16) & 0xFF)) <= 2) continue;
      ++box.count;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

class SysFontTest : public ::testing::Test {
 protected:
  // Draws text with the font on a fresh black 200 x 60 image, baseline at (10, 40).
  std::unique_ptr<Kiln::MemoryImage> Draw(Kiln::Font& font, const std::string& text, const Color& color = Color::White,
                                          uint32_t background = 0xFF000000) {
    auto image = testsupport::MakeImage(200, 60, background);
    Graphics g(image.get());
    g.SetFont(&font);
    g.SetColor(color);
    g.DrawString(text, 10, 40);
    return image;
  }

  testsupport::FakeImageHost mHost;
};

TEST_F(SysFontTest, MetricsGrowWithThePointSize) {
  SysFont small("Arial", 10);
  SysFont large("Arial", 20);
  EXPECT_GT(small.GetAscent(), 0);
  EXPECT_GT(small.GetDescent(), 0);
  EXPECT_EQ(small.GetDescent(), small.GetHeight() - small.GetAscent());
  EXPECT_EQ(small.GetLineSpacing(), small.GetHeight());
  EXPECT_EQ(small.GetAscentPadding(), 0);
  // 10 points are 13 pixels of character height: the cell holds at least that.
  EXPECT_GE(small.GetHeight(), 13);
  EXPECT_LE(small.GetHeight(), 20);
  EXPECT_GT(large.GetAscent(), small.GetAscent());
  EXPECT_GT(large.GetHeight(), small.GetHeight());
}

TEST_F(SysFontTest, WidthsAddUpPerCharacterWithoutKerning) {
  SysFont font("Arial Unicode MS", 12);
  EXPECT_EQ(font.StringWidth(""), 0);
  const int a = font.StringWidth("A");
  const int v = font.StringWidth("V");
  EXPECT_GT(a, 0);
  EXPECT_EQ(font.StringWidth("AV"), a + v);
  EXPECT_EQ(font.CharWidthKern('V', 'A'), v);
  EXPECT_GT(font.StringWidth("Hello world"), font.StringWidth("Hello"));
  EXPECT_GT(font.StringWidth("WWW"), font.StringWidth("iii"));
  // Bytes above 127 are characters of the code page, not garbage.
  EXPECT_GT(font.StringWidth("\xe9"), 0);
}

TEST_F(SysFontTest, AnUnknownFaceFallsBackToARealFont) {
  SysFont font("No Such Face At All", 12);
  EXPECT_GT(font.GetHeight(), 0);
  EXPECT_GT(font.StringWidth("abc"), 0);
  EXPECT_GT(FindInk(*Draw(font, "abc"), 0xFF000000).count, 0);
}

TEST_F(SysFontTest, ABadSizeGivesAnEmptyFontInsteadOfFailing) {
  for (int points : {0, -5, 100000}) {
    SysFont font("Arial", points);
    EXPECT_EQ(font.GetHeight(), 0) << points;
    EXPECT_EQ(font.StringWidth("abc"), 0) << points;
    EXPECT_EQ(FindInk(*Draw(font, "abc"), 0xFF000000).count, 0) << points;
  }
}

TEST_F(SysFontTest, InkLiesWhereTheStringIs) {
  SysFont font("Arial", 14);
  const int width = font.StringWidth("Hello");
  auto image = Draw(font, "Hello");
  const InkBox ink = FindInk(*image, 0xFF000000);
  ASSERT_GT(ink.count, 20);
  // Within the cell: x from 10, the top at baseline - ascent.
  EXPECT_GE(ink.left, 10);
  EXPECT_LT(ink.right, 10 + width);
  EXPECT_GE(ink.top, 40 - font.GetAscent());
  EXPECT_LT(ink.bottom, 40 - font.GetAscent() + font.GetHeight());
  // Capitals reach well above the baseline and letters without descenders end on it.
  EXPECT_LT(ink.top, 40 - font.GetAscent() / 2);
  EXPECT_LE(ink.bottom, 40);
  EXPECT_GT(ink.bottom, 40 - 3);
}

TEST_F(SysFontTest, TextTakesTheColourButNotItsAlpha) {
  SysFont font("Arial", 14);
  auto image = Draw(font, "Hello", Color(255, 0, 0, 0));
  bool anyFull = false;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      const uint32_t pixel = testsupport::PixelAt(*image, x, y);
      EXPECT_EQ(pixel & 0xFFFF, 0u) << x << "," << y;  // red only, over black
      anyFull |= ((pixel >> 16) & 0xFF) == 255;
    }
  }
  EXPECT_TRUE(anyFull);
}

TEST_F(SysFontTest, BoldUnderlineAndShadowChangeTheResult) {
  SysFont plain("Arial", 14);
  SysFont bold("Arial", 14, true);
  SysFont underline("Arial", 14, false, false, true);
  const uint64_t plainHash = testsupport::HashPixels(*Draw(plain, "Hello"));
  EXPECT_NE(testsupport::HashPixels(*Draw(bold, "Hello")), plainHash);
  EXPECT_GT(FindInk(*Draw(bold, "Hello"), 0xFF000000).count, FindInk(*Draw(plain, "Hello"), 0xFF000000).count);
  // The underline lies below the baseline, under the whole string.
  const InkBox lined = FindInk(*Draw(underline, "Hello"), 0xFF000000);
  EXPECT_GT(lined.bottom, 40);
  EXPECT_EQ(lined.left, 10);

  // On white, white text shows only through its black shadow.
  SysFont shadowed("Arial", 14);
  shadowed.mDrawShadow = true;
  EXPECT_EQ(FindInk(*Draw(plain, "Hello", Color::White, 0xFFFFFFFF), 0xFFFFFFFF).count, 0);
  EXPECT_GT(FindInk(*Draw(shadowed, "Hello", Color::White, 0xFFFFFFFF), 0xFFFFFFFF).count, 10);
  SysFont simulated("Arial", 14);
  simulated.mSimulateBold = true;
  EXPECT_GT(FindInk(*Draw(simulated, "Hello"), 0xFF000000).count, FindInk(*Draw(plain, "Hello"), 0xFF000000).count);
}

TEST_F(SysFontTest, ADuplicateMeasuresAlikeAndDrawsWithoutShadowOrSimulatedBold) {
  SysFont font("Arial", 14);
  font.mDrawShadow = true;
  font.mSimulateBold = true;
  std::unique_ptr<Kiln::Font> copy(font.Duplicate());
  EXPECT_EQ(copy->GetAscent(), font.GetAscent());
  EXPECT_EQ(copy->GetHeight(), font.GetHeight());
  EXPECT_EQ(copy->StringWidth("Hello"), font.StringWidth("Hello"));
  SysFont plain("Arial", 14);
  EXPECT_EQ(testsupport::HashPixels(*Draw(*copy, "Hello")), testsupport::HashPixels(*Draw(plain, "Hello")));
}

TEST_F(SysFontTest, DrawingFollowsTheContextsTranslationAndClip) {
  SysFont font("Arial", 14);
  auto image = testsupport::MakeImage(200, 60, 0xFF000000);
  Graphics g(image.get());
  g.SetFont(&font);
  g.SetColor(Color::White);
  g.Translate(50, 0);
  g.ClipRect(0, 0, 12, 60);
  g.DrawString("Hello", 0, 40);
  const InkBox ink = FindInk(*image, 0xFF000000);
  ASSERT_GT(ink.count, 0);
  EXPECT_GE(ink.left, 50);
  EXPECT_LT(ink.right, 62);
  // An empty string draws nothing.
  auto blank = Draw(font, "");
  EXPECT_EQ(FindInk(*blank, 0xFF000000).count, 0);
}

}  // namespace
