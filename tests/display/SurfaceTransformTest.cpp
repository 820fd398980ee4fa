// Rotated, stretched, matrix and triangle drawing on surfaces in each display
// format: hand-checked pixels, with golden fingerprints as regression guards.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <utility>

#include "DisplayFixture.h"
#include "graphics/Graphics.h"
#include "graphics/Matrix.h"
#include "graphics/ParticleEmitter.h"

namespace {

using Kiln::Color;
using Kiln::DDImage;
using Kiln::Rect;

class SurfaceTransformTest : public displaytest::SurfaceFixture {
 protected:
  // A picture with opaque, transparent and translucent pixels.
  static std::unique_ptr<Kiln::MemoryImage> Picture(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int i = 0; i < width * height; ++i) {
      uint32_t alpha = i % 7 == 0 ? 0 : i % 5 == 0 ? 0x80 : 0xFF;
      pixels[i] = alpha << 24 | ((i * 0x2F1B37u) & 0xFFFFFF);
    }
    return Source(width, height, pixels);
  }
  // count opaque words of random colours.
  static std::vector<uint32_t> RandomOpaque(std::mt19937& rng, int count) {
    std::vector<uint32_t> words(static_cast<size_t>(count));
    for (uint32_t& p : words) p = 0xFF000000u | (rng() & 0xFFFFFF);
    return words;
  }
  // count words of random colours whose alpha (0, 1, 254, 255 or any) changes
  // at every pixel over the first mixed ones, then in runs ending about one
  // pixel in runEvery.
  static std::vector<uint32_t> RandomAlphas(std::mt19937& rng, int count, int mixed, int runEvery) {
    std::vector<uint32_t> words(static_cast<size_t>(count));
    uint32_t alpha = 0;
    for (int i = 0; i < count; ++i) {
      const uint32_t alphas[] = {0, 1, 254, 255, 255, static_cast<uint32_t>(rng() & 0xFF)};
      if (i < mixed || rng() % runEvery == 0) alpha = alphas[rng() % 6];
      words[static_cast<size_t>(i)] = alpha << 24 | (rng() & 0xFFFFFF);
    }
    return words;
  }
  uint32_t At(DDImage& image, int x, int y) { return Surface(image).PixelAt(x, y) & ColourBits(); }
  // A surface of the given pixels with a mark in every word's unused byte (a
  // 32-bit word's: 16-bit words have none to spare), which only a drawn pixel
  // loses; before gets its words as they stand.
  void MarkedCanvas(const std::vector<uint32_t>& pixels, int width, int height, std::unique_ptr<DDImage>& image,
                    std::vector<uint32_t>& before) {
    image = std::make_unique<DDImage>(mDisplay.get());
    image->SetBits(pixels.data(), width, height);
    ASSERT_NE(image->GetSurface(), nullptr);
    platform::LockInfo lock;
    ASSERT_EQ(Surface(*image).Lock(false, false, &lock), platform::kOk);
    for (int y = 0; y < height && lock.format.bits == 32; ++y)
      for (int x = 0; x < width; ++x) reinterpret_cast<uint32_t*>(lock.pixels + y * lock.pitch)[x] |= 0x5A000000u;
    Surface(*image).Unlock();
    before.clear();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) before.push_back(Surface(*image).PixelAt(x, y));
  }
  uint32_t Packed(uint32_t rgb) const { return platform::PackRgb(Format(), rgb); }
  // How many words of image differ from other's (of the same size), and how
  // many from before (image's words before drawing, rows top to bottom).
  std::pair<int, int> Differences(DDImage& image, DDImage& other, const std::vector<uint32_t>& before) {
    int differing = 0, drawn = 0;
    for (int y = 0; y < image.mHeight; ++y)
      for (int x = 0; x < image.mWidth; ++x) {
        const uint32_t word = Surface(image).PixelAt(x, y);
        differing += word != Surface(other).PixelAt(x, y);
        drawn += word != before[static_cast<size_t>(y) * image.mWidth + x];
      }
    return {differing, drawn};
  }
  // Golden fingerprints per format guard against unnoticed change only.
  void RecordOrCheck(const std::map<std::string, uint64_t>& golden, uint64_t value) {
    auto it = golden.find(GetParam().name);
    if (it == golden.end()) {
      ADD_FAILURE() << "no fingerprint for " << GetParam().name << ": 0x" << std::hex << value;
      return;
    }
    EXPECT_EQ(value, it->second) << std::hex << value;
  }
  // FNV-1a over the surface's colour bits.
  uint64_t Fingerprint(DDImage& image) {
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < image.mHeight; ++y)
      for (int x = 0; x < image.mWidth; ++x) {
        hash ^= At(image, x, y);
        hash *= 1099511628211ull;
      }
    return hash;
  }
};

