// Sub-pixel, rotated and stretched blits: their documented edges, their
// agreement with simpler draws, and golden fingerprints of whole pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"

using Kiln::Color;
using Kiln::MemoryImage;
using Kiln::Rect;
using Kiln::RectD;
using testsupport::DiffPixels;
using testsupport::HashPixels;
using testsupport::MakeImage;
using testsupport::MakeNoiseImage;
using testsupport::PixelAt;
using testsupport::PixelsOf;

namespace {

class RotateStretchTest : public ::testing::Test {
 protected:
  testsupport::FakeImageHost mHost;
};

constexpr double kPi = 3.14159265358979323846;

// A smooth opaque picture: neighbouring pixels differ little, so sampling
// errors show as small differences.
std::unique_ptr<MemoryImage> MakeGradient(int w, int h) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels.push_back(0xFF000000u | uint32_t(x * 255 / std::max(w - 1, 1)) << 16 |
                       uint32_t(y * 255 / std::max(h - 1, 1)) << 8 | 0x40);
  return MakeImage(w, h, pixels);
}

int MaxChannelDiff(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int s = 0; s < 32; s += 8) worst = std::max(worst, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
  return worst;
}

// The rotated blit written out one pixel at a time from its formulas: 32-bit
// row limits, a bilinear sample whose every read is checked, the blend per
// channel without clamping. Reads outside the source rectangle, and channels
// that would spill past 255, are counted instead of made.
struct RotateReference {
  std::vector<uint32_t> pixels;
  int outsideReads = 0, spills = 0;
};

RotateReference ReferenceRotate(MemoryImage& dest, MemoryImage& source, float x, float y, const Rect& S,
                                const Rect& clip, const Color& tint, int mode, double angle, float cx, float cy) {
  RotateReference out{PixelsOf(dest)};
  RectD D;
  if (!MemoryImage::BltRotatedClipHelper(D, clip, S, x, y, angle, cx, cy)) return out;
  const double c = std::cos(angle), s = std::sin(angle);
  const int32_t C = int32_t(c * 65536), Sn = int32_t(s * 65536);
  const int32_t W = S.mWidth, H = S.mHeight;
  const bool tinted = tint != Color::White;
  const uint32_t ta = tint.mAlpha;
  const uint32_t t1[3] = {uint32_t(tint.mRed) + 1, uint32_t(tint.mGreen) + 1, uint32_t(tint.mBlue) + 1};
  const int X0 = int(D.mX);
  int Y = int(D.mY);
  for (int k = 0; k < D.mHeight; ++k, ++Y) {
    float dx = float(X0) - cx - x, dy = float(Y) - cy - y;
    int32_t u0 = int32_t(65536 * (c * dx - s * dy + cx)), v0 = int32_t(65536 * (cy + s * dx + c * dy));
    int32_t first = 0, last = int32_t(D.mWidth - 1);
    if (C < 0) {
      if ((u0 >> 16) < 0) continue;
      first = std::max(first, (W * 65536 - u0 - 0x27FFF) / C);
      last = std::min(last, (0x7FFF - u0) / C);
    } else if (C > 0) {
      if ((u0 >> 16) >= W - 1) continue;
      first = std::max(first, (0x10000 - u0) / C);
      last = std::min(last, (W * 65536 - u0 - 0x17FFF) / C);
    } else if (u0 < 0 || u0 >= (W - 1) * 65536) {
      continue;
    }
    if (Sn < 0) {
      if ((v0 >> 16) < 0) continue;
      first = std::max(first, (H * 65536 - v0 - 0x27FFF) / Sn);
      last = std::min(last, -(v0 / Sn));
    } else if (Sn > 0) {
      if ((v0 >> 16) >= H - 1) continue;
      first = std::max(first, (0x10000 - v0) / Sn);
      last = std::min(last, (H * 65536 - v0 - 0x17FFF) / Sn);
    } else if (v0 < 0 || v0 >= (H - 1) * 65536) {
      continue;
    }
    for (int32_t i = first; i <= last; ++i) {
      int32_t u = u0 + i * C, v = v0 + i * Sn;
      int ix = u >> 16, iy = v >> 16;
      if (ix < 0 || iy < 0 || ix + 1 >= W || iy + 1 >= H) {
        ++out.outsideReads;
        continue;
      }
      uint64_t fx = (uint32_t(u) & 0xFFFE) + 1, fy = (uint32_t(v) & 0xFFFE) + 1;
      const uint64_t bilinear[4] = {((0x10000 - fx) * (0x10000 - fy)) >> 16, (fx * (0x10000 - fy)) >> 16,
                                    ((0x10000 - fx) * fy) >> 16, (fx * fy) >> 16};
      const uint32_t texel[4] = {PixelAt(source, S.mX + ix, S.mY + iy), PixelAt(source, S.mX + ix + 1, S.mY + iy),
                                 PixelAt(source, S.mX + ix, S.mY + iy + 1),
                                 PixelAt(source, S.mX + ix + 1, S.mY + iy + 1)};
      uint32_t A = 0, P[3] = {0, 0, 0};
      for (int n = 0; n < 4; ++n) {
        uint32_t w = uint32_t((bilinear[n] * (texel[n] >> 24)) >> 16);
        if (tinted) w = (ta * w) >> 8;
        A += w;
        for (int ch = 0; ch < 3; ++ch) P[ch] += w * ((texel[n] >> (16 - 8 * ch)) & 0xFF);
      }
      if (A == 0) continue;
      if (tinted)
        for (int ch = 0; ch < 3; ++ch) P[ch] = (P[ch] * t1[ch]) >> 8;
      uint32_t& d = out.pixels[size_t(Y) * dest.mWidth + X0 + i];
      uint32_t dA = d >> 24, result[3], alpha;
      for (int ch = 0; ch < 3; ++ch) {
        uint32_t dc = (d >> (16 - 8 * ch)) & 0xFF;
        if (mode == Kiln::DRAWMODE_ADDITIVE)
          result[ch] = std::min(dc + (P[ch] >> 8), 255u);
        else if (A >= 251)
          result[ch] = P[ch] >> 8;
        else {
          uint32_t T = ((256 - A) * (256 - dA)) >> 8;
          result[ch] = (P[ch] + (256 - A) * ((dA * dc) >> 8)) / (256 - T);
        }
        if (result[ch] > 255) ++out.spills;
      }
      alpha = mode == Kiln::DRAWMODE_ADDITIVE ? dA : A >= 251 ? 255 : 255 - (((256 - A) * (256 - dA)) >> 8);
      d = alpha << 24 | (result[0] & 0xFF) << 16 | (result[1] & 0xFF) << 8 | (result[2] & 0xFF);
    }
  }
  return out;
}

}  // namespace

