/*
 * Checks the software triangle drawing at three levels: the clipper alone, st::Draw writing into
 * raw pixel buffers, and the image and Graphics calls built on it. Where geometry matters, a
 * recording filler takes the place of the real one, so a test reads which triangles came out of a
 * strip or a clipped polygon instead of looking at pixels. Where colour matters, the real fillers
 * run and the result is compared with values worked out by hand, with a formula restated in the
 * test, or with stored hashes. The registered filler and the record are global, so the fixture
 * clears the record before a test and puts the real filler back after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <cmath>
#include <set>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/SoftwareTriangles.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"

using Kiln::Color;
using Kiln::Matrix3;
using Kiln::MemoryImage;
using Kiln::Rect;
using Kiln::TriVertex;
namespace st = Kiln::SoftwareTriangles;
using testsupport::HashPixels;
using testsupport::MakeImage;
using testsupport::MakeNoiseImage;
using testsupport::PixelAt;
using testsupport::PixelsOf;

namespace {

// Stands in for the 8888 blended, tinted filler and records each triangle.
std::vector<std::vector<std::pair<int, int>>> gRecorded;
// Matches the signature of a real filler but writes no pixels, so the destination passed to
// st::Draw stays as it was while this is registered.
void RecordingFiller(const st::Vertex* a, const st::Vertex* b, const st::Vertex* c, void*, int, const st::TextureInfo*,
                     const st::Tint*) {
  // Positions arrive in 16.16 fixed point and the shift keeps the whole pixel: 655360 is recorded
  // as 10. The order of the three corners is kept, so a test can check the winding too.
  gRecorded.push_back({{a->x >> 16, a->y >> 16}, {b->x >> 16, b->y >> 16}, {c->x >> 16, c->y >> 16}});
}

// Tests that register RecordingFiller must use this fixture, because the registration outlives the
// test body.
class TriangleTest : public ::testing::Test {
 protected:
  void SetUp() override { gRecorded.clear(); }
  // Runs after a failed ASSERT as well. Without it, later tests in the same process would record
  // triangles where they expect pixels.
  void TearDown() override { st::RegisterFiller(st::kFormat8888, st::Fill8888); }

  testsupport::FakeImageHost mHost;
};

// A colour of 0 stands for "no vertex colour", so corners made with the defaults are drawn with
// the tint of the call alone.
TriVertex V(float x, float y, float u = 0, float v = 0, uint32_t color = 0) { return TriVertex{x, y, u, v, color}; }

const Color kTint(255, 255, 255, 200);  // blended and tinted: the combination the recorder replaces

}  // namespace

// A strip of n vertices makes n - 2 triangles. Every second one swaps its last two corners, 1, 3,
// 2 instead of 1, 2, 3, so that all of them turn the same way round.
TEST_F(TriangleTest, StripsDrawTrianglesInAlternatingOrder) {
  st::RegisterFiller(st::kFormat8888, RecordingFiller);
  auto texture = MakeNoiseImage(4, 4, 1);
  auto dest = MakeImage(32, 32, 0u);
  TriVertex strip[5] = {V(0, 0), V(10, 0), V(0, 10), V(10, 10), V(0, 20)};
  // The pitch is in bytes: 32 pixels of 4 bytes are 128.
  st::Draw(Rect(0, 0, 32, 32), kTint, strip, 4, texture.get(), dest->GetBits(), 128, st::kFormat8888, false, false);
  ASSERT_EQ(gRecorded.size(), 2u);
  EXPECT_EQ(gRecorded[0], (std::vector<std::pair<int, int>>{{0, 0}, {10, 0}, {0, 10}}));
  EXPECT_EQ(gRecorded[1], (std::vector<std::pair<int, int>>{{10, 0}, {10, 10}, {0, 10}}));

  gRecorded.clear();
  st::Draw(Rect(0, 0, 32, 32), kTint, strip, 5, texture.get(), dest->GetBits(), 128, 0x1234, false, false);
  ASSERT_EQ(gRecorded.size(), 3u);  // an unknown format uses the 8888 entries
  EXPECT_EQ(gRecorded[2], (std::vector<std::pair<int, int>>{{0, 10}, {10, 10}, {0, 20}}));

  // The four draws below share one cleared record, so a single triangle from any of them fails the
  // final check.
  gRecorded.clear();
  st::Draw(Rect(0, 0, 32, 32), kTint, strip, 2, texture.get(), dest->GetBits(), 128, st::kFormat8888, false, false);
  TriVertex left[3] = {V(-20, 0), V(-5, 5), V(-10, 20)};
  st::Draw(Rect(0, 0, 32, 32), kTint, left, 3, texture.get(), dest->GetBits(), 128, st::kFormat8888, false, false);
  TriVertex broken[3] = {V(NAN, 0), V(5, 5), V(1, 20)};
  st::Draw(Rect(0, 0, 32, 32), kTint, broken, 3, texture.get(), dest->GetBits(), 128, st::kFormat8888, false, false);
  st::Draw(Rect(0, 0, 32, 32), kTint, strip, 3, nullptr, dest->GetBits(), 128, st::kFormat8888, false, false);
  EXPECT_TRUE(gRecorded.empty());  // too few vertices, outside the clip, not finite, untextured
}

// Cutting by one side of the box adds at most one corner, so a triangle ends with 3 + 4 = 7 at
// most. Here all three corners lie outside, and the outline left is about (0, 1.1), (1.8, 0), (9,
// 0), (9, 9), (2.9, 9), (0, 7.2): six corners.
TEST_F(TriangleTest, CornerClippingMakesAFan) {
  TriVertex a = V(-5, 4), b = V(12, -6), c = V(14, 16);
  st::ClipPolygon polygon;
  // The bounds are inclusive and go x first, then y. The 10 x 10 clip rectangle given to st::Draw
  // below matches 0 to 9 here.
  int n = st::ClipTriangle(&a, &b, &c, polygon, 0, 9, 0, 9);
  EXPECT_GE(n, 5);
  EXPECT_LE(n, 7);
  for (int i = 0; i < n; ++i) {
    EXPECT_GE(polygon.vertices[i]->x, 0);
    EXPECT_LE(polygon.vertices[i]->x, 9);
    EXPECT_GE(polygon.vertices[i]->y, 0);
    EXPECT_LE(polygon.vertices[i]->y, 9);
  }
  st::RegisterFiller(st::kFormat8888, RecordingFiller);
  auto texture = MakeNoiseImage(4, 4, 1);
  auto dest = MakeImage(10, 10, 0u);
  TriVertex tri[3] = {a, b, c};
  st::Draw(Rect(0, 0, 10, 10), kTint, tri, 3, texture.get(), dest->GetBits(), 40, st::kFormat8888, false, false);
  // A fan around one corner splits n corners into n - 2 triangles, so six corners are filled as
  // four.
  EXPECT_EQ(static_cast<int>(gRecorded.size()), n - 2);

  TriVertex p = V(0, 0), q = V(4, 0), r = V(0, 4);
  // The triangle ends at x = 4 and the box starts at 5, so nothing is left and the count is 0.
  EXPECT_EQ(st::ClipTriangle(&p, &q, &r, polygon, 5, 9, 0, 9), 0);
}

TEST_F(TriangleTest, VerticesAtTheEndsOfTheFloatRangeClipToFinitePoints) {
  // A particle scaled without bound gives such corners; their differences used
  // to overflow to infinity and the next clip stage computed with NaN.
  const float big = std::numeric_limits<float>::max();
  // Here b.x - a.x is twice the largest float, which overflows. The triangle covers the whole box,
  // so exact arithmetic would leave the box itself.
  TriVertex a = V(-big, -big), b = V(big, -big), c = V(0, big);
  st::ClipPolygon polygon;
  const int n = st::ClipTriangle(&a, &b, &c, polygon, 0, 9, 0, 9);
  ASSERT_GE(n, 3);
  for (int i = 0; i < n; ++i) {
    const TriVertex& p = *polygon.vertices[i];
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.u) && std::isfinite(p.v)) << i;
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x, 9);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.y, 9);
  }
}

TEST_F(TriangleTest, SharedEdgesAreDrawnOnceAndRightEdgesNot) {
  // Two triangles of a quad with a translucent texture: a pixel drawn twice
  // would blend twice and differ from its neighbours.
  auto texture = MakeImage(2, 2, 0x80FF0000u);
  auto dest = MakeImage(12, 12, 0u);
  TriVertex quad[4] = {V(2, 2, 0, 0), V(9, 3, 1, 0), V(1, 8, 0, 1), V(10, 10, 1, 1)};
  st::Draw(Rect(0, 0, 12, 12), Color(255, 255, 255, 255), quad, 4, texture.get(), dest->GetBits(), 48, st::kFormat8888,
           false, false);
  // Pixels no triangle touched are still 0 and are left out, so the set holds just the colours
  // that drawing produced.
  std::set<uint32_t> values;
  for (uint32_t p : PixelsOf(*dest))
    if (p != 0) values.insert(p);
  EXPECT_EQ(values.size(), 1u);

  // An axis-aligned square from (2, 2) to (6, 5): columns 2..5 and rows 2..4.
  auto square = MakeImage(8, 8, 0u);
  auto opaque = MakeImage(1, 1, 0xFF00FF00u);
  TriVertex sq[4] = {V(2, 2), V(6, 2), V(2, 5), V(6, 5)};
  st::Draw(Rect(0, 0, 8, 8), Color::White, sq, 4, opaque.get(), square->GetBits(), 32, st::kFormat8888, false, false);
  // Comparing the two conditions checks both directions: pixels inside must be drawn and pixels
  // outside must stay 0.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(PixelAt(*square, x, y) != 0, x >= 2 && x <= 5 && y >= 2 && y <= 4) << x << "," << y;
}

TEST_F(TriangleTest, TexelAlphaAndTintThresholds) {
  // The blue of 254 in the first two tints selects the tinted path; plain white takes the untinted
  // one, where alpha 5 still draws. In the second case the paint is (255 x 255) >> 8 = 254, and
  // (254 x 8) >> 8 = 7. In the fourth, (254 x 239) >> 8 = 237 = 0xED.
  struct Case {
    uint32_t texel;
    Color tint;
    uint32_t expected;  // on opaque black
  } cases[] = {
      {0x08FFFFFF, Color(255, 255, 254, 255), 0xFF000000},  // alpha 8 and below: skipped
      {0x09FFFFFF, Color(255, 255, 254, 255), 0xFF070707},  // a = (9 x 255) >> 8 = 8
      {0xFFFFFFFF, Color(255, 255, 255, 241), 0xFFFEFEFE},  // 255 x 241 > 0xEFFF: opaque, (255 x 255) >> 8
      {0xFFFFFFFF, Color(255, 255, 255, 240), 0xFFEDEDED},  // blended with a = 239
      {0x05FFFFFF, Color::White, 0xFF040404},               // untinted: a = the texel's alpha, 5
  };
  for (const Case& c : cases) {
    auto texture = MakeImage(1, 1, c.texel);
    auto dest = MakeImage(4, 4, 0xFF000000u);
    TriVertex quad[4] = {V(0, 0), V(4, 0), V(0, 4), V(4, 4)};
    st::Draw(Rect(0, 0, 4, 4), c.tint, quad, 4, texture.get(), dest->GetBits(), 16, st::kFormat8888, false, false);
    EXPECT_EQ(PixelAt(*dest, 1, 1), c.expected) << std::hex << c.texel << " " << c.tint.ToInt();
  }
}

TEST_F(TriangleTest, BlendedWritesKeepTheDestinationsAlpha) {
  // Texel (128, 64, 32) under a tint of alpha 128: paint (127, 63, 31) with
  // a = (255 x 128) >> 8 = 127, onto translucent and transparent pixels.
  struct Case {
    // In the red example 16 is the destination's (32 x 128) >> 8 and 63 is the paint's (127 x 127)
    // >> 8. The alpha written is l - 1: 191 = 0xBF in the first case and 126 = 0x7E in the second.
    uint32_t dest;
    int format;
    uint32_t expected;
  } cases[] = {
      // g = 128: l = 256 - (128 x 129) / 256 = 192; red (16 x 129 + 63 x 256) / 192 = 94.
      {0x80204060, st::kFormat8888, 0xBF5E3E34},
      // g = 0: l = 127, so the colour is the paint's share over 127.
      {0x00000000, st::kFormat8888, 0x7E7E3E1E},
      // Without alpha: paint share plus (d x 128) >> 8, top byte forced.
      {0x80204060, st::kFormat888, 0xFF4F3F3F},
  };
  for (const Case& c : cases) {
    auto texture = MakeImage(1, 1, 0xFF804020u);
    auto dest = MakeImage(4, 4, c.dest);
    TriVertex quad[4] = {V(0, 0), V(4, 0), V(0, 4), V(4, 4)};
    st::Draw(Rect(0, 0, 4, 4), Color(255, 255, 255, 128), quad, 4, texture.get(), dest->GetBits(), 16, c.format, false,
             false);
    EXPECT_EQ(PixelAt(*dest, 2, 1), c.expected) << std::hex << c.dest << " format " << c.format;
  }
}

// Alpha 9 just passes the texel threshold of 8, so it is the zero coverage that has to stop the
// draw. With g = 0 and a = 0 the divisor would be l = 256 - (256 x 256) / 256 = 0.
TEST_F(TriangleTest, AFaintTintOnATransparentPixelDrawsNothing) {
  // Coverage (9 x 1) >> 8 = 0 on alpha 0 would divide by zero in the blend.
  auto texture = MakeImage(1, 1, 0x09FFFFFFu);
  auto dest = MakeImage(4, 4, 0u);
  TriVertex quad[4] = {V(0, 0), V(4, 0), V(0, 4), V(4, 4)};
  st::Draw(Rect(0, 0, 4, 4), Color(255, 255, 255, 1), quad, 4, texture.get(), dest->GetBits(), 16, st::kFormat8888,
           false, false);
  EXPECT_EQ(PixelsOf(*dest), std::vector<uint32_t>(16, 0u));
}

TEST_F(TriangleTest, SixteenBitFormats) {
  auto texture = MakeImage(1, 1, 0xFFFF8040u);
  std::vector<uint16_t> pixels(16, 0);
  TriVertex quad[4] = {V(0, 0), V(4, 0), V(0, 4), V(4, 4)};
  st::Draw(Rect(0, 0, 4, 4), Color::White, quad, 4, texture.get(), pixels.data(), 8, st::kFormat565, false, false);
  // Index 5 is pixel (1, 1) in rows of four. The channels lose their low bits: 255 >> 3 = 31, 128
  // >> 2 = 32 and 64 >> 3 = 8. In 555 green has five bits as well, so it becomes 128 >> 3 = 16.
  EXPECT_EQ(pixels[5], (31 << 11) | (32 << 5) | 8);
  std::fill(pixels.begin(), pixels.end(), 0);
  st::Draw(Rect(0, 0, 4, 4), Color::White, quad, 4, texture.get(), pixels.data(), 8, st::kFormat555, false, false);
  EXPECT_EQ(pixels[5], (31 << 10) | (16 << 5) | 8);
  // Blended: each field scaled by (255 - a) >> 3 over 32, plus the source share.
  std::fill(pixels.begin(), pixels.end(), static_cast<uint16_t>((31 << 11) | (63 << 5) | 31));
  // Black at alpha 128 adds nothing of its own, so what remains is the scaled destination. Green
  // is (63 x 15) >> 5 = 29.
  auto half = MakeImage(1, 1, 0x80000000u);
  st::Draw(Rect(0, 0, 4, 4), Color::White, quad, 4, half.get(), pixels.data(), 8, st::kFormat565, false, false);
  EXPECT_EQ(pixels[5], (14 << 11) | (29 << 5) | 14);  // w = 127 >> 3 = 15: 31 x 15 >> 5 = 14
}

TEST_F(TriangleTest, UntintedMatrixDrawsCentreTheSourceAndCopyIt) {
  // The combination the game draws most: white, opaque texture, no filtering.
  auto source = MakeNoiseImage(6, 4, 12);
  std::vector<uint32_t> pixels = PixelsOf(*source);
  // The noise is made opaque so that its texels are copied unchanged; a translucent one would
  // blend with the background and differ from the source.
  for (uint32_t& p : pixels) p |= 0xFF000000;
  source->SetBits(pixels.data(), 6, 4, true);
  auto dest = MakeImage(20, 20, 0xFF000000u);
  Kiln::Graphics g(dest.get());
  // The position is the centre of the drawn rectangle: 6 x 4 around (10, 10) covers columns 7 to
  // 12 and rows 8 to 11. The checks at columns 6 and 13 guard both sides.
  g.DrawImageMatrix(source.get(), Matrix3(), Rect(0, 0, 6, 4), 10, 10);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(*dest, 7 + x, 8 + y), PixelAt(*source, x, y)) << x << "," << y;
  EXPECT_EQ(PixelAt(*dest, 6, 8), 0xFF000000u);
  EXPECT_EQ(PixelAt(*dest, 13, 8), 0xFF000000u);
  EXPECT_TRUE(source->mDrawn);
}

TEST_F(TriangleTest, TriangleListsUseVertexColoursWhenGiven) {
  auto texture = MakeImage(2, 2, 0xFFFFFFFFu);
  auto dest = MakeImage(8, 8, 0xFF000000u);
  TriVertex tris[1][3] = {{V(0, 0, 0, 0, 0xFF00FF00), V(8, 0, 1, 0, 0xFF00FF00), V(0, 8, 0, 1, 0xFF00FF00)}};
  dest->BltTrianglesTex(texture.get(), tris, 1, Rect(0, 0, 8, 8), Color::White, 0, 0, 0, false);
  // Green must come out as the full 255; the tint formula (255 x 255) >> 8 would give 254.
  EXPECT_EQ(PixelAt(*dest, 1, 1), 0xFF00FF00u);  // white texture times green
  auto plain = MakeImage(8, 8, 0xFF000000u);
  TriVertex noColour[1][3] = {{V(0, 0, 0, 0), V(8, 0, 1, 0), V(0, 8, 0, 1)}};
  plain->BltTrianglesTex(texture.get(), noColour, 1, Rect(0, 0, 8, 8), Color::White, 0, 1, 1, false);
  EXPECT_EQ(PixelAt(*plain, 1, 1), 0xFFFFFFFFu);  // offset by (1, 1), an untinted copy
  EXPECT_EQ(PixelAt(*plain, 0, 0), 0xFF000000u);
}

// The hashes pin the exact output over noise, so a change in rounding, clipping or the order of
// scaling and turning shows up as a mismatch.
TEST_F(TriangleTest, MatrixGoldens) {
  auto source = MakeNoiseImage(24, 16, 41);
  struct Case {
    float angle, scale;
    Color tint;
    bool linear;
    uint64_t hash;
  } cases[] = {
      {0.4f, 1.5f, Color(255, 180, 90, 230), false, 16263149543782434485ull},
      {-1.2f, 0.75f, Color::White, false, 11347041970658175154ull},
      {2.5f, 1.25f, Color::White, true, 2602424154129594005ull},
      {0.0f, 2.0f, Color(100, 255, 100, 128), true, 18261216712298022778ull},
  };
  for (const Case& c : cases) {
    auto dest = MakeNoiseImage(48, 40, 3);
    Matrix3 m;
    m.Scale(c.scale, c.scale);
    m.RotateRad(c.angle);
    Kiln::Graphics g(dest.get());
    g.SetClipRect(2, 1, 43, 37);
    g.SetColorizeImages(true);
    g.SetColor(c.tint);
    g.SetLinearBlend(c.linear);
    g.DrawImageMatrix(source.get(), m, Rect(2, 1, 20, 14), 23.3f, 19.6f);
    EXPECT_EQ(HashPixels(*dest), c.hash) << c.angle;
  }
}

TEST_F(TriangleTest, FillerGoldensOverAwkwardSpans) {
  // Every filler path a particle can take, on spans that stress the walk:
  // texel coordinates past both texture edges (clamped), mirrored and steep
  // mappings, slivers, long rows, and tints at the alpha thresholds.
  struct Shape {
    TriVertex quad[4];
  } shapes[] = {
      {{V(3.2f, 2.7f, -0.4f, -0.3f), V(57.9f, 9.1f, 1.5f, -0.2f), V(-4.5f, 41.3f, -0.3f, 1.4f),
        V(49.6f, 50.2f, 1.3f, 1.6f)}},
      {{V(60.1f, 1.4f, 1, 0), V(2.3f, 3.9f, 0, 0), V(58.7f, 47.5f, 1, 1), V(0.6f, 45.2f, 0, 1)}},      // mirrored
      {{V(30.5f, -3.0f, 0, 0), V(31.4f, -3.0f, 1, 0), V(29.0f, 60.0f, 0, 1), V(33.9f, 60.0f, 1, 1)}},  // sliver
      {{V(-100.0f, 20.5f, 0.2f, 0.1f), V(200.0f, 18.25f, 0.8f, 0.15f), V(-100.0f, 30.75f, 0.25f, 0.9f),
        V(200.0f, 29.5f, 0.7f, 0.95f)}},  // long rows, clipped
  };
  // Tint alpha 3 gives a coverage of (255 x 3) >> 8 = 2 at most. At 241 only texels of alpha 255
  // pass the opaque threshold: 255 x 241 = 61455 is above 0xEFFF = 61439, while 254 x 241 = 61214
  // is not.
  struct Case {
    int format;
    Color tint;
    bool linear;
    uint64_t hash;
  } cases[] = {
      {st::kFormat888, Color(255, 200, 90, 180), false, 408471282681601189ull},
      {st::kFormat888, Color(40, 255, 255, 255), false, 10258722359273161331ull},
      {st::kFormat888, Color(255, 255, 255, 3), false, 17626570048497639219ull},
      {st::kFormat888, Color::White, false, 16087930454456395625ull},
      {st::kFormat888, Color(120, 60, 250, 241), true, 15344187949693040361ull},
      {st::kFormat8888, Color(255, 200, 90, 180), false, 10428284203401317883ull},
      {st::kFormat8888, Color::White, false, 5674147662312155674ull},
      {st::kFormat8888, Color(200, 255, 30, 99), true, 3042935635074750164ull},
      {st::kFormat565, Color(255, 200, 90, 180), false, 7785665029061644415ull},
      {st::kFormat555, Color::White, true, 16121641561671710584ull},
  };
  // The same texels kept as colours and as palette indices draw alike.
  auto texture = MakeNoiseImage(13, 11, 7), palettised = MakeNoiseImage(13, 11, 7);
  // If this failed, the second pass would go through the same path as the first and prove nothing
  // about palettes.
  ASSERT_TRUE(palettised->Palettize());
  for (const Case& c : cases)
    for (MemoryImage* t : {texture.get(), palettised.get()}) {
      auto dest = MakeNoiseImage(64, 56, 5);
      std::vector<uint32_t> pixels = PixelsOf(*dest);
      if (c.format == st::kFormat888)
        for (uint32_t& p : pixels) p |= 0xFF000000;
      // The shapes are drawn over one another, so their order is part of the hash. The 16-bit
      // formats share this buffer and its pitch of 256 bytes; their 64 pixels take 128 bytes, the
      // left half of each row.
      for (const Shape& s : shapes)
        st::Draw(Rect(0, 1, 63, 54), c.tint, s.quad, 4, t, pixels.data(), 64 * 4, c.format, c.linear, false);
      dest->SetBits(pixels.data(), 64, 56, true);
      EXPECT_EQ(HashPixels(*dest), c.hash)
          << std::hex << c.format << " " << c.tint.ToInt() << " " << c.linear << " palette " << t->HasPalette();
    }
}

TEST_F(TriangleTest, OpaqueDestinationBlendMatchesTheFormulaForEveryAlpha) {
  // Texels of every alpha drawn 1:1 onto a destination without alpha; rows of
  // 13 mix whole groups of pixels with a leftover one. The destination has a
  // spare column and row: the clip's last ones are never drawn.
  constexpr int kW = 13, kH = 20, kStride = kW + 1;
  testsupport::TestRandom random(9);
  std::vector<uint32_t> texels(kW * kH), background(kStride * (kH + 1));
  // The 13 x 20 = 260 texels run through all 256 alphas, and the last four repeat 0 to 3.
  for (int i = 0; i < kW * kH; ++i) texels[i] = (static_cast<uint32_t>(i % 256) << 24) | (random.Next() & 0xFFFFFF);
  for (uint32_t& p : background) p = 0xFF000000 | random.Next();
  auto texture = MakeImage(kW, kH, texels);
  // The second tint is almost white but takes the tinted path. Alphas 241 and 240 lie on either
  // side of the opaque threshold. With alpha 1 the coverage is 255 >> 8 = 0 at best, so the whole
  // background must survive.
  for (Color tint : {Color::White, Color(255, 255, 254, 255), Color(90, 200, 255, 241), Color(255, 255, 255, 240),
                     Color(10, 20, 30, 128), Color(255, 255, 255, 1)}) {
    std::vector<uint32_t> pixels = background;
    TriVertex quad[4] = {V(0, 0, 0, 0), V(kW, 0, 1, 0), V(0, kH, 0, 1), V(kW, kH, 1, 1)};
    st::Draw(Rect(0, 0, kStride, kH + 1), tint, quad, 4, texture.get(), pixels.data(), kStride * 4, st::kFormat888,
             false, false);
    const bool tinted = tint != Color::White;
    for (int i = 0; i < kW * kH; ++i) {
      // Texels are packed 13 to a row but the destination has 14, so texel 13, the first of the
      // second row, lands at index 14.
      const int at = i / kW * kStride + i % kW;
      const uint32_t s = texels[i], d = background[at], sa = s >> 24;
      auto part = [](uint32_t p, int shift) { return (p >> shift) & 0xFF; };
      uint32_t expected = d;
      const uint32_t coverage = sa * static_cast<uint32_t>(tint.mAlpha);
      const uint32_t a = tinted ? (coverage > 0xEFFF ? 255 : coverage >> 8) : sa;
      // The texel threshold of 8 applies to tinted draws alone. A pixel that fails either
      // condition keeps its background value.
      if ((tinted ? sa > 8 : true) && a > 0) {
        // Blue comes first so that index c matches the shift of 8 x c in the packed pixel.
        const uint32_t tints[3] = {static_cast<uint32_t>(tint.mBlue), static_cast<uint32_t>(tint.mGreen),
                                   static_cast<uint32_t>(tint.mRed)};
        expected = 0xFF000000;
        for (int c = 0; c < 3; ++c) {
          uint32_t paint = tinted ? (part(s, 8 * c) * tints[c]) >> 8 : part(s, 8 * c);
          // Both shares are cut down separately before they are added, so the sum can fall short:
          // white over white at a = 128 gives 127 + 126 = 253. An a of 255 skips the blend and
          // writes the paint exactly.
          uint32_t out = a == 255 ? paint : ((paint * a) >> 8) + ((part(d, 8 * c) * (255 - a)) >> 8);
          expected |= out << (8 * c);
        }
      }
      ASSERT_EQ(pixels[at], expected) << "pixel " << i << " tint " << std::hex << tint.ToInt();
    }
  }
}