TEST_P(SurfaceTransformTest, AnUnrotatedBlitAtAWholePositionKeeps254Of256) {
  auto image = Canvas(8, 8, 0xFF000000);
  std::vector<uint32_t> white(16, 0xFFFFFFFF);
  auto source = Source(4, 4, white);
  image->BltF(source.get(), 2, 2, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, Kiln::DRAWMODE_NORMAL);
  EXPECT_TRUE(source->mDrawn);
  EXPECT_EQ(image->mBits, nullptr);
  // One sample of weight 254 over black: 253 in 8 bits, full in 5 and 6 bits.
  const uint32_t pixel = At(*image, 3, 3);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Chan(pixel, c), 253u >> (8 - GetParam().widths[c])) << c;
  EXPECT_EQ(At(*image, 0, 0), 0u);
  EXPECT_EQ(At(*image, 7, 7), 0u);
  // Additive: the same coverage added.
  image->BltF(source.get(), 2, 2, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, Kiln::DRAWMODE_ADDITIVE);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Chan(At(*image, 3, 3), c), (1u << GetParam().widths[c]) - 1) << c;
}

// Unturned sub-pixel blits of rows wider than the vector steps, at whole and
// fractional positions, cut by the clip and by every edge of the surface.
TEST_P(SurfaceTransformTest, SubPixelBlitsOfWideRowsMatchTheirFingerprint) {
  std::vector<uint32_t> background(64 * 24);
  for (size_t i = 0; i < background.size(); ++i) background[i] = 0xFF000000u | ((i * 0x9E3779B1u) & 0xFFFFFF);
  auto image = std::make_unique<DDImage>(mDisplay.get());
  image->SetBits(background.data(), 64, 24);
  ASSERT_NE(image->GetSurface(), nullptr);
  auto source = Picture(37, 9);
  const struct {
    float x, y;
    Rect clip;
  } places[] = {
      {3.0f, 2.0f, Rect(0, 0, 64, 24)},   {20.25f, 7.5f, Rect(0, 0, 64, 24)}, {-9.0f, 14.0f, Rect(0, 0, 64, 24)},
      {40.7f, -3.2f, Rect(0, 0, 64, 24)}, {30.0f, 18.0f, Rect(0, 0, 64, 24)}, {6.5f, 12.0f, Rect(11, 3, 29, 15)},
  };
  for (const auto& at : places) {
    image->BltF(source.get(), at.x, at.y, Rect(0, 0, 37, 9), at.clip, Color::White, Kiln::DRAWMODE_NORMAL);
  }
  image->BltF(source.get(), 12.5f, 4.0f, Rect(2, 1, 30, 7), Rect(0, 0, 64, 24), Color(200, 120, 60, 160),
              Kiln::DRAWMODE_NORMAL);
  image->BltF(source.get(), 1.0f, 15.25f, Rect(0, 0, 37, 9), Rect(0, 0, 64, 24), Color::White, Kiln::DRAWMODE_ADDITIVE);
  EXPECT_TRUE(Surface(*image).PaddingIntact());
  static const std::map<std::string, uint64_t> golden = {
      {"XRGB8888", 0x55d70600cdca220cull}, {"XBGR8888", 0xaa959d2e451e3391ull}, {"RGB565", 0x97f469c66dd2e6faull},
      {"BGR565", 0x85d3b8d6feda12b9ull},   {"RGB555", 0x8b3b964f2b8b1fbaull},
  };
  RecordOrCheck(golden, Fingerprint(*image));
}

