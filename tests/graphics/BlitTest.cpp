// Plain blits checked pixel by pixel against the blend formulas, written out
// here one channel at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"

using Kiln::Color;
using Kiln::MemoryImage;
using Kiln::Rect;
using testsupport::DiffPixels;
using testsupport::MakeImage;
using testsupport::MakeNoiseImage;
using testsupport::PixelAt;
using testsupport::PixelsOf;

namespace {

// Shifts 24, 16, 8 and 0 give alpha, red, green and blue.
uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }
// Each argument must be below 256, or its upper bits would run into the neighbouring channel.
uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Normal mode, one pixel, as the formulas state it.
uint32_t RefNormal(uint32_t d, uint32_t s, const Color& tint, bool opaqueDestPath) {
  // All the arithmetic is on unsigned integers and truncates, so the order of shifts and divisions
  // is part of the expected result. The opaqueDestPath flag matters only for a white tint.
  uint32_t sA = s >> 24, dA = d >> 24;
  if (tint == Color::White) {
    if (opaqueDestPath) {
      if (sA == 255) return s;
      if (sA == 0) return d;
      // The weights sum to 256, not 255, so that a shift can replace the division. Source 255 over
      // destination 0 at alpha 128 gives (255 x 128) >> 8 = 127.
      auto c = [&](int sh) { return (Ch(s, sh) * sA + Ch(d, sh) * (256 - sA)) >> 8; };
      // Blue shifts its two products separately and loses both fractions. With source and
      // destination 1 and alpha 128, red and green give (128 + 128) >> 8 = 1 but blue gives 0 + 0
      // = 0.
      uint32_t b = ((Ch(d, 0) * (256 - sA)) >> 8) + ((Ch(s, 0) * sA) >> 8);
      return Pack(255, c(16), c(8), b);
    }
    // This must come before the division: with alpha 0 on both sides newA would be 0. Past this
    // point newA is at least sA, so f stays within 255.
    if (sA == 0) return d;
    uint32_t newA = dA + (255 - dA) * sA / 255;
    uint32_t f = sA * 255 / newA;
    auto c = [&](int sh) { return (Ch(s, sh) * f + Ch(d, sh) * (256 - f)) >> 8; };
    uint32_t b = ((Ch(d, 0) * (256 - f)) >> 8) + ((Ch(s, 0) * f) >> 8);
    return Pack(newA, c(16), c(8), b);
  }
  uint32_t tr = tint.mRed, tg = tint.mGreen, tb = tint.mBlue, ta = tint.mAlpha;
  // Tint alpha and pixel alpha are multiplied into one, rounding down: 77 and 128 give 9856 / 255
  // = 38. A faint pair such as 1 and 128 rounds to 0 and leaves the destination alone, which also
  // keeps newA from being 0 below.
  uint32_t a = ta * sA / 255;
  if (a == 0) return d;
  uint32_t newA = dA + (255 - dA) * a / 255;
  uint32_t f = a * 255 / newA;
  // A grey tint rounds differently from a coloured one. Red and blue drop their fraction after the
  // tint, while green keeps the whole product. For source 255, tint 128, f 255 and destination 0,
  // red is (127 x 255) >> 8 = 126 and green is 32512 >> 8 = 127.
  if (tr == tg && tg == tb) {
    uint32_t r = (((Ch(s, 16) * tr) >> 8) * f + Ch(d, 16) * (256 - f)) >> 8;
    uint32_t b = (((Ch(s, 0) * tr) >> 8) * f + Ch(d, 0) * (256 - f)) >> 8;
    uint32_t g = (((Ch(s, 8) * f * tr) >> 8) + Ch(d, 8) * (256 - f)) >> 8;
    return Pack(newA, r, g, b);
  }
  // For a coloured tint red and green keep the product of source, tint and f whole until after the
  // multiplication; at most 255 x 255 x 255, it fits in 32 bits. Blue again shifts its two halves
  // separately.
  uint32_t r = (((Ch(s, 16) * tr * f) >> 8) + Ch(d, 16) * (256 - f)) >> 8;
  uint32_t g = (((Ch(s, 8) * tg * f) >> 8) + Ch(d, 8) * (256 - f)) >> 8;
  uint32_t b = ((Ch(s, 0) * tb * f) >> 16) + ((Ch(d, 0) * (256 - f)) >> 8);
  return Pack(newA, r, g, b);
}