TEST_F(RotateStretchTest, SubPixelBlitAtAWholePositionLeavesItsMargins) {
  auto source = MakeImage(6, 5, 0xFF336699u);
  auto dest = MakeImage(12, 12, 0u);
  dest->BltF(source.get(), 3, 2, Rect(0, 0, 6, 5), Rect(0, 0, 12, 12), Color::White, 0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      bool drawn = x >= 4 && x <= 7 && y >= 2 && y <= 5;  // columns x+1..x+W-2, rows y..y+H-2
      EXPECT_EQ(PixelAt(*dest, x, y) != 0, drawn) << x << "," << y;
    }
  // The four bilinear weights sum to 254 / 256 on an opaque source, so colours
  // come through a unit or two darker: 0x33 -> 0x32, 0x66 -> 0x65, 0x99 -> 0x97.
  EXPECT_EQ(PixelAt(*dest, 5, 3), 0xFF326597u);
  EXPECT_TRUE(source->mDrawn);
}

TEST_F(RotateStretchTest, RotationByZeroIsTheSubPixelBlit) {
  auto source = MakeNoiseImage(9, 7, 4);
  auto a = MakeNoiseImage(16, 16, 8);
  auto b = MakeNoiseImage(16, 16, 8);
  for (int mode : {0, 1}) {
    a->BltF(source.get(), 2.25f, 3.5f, Rect(0, 0, 9, 7), Rect(1, 1, 14, 14), Color(200, 150, 100, 180), mode);
    b->BltRotated(source.get(), 2.25f, 3.5f, Rect(0, 0, 9, 7), Rect(1, 1, 14, 14), Color(200, 150, 100, 180), mode, 0.0,
                  0.0f, 0.0f);
  }
  EXPECT_EQ(PixelsOf(*a), PixelsOf(*b));
}