// Unturned blits at whole positions, every pixel against the one-sample rule:
// the source pixel's weight w = (65534 x alpha) >> 16 (254 when opaque), each
// channel (w x colour + (256 - w) x destination) >> 8 with the unused byte
// cleared, and a pixel of weight 0 keeps its whole word. Rows of every length around the vector steps, cut by
// the clip and the surface's edges, over alphas 0, 1, 254 and 255 in runs and
// mixed. The walk draws a whole-position row from the source's second column to
// its last but one, and every row but the last.
TEST_P(SurfaceTransformTest, WholePositionBlitsWeighEachPixelByItsAlpha) {
  if (Format().bits != 32) GTEST_SKIP() << "16-bit layouts round each channel to their own widths";
  constexpr int kW = 45, kH = 5, kSW = 42, kSH = 3;
  std::mt19937 rng(5);
  const std::vector<uint32_t> background = RandomOpaque(rng, kW * kH);
  const std::vector<uint32_t> pixels = RandomAlphas(rng, kSW * kSH, 2 * kSW, 20);
  auto source = Source(kSW, kSH, pixels);
  const struct {
    int x, y, width;
    Rect clip;
  } cases[] = {
      {3, 1, 3, Rect(0, 0, kW, kH)},    {0, 0, kSW, Rect(0, 0, kW, kH)}, {-7, 2, kSW, Rect(0, 0, kW, kH)},
      {20, 0, kSW, Rect(0, 0, kW, kH)}, {5, 1, 8, Rect(0, 0, kW, kH)},   {9, 0, 9, Rect(0, 0, kW, kH)},
      {1, 2, 17, Rect(0, 0, kW, kH)},   {2, 1, 18, Rect(0, 0, kW, kH)},  {4, 0, 33, Rect(0, 0, kW, kH)},
      {0, 1, 41, Rect(6, 0, 30, kH)},   {-3, 0, 34, Rect(0, 1, 40, 3)},
  };
  for (const auto& c : cases) {
    std::unique_ptr<DDImage> image;
    std::vector<uint32_t> before;
    ASSERT_NO_FATAL_FAILURE(MarkedCanvas(background, kW, kH, image, before));
    image->BltF(source.get(), static_cast<float>(c.x), static_cast<float>(c.y), Rect(0, 0, c.width, kSH), c.clip,
                Color::White, Kiln::DRAWMODE_NORMAL);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const int sx = x - c.x, sy = y - c.y;
        const uint32_t d = before[y * kW + x];
        uint32_t want = d;
        if (sx >= 1 && sx < c.width - 1 && sy >= 0 && sy < kSH - 1 && c.clip.Contains(x, y)) {
          const uint32_t p = pixels[sy * kSW + sx], w = (65534u * (p >> 24)) >> 16;
          if (w != 0) {
            want = 0;
            for (int ch = 0; ch < 3; ++ch) {
              const uint32_t colour = (p >> (16 - 8 * ch)) & 0xFF;
              want |= ((w * colour + (256 - w) * Chan(d, ch)) >> 8) << GetParam().shifts[ch];
            }
          }
        }
        ASSERT_EQ(Surface(*image).PixelAt(x, y), want)
            << "case at " << c.x << "," << c.y << " width " << c.width << " pixel " << x << "," << y;
      }
  }
}

// Unturned blits, tinted and not, at whole and fractional positions, every
// pixel against the per-pixel rule: at sample position (u, v) in 16.16 the four
// shares come from the fractions f = (frac & 0xFFFE) + 1, each texel's weight is
// (share x alpha) >> 16, scaled by the tint's alpha as (a x w) >> 8, each
// channel's weighted sum by (tint + 1) >> 8, and the result blended as
// min((sum + (256 - coverage) x destination) >> 8, 255). A pixel the walk does
// not reach, or of coverage 0, keeps its word. Rows around the vector steps, over alphas 0, 1, 254, 255 and others.
TEST_P(SurfaceTransformTest, FractionalAndTintedBlitsFollowThePerPixelRule) {
  if (Format().bits != 32) GTEST_SKIP() << "16-bit layouts round each channel to their own widths";
  constexpr int kW = 48, kH = 6, kSW = 42, kSH = 4;
  std::mt19937 rng(11);
  const std::vector<uint32_t> background = RandomOpaque(rng, kW * kH);
  const std::vector<uint32_t> pixels = RandomAlphas(rng, kSW * kSH, kSW, 12);
  auto source = Source(kSW, kSH, pixels);
  const Color tint(200, 120, 60, 160), halfWhite(255, 255, 255, 128), opaqueTint(17, 250, 3, 255), black(0, 0, 0, 255),
      clear(90, 90, 90, 0);
  const Rect all(0, 0, kW, kH);
  const struct {
    float x, y;
    int width;
    Color color;
    Rect clip;
  } cases[] = {
      {3.0f, 1.0f, 9, tint, all},          {0.0f, 0.0f, kSW, halfWhite, all},
      {2.5f, 1.0f, 18, Color::White, all}, {2.0f, 0.25f, 17, Color::White, all},
      {4.75f, 0.5f, 33, tint, all},        {1.25f, 1.75f, 42, opaqueTint, all},
      {-6.5f, 0.0f, 42, tint, all},        {20.0f, 2.0f, 42, opaqueTint, all},
      {5.0f, 1.0f, 8, black, all},         {9.5f, 0.5f, 10, black, all},
      {3.25f, 0.0f, 40, halfWhite, all},   {0.5f, 1.0f, 3, tint, all},
      {2.0f, 1.0f, 30, clear, all},        {1.5f, 0.5f, 41, tint, Rect(7, 1, 29, 4)},
  };
  for (const auto& c : cases) {
    std::unique_ptr<DDImage> image;
    std::vector<uint32_t> before;
    ASSERT_NO_FATAL_FAILURE(MarkedCanvas(background, kW, kH, image, before));
    image->BltF(source.get(), c.x, c.y, Rect(0, 0, c.width, kSH), c.clip, c.color, Kiln::DRAWMODE_NORMAL);
    const bool tinted = c.color != Color::White;
    const uint32_t tintAlpha = static_cast<uint32_t>(c.color.mAlpha);
    const uint32_t tint1[3] = {static_cast<uint32_t>(c.color.mRed) + 1, static_cast<uint32_t>(c.color.mGreen) + 1,
                               static_cast<uint32_t>(c.color.mBlue) + 1};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const int64_t u = static_cast<int64_t>(65536 * (x - c.x)), v = static_cast<int64_t>(65536 * (y - c.y));
        const uint32_t d = before[y * kW + x];
        uint32_t want = d;
        // The walk's limits along a row: past the first texel and no more than
        // half a texel into the last pair.
        const bool inRow = u > 0 && u <= int64_t{c.width} * 65536 - 0x17FFF;
        if (inRow && v >= 0 && (v >> 16) < kSH - 1 && c.clip.Contains(x, y)) {
          const int sx = static_cast<int>(u >> 16), sy = static_cast<int>(v >> 16);
          const uint32_t fx = (static_cast<uint32_t>(u) & 0xFFFE) + 1, fy = (static_cast<uint32_t>(v) & 0xFFFE) + 1;
          const uint32_t shares[4] = {((0x10000 - fx) * (0x10000 - fy)) >> 16, (fx * (0x10000 - fy)) >> 16,
                                      ((0x10000 - fx) * fy) >> 16, (fx * fy) >> 16};
          const uint32_t texels[4] = {pixels[sy * kSW + sx], pixels[sy * kSW + sx + 1], pixels[(sy + 1) * kSW + sx],
                                      pixels[(sy + 1) * kSW + sx + 1]};
          uint32_t sumA = 0, sum[3] = {0, 0, 0};
          for (int k = 0; k < 4; ++k) {
            uint32_t w = (shares[k] * (texels[k] >> 24)) >> 16;
            if (tinted) w = (tintAlpha * w) >> 8;
            sumA += w;
            for (int ch = 0; ch < 3; ++ch) sum[ch] += w * ((texels[k] >> (16 - 8 * ch)) & 0xFF);
          }
          if (sumA != 0) {
            want = 0;
            for (int ch = 0; ch < 3; ++ch) {
              const uint32_t s = tinted ? (sum[ch] * tint1[ch]) >> 8 : sum[ch];
              want |= std::min((s + (256 - sumA) * Chan(d, ch)) >> 8, 255u) << GetParam().shifts[ch];
            }
          }
        }
        ASSERT_EQ(Surface(*image).PixelAt(x, y), want)
            << "case at " << c.x << "," << c.y << " width " << c.width << " pixel " << x << "," << y;
      }
  }
}