// The argument must be below 512. The callers add two bytes, at most 255 + 255 = 510.
uint32_t Sat(uint32_t v) {
  static uint8_t table[512];  // the application's table: i below 256, 255 above
  for (int i = 0; i < 512; ++i) table[i] = static_cast<uint8_t>(i < 256 ? i : 255);
  return table[v];
}

// The source's alpha scales the added colour only if sourceHasAlpha is set; otherwise even a pixel
// with alpha 0 adds its full colour. The destination's alpha is kept in either case.
uint32_t RefAdditive(uint32_t d, uint32_t s, const Color& tint, bool sourceHasAlpha) {
  uint32_t sA = s >> 24;
  uint32_t add[3];
  const int shifts[3] = {16, 8, 0};
  const int tints[3] = {tint.mRed, tint.mGreen, tint.mBlue};
  for (int i = 0; i < 3; ++i) {
    uint32_t c = Ch(s, shifts[i]);
    if (tint == Color::White) {
      add[i] = sourceHasAlpha ? (c * sA) >> 8 : c;
    } else {
      // The tint's alpha is folded into each component first: 128 at alpha 200 gives 25600 / 255 =
      // 100.
      uint32_t t = static_cast<uint32_t>(tint.mAlpha) * tints[i] / 255;
      // With source alpha, blue shifts twice and the others once, so they can differ by one. For t
      // = 2, c = 255 and sA = 130, blue is (1 x 130) >> 8 = 0, while red is 66300 >> 16 = 1.
      if (!sourceHasAlpha)
        add[i] = (t * c) >> 8;
      else if (i == 2)
        add[i] = (((t * c) >> 8) * sA) >> 8;
      else
        add[i] = (t * c * sA) >> 16;
    }
  }
  // Each channel saturates before it is shifted into place, so no carry reaches the next channel
  // or the alpha.
  return (d & 0xFF000000) | Sat(Ch(d, 16) + add[0]) << 16 | Sat(Ch(d, 8) + add[1]) << 8 | Sat(Ch(d, 0) + add[2]);
}

class BlitTest : public ::testing::Test {
 protected:
  // Built anew for each test and destroyed after the images that are local to the test body.
  testsupport::FakeImageHost mHost;
};

// The tints reach each branch of the reference formulas: exact white, a white one step short in
// alpha that falls into the grey branch, a true grey, two colours, and one with alpha 0 that must
// change nothing.
const Color kTints[] = {
    Color::White,           Color(255, 255, 255, 254), Color(128, 128, 128, 200), Color(255, 128, 0, 255),
    Color(10, 200, 90, 77), Color(0, 0, 0, 0)};

}  // namespace

