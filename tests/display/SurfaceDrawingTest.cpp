// Software drawing on surfaces: fills, lines and blits read back from the
// surface in each display format and checked against the blend arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "DisplayFixture.h"
#include "graphics/Graphics.h"

namespace {

using Kiln::Color;
using Kiln::DDImage;
using Kiln::Rect;

class SurfaceDrawingTest : public displaytest::SurfaceFixture {
 protected:
  // A one-row memory image of the given pixels.
  static std::unique_ptr<Kiln::MemoryImage> Row(const std::vector<uint32_t>& pixels) {
    return Source(static_cast<int>(pixels.size()), 1, pixels);
  }
  uint32_t At(DDImage& image, int x, int y) { return Surface(image).PixelAt(x, y); }
  const platform::PixelFormat& F() const { return Format(); }
  bool Is16() const { return F().bits == 16; }
  bool Spread() const { return Is16(); }  // every 16-bit case here is 565 or 555

  // The wide-blit cases: a 45 x 6 canvas and a 37 x 4 source, so that rows run
  // longer than the vector steps and are cut by both edges of each.
  static constexpr int kW = 45, kH = 6, kSW = 37, kSH = 4;
  struct WideCase {
    int x, y;
    Rect srcRect;
    Color color = Color::White;
    bool mirror = false;
  };
  // Blits the source onto a fresh copy of the canvas for each case and checks
  // every pixel against expected(case, destination before, source's native
  // pixel or nullptr where the blit does not reach).
  template <typename Expected>
  void CheckWideBlits(const std::vector<uint32_t>& canvasPixels, Kiln::MemoryImage& source, int drawMode,
                      std::initializer_list<WideCase> cases, Expected expected) {
    for (const WideCase& c : cases) {
      auto image = std::make_unique<DDImage>(mDisplay.get());
      image->SetBits(canvasPixels.data(), kW, kH);
      ASSERT_NE(image->GetSurface(), nullptr);
      std::vector<uint32_t> before;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) before.push_back(At(*image, x, y));
      if (c.mirror) {
        image->BltMirror(&source, c.x, c.y, c.srcRect, c.color, drawMode);
      } else {
        image->Blt(&source, c.x, c.y, c.srcRect, c.color, drawMode);
      }
      const uint32_t* native = source.mNativeAlphaData.get();
      ASSERT_NE(native, nullptr);
      // A palettised source's native words are its palette's.
      const uint8_t* indices = source.HasPalette() ? source.mColorIndices.get() : nullptr;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const int i = c.mirror ? c.x + c.srcRect.mWidth - 1 - x : x - c.x;
          const int sx = c.srcRect.mX + i, sy = c.srcRect.mY + y - c.y;
          const bool inRect =
              i >= 0 && i < c.srcRect.mWidth && sy >= c.srcRect.mY && sy < c.srcRect.mY + c.srcRect.mHeight;
          const bool reached = inRect && sx >= 0 && sy >= 0 && sx < kSW && sy < kSH;
          const int at = sy * kSW + sx;
          const uint32_t* n = !reached ? nullptr : indices ? &native[indices[at]] : &native[at];
          const uint32_t want = expected(c, before[y * kW + x], n);
          ASSERT_EQ(At(*image, x, y), want) << "case at " << c.x << "," << c.y << " width " << c.srcRect.mWidth
                                            << (c.mirror ? " mirrored" : "") << " pixel " << x << "," << y;
        }
      EXPECT_TRUE(Surface(*image).PaddingIntact());
    }
  }
  void CheckBlendedBlits(const std::vector<uint32_t>& canvasPixels, Kiln::MemoryImage& source);

  // What each blit rule makes of the native word n (nullptr: not reached) over d.
  uint32_t Added(const Color& color, uint32_t d, const uint32_t* n);
  uint32_t Blended(uint32_t d, const uint32_t* n);
  uint32_t TintedBlend32(const Color& color, uint32_t d, const uint32_t* n);
};