TEST_F(RotateStretchTest, QuarterTurnMovesPixelsCounterClockwise) {
  // Turning a 9 x 9 picture by +90 degrees about the point (4, 4): source
  // (x, y) lands on (y, 8 - x) (y grows downward). Samples sit almost exactly
  // on texels; the weights' sum of 254 / 256 darkens by at most 3 units.
  auto source = MakeGradient(9, 9);
  auto dest = MakeImage(9, 9, 0xFF000000u);
  dest->BltRotated(source.get(), 0, 0, Rect(0, 0, 9, 9), Rect(0, 0, 9, 9), Color::White, 0, kPi / 2, 4.0f, 4.0f);
  int compared = 0;
  for (int y = 1; y < 8; ++y)
    for (int x = 1; x < 8; ++x) {
      uint32_t d = PixelAt(*dest, x, y);
      if (d == 0xFF000000u) continue;  // outside the sample margins
      uint32_t s = PixelAt(*source, 8 - y, x);
      EXPECT_LE(MaxChannelDiff(d, s), 3) << x << "," << y << std::hex << " " << d << " " << s;
      ++compared;
    }
  EXPECT_GT(compared, 30);
}

TEST_F(RotateStretchTest, RotationMatchesTheFormulasPixelByPixel) {
  // Angles on and off the axes (where a step is 0 or negative), sub-pixel
  // and whole positions (unturned at a whole position, one texel makes a
  // pixel), clips that cut the picture, a source rectangle inside a larger
  // image, translucent destinations, both modes, with and without tints.
  auto source = MakeNoiseImage(27, 21, 17);
  const double angles[] = {0.0, 0.3, kPi / 2, -kPi / 2, kPi, 2.4, -0.7, 1e-4, -3.0};
  const Color tints[] = {Color::White, Color(128, 128, 128, 200), Color(255, 90, 10, 255)};
  const Rect clips[] = {Rect(0, 0, 48, 44), Rect(9, 5, 21, 30)};
  struct Place {
    float x, y, cx, cy;
  };
  const Place places[] = {{12.6f, 10.3f, 9.5f, 7.25f}, {12.0f, 10.0f, 9.0f, 7.0f}};
  int drawn = 0;
  for (const Place& at : places)
    for (double angle : angles)
      for (const Color& tint : tints)
        for (int mode : {Kiln::DRAWMODE_NORMAL, Kiln::DRAWMODE_ADDITIVE})
          for (const Rect& clip : clips) {
            auto dest = MakeNoiseImage(48, 44, 23);
            const Rect S(3, 2, 22, 17);
            RotateReference expected =
                ReferenceRotate(*dest, *source, at.x, at.y, S, clip, tint, mode, angle, at.cx, at.cy);
            std::vector<uint32_t> before = PixelsOf(*dest);
            dest->BltRotated(source.get(), at.x, at.y, S, clip, tint, mode, angle, at.cx, at.cy);
            SCOPED_TRACE(testing::Message()
                         << "at " << at.x << "," << at.y << " angle " << angle << " tint " << std::hex << tint.ToInt()
                         << " mode " << mode << " clip x " << std::dec << clip.mX);
            EXPECT_EQ(expected.outsideReads, 0);
            EXPECT_EQ(expected.spills, 0);
            EXPECT_EQ(PixelsOf(*dest), expected.pixels) << DiffPixels(expected.pixels, PixelsOf(*dest), 48);
            drawn += PixelsOf(*dest) != before;
          }
  EXPECT_EQ(drawn, 2 * 9 * 3 * 2 * 2);
}

TEST_F(RotateStretchTest, RotatedBoundingBox) {
  RectD box;
  ASSERT_TRUE(MemoryImage::BltRotatedClipHelper(box, Rect(0, 0, 100, 100), Rect(0, 0, 10, 4), 20, 30, kPi / 2, 0, 0));
  EXPECT_NEAR(box.mX, 20, 1e-4);
  EXPECT_NEAR(box.mY, 20, 1e-4);  // the picture turned up about its corner
  EXPECT_NEAR(box.mWidth, 4, 1e-4);
  EXPECT_NEAR(box.mHeight, 10, 1e-4);
  EXPECT_FALSE(MemoryImage::BltRotatedClipHelper(box, Rect(0, 0, 10, 10), Rect(0, 0, 10, 4), 50, 50, 1.0, 5, 2));
  EXPECT_FALSE(MemoryImage::BltRotatedClipHelper(box, Rect(0, 0, 10, 10), Rect(0, 0, 10, 4), NAN, 0, 1.0, 5, 2));
  EXPECT_FALSE(MemoryImage::BltRotatedClipHelper(box, Rect(0, 0, 10, 10), Rect(0, 0, 10, 4), 0, 0, INFINITY, 5, 2));
}