TEST_P(SurfaceTransformTest, RotationStaysInsideTheSurfaceAndMatchesItsFingerprint) {
  auto image = Canvas(24, 20, 0xFF102030);
  auto source = Picture(9, 7);
  // Partly off every edge, tinted and not, blended and added.
  image->BltRotated(source.get(), -3.5f, 2.25f, Rect(0, 0, 9, 7), Rect(0, 0, 24, 20), Color::White,
                    Kiln::DRAWMODE_NORMAL, 0.7, 4.5f, 3.5f);
  image->BltRotated(source.get(), 18.0f, 15.5f, Rect(1, 1, 8, 6), Rect(0, 0, 24, 20), Color(200, 120, 60, 160),
                    Kiln::DRAWMODE_NORMAL, -2.2, 4.0f, 3.0f);
  image->BltRotated(source.get(), 8.0f, -4.0f, Rect(0, 0, 9, 7), Rect(0, 0, 24, 20), Color::White,
                    Kiln::DRAWMODE_ADDITIVE, 3.14159265, 4.5f, 3.5f);
  EXPECT_TRUE(Surface(*image).PaddingIntact());
  // Nothing drawn outside the clip.
  image->FillRect(Rect(0, 0, 24, 20), Color(0, 0, 0), Kiln::DRAWMODE_NORMAL);
  image->BltRotated(source.get(), 5.0f, 5.0f, Rect(0, 0, 9, 7), Rect(6, 6, 4, 4), Color::White, Kiln::DRAWMODE_NORMAL,
                    0.3, 4.5f, 3.5f);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x)
      if (x < 6 || x >= 10 || y < 6 || y >= 10) {
        EXPECT_EQ(At(*image, x, y), 0u) << x << "," << y;
      }
  static const std::map<std::string, uint64_t> golden = {
      {"XRGB8888", 0x31148b1437f6f15cull}, {"XBGR8888", 0x9f81f30fe9a1edb4ull}, {"RGB565", 0x0be5ce45256db971ull},
      {"BGR565", 0xe445bf68b415bc6dull},   {"RGB555", 0x99418e5eb34c0cb1ull},
  };
  RecordOrCheck(golden, Fingerprint(*image));
}