uint32_t SurfaceDrawingTest::Added(const Color& color, uint32_t d, const uint32_t* n) {
  if (n == nullptr || (*n & 0xFFFFFF) == 0) return d;
  const std::vector<int>* tables[3] = {&mDisplay->mRedAddTable, &mDisplay->mGreenAddTable, &mDisplay->mBlueAddTable};
  const bool tinted = color != Color::White;
  const uint32_t tint[3] = {uint32_t(color.mRed * color.mAlpha / 255), uint32_t(color.mGreen * color.mAlpha / 255),
                            uint32_t(color.mBlue * color.mAlpha / 255)};
  uint32_t sum = 0;
  for (int ch = 0; ch < 3; ++ch) {
    uint32_t add = Chan(*n, ch);
    if (tinted) add = (add * tint[ch]) >> 8;
    const std::vector<int>& table = *tables[ch];
    const size_t index = Chan(d, ch) + add;
    const uint32_t v = uint32_t(index < table.size() ? table[index] : table.back());
    sum |= (v << GetParam().shifts[ch]) & Mask(ch);
  }
  return sum;
}

uint32_t SurfaceDrawingTest::Blended(uint32_t d, const uint32_t* native) {
  const uint32_t colourBits = Mask(0) | Mask(1) | Mask(2);
  const uint32_t spread = !Is16() ? 0 : Mask(1) == 0x7E0 ? 0x07E0F81Fu : 0x03E07C1Fu;
  const uint32_t n = native != nullptr ? *native : 0;
  const uint32_t a = n >> 24;
  if (a == 0) return d;
  if (a == 255) return n & colourBits;
  if (spread != 0) {
    const uint32_t kept = ((((d | d << 16) & spread) * ((256 - a) >> 3)) >> 5) & spread;
    return ((n & colourBits) + ((kept | kept >> 16) & 0xFFFF)) & 0xFFFF;
  }
  uint32_t blended = n & colourBits;
  for (int ch = 0; ch < 3; ++ch) blended += static_cast<uint32_t>((uint64_t{d & Mask(ch)} * (256 - a)) >> 8) & Mask(ch);
  return blended;
}

// On 32-bit layouts: each channel of the native word scaled by the tint's
// (colour x alpha) / 255, over the destination kept at 256 - (alpha x the
// tint's alpha) / 255; an opaque word under an opaque tint keeps nothing of it.
uint32_t SurfaceDrawingTest::TintedBlend32(const Color& color, uint32_t d, const uint32_t* native) {
  const uint32_t n = native != nullptr ? *native : 0;
  const uint32_t a = n >> 24, tintAlpha = uint32_t(color.mAlpha);
  if (a == 0) return d;
  const uint32_t kept = a == 255 && tintAlpha == 255 ? 0 : 256 - a * tintAlpha / 255;
  const uint32_t tint[3] = {uint32_t(color.mRed) * tintAlpha / 255, uint32_t(color.mGreen) * tintAlpha / 255,
                            uint32_t(color.mBlue) * tintAlpha / 255};
  uint32_t out = 0;
  for (int ch = 0; ch < 3; ++ch) {
    const uint32_t v = (Chan(d, ch) * kept + Chan(n, ch) * tint[ch]) >> 8;
    out |= (v & 0xFF) << GetParam().shifts[ch];
  }
  return out;
}