TEST_F(BlitTest, SinglePixelExamples) {
  auto opaque = MakeImage(1, 1, 0xFF00FF00u);
  auto dest = MakeImage(1, 1, 0xFF123456u);
  dest->Blt(opaque.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
  EXPECT_EQ(PixelAt(*dest, 0, 0), 0xFF00FF00u);  // copied exactly

  // The clear pixel holds white, so any colour leaking from it would show on the green left by the
  // first blit.
  auto clear = MakeImage(1, 1, 0x00FFFFFFu);
  dest->Blt(clear.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
  EXPECT_EQ(PixelAt(*dest, 0, 0), 0xFF00FF00u);  // alpha 0 changes nothing

  auto half = MakeImage(1, 1, 0x80FF0000u);
  auto empty = MakeImage(1, 1, 0u);
  // On a transparent destination newA equals the source alpha, 128, so f = 128 x 255 / 128 = 255.
  // Red becomes (255 x 255) >> 8 = 254, one step short of the source.
  empty->Blt(half.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
  EXPECT_EQ(PixelAt(*empty, 0, 0), 0x80FE0000u);  // f = 255
}

TEST_F(BlitTest, NormalModeMatchesTheFormulasForEveryTint) {
  auto source = MakeNoiseImage(23, 17, 7);
  for (bool opaqueDest : {false, true}) {
    for (const Color& tint : kTints) {
      auto dest = opaqueDest ? MakeImage(31, 29, 0xFF406080u) : MakeNoiseImage(31, 29, 11);
      std::vector<uint32_t> before = PixelsOf(*dest), expected = before;
      // The rectangle and its destination at (4, 5) lie wholly inside both images, so clipping
      // plays no part and the pixels around the copy must stay as they were.
      Rect src(2, 3, 19, 13);
      for (int y = 0; y < src.mHeight; ++y)
        for (int x = 0; x < src.mWidth; ++x) {
          uint32_t& d = expected[(5 + y) * 31 + 4 + x];
          // The simpler path is expected only for a white tint on an opaque destination. Other
          // tints use the general formula there too, where newA comes out as 255.
          d = RefNormal(d, PixelAt(*source, src.mX + x, src.mY + y), tint, opaqueDest && tint == Color::White);
        }
      dest->Blt(source.get(), 4, 5, src, tint, Kiln::DRAWMODE_NORMAL);
      EXPECT_EQ(PixelsOf(*dest), expected) << "opaque " << opaqueDest << " tint " << std::hex << tint.ToInt() << "\n"
                                           << DiffPixels(expected, PixelsOf(*dest), 31);
    }
  }
}

TEST_F(BlitTest, AdditiveModeMatchesTheFormulasAndKeepsDestinationAlpha) {
  auto translucent = MakeNoiseImage(16, 9, 3);
  std::vector<uint32_t> noAlphaPixels = PixelsOf(*translucent);
  // Alpha is forced to 255 or 0 and the colour kept, so the clear pixels still hold a colour that
  // an additive blit will add. The assertion below makes sure that the image counts as having no
  // alpha.
  for (uint32_t& p : noAlphaPixels) p = (p >> 24) >= 128 ? (p | 0xFF000000) : (p & 0xFFFFFF);
  auto cutout = MakeImage(16, 9, noAlphaPixels);  // only opaque and transparent pixels
  ASSERT_FALSE(cutout->mHasAlpha);
  for (MemoryImage* source : {translucent.get(), cutout.get()}) {
    for (const Color& tint : kTints) {
      auto dest = MakeNoiseImage(16, 9, 5);
      std::vector<uint32_t> expected = PixelsOf(*dest);
      for (int i = 0; i < 16 * 9; ++i)
        expected[i] = RefAdditive(expected[i], source->GetBits()[i], tint, source->mHasAlpha);
      dest->Blt(source, 0, 0, Rect(0, 0, 16, 9), tint, Kiln::DRAWMODE_ADDITIVE);
      EXPECT_EQ(PixelsOf(*dest), expected)
          << "hasAlpha " << source->mHasAlpha << " tint " << std::hex << tint.ToInt() << "\n"
          << DiffPixels(expected, PixelsOf(*dest), 16);
    }
  }
  // Transparent pixels of a source without translucency add their colour too.
  auto dest = MakeImage(1, 1, 0x20000000u);
  // Only the first pixel is drawn. The second, opaque black, is there to give the source both
  // kinds of pixel, clear and opaque.
  auto blackout = MakeImage(2, 1, std::vector<uint32_t>{0x00102030u, 0xFF000000u});
  dest->Blt(blackout.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, Kiln::DRAWMODE_ADDITIVE);
  EXPECT_EQ(PixelAt(*dest, 0, 0), 0x20102030u);
}

// Rows are added several pixels at a time: widths around the group size, odd
// source and destination offsets, every channel value against every alpha, and an
// image added onto itself one pixel along (which must read the pixels it has
// already changed, as a pixel-by-pixel add does).
TEST_F(BlitTest, AdditiveRowsOfAnyWidthAndOffsetMatchTheFormulas) {
  // In each row alpha climbs from 0 to 255 while blue falls; red steps by 7, which is odd and so
  // reaches every value once per row; green rises by one every four pixels. Pixel 300 has alpha
  // 44, red 52, green 75 and blue 211.
  std::vector<uint32_t> ramp(256 * 4);
  for (uint32_t i = 0; i < ramp.size(); ++i)
    ramp[i] = (i % 256) << 24 | (i * 7 % 256) << 16 | (i / 4 % 256) << 8 | (255 - i % 256);
  auto everyPair = MakeImage(256, 4, ramp);
  auto noise = MakeNoiseImage(37, 6, 11);
  for (MemoryImage* source : {everyPair.get(), noise.get()}) {
    for (const Color& tint : kTints) {
      for (int width : {1, 7, 8, 9, 17, 31}) {
        // The area ends three columns before the source's right edge, so its start shifts with the
        // width. In the 37 pixel source width 31 starts at column 3; a width above 34 would start
        // below zero. Rows 1 to 3 need a source at least four rows high.
        const Rect from(source->mWidth - width - 3, 1, width, 3);
        auto dest = MakeNoiseImage(40, 5, 7);
        std::vector<uint32_t> expected = PixelsOf(*dest);
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < width; ++x) {
            uint32_t& d = expected[(y + 2) * 40 + x + 5];
            d = RefAdditive(d, PixelAt(*source, from.mX + x, from.mY + y), tint, source->mHasAlpha);
          }
        dest->Blt(source, 5, 2, from, tint, Kiln::DRAWMODE_ADDITIVE);
        EXPECT_EQ(PixelsOf(*dest), expected) << "width " << width << " tint " << std::hex << tint.ToInt() << "\n"
                                             << DiffPixels(expected, PixelsOf(*dest), 40);
      }
    }
  }
  auto self = MakeNoiseImage(24, 2, 5);
  std::vector<uint32_t> expected = PixelsOf(*self);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 20; ++x) {
      // The source is read from expected, not from a copy, so column 2 adds the new value of
      // column 1. Working from the old pixels, or from right to left, would give a different
      // result. Column 0 and columns 21 to 23 are never written.
      uint32_t& d = expected[y * 24 + x + 1];
      d = RefAdditive(d, expected[y * 24 + x], Color::White, self->mHasAlpha);
    }
  self->Blt(self.get(), 1, 0, Rect(0, 0, 20, 2), Color::White, Kiln::DRAWMODE_ADDITIVE);
  EXPECT_EQ(PixelsOf(*self), expected) << DiffPixels(expected, PixelsOf(*self), 24);
}

TEST_F(BlitTest, OtherModesDrawNothingButMarkBothImages) {
  auto source = MakeImage(2, 2, 0xFFFFFFFFu);
  auto dest = MakeImage(2, 2, 0u);
  dest->Blt(source.get(), 0, 0, Rect(0, 0, 2, 2), Color::White, 2);
  // Both marks are set although no pixel changes, so a set mBitsChanged does not prove that the
  // contents differ.
  EXPECT_TRUE(source->mDrawn);
  EXPECT_TRUE(dest->mBitsChanged);
  EXPECT_EQ(PixelsOf(*dest), std::vector<uint32_t>(4, 0u));
}

TEST_F(BlitTest, BadSourceRectanglesAndForeignSourcesDrawNothing) {
  auto source = MakeImage(4, 4, 0xFFFFFFFFu);
  auto dest = MakeImage(4, 4, 0u);
  // Negative x, negative y, negative width, two columns from column 3 of 4, and five rows of 4.
  // Such a rectangle is refused whole: the part that does lie inside the source is not drawn
  // either.
  const Rect bad[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {0, 0, -2, 2}, {3, 0, 2, 2}, {0, 0, 4, 5}};
  for (const Rect& r : bad) dest->Blt(source.get(), 0, 0, r, Color::White, 0);
  Kiln::Image notMemory;
  // The size is made to fit the request, so only the image's type can be the reason that nothing
  // is drawn.
  notMemory.mWidth = notMemory.mHeight = 4;
  dest->Blt(&notMemory, 0, 0, Rect(0, 0, 4, 4), Color::White, 0);
  EXPECT_EQ(PixelsOf(*dest), std::vector<uint32_t>(16, 0u));
  // A destination position past the edge is clipped, not written past.
  dest->Blt(source.get(), 3, -2, Rect(0, 0, 4, 4), Color::White, 0);
  // At (3, -2) only destination column 3 in rows 0 and 1 is covered, by source column 0 in rows 2
  // and 3. Row 2 therefore stays clear.
  EXPECT_EQ(PixelAt(*dest, 3, 0), 0xFFFEFEFEu);  // opaque white over transparent: f = 255
  EXPECT_EQ(PixelAt(*dest, 3, 2), 0u);
  // Index 16 is the word just after the 4 x 4 pixels; a write past the end would overwrite the
  // guard value there.
  EXPECT_EQ(dest->GetBits()[16], MemoryImage::kGuardWord);
}

TEST_F(BlitTest, PalettisedSourceGivesTheSameResult) {
  std::vector<uint32_t> pixels;
  testsupport::TestRandom random(9);
  // Clear, opaque and half transparent entries, so that the lookup is tested with each kind of
  // alpha the blend treats differently.
  const uint32_t palette[4] = {0x00000000, 0xFFFF0000, 0x8000FF00, 0xFF0000FF};
  for (int i = 0; i < 20 * 10; ++i) pixels.push_back(palette[random.Below(4)]);
  auto plain = MakeImage(20, 10, pixels);
  auto palettised = MakeImage(20, 10, pixels);
  ASSERT_TRUE(palettised->Palettize());
  for (int mode : {0, 1})
    for (bool opaque : {false, true}) {
      auto a = MakeImage(20, 10, opaque ? 0xFF808080u : 0x40808080u);
      auto b = MakeImage(20, 10, opaque ? 0xFF808080u : 0x40808080u);
      // Different offsets in source and destination show up a lookup that starts at the wrong
      // column or row. The area ends exactly on the destination's last row, 2 + 8 = 10.
      a->Blt(plain.get(), 1, 2, Rect(3, 1, 15, 8), Color::White, mode);
      b->Blt(palettised.get(), 1, 2, Rect(3, 1, 15, 8), Color::White, mode);
      EXPECT_EQ(PixelsOf(*a), PixelsOf(*b)) << "mode " << mode << " opaque " << opaque;
    }
  EXPECT_TRUE(palettised->HasPalette());  // read through the palette, not converted
}

TEST_F(BlitTest, MirroredBlitReadsRowsRightToLeft) {
  auto source = MakeNoiseImage(9, 4, 21);
  for (bool opaque : {false, true})
    for (int mode : {0, 1}) {
      auto mirrored = MakeImage(9, 4, opaque ? 0xFF204060u : 0x10204060u);
      auto flippedSource = MakeImage(9, 4, 0u);
      std::vector<uint32_t> flipped(36);
      // Column 0 takes column 8 and so on, which lets a plain blit of this copy serve as the
      // expected result. The test thus relies on Blt being right and checks only the mirroring.
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) flipped[y * 9 + x] = PixelAt(*source, 8 - x, y);
      flippedSource->SetBits(flipped.data(), 9, 4, true);
      auto expected = MakeImage(9, 4, opaque ? 0xFF204060u : 0x10204060u);
      expected->Blt(flippedSource.get(), 0, 0, Rect(0, 0, 9, 4), Color(200, 100, 50), mode);
      mirrored->BltMirror(source.get(), 0, 0, Rect(0, 0, 9, 4), Color(200, 100, 50), mode);
      EXPECT_EQ(PixelsOf(*mirrored), PixelsOf(*expected));
      // White is repeated separately because it has blend formulas of its own, with one more for
      // opaque destinations.
      auto expectedWhite = MakeImage(9, 4, opaque ? 0xFF204060u : 0x10204060u);
      auto mirroredWhite = MakeImage(9, 4, opaque ? 0xFF204060u : 0x10204060u);
      expectedWhite->Blt(flippedSource.get(), 0, 0, Rect(0, 0, 9, 4), Color::White, mode);
      mirroredWhite->BltMirror(source.get(), 0, 0, Rect(0, 0, 9, 4), Color::White, mode);
      EXPECT_EQ(PixelsOf(*mirroredWhite), PixelsOf(*expectedWhite)) << "opaque " << opaque << " mode " << mode;
    }
}