TEST_P(SurfaceTransformTest, RotationAgreesWithTheMemoryImageToTheChannelsPrecision) {
  auto image = Canvas(20, 20, 0xFF306090);
  std::vector<uint32_t> background(400, 0xFF306090);
  auto reference = Source(20, 20, background);
  auto source = Picture(9, 7);
  for (Kiln::Image* target : {static_cast<Kiln::Image*>(image.get()), static_cast<Kiln::Image*>(reference.get())}) {
    target->BltRotated(source.get(), 5.5f, 6.25f, Rect(0, 0, 9, 7), Rect(0, 0, 20, 20), Color::White,
                       Kiln::DRAWMODE_NORMAL, 0.9, 4.5f, 3.5f);
  }
  image->DiscardMemoryData();
  const uint32_t* got = image->GetBits();
  const uint32_t* expected = reference->GetBits();
  for (int i = 0; i < 400; ++i) {
    for (int c = 0; c < 3; ++c) {
      int shift = 16 - 8 * c;
      int slack = 2 + 3 * (256 >> GetParam().widths[c]);  // three truncations of a channel step
      EXPECT_NEAR(int((got[i] >> shift) & 0xFF), int((expected[i] >> shift) & 0xFF), slack) << i << " " << c;
    }
  }
}

TEST_P(SurfaceTransformTest, FastStretchRepeatsPixelsAndMirroredStretchRunsBackwards) {
  auto image = Canvas(24, 2, 0xFF000000);
  std::vector<uint32_t> row;
  for (int i = 0; i < 10; ++i) row.push_back(0xFF000000u | (i * 0x191919u));
  auto source = Source(10, 1, row);
  image->StretchBlt(source.get(), Rect(2, 0, 20, 1), Rect(0, 0, 10, 1), Rect(0, 0, 24, 2), Color::White,
                    Kiln::DRAWMODE_NORMAL, true);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(At(*image, 2 + x, 0), Packed(row[x / 2] & 0xFFFFFF)) << x;
  EXPECT_EQ(At(*image, 1, 0), 0u);
  EXPECT_EQ(At(*image, 22, 0), 0u);

  auto rgb = Source(3, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
  for (bool fast : {true, false}) {
    image->StretchBltMirror(rgb.get(), Rect(10, 1, 3, 1), Rect(0, 0, 3, 1), Rect(0, 0, 24, 2), Color::White,
                            Kiln::DRAWMODE_NORMAL, fast);
    EXPECT_EQ(At(*image, 10, 1), Packed(0x0000FF));
    EXPECT_EQ(At(*image, 11, 1), Packed(0x00FF00));
    EXPECT_EQ(At(*image, 12, 1), Packed(0xFF0000));
  }
  // Cut by the clip and by the surface's edge.
  image->StretchBlt(rgb.get(), Rect(20, 0, 9, 2), Rect(0, 0, 3, 1), Rect(0, 0, 23, 2), Color::White,
                    Kiln::DRAWMODE_ADDITIVE, true);
  EXPECT_EQ(At(*image, 23, 0), 0u);
  EXPECT_TRUE(Surface(*image).PaddingIntact());
}

// Fast stretches of rows wider than the vector steps, grown and shrunk, plain
// and mirrored, blended and added, tinted and not, over a varied background and
// cut by the clip and by every edge of the surface.
TEST_P(SurfaceTransformTest, FastStretchesOfWideRowsMatchTheirFingerprint) {
  std::vector<uint32_t> background(64 * 24);
  for (size_t i = 0; i < background.size(); ++i) background[i] = 0xFF000000u | ((i * 0x9E3779B1u) & 0xFFFFFF);
  auto image = std::make_unique<DDImage>(mDisplay.get());
  image->SetBits(background.data(), 64, 24);
  ASSERT_NE(image->GetSurface(), nullptr);
  auto source = Picture(29, 7);
  const Color tint(200, 120, 60, 160);
  const struct {
    Rect dest, src, clip;
    Color color;
    int mode;
    bool mirror;
  } stretches[] = {
      {Rect(2, 1, 58, 14), Rect(0, 0, 29, 7), Rect(0, 0, 64, 24), Color::White, Kiln::DRAWMODE_NORMAL, false},
      {Rect(-7, 9, 40, 5), Rect(3, 1, 20, 5), Rect(0, 0, 64, 24), Color::White, Kiln::DRAWMODE_ADDITIVE, false},
      {Rect(30, -2, 45, 30), Rect(0, 0, 29, 7), Rect(0, 0, 64, 24), tint, Kiln::DRAWMODE_ADDITIVE, false},
      {Rect(5, 16, 17, 4), Rect(0, 0, 29, 7), Rect(0, 0, 64, 24), tint, Kiln::DRAWMODE_NORMAL, false},
      {Rect(9, 3, 50, 11), Rect(0, 0, 29, 7), Rect(12, 4, 31, 17), Color::White, Kiln::DRAWMODE_NORMAL, true},
      {Rect(-11, 12, 70, 9), Rect(1, 0, 27, 7), Rect(0, 0, 64, 24), Color::White, Kiln::DRAWMODE_ADDITIVE, true},
      {Rect(40, 18, 33, 3), Rect(0, 2, 29, 5), Rect(0, 0, 64, 24), tint, Kiln::DRAWMODE_ADDITIVE, true},
  };
  for (const auto& s : stretches) {
    if (s.mirror) {
      image->StretchBltMirror(source.get(), s.dest, s.src, s.clip, s.color, s.mode, true);
    } else {
      image->StretchBlt(source.get(), s.dest, s.src, s.clip, s.color, s.mode, true);
    }
  }
  // A picture of few colours is kept as palette indices.
  auto indexed = Picture(29, 7);
  ASSERT_TRUE(indexed->Palettize());
  image->StretchBlt(indexed.get(), Rect(1, 5, 61, 10), Rect(0, 0, 29, 7), Rect(0, 0, 64, 24), Color::White,
                    Kiln::DRAWMODE_NORMAL, true);
  image->StretchBltMirror(indexed.get(), Rect(-3, 0, 50, 20), Rect(0, 0, 29, 7), Rect(0, 0, 64, 24), tint,
                          Kiln::DRAWMODE_ADDITIVE, true);
  EXPECT_TRUE(Surface(*image).PaddingIntact());
  static const std::map<std::string, uint64_t> golden = {
      {"XRGB8888", 0xe9e34de21bcd3561ull}, {"XBGR8888", 0x69cf0bc7efd62463ull}, {"RGB565", 0x6042c4f3f4acac43ull},
      {"BGR565", 0xe6b704fa26bc381full},   {"RGB555", 0x800c2f3009067623ull},
  };
  RecordOrCheck(golden, Fingerprint(*image));
}

// Copies of one picture drawn together, as added glows are, give the very
// words that drawing each alone gives: grown and shrunk, rows shorter and
// longer than a vector step, cut by the clip and by every edge, some not shown
// at all (the first of them among those), tinted and not, added and blended,
// from pixels and from a palette (laid out once when the copies read it often
// enough, read through it when they do not), under a fractional translation.
TEST_P(SurfaceTransformTest, CopiesDrawnTogetherMatchEachDrawnAlone) {
  std::vector<uint32_t> background(64 * 40);
  for (size_t i = 0; i < background.size(); ++i) background[i] = 0xFF000000u | ((i * 0x9E3779B1u) & 0xFFFFFF);
  auto plain = Picture(24, 24);
  // Few enough colours for a palette.
  std::vector<uint32_t> fewColours(24 * 24);
  for (int i = 0; i < 24 * 24; ++i) fewColours[i] = (i % 7 == 0 ? 0u : 0xFF000000u) | ((i * 0x2F1B37u) & 0xC0C0C0);
  auto indexed = Source(24, 24, fewColours);
  ASSERT_TRUE(indexed->Palettize());
  const Color tints[] = {Color::White, Color(255, 200, 80, 255), Color(40, 255, 0, 128), Color(0, 0, 0, 255)};
  std::vector<Kiln::StretchedCopy> many = {{Rect(-40, 5, 20, 20), Color::White}, {Rect(10, 10, 0, 5), Color::White}};
  for (int w = 1; w <= 20; ++w) many.push_back({Rect((w * 13) % 60 - 3, (w * 7) % 38 - 2, w, 25 - w), tints[w % 4]});
  many.push_back({Rect(-5, -6, 70, 50), tints[1]});  // grown past every edge
  many.push_back({Rect(60, 36, 9, 9), tints[2]});
  const std::vector<Kiln::StretchedCopy> few = {{Rect(3, 4, 5, 6), tints[1]}, {Rect(50, 1, 7, 3), tints[2]}};
  const struct {
    Kiln::MemoryImage* source;
    const std::vector<Kiln::StretchedCopy>* copies;
    int mode;
    bool colourised, fast;
  } cases[] = {
      {plain.get(), &many, Kiln::DRAWMODE_ADDITIVE, true, true},
      {plain.get(), &many, Kiln::DRAWMODE_ADDITIVE, false, true},
      {plain.get(), &many, Kiln::DRAWMODE_NORMAL, true, true},
      {plain.get(), &many, Kiln::DRAWMODE_NORMAL, false, true},
      {indexed.get(), &many, Kiln::DRAWMODE_ADDITIVE, true, true},
      {indexed.get(), &many, Kiln::DRAWMODE_NORMAL, false, true},
      {indexed.get(), &few, Kiln::DRAWMODE_ADDITIVE, true, true},
      {plain.get(), &few, Kiln::DRAWMODE_ADDITIVE, true, false},
  };
  for (const auto& c : cases) {
    std::unique_ptr<DDImage> together, alone;
    std::vector<uint32_t> before;
    MarkedCanvas(background, 64, 40, together, before);
    MarkedCanvas(background, 64, 40, alone, before);
    Kiln::Graphics g1(together.get()), g2(alone.get());
    for (Kiln::Graphics* g : {&g1, &g2}) {
      g->mTransX = 1.5f;
      g->mTransY = -0.5f;
      g->SetClipRect(-1, 1, 61, 37);
      g->SetDrawMode(c.mode);
      g->SetColorizeImages(c.colourised);
      g->SetFastStretch(c.fast);
    }
    g1.DrawImageCopies(c.source, c.copies->data(), static_cast<int>(c.copies->size()));
    for (const Kiln::StretchedCopy& copy : *c.copies) {
      g2.SetColor(copy.mColor);
      g2.DrawImage(c.source, copy.mDest.mX, copy.mDest.mY, copy.mDest.mWidth, copy.mDest.mHeight);
    }
    const auto [differing, drawn] = Differences(*together, *alone, before);
    EXPECT_EQ(differing, 0) << "mode " << c.mode << " colourised " << c.colourised << " copies " << c.copies->size()
                            << " palette " << (c.source == indexed.get());
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(Surface(*together).PaddingIntact());
  }
}

// A stretched row shorter than a vector step is drawn in one step where the
// surface's row goes on past it, reading and writing back the pixels after it,
// and a pixel at a time at the surface's right edge: both give the same words,
// and the pixels after the row keep theirs. Each row of the background is of
// one colour, so that a copy meets the same pixels at either place.
TEST_P(SurfaceTransformTest, ShortStretchedRowsMatchThoseAtTheRightEdge) {
  constexpr int kW = 40, kH = 12, kTop = 3;
  std::vector<uint32_t> background(kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) background[static_cast<size_t>(y) * kW + x] = 0xFF000000u | (0x3A17C5u * (y + 1));
  auto glow = Picture(16, 16);
  for (const int mode : {Kiln::DRAWMODE_ADDITIVE, Kiln::DRAWMODE_NORMAL})
    for (const Color& tint : {Color::White, Color(255, 160, 40, 200)})
      for (int w = 1; w < 8; ++w) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " width " + std::to_string(w));
        std::unique_ptr<DDImage> inside, atEdge;
        std::vector<uint32_t> before;
        MarkedCanvas(background, kW, kH, inside, before);
        MarkedCanvas(background, kW, kH, atEdge, before);
        const int left = 9, edge = kW - w;
        for (auto [image, x] : {std::pair{inside.get(), left}, std::pair{atEdge.get(), edge}}) {
          Kiln::Graphics g(image);
          g.SetDrawMode(mode);
          g.SetColorizeImages(tint != Color::White);
          g.SetFastStretch(true);
          const Kiln::StretchedCopy copy{Rect(x, kTop, w, 7), tint};
          g.DrawImageCopies(glow.get(), &copy, 1);
        }
        int drawn = 0;
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const uint32_t word = Surface(*inside).PixelAt(x, y);
            if (x >= left && x < left + w && y >= kTop && y < kTop + 7) {
              ASSERT_EQ(word, Surface(*atEdge).PixelAt(edge + x - left, y)) << x << "," << y;
              drawn += word != before[static_cast<size_t>(y) * kW + x];
            } else {
              ASSERT_EQ(word, before[static_cast<size_t>(y) * kW + x]) << "outside the copy at " << x << "," << y;
            }
          }
        EXPECT_GT(drawn, 0);
        EXPECT_TRUE(Surface(*inside).PaddingIntact());
      }
}