TEST_P(SurfaceDrawingTest, OpaqueFillsScaleEachComponentToItsChannel) {
  auto image = Canvas(8, 8, 0xFF000000);
  image->FillRect(Rect(2, 3, 3, 2), Color(255, 255, 255), Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(image->mBits, nullptr);  // the surface is the image now
  EXPECT_EQ(At(*image, 2, 3), Filled(0xFFFFFF));
  EXPECT_EQ(At(*image, 4, 4), F().r | F().g | F().b);  // white is exact in every format
  EXPECT_EQ(At(*image, 5, 3), 0u);
  EXPECT_EQ(At(*image, 2, 5), 0u);
  image->FillRect(Rect(0, 0, 1, 1), Color(0x40, 0x80, 0xC0), Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(At(*image, 0, 0), Filled(0x4080C0));
  if (std::string(GetParam().name) == "RGB565") {
    EXPECT_EQ(At(*image, 2, 3), 0xFFFFu);
  }
}

TEST_P(SurfaceDrawingTest, TranslucentFillsBlendWithTheDestination) {
  auto image = Canvas(4, 1, 0xFF204060);
  const uint32_t d = At(*image, 0, 0);
  const Color color(200, 100, 50, 96);
  image->FillRect(Rect(0, 0, 2, 1), color, Kiln::DRAWMODE_NORMAL);
  const int comps[3] = {200, 100, 50};
  uint32_t expected = 0;
  for (int c = 0; c < 3; ++c) {
    uint64_t m = Mask(c), n = 256 - 96;
    uint64_t scaled = (comps[c] * 96 + (Is16() ? 128 : 127)) >> 8;
    expected += static_cast<uint32_t>(((scaled + 1) * m) >> 8) & Mask(c);
    expected += static_cast<uint32_t>(((d & m) * n + (Is16() ? m : 0)) >> 8) & Mask(c);
  }
  EXPECT_EQ(At(*image, 0, 0), expected);
  EXPECT_EQ(At(*image, 1, 0), expected);
  EXPECT_EQ(At(*image, 2, 0), d);

  // A row wider than the vector steps over varied pixels, cut by the left edge.
  std::mt19937 rng(3);
  std::vector<uint32_t> varied(41 * 3);
  for (uint32_t& p : varied) p = 0xFF000000u | (rng() & 0xFFFFFF);
  auto wide = std::make_unique<DDImage>(mDisplay.get());
  wide->SetBits(varied.data(), 41, 3);
  ASSERT_NE(wide->GetSurface(), nullptr);
  std::vector<uint32_t> before, above;
  for (int x = 0; x < 41; ++x) before.push_back(At(*wide, x, 1));
  for (int x = 0; x < 41; ++x) above.push_back(At(*wide, x, 0));
  wide->FillRect(Rect(-3, 1, 41, 1), color, Kiln::DRAWMODE_NORMAL);
  for (int x = 0; x < 41; ++x) {
    uint32_t want = before[x];
    if (x < 38) {
      want = 0;
      for (int c = 0; c < 3; ++c) {
        uint64_t m = Mask(c), n = 256 - 96;
        uint64_t scaled = (comps[c] * 96 + (Is16() ? 128 : 127)) >> 8;
        want += static_cast<uint32_t>(((scaled + 1) * m) >> 8) & Mask(c);
        want += static_cast<uint32_t>(((before[x] & m) * n + (Is16() ? m : 0)) >> 8) & Mask(c);
      }
    }
    EXPECT_EQ(At(*wide, x, 1), want) << x;
    EXPECT_EQ(At(*wide, x, 0), above[x]) << x;
  }
}

TEST_P(SurfaceDrawingTest, AdditiveFillsSaturateThroughTheTables) {
  auto image = Canvas(2, 1, 0xFF000000);
  image->FillRect(Rect(0, 0, 1, 1), Color(255, 255, 255, 128), Kiln::DRAWMODE_ADDITIVE);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Chan(At(*image, 0, 0), c), (255u * 128 / 255) >> (8 - Width(c))) << c;
  image->FillRect(Rect(0, 0, 1, 1), Color(255, 255, 255, 128), Kiln::DRAWMODE_ADDITIVE);
  EXPECT_EQ(At(*image, 0, 0), F().r | F().g | F().b);
  EXPECT_EQ(At(*image, 1, 0), 0u);
  if (std::string(GetParam().name) == "RGB565") {
    image->FillRect(Rect(1, 0, 1, 1), Color(255, 255, 255, 128), Kiln::DRAWMODE_ADDITIVE);
    EXPECT_EQ(At(*image, 1, 0), 0x8410u);
  }
}

TEST_P(SurfaceDrawingTest, FillsAreCutAtEveryEdgeAndBadRectanglesDrawNothing) {
  auto image = Canvas(6, 5, 0xFF000000);
  const uint32_t white = F().r | F().g | F().b;
  struct Case {
    Rect rect;
    int inside;  // pixels of the 6 x 5 surface it covers
  } cases[] = {
      {Rect(-3, 1, 5, 1), 2},         {Rect(4, 2, 9, 1), 2},  {Rect(1, -4, 1, 5), 1}, {Rect(2, 3, 1, 40), 2},
      {Rect(-10, -10, 100, 100), 30}, {Rect(1, 1, -3, 2), 0}, {Rect(1, 1, 2, 0), 0},  {Rect(50, 50, 2, 2), 0},
  };
  for (const Case& c : cases) {
    image->FillRect(Rect(0, 0, 6, 5), Color(0, 0, 0), Kiln::DRAWMODE_NORMAL);
    image->FillRect(c.rect, Color::White, Kiln::DRAWMODE_NORMAL);
    int covered = 0;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) covered += At(*image, x, y) == white;
    EXPECT_EQ(covered, c.inside) << c.rect.mX << "," << c.rect.mY << " " << c.rect.mWidth << "x" << c.rect.mHeight;
  }
  EXPECT_TRUE(Surface(*image).PaddingIntact());
}