TEST_F(BlitTest, DrawingContextClipsAtEveryEdge) {
  // A sprite drawn half off each edge and each corner of a clip inside the
  // destination: inside the clip the blend, outside it the destination untouched.
  auto sprite = MakeNoiseImage(6, 5, 13);
  // Positions are given before the translation by (2, 1). At {12, 4} the sprite covers columns 14
  // to 19 and only 14 and 15 lie in the clip; {5, 5} is wholly inside and {-40, 0} wholly outside.
  const int positions[][2] = {{-3, 4}, {12, 4}, {5, -2}, {5, 13}, {-4, -3}, {13, 14}, {5, 5}, {-40, 0}};
  for (const auto& pos : positions) {
    for (int mirror : {0, 1}) {
      auto dest = MakeNoiseImage(20, 20, 17);
      std::vector<uint32_t> expected = PixelsOf(*dest);
      Kiln::Graphics g(dest.get());
      g.Translate(2, 1);
      g.SetClipRect(-1, 0, 15, 16);  // (1, 1, 15, 16) on the destination
      Rect clip(1, 1, 15, 16);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
          int dx = pos[0] + 2 + x, dy = pos[1] + 1 + y;
          if (!clip.Contains(dx, dy)) continue;
          // Mirroring is over the sprite's full width, not over the part left by the clip. At x =
          // -3 the first visible column is x = 2, which must show sprite column 3.
          uint32_t s = PixelAt(*sprite, mirror ? 5 - x : x, y);
          expected[dy * 20 + dx] = RefNormal(expected[dy * 20 + dx], s, Color::White, false);
        }
      if (mirror)
        g.DrawImageMirror(sprite.get(), pos[0], pos[1]);
      else
        g.DrawImage(sprite.get(), pos[0], pos[1]);
      EXPECT_EQ(PixelsOf(*dest), expected) << pos[0] << "," << pos[1] << " mirror " << mirror << "\n"
                                           << DiffPixels(expected, PixelsOf(*dest), 20);
    }
  }
}