// An emitter draws its added glows together, in groups: a few hundred of them
// (more than a group), some hidden by the mask, come out as each drawn by an
// emitter of its own, every one under its own fading colour.
TEST_P(SurfaceTransformTest, AnEmittersAddedGlowsMatchEachDrawnAlone) {
  std::vector<uint32_t> background(96 * 64);
  for (size_t i = 0; i < background.size(); ++i) background[i] = 0xFF000000u | ((i * 0x2545F491u) & 0x7F7F7F);
  auto glow = Picture(12, 12);
  auto many = std::make_unique<Kiln::ParticleEmitter>(nullptr, nullptr, 100.0f, false);
  auto one = std::make_unique<Kiln::ParticleEmitter>(nullptr, nullptr, 100.0f, false);
  for (Kiln::ParticleEmitter* e : {many.get(), one.get()}) {
    e->mParams.mImage = glow.get();
    e->mAdditive = true;
    e->mMask = {{0, 0}, {90, 0}, {90, 50}, {0, 64}};
    e->mDrawOffsetX = 2.25f;
  }
  many->mNumParticles = 300;
  for (int i = 0; i < many->mNumParticles; ++i) {
    Kiln::Particle& p = many->mParticles[i];
    p = Kiln::Particle{};
    p.mX = float((i * 37) % 100) - 4.5f;
    p.mY = float((i * 23) % 70) - 3.25f;
    p.mSize = 0.25f + float(i % 9) * 0.2f;
    const float fade = 1.0f - 0.8f * float(i) / 300;
    p.mColor = Kiln::ColorF{1.0f, 0.7f * fade, 0.3f * fade, fade};
  }
  std::unique_ptr<DDImage> together, alone;
  std::vector<uint32_t> before;
  MarkedCanvas(background, 96, 64, together, before);
  MarkedCanvas(background, 96, 64, alone, before);
  Kiln::Graphics g1(together.get()), g2(alone.get());
  g1.SetFastStretch(true);
  g2.SetFastStretch(true);
  many->Render(&g1);
  one->mNumParticles = 1;
  for (int i = 0; i < many->mNumParticles; ++i) {
    one->mParticles[0] = many->mParticles[i];
    one->Render(&g2);
  }
  const auto [differing, drawn] = Differences(*together, *alone, before);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(drawn, 0);
}