TEST_F(RotateStretchTest, RotationGoldens) {
  // Fingerprints of whole pictures: a noise sprite turned by a few angles, in
  // both modes, tinted and not, onto a translucent destination.
  auto source = MakeNoiseImage(32, 24, 99);
  struct Case {
    double angle;
    int mode;
    Color tint;
    uint64_t hash;
  } cases[] = {
      {0.3, 0, Color::White, 17469858705704657564ull},
      {-2.1, 0, Color(255, 200, 100, 220), 15172409079410757107ull},
      {37 * kPi / 180, 1, Color::White, 10885901416316530208ull},
      {kPi, 1, Color(90, 90, 255, 255), 1197404850290176815ull},
  };
  for (const Case& c : cases) {
    auto dest = MakeNoiseImage(48, 48, 5);
    dest->BltRotated(source.get(), 8.3f, 11.7f, Rect(0, 0, 32, 24), Rect(2, 3, 44, 40), c.tint, c.mode, c.angle, 16.0f,
                     12.0f);
    EXPECT_EQ(HashPixels(*dest), c.hash) << c.angle;
  }
}

TEST_F(RotateStretchTest, FastStretchSamplesAfterAdvancing) {
  auto source = MakeImage(3, 1, std::vector<uint32_t>{0xFF0000FF, 0xFF00FF00, 0xFFFF0000});
  auto dest = MakeImage(4, 1, 0xFF000000u);
  // A 2-pixel source area onto 4 pixels samples columns 0.5, 1.0, 1.5 and 2.0;
  // the last lies past the area and clamps to it (it would read the next cel
  // of a strip). Opaque samples blend with f = 255: 0xFF -> 0xFE.
  dest->FastStretchBlt(source.get(), Rect(0, 0, 4, 1), RectD(0, 0, 2, 1), Color::White);
  EXPECT_EQ(PixelsOf(*dest), (std::vector<uint32_t>{0xFF0000FE, 0xFF00FE00, 0xFF00FE00, 0xFF00FE00}));

  auto edge = MakeImage(4, 1, 0xFF000000u);  // ending at the image's edge
  edge->FastStretchBlt(source.get(), Rect(0, 0, 4, 1), RectD(1, 0, 2, 1), Color::White);
  EXPECT_EQ(PixelsOf(*edge), (std::vector<uint32_t>{0xFF00FE00, 0xFFFE0000, 0xFFFE0000, 0xFFFE0000}));

  auto tinted = MakeImage(4, 1, 0u);
  tinted->FastStretchBlt(source.get(), Rect(0, 0, 4, 1), RectD(0, 0, 2, 1), Color(255, 255, 255, 254));
  EXPECT_EQ(PixelsOf(*tinted), std::vector<uint32_t>(4, 0u));  // only untinted
}

TEST_F(RotateStretchTest, FilteredStretchAtTheSameSizeReproducesTheSource) {
  auto source = MakeNoiseImage(13, 11, 31);
  auto dest = MakeImage(13, 11, 0u);
  dest->StretchBlt(source.get(), Rect(0, 0, 13, 11), Rect(0, 0, 13, 11), Rect(0, 0, 13, 11), Color::White, 0, false);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 13; ++x) {
      uint32_t s = PixelAt(*source, x, y), d = PixelAt(*dest, x, y);
      if ((s >> 24) == 0) continue;
      // Alpha and, for opaque pixels, colour within one unit per channel.
      EXPECT_LE(std::abs(int(s >> 24) - int(d >> 24)), 1) << x << "," << y;
      if ((s >> 24) == 255) {
        EXPECT_LE(MaxChannelDiff(s, d), 1) << x << "," << y;
      }
    }
}

TEST_F(RotateStretchTest, FilteredStretchWeightsWhenGrowingAndShrinking) {
  auto black = [] { return MakeImage(4, 1, 0xFF000000u); };
  // Growing 2 -> 4: positions 0, 1/3, 2/3, 1 weigh the two pixels 257 + 0,
  // 171 + 86, 85 + 172 and 257 + 0; a full-strength result of 255 blends as
  // (255 x c) >> 8 onto opaque black.
  auto redBlue = MakeImage(2, 1, std::vector<uint32_t>{0xFFFF0000u, 0xFF0000FFu});
  auto grown = black();
  grown->StretchBlt(redBlue.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color::White, 0, false);
  EXPECT_EQ(PixelsOf(*grown), (std::vector<uint32_t>{0xFFFE0000u, 0xFFA90054u, 0xFF5300AAu, 0xFF0000FEu}));

  // Shrinking 4 -> 2: each source pixel gives (int)(0.5 x 257) = 128 to one
  // column; two of them times 256 down make 65536, so 255 reads back whole
  // and a single 255 as 127.
  auto four = MakeImage(4, 1, std::vector<uint32_t>{0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u});
  auto shrunk = black();
  shrunk->StretchBlt(four.get(), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Rect(0, 0, 4, 1), Color::White, 0, false);
  EXPECT_EQ(PixelAt(*shrunk, 0, 0), 0xFFFE0000u);  // (255 x 255) >> 8
  EXPECT_EQ(PixelAt(*shrunk, 1, 0), 0xFF007E7Eu);  // (255 x 127) >> 8
  EXPECT_EQ(PixelAt(*shrunk, 2, 0), 0xFF000000u);
}