TEST_F(BlitTest, OpaqueSourcesAreCopiedAsTheRunsWouldDrawThem) {
  // Opaque by its pixels, a source is copied row by row (one block when both
  // images are as wide as the copy); declared opaque, the same pixels go
  // through the runs. Cut by every edge, from a part of the source, both must
  // give the same words.
  std::vector<uint32_t> pixels;
  testsupport::TestRandom random(31);
  // Alpha is forced to 255 on random colours, so each expected pixel is simply the source word,
  // with no blending.
  for (int i = 0; i < 19 * 7; ++i) pixels.push_back(0xFF000000u | (random.Next() & 0xFFFFFF));
  auto opaque = MakeImage(19, 7, pixels);
  auto declared = MakeImage(19, 7, pixels);
  declared->SetImageMode(false, false);
  struct Case {
    int destWidth, x, y;
    Rect src;
  };
  // The first two copies are as wide as both images. The next four are narrower than the
  // destination, two of them cut at its edges, and the last is 17 wide at -3, so a 12 wide
  // destination cuts it on both sides.
  const Case cases[] = {
      {19, 0, 0, Rect(0, 0, 19, 7)},   {19, 0, 2, Rect(0, 1, 19, 6)},  {25, 3, 1, Rect(0, 0, 19, 7)},
      {25, -4, -2, Rect(0, 0, 19, 7)}, {25, 12, 4, Rect(0, 0, 19, 7)}, {25, 2, 3, Rect(5, 2, 9, 3)},
      {12, -3, 0, Rect(1, 0, 17, 7)},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> before;
    for (int i = 0; i < c.destWidth * 9; ++i) before.push_back(0xFF000000u | (random.Next() & 0xFFFFFF));
    std::vector<uint32_t> expected = before;
    for (int y = 0; y < c.src.mHeight; ++y)
      for (int x = 0; x < c.src.mWidth; ++x) {
        const int dx = c.x + x, dy = c.y + y;
        if (dx >= 0 && dy >= 0 && dx < c.destWidth && dy < 9)
          expected[dy * c.destWidth + dx] = pixels[(c.src.mY + y) * 19 + c.src.mX + x];
      }
    // Both start from the same pixels and are checked against the computed words, not against each
    // other, so an error shared by the two ways would still show.
    auto copied = MakeImage(c.destWidth, 9, before), drawn = MakeImage(c.destWidth, 9, before);
    copied->Blt(opaque.get(), c.x, c.y, c.src, Color::White, Kiln::DRAWMODE_NORMAL);
    drawn->Blt(declared.get(), c.x, c.y, c.src, Color::White, Kiln::DRAWMODE_NORMAL);
    EXPECT_EQ(PixelsOf(*copied), expected) << c.x << "," << c.y << "\n"
                                           << DiffPixels(expected, PixelsOf(*copied), c.destWidth);
    EXPECT_EQ(PixelsOf(*drawn), expected) << c.x << "," << c.y;
  }
  // Declared opaque is not known opaque: a clear pixel of such a source still
  // leaves the destination as it was.
  auto holed = MakeImage(2, 1, std::vector<uint32_t>{0xFF102030u, 0x00405060u});
  holed->SetImageMode(false, false);
  auto dest = MakeImage(2, 1, 0xFF777777u);
  dest->Blt(holed.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(PixelsOf(*dest), (std::vector<uint32_t>{0xFF102030u, 0xFF777777u}));
}

TEST_F(BlitTest, CelGridsOfOnePixelImages) {
  auto strip = MakeImage(3, 1, std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
  // Three columns make each pixel a cel of its own, numbered 0 to 2.
  strip->mNumCols = 3;
  auto dest = MakeImage(2, 2, 0xFF000000u);
  Kiln::Graphics g(dest.get());
  g.DrawImageCel(strip.get(), 1, 1, 2);
  g.DrawImageCel(strip.get(), 0, 0, 3);  // beyond the grid: nothing
  g.DrawImageCel(strip.get(), 0, 0, -1);
  // This form takes column and row in place of a single number: column 1 of row 0, the green
  // pixel.
  g.DrawImageCel(strip.get(), 1, 0, 1, 0);
  EXPECT_EQ(PixelsOf(*dest), (std::vector<uint32_t>{0xFF000000, 0xFF00FF00, 0xFF000000, 0xFF0000FF}));
}