TEST_P(SurfaceDrawingTest, DiagonalLinesWalkFromTheirExactStart) {
  auto image = Canvas(16, 8, 0xFF000000);
  image->DrawLine(0.5, 0.5, 10.5, 3.5, Color::White, Kiln::DRAWMODE_NORMAL);
  const uint32_t white = Filled(0xFFFFFF);
  EXPECT_EQ(At(*image, 0, 0), white);  // walked along x; the first pixel is (0, 0)
  EXPECT_EQ(At(*image, 10, 3), white);
  int lit = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      lit += At(*image, x, y) == white;
      if (At(*image, x, y) == white) {
        EXPECT_LE(y, 3);
      }
    }
  EXPECT_EQ(lit, 11);  // one pixel per column
  // A line running off the surface is cut there; additive lines add.
  image->DrawLine(14, 6, 20, 9, Color(255, 0, 0, 255), Kiln::DRAWMODE_ADDITIVE);
  EXPECT_EQ(Chan(At(*image, 14, 6), 0), (1u << Width(0)) - 1);
  EXPECT_EQ(Chan(At(*image, 14, 6), 1), 0u);
  EXPECT_TRUE(Surface(*image).PaddingIntact());
}

TEST_P(SurfaceDrawingTest, AntiAliasedLinesShareCoverageBetweenNeighbours) {
  auto image = Canvas(12, 12, 0xFF000000);
  image->DrawLineAA(1, 1, 9, 5, Color::White, Kiln::DRAWMODE_NORMAL);
  // The top end drawn with full weight (255 of 256; 31 of 32 on 565 and 555).
  for (auto [x, y] : {std::pair{1, 1}}) {
    for (int c = 0; c < 3; ++c) {
      uint32_t max = (1u << Width(c)) - 1;
      EXPECT_GE(Chan(At(*image, x, y), c), max - 2) << x << "," << y;
    }
  }
  // Each inner column is split between two rows; their weights add up to about white.
  for (int x = 2; x < 9; ++x) {
    int total = 0;
    for (int y = 0; y < 12; ++y) total += Chan(At(*image, x, y), 1);
    EXPECT_NEAR(total, (1 << Width(1)) - 1, 3) << x;
  }
  // An additive anti-aliased line draws nothing; a steep one stays inside the surface.
  auto before = At(*image, 5, 3);
  image->DrawLineAA(5, 0, 7, 11, Color::White, Kiln::DRAWMODE_ADDITIVE);
  EXPECT_EQ(At(*image, 5, 3), before);
  image->DrawLineAA(11, 0, 11.9, 11, Color::White, Kiln::DRAWMODE_NORMAL);
  EXPECT_TRUE(Surface(*image).PaddingIntact());
}

TEST_P(SurfaceDrawingTest, CoverageSpansWeightTheColourAndStayInsideTheMap) {
  auto image = Canvas(8, 4, 0xFF000000);
  const uint8_t coverage[4] = {255, 127, 0, 63};  // a 4 x 1 map at (2, 1)
  Kiln::Span spans[] = {{1, 0, 8}, {2, 2, 4}};    // the second row lies below the map
  image->FillScanLinesWithCoverage(spans, 2, Color::White, Kiln::DRAWMODE_NORMAL, coverage, 2, 1, 4, 1);
  const uint32_t white = F().r | F().g | F().b;
  for (int x = 0; x < 8; ++x) {
    uint32_t q = x >= 2 && x < 6 ? ((coverage[x - 2] + 1u) * 255) >> 8 : 0;
    uint32_t expected = 0;
    for (int c = 0; c < 3; ++c) expected |= static_cast<uint32_t>((uint64_t{white & Mask(c)} * q) >> 8) & Mask(c);
    EXPECT_EQ(At(*image, x, 1), expected) << x;
    EXPECT_EQ(At(*image, x, 2), 0u) << x;
  }
}