TEST_P(SurfaceTransformTest, ASlowStretchBlitsTheFilteredCopyHonouringTransparency) {
  auto image = Canvas(8, 2, 0xFF204080);
  auto source = Source(2, 1, {0x00000000, 0xFFFFFFFF});
  image->StretchBlt(source.get(), Rect(0, 0, 8, 2), Rect(0, 0, 2, 1), Rect(0, 0, 8, 2), Color::White,
                    Kiln::DRAWMODE_NORMAL, false);
  EXPECT_EQ(At(*image, 0, 0), Packed(0x204080));  // transparent half: untouched
  for (int c = 0; c < 3; ++c) {                   // opaque half: white, to the filter's rounding
    EXPECT_GE(Chan(At(*image, 7, 1), c), (1u << GetParam().widths[c]) - 2) << c;
  }
}

TEST_P(SurfaceTransformTest, AFastStretchOfASurfaceSourceInWhiteIsASurfaceBlit) {
  auto image = Canvas(8, 8, 0xFF000000);
  DDImage source(mDisplay.get());
  std::vector<uint32_t> pixels = {0xFFFFFFFF, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000};
  source.SetBits(pixels.data(), 2, 2);
  Display().ClearCalls();
  image->StretchBlt(&source, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), Color::White, Kiln::DRAWMODE_NORMAL,
                    true);
  std::vector<std::string> calls = Display().Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Blt"), calls.end());
  EXPECT_EQ(At(*image, 0, 0), ColourBits());
  EXPECT_EQ(At(*image, 3, 3), Packed(0xFF0000));
}