TEST_F(RotateStretchTest, StretchClipping) {
  Rect dest;
  RectD src;
  ASSERT_TRUE(
      MemoryImage::StretchBltClipHelper(Rect(0, 0, 10, 10), Rect(5, 0, 100, 100), Rect(0, 0, 20, 20), dest, src));
  EXPECT_EQ(dest, Rect(5, 0, 15, 20));
  EXPECT_DOUBLE_EQ(src.mX, 2.5);
  EXPECT_DOUBLE_EQ(src.mWidth, 7.5);
  ASSERT_TRUE(
      MemoryImage::StretchBltMirrorClipHelper(Rect(0, 0, 10, 10), Rect(5, 0, 100, 100), Rect(0, 0, 20, 20), dest, src));
  EXPECT_DOUBLE_EQ(src.mX, 0);  // the clipped left of the destination is the source's right
  EXPECT_FALSE(
      MemoryImage::StretchBltClipHelper(Rect(0, 0, 10, 10), Rect(50, 50, 5, 5), Rect(0, 0, 20, 20), dest, src));
  EXPECT_FALSE(MemoryImage::StretchBltClipHelper(Rect(0, 0, 10, 10), Rect(0, 0, 50, 50), Rect(0, 0, 0, 20), dest, src));
}

TEST_F(RotateStretchTest, StretchesOfBadRectanglesDrawNothing) {
  auto source = MakeImage(4, 4, 0xFFFFFFFFu);
  auto dest = MakeImage(8, 8, 0u);
  for (bool fast : {false, true}) {
    dest->StretchBlt(source.get(), Rect(0, 0, 0, 8), Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0, fast);
    dest->StretchBlt(source.get(), Rect(0, 0, 8, -8), Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0, fast);
    dest->StretchBlt(source.get(), Rect(0, 0, 8, 8), Rect(1, 1, 4, 4), Rect(0, 0, 8, 8), Color::White, 0, fast);
    dest->StretchBlt(source.get(), Rect(0, 0, 8, 8), Rect(-1, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0, fast);
    dest->StretchBlt(source.get(), Rect(20, 20, 8, 8), Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, 0, fast);
  }
  EXPECT_EQ(PixelsOf(*dest), std::vector<uint32_t>(64, 0u));
}

TEST_F(RotateStretchTest, MirroredStretchIsTheStretchFlipped) {
  auto source = MakeNoiseImage(7, 5, 3);
  for (bool fast : {false, true}) {
    auto plain = MakeImage(17, 9, 0u);
    auto mirrored = MakeImage(17, 9, 0u);
    plain->StretchBlt(source.get(), Rect(0, 0, 17, 9), Rect(0, 0, 7, 5), Rect(0, 0, 17, 9), Color::White, 0, fast);
    mirrored->StretchBltMirror(source.get(), Rect(0, 0, 17, 9), Rect(0, 0, 7, 5), Rect(0, 0, 17, 9), Color::White, 0,
                               fast);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 17; ++x) EXPECT_EQ(PixelAt(*mirrored, x, y), PixelAt(*plain, 16 - x, y)) << fast;
  }
}

TEST_F(RotateStretchTest, StretchGoldens) {
  auto source = MakeNoiseImage(20, 14, 77);
  struct Case {
    Rect dest;
    bool fast;
    uint64_t hash;
  } cases[] = {
      {{3, 2, 41, 29}, false, 10262536348641224396ull},   // growing
      {{5, 4, 9, 6}, false, 17898645427654152054ull},     // shrinking
      {{-7, 1, 33, 40}, false, 12549823104814788616ull},  // growing one way, clipped
      {{3, 2, 41, 29}, true, 2611341646830480153ull},    {{5, 4, 9, 6}, true, 14673770573265870572ull},
  };
  for (const Case& c : cases) {
    auto dest = MakeNoiseImage(40, 32, 6);
    Kiln::Graphics g(dest.get());
    g.SetFastStretch(c.fast);
    g.DrawImage(source.get(), c.dest.mX, c.dest.mY, c.dest.mWidth, c.dest.mHeight);
    EXPECT_EQ(HashPixels(*dest), c.hash) << c.dest.mWidth << " fast " << c.fast;
  }
}