TEST_P(SurfaceDrawingTest, BlitsCopyOpaqueSkipTransparentAndBlendTranslucentPixels) {
  auto image = Canvas(6, 2, 0xFF000000);
  auto owned = Row({0xFFFF0000, 0x0000FF00, 0x800000FF, 0xFFFFFFFF});
  Kiln::MemoryImage& source = *owned;
  image->Blt(&source, 1, 1, Rect(0, 0, 4, 1), Color::White, Kiln::DRAWMODE_NORMAL);
  EXPECT_TRUE(source.mDrawn);
  EXPECT_EQ(At(*image, 1, 1), platform::PackRgb(F(), 0xFF0000));
  EXPECT_EQ(At(*image, 2, 1), 0u);
  // Premultiplied blue at alpha 128 over black: the native word itself.
  EXPECT_EQ(Chan(At(*image, 3, 1), 2), ((255u * 129) >> 8) >> (8 - Width(2)));
  EXPECT_EQ(At(*image, 4, 1), F().r | F().g | F().b);
  EXPECT_EQ(At(*image, 0, 1), 0u);
  EXPECT_EQ(At(*image, 5, 1), 0u);
  // Cut at the surface's edges on both sides.
  image->Blt(&source, -2, 0, Rect(0, 0, 4, 1), Color::White, Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(At(*image, 1, 0), F().r | F().g | F().b);
  image->Blt(&source, 4, 0, Rect(0, 0, 4, 1), Color::White, Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(At(*image, 4, 0), platform::PackRgb(F(), 0xFF0000));
  EXPECT_TRUE(Surface(*image).PaddingIntact());
}

TEST_P(SurfaceDrawingTest, AdditiveAndTintedBlits) {
  auto image = Canvas(4, 1, 0xFF000000);
  auto owned = Row({0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFFFFFFFF});
  Kiln::MemoryImage& source = *owned;
  image->Blt(&source, 0, 0, Rect(0, 0, 4, 1), Color::White, Kiln::DRAWMODE_ADDITIVE);
  image->Blt(&source, 0, 0, Rect(0, 0, 1, 1), Color::White, Kiln::DRAWMODE_ADDITIVE);
  EXPECT_EQ(At(*image, 0, 0), F().r | F().g | F().b);  // saturated
  EXPECT_EQ(At(*image, 1, 0), 0u);                     // black adds nothing
  // A grey tint halves opaque pixels.
  image->FillRect(Rect(0, 0, 4, 1), Color(0, 0, 0), Kiln::DRAWMODE_NORMAL);
  image->Blt(&source, 0, 0, Rect(3, 0, 1, 1), Color(128, 128, 128), Kiln::DRAWMODE_NORMAL);
  for (int c = 0; c < 3; ++c) {
    uint32_t max = (1u << Width(c)) - 1;
    uint32_t expected = Spread() ? (max * (128u >> 3)) >> 5 : (max * 128u) >> 8;
    EXPECT_EQ(Chan(At(*image, 0, 0), c), expected) << c;
  }
}

// Every pixel of wide additive blits, plain and tinted, against the saturation
// tables: rows longer than the vector steps, cut by both edges of the surface and
// of the source, over sources holding black, transparent and translucent pixels.
TEST_P(SurfaceDrawingTest, AdditiveBlitsAddEachChannelThroughTheTables) {
  std::mt19937 rng(7);
  std::vector<uint32_t> canvasPixels(kW * kH), sourcePixels(kSW * kSH);
  for (uint32_t& p : canvasPixels) p = 0xFF000000u | (rng() & 0xFFFFFF);
  for (uint32_t& p : sourcePixels) {
    const uint32_t alphas[] = {0, 255, 255, static_cast<uint32_t>(rng() & 0xFF)};
    const uint32_t rgb = rng() % 5 == 0 ? 0 : rng() & 0xFFFFFF;
    p = (alphas[rng() % 4] << 24) | rgb;
  }
  auto source = Source(kSW, kSH, sourcePixels);
  auto expected = [&](const WideCase& c, uint32_t d, const uint32_t* n) { return Added(c.color, d, n); };
  CheckWideBlits(canvasPixels, *source, Kiln::DRAWMODE_ADDITIVE,
                 {
                     {3, 1, Rect(0, 0, kSW, kSH), Color::White},
                     {-5, 0, Rect(0, 0, kSW, kSH), Color(255, 160, 64, 200)},
                     {20, 3, Rect(2, 1, 33, 3), Color(90, 255, 30)},
                     {-3, -1, Rect(-2, 0, kSW + 4, kSH), Color::White},
                 },
                 expected);
}

// Every pixel of wide blended blits against the blend arithmetic: the native
// word over the destination kept at 256 - alpha, rows cut by both edges of the
// surface and of the source, over opaque, transparent and translucent pixels,
// mixed pixel by pixel or in runs as long as the blocks art has whole.
TEST_P(SurfaceDrawingTest, BlendedBlitsKeepTheDestinationAtTheSourcesCoverage) {
  std::mt19937 rng(11);
  std::vector<uint32_t> canvasPixels(kW * kH), sourcePixels(kSW * kSH);
  for (uint32_t& p : canvasPixels) p = 0xFF000000u | (rng() & 0xFFFFFF);
  for (int runs : {0, 1}) {
    SCOPED_TRACE(runs ? "alpha in runs" : "alpha per pixel");
    uint32_t alpha = 0;
    int runLeft = 0;
    for (uint32_t& p : sourcePixels) {
      const uint32_t alphas[] = {0, 255, 1, static_cast<uint32_t>(rng() & 0xFF)};
      if (!runs || runLeft-- <= 0) {
        alpha = alphas[rng() % 4];
        runLeft = static_cast<int>(rng() % 24);
      }
      p = (alpha << 24) | (rng() & 0xFFFFFF);
    }
    CheckBlendedBlits(canvasPixels, *Source(kSW, kSH, sourcePixels));
  }
}

void SurfaceDrawingTest::CheckBlendedBlits(const std::vector<uint32_t>& canvasPixels, Kiln::MemoryImage& source) {
  auto expected = [&](const WideCase&, uint32_t d, const uint32_t* native) { return Blended(d, native); };
  CheckWideBlits(canvasPixels, source, Kiln::DRAWMODE_NORMAL,
                 {
                     {3, 1, Rect(0, 0, kSW, kSH)},
                     {-5, 0, Rect(0, 0, kSW, kSH)},
                     {20, 3, Rect(2, 1, 33, 3)},
                     {-3, -1, Rect(-2, 0, kSW + 4, kSH)},
                 },
                 expected);
}

// Every pixel of wide blits from a source held as pixels and from the same
// source held as palette indices, straight and mirrored, plain, tinted and
// added: rows of every length around the vector steps, cut by the surface's
// and the source's edges, over words of alpha 0, 1, 254 and 255 and tints whose
// alpha is 0, 1, 255 or between.
TEST_P(SurfaceDrawingTest, PalettedMirroredAndTintedBlitsFollowThePixelRules) {
  std::mt19937 rng(23);
  std::vector<uint32_t> canvasPixels(kW * kH), colours, sourcePixels(kSW * kSH);
  for (uint32_t& p : canvasPixels) p = 0xFF000000u | (rng() & 0xFFFFFF);
  for (uint32_t alpha : {0u, 1u, 254u, 255u, 255u, 128u, 37u})
    for (int k = 0; k < 9; ++k) colours.push_back(alpha << 24 | (rng() & 0xFFFFFF));
  colours.push_back(0xFF000000);  // opaque black adds nothing
  for (uint32_t& p : sourcePixels) p = colours[rng() % colours.size()];
  auto paletted = Source(kSW, kSH, sourcePixels);
  ASSERT_TRUE(paletted->Palettize());
  auto plain = Source(kSW, kSH, sourcePixels);
  const Color tints[] = {Color::White, Color(255, 160, 64, 255), Color(90, 255, 30, 1), Color(200, 40, 255, 0),
                         Color(128, 128, 128, 200)};
  for (Kiln::MemoryImage* source : {plain.get(), paletted.get()}) {
    SCOPED_TRACE(source == paletted.get() ? "palette" : "pixels");
    for (const Color& tint : tints) {
      SCOPED_TRACE(testing::Message() << "tint " << tint.mRed << "," << tint.mGreen << "," << tint.mBlue << ","
                                      << tint.mAlpha);
      for (int mode : {Kiln::DRAWMODE_NORMAL, Kiln::DRAWMODE_ADDITIVE}) {
        // Tinted blends onto 16-bit layouts keep their own rounding, checked elsewhere.
        if (mode == Kiln::DRAWMODE_NORMAL && tint != Color::White && Is16()) continue;
        auto expected = [&](const WideCase& c, uint32_t d, const uint32_t* n) {
          if (mode == Kiln::DRAWMODE_ADDITIVE) return Added(c.color, d, n);
          return c.color == Color::White ? Blended(d, n) : TintedBlend32(c.color, d, n);
        };
        CheckWideBlits(canvasPixels, *source, mode,
                       {
                           {3, 1, Rect(0, 0, kSW, kSH), tint, false},
                           {-5, 0, Rect(0, 0, kSW, kSH), tint, true},
                           {20, 3, Rect(2, 1, 33, 3), tint, true},
                           {-3, -1, Rect(-2, 0, kSW + 4, kSH), tint, false},
                           {-3, -1, Rect(-2, 0, kSW + 4, kSH), tint, true},
                           {44, 0, Rect(5, 0, 1, kSH), tint, true},
                           {9, 2, Rect(1, 0, 8, 2), tint, false},
                           {30, 0, Rect(3, 1, 16, 3), tint, true},
                           {1, 0, Rect(0, 2, 17, 2), tint, true},
                           {4, 4, Rect(4, 0, 33, 4), tint, false},
                       },
                       expected);
      }
    }
  }
}

TEST_P(SurfaceDrawingTest, MirroredBlitsRunRightToLeft) {
  auto image = Canvas(16, 1, 0xFF000000);
  auto owned = Row({0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
  Kiln::MemoryImage& source = *owned;
  image->BltMirror(&source, 10, 0, Rect(0, 0, 3, 1), Color::White, Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(At(*image, 10, 0), platform::PackRgb(F(), 0x0000FF));
  EXPECT_EQ(At(*image, 11, 0), platform::PackRgb(F(), 0x00FF00));
  EXPECT_EQ(At(*image, 12, 0), platform::PackRgb(F(), 0xFF0000));
  image->BltMirror(&source, 14, 0, Rect(0, 0, 3, 1), Color::White, Kiln::DRAWMODE_ADDITIVE);
  EXPECT_EQ(At(*image, 14, 0), platform::PackRgb(F(), 0x0000FF));  // red fell off the edge
  EXPECT_EQ(At(*image, 15, 0), platform::PackRgb(F(), 0x00FF00));
}

TEST_P(SurfaceDrawingTest, VolatileSourcesBlendFromTheirOwnPixels) {
  auto image = Canvas(3, 1, 0xFF000000);
  auto owned = Row({0x07FFFFFF, 0xFFFFFFFF, 0x00FFFFFF});
  Kiln::MemoryImage& source = *owned;
  source.SetVolatile(true);
  image->Blt(&source, 0, 0, Rect(0, 0, 3, 1), Color::White, Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(source.mNativeAlphaData, nullptr);  // no cache built
  if (Spread() && GetParam().rgbOrder) {
    EXPECT_EQ(At(*image, 0, 0), 0u);  // 5-bit alpha: 7 >> 3 = 0
  }
  EXPECT_EQ(At(*image, 2, 0), 0u);
  for (int c = 0; c < 3; ++c) EXPECT_GE(Chan(At(*image, 1, 0), c), (1u << Width(c)) - 3) << c;
}

TEST_P(SurfaceDrawingTest, AKeyedSurfaceSourceInWhiteIsASurfaceBlit) {
  auto image = Canvas(4, 1, 0xFF000000);
  DDImage source(mDisplay.get());
  std::vector<uint32_t> pixels = {0x00000000, 0xFFFFFFFF};
  source.SetBits(pixels.data(), 2, 1);
  ASSERT_NE(source.GetSurface(), nullptr);
  Display().ClearCalls();
  image->Lock();  // an outer lock, as around a frame
  image->Blt(&source, 1, 0, Rect(0, 0, 2, 1), Color::White, Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(image->mLockCount, 1);
  image->Unlock();
  std::vector<std::string> calls = Display().Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Blt"), calls.end());
  EXPECT_EQ(At(*image, 1, 0), 0u);  // the key pixel was skipped
  EXPECT_EQ(At(*image, 2, 0), F().r | F().g | F().b);
}

TEST_P(SurfaceDrawingTest, AnOpaqueLayerIsCopiedWordForWordWhereverItIsCut) {
  // A layer made like the frame (as the game's still room is) reaches the
  // frame as a surface copy: every word it shows is the layer's own, the
  // unused byte of a 32-bit word included, and its colour is what blending
  // the same opaque pixels from memory gives.
  std::unique_ptr<Kiln::MemoryImage> made = Canvas(kW, kH, 0xFF000000)->MakeOpaqueLike(kSW, kSH);
  auto* layer = dynamic_cast<DDImage*>(made.get());
  ASSERT_NE(layer, nullptr);
  std::vector<uint32_t> rgb, words;
  std::mt19937 random(17);
  const uint32_t unused = F().bits == 32 ? ~ColourBits() & 0xA5A5A5A5u : 0;
  platform::LockInfo info;
  ASSERT_EQ(Surface(*layer).Lock(false, true, &info), platform::kOk);
  for (int y = 0; y < kSH; ++y)
    for (int x = 0; x < kSW; ++x) {
      rgb.push_back(0xFF000000u | (random() & 0xFFFFFF));
      words.push_back(platform::PackRgb(F(), rgb.back()) | unused);
      uint8_t* at = info.pixels + static_cast<size_t>(y) * info.pitch + static_cast<size_t>(x) * (F().bits / 8);
      std::memcpy(at, &words.back(), F().bits / 8);
    }
  ASSERT_EQ(Surface(*layer).Unlock(), platform::kOk);
  auto blended = Source(kSW, kSH, rgb);

  std::vector<uint32_t> canvasPixels;
  for (int i = 0; i < kW * kH; ++i) canvasPixels.push_back(0xFF000000u | (random() & 0xFFFFFF));
  const WideCase cases[] = {{0, 0, Rect(0, 0, kSW, kSH)},
                            {-5, -1, Rect(0, 0, kSW, kSH)},
                            {20, 3, Rect(0, 0, kSW, kSH)},
                            {4, 1, Rect(6, 1, 20, 2)},
                            {-3, 2, Rect(2, 0, 30, kSH)}};
  for (const WideCase& c : cases) {
    auto copied = std::make_unique<DDImage>(mDisplay.get());
    auto drawn = std::make_unique<DDImage>(mDisplay.get());
    for (DDImage* image : {copied.get(), drawn.get()}) {
      image->SetBits(canvasPixels.data(), kW, kH);
      ASSERT_NE(image->GetSurface(), nullptr);
    }
    std::vector<uint32_t> before;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) before.push_back(At(*copied, x, y));
    Display().ClearCalls();
    copied->Blt(layer, c.x, c.y, c.srcRect, Color::White, Kiln::DRAWMODE_NORMAL);
    std::vector<std::string> calls = Display().Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Blt"), calls.end()) << "a surface copy";
    drawn->Blt(blended.get(), c.x, c.y, c.srcRect, Color::White, Kiln::DRAWMODE_NORMAL);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const int sx = c.srcRect.mX + x - c.x, sy = c.srcRect.mY + y - c.y;
        const bool reached = sx >= c.srcRect.mX && sy >= c.srcRect.mY && sx < c.srcRect.mX + c.srcRect.mWidth &&
                             sy < c.srcRect.mY + c.srcRect.mHeight;
        const uint32_t want = reached ? words[sy * kSW + sx] : before[y * kW + x];
        ASSERT_EQ(At(*copied, x, y), want) << "case at " << c.x << "," << c.y << " pixel " << x << "," << y;
        ASSERT_EQ(At(*copied, x, y) & ColourBits(), At(*drawn, x, y) & ColourBits()) << x << "," << y;
      }
    EXPECT_TRUE(Surface(*copied).PaddingIntact());
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, SurfaceDrawingTest, ::testing::ValuesIn(displaytest::kFormats),
                         displaytest::FormatName);

}  // namespace