TEST_P(SurfaceTransformTest, MatrixAndTriangleDrawingInEveryChannelOrder) {
  auto image = Canvas(16, 16, 0xFF000000);
  auto source = Source(4, 4, std::vector<uint32_t>(16, 0xFFFF8000));
  Kiln::Matrix3 identity;
  // The source is centred on (x, y): a 4 x 4 square at (6, 6).
  image->BltMatrix(source.get(), 8, 8, identity, Rect(0, 0, 16, 16), Color::White, Kiln::DRAWMODE_NORMAL,
                   Rect(0, 0, 4, 4), false);
  EXPECT_TRUE(source->mDrawn);
  EXPECT_EQ(image->mBits, nullptr);
  EXPECT_EQ(At(*image, 7, 7), Packed(0xFF8000));  // red and blue where they belong
  EXPECT_EQ(At(*image, 1, 1), 0u);
  Kiln::Matrix3 turn;
  turn.RotateRad(0.6f);
  turn.Scale(1.5f, 0.75f);
  auto picture = Picture(8, 8);
  image->BltMatrix(picture.get(), 15, 3, turn, Rect(0, 0, 16, 16), Color(255, 255, 255, 200), Kiln::DRAWMODE_NORMAL,
                   Rect(0, 0, 8, 8), true);
  const Kiln::TriVertex triangles[1][3] = {{{-2, 10, 0, 0, 0}, {9, 17, 1, 0, 0}, {3, 20, 0, 1, 0}}};
  image->BltTrianglesTex(picture.get(), triangles, 1, Rect(0, 0, 16, 16), Color::White, Kiln::DRAWMODE_NORMAL, 0, 0,
                         false);
  EXPECT_TRUE(Surface(*image).PaddingIntact());
  static const std::map<std::string, uint64_t> golden = {
      {"XRGB8888", 0xe0d333d330f872a3ull}, {"XBGR8888", 0x05b6ab1e18fd8680ull}, {"RGB565", 0x2d004f2e3ab52d9aull},
      {"BGR565", 0xbfb0701df7b956f8ull},   {"RGB555", 0x26f26b37666ac51aull},
  };
  RecordOrCheck(golden, Fingerprint(*image));
}

INSTANTIATE_TEST_SUITE_P(Formats, SurfaceTransformTest, ::testing::ValuesIn(displaytest::kFormats),
                         displaytest::FormatName);

}  // namespace
