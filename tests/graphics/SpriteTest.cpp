// Particles in software are drawn as sprites: one reading of the image, then a
// span of texels per row, with no triangles set up. A sprite must show what the
// matrix blit's triangles show, texel for texel and in the same colours; only
// pixels on its edges may fall the other way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/RowPixels.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/SoftwareTriangles.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"

namespace {

using Kiln::Color;
using Kiln::Matrix3;
using Kiln::Rect;
namespace st = Kiln::SoftwareTriangles;

constexpr int kSize = 96;
constexpr uint32_t kBackground = 0xFF102030;

// Puts the sprite path's choices back as the program makes them when a test
// that turned some off ends.
struct RestoreSpriteChoices {
  ~RestoreSpriteChoices() {
    st::WidestSpriteSteps(true);
    st::GatheredTexels(true);
    st::TrimSpriteRows(true);
  }
};

struct Case {
  const char* name;
  float angle, scale;
  Color tint;
  float x, y;
  bool translucent;  // the texture has a translucent rim and transparent corners
  bool mirrored = false;
  bool palettised = false;  // the texture is read through a palette
  // Drawn large with the same tint first, so that the sprite's texels are
  // already shaded for it when it is drawn at this case's size.
  bool primed = false;
};

// A texture whose every texel differs, so that a texel taken from the wrong
// place shows.
std::unique_ptr<Kiln::MemoryImage> Texture(bool translucent) {
  std::vector<uint32_t> pixels(16 * 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool rim = x == 0 || y == 0 || x == 15 || y == 11;
      const bool corner = (x < 2 || x > 13) && (y < 2 || y > 9);
      const uint32_t alpha = !translucent ? 0xFF : corner ? 0 : rim ? 0x80 : 0xFF;
      pixels[static_cast<size_t>(y * 16 + x)] = alpha << 24 | uint32_t(x * 16) << 16 | uint32_t(y * 20) << 8 | 0x40;
    }
  return testsupport::MakeImage(16, 12, pixels);
}

Matrix3 Turned(float angle, float scale, bool mirrored) {
  Matrix3 m;
  m.RotateRad(angle);
  m.Scale(mirrored ? -scale : scale, scale);
  return m;
}

class SpriteTest : public ::testing::TestWithParam<Case> {
 protected:
  testsupport::FakeImageHost mHost;
};

TEST_P(SpriteTest, ShowsWhatTheMatrixBlitShowsButForItsEdges) {
  const Case& c = GetParam();
  auto texture = Texture(c.translucent);
  if (c.palettised) {
    ASSERT_TRUE(texture->Palettize());
  }
  auto viaSprite = testsupport::MakeImage(kSize, kSize, kBackground);
  auto viaMatrix = testsupport::MakeImage(kSize, kSize, kBackground);
  viaSprite->SetImageMode(false, false);
  viaMatrix->SetImageMode(false, false);
  const Matrix3 m = Turned(c.angle, c.scale, c.mirrored);
  st::Sprite sprite;
  ASSERT_TRUE(st::PrepareSprite(texture.get(), &sprite));
  ASSERT_EQ(sprite.info.pixels == nullptr, c.palettised);
  const Rect clip(0, 0, kSize, kSize);
  if (c.primed) {
    auto scratch = testsupport::MakeImage(kSize, kSize, kBackground);
    scratch->SetImageMode(false, false);
    scratch->BltSprite(sprite, 48, 48, Turned(c.angle, 3.0f, c.mirrored), clip, c.tint, Kiln::DRAWMODE_NORMAL);
  }
  viaSprite->BltSprite(sprite, c.x, c.y, m, clip, c.tint, Kiln::DRAWMODE_NORMAL);
  viaMatrix->BltMatrix(texture.get(), c.x, c.y, m, clip, c.tint, Kiln::DRAWMODE_NORMAL, Rect(0, 0, 16, 12), false);

  const std::vector<uint32_t> a = testsupport::PixelsOf(*viaSprite), b = testsupport::PixelsOf(*viaMatrix);
  // A pixel is on an edge when, in either picture, a neighbour is left as it was.
  auto onEdge = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize) return true;
        const size_t i = static_cast<size_t>(ny * kSize + nx);
        if (a[i] == kBackground || b[i] == kBackground) return true;
      }
    return false;
  };
  // A pixel whose exact sample lies a hair from a texel's border may take
  // either texel: the triangles' fixed-point walk rounds differently.
  auto onTexelBorder = [&](int x, int y) {
    const double m00 = m.m[0][0], m01 = m.m[0][1], m10 = m.m[1][0], m11 = m.m[1][1];
    const double det = m00 * m11 - m01 * m10, dx = x - (c.x - 0.5), dy = y - (c.y - 0.5);
    const double u = (m11 * dx - m01 * dy) / det + 8, v = (m00 * dy - m10 * dx) / det + 6;
    auto hair = [](double t) { return std::abs(t - std::round(t)) < 1e-3; };
    return hair(u) || hair(v);
  };
  int covered = 0, edgeDifferences = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const size_t i = static_cast<size_t>(y * kSize + x);
      if (b[i] != kBackground) ++covered;
      if (a[i] == b[i]) continue;
      ASSERT_TRUE(onEdge(x, y) || onTexelBorder(x, y))
          << "inside pixel " << x << "," << y << " differs: " << std::hex << a[i] << " " << b[i];
      ++edgeDifferences;
    }
  // Something was drawn (at a corner of the frame, a quarter of the sprite
  // shows), and the edges differ in a few pixels at most.
  const float side = 16 * c.scale, high = 12 * c.scale;
  EXPECT_GT(covered, static_cast<int>(side * high / 5));
  EXPECT_LE(edgeDifferences, static_cast<int>(2 * (side + high)) + 4);
}

// Processors with 512-bit registers take sixteen pixels a step, and those
// that gather fetch texels in one instruction; each must draw the bytes of the
// eight-pixel steps, texels taken a pair at a time, that every processor takes.
TEST_P(SpriteTest, EveryStepWidthAndFetchDrawsTheSameBytes) {
  const RestoreSpriteChoices restore;
  const Case& c = GetParam();
  auto texture = Texture(c.translucent);
  if (c.palettised) {
    ASSERT_TRUE(texture->Palettize());
  }
  const Rect clip(0, 0, kSize, kSize);
  const Matrix3 m = Turned(c.angle, c.scale, c.mirrored);
  std::vector<uint32_t> baseline;
  for (const bool widest : {false, true})
    for (const bool gathered : {false, true}) {
      if (st::WidestSpriteSteps(widest) != widest || st::GatheredTexels(gathered) != gathered) continue;
      st::Sprite sprite;
      ASSERT_TRUE(st::PrepareSprite(texture.get(), &sprite));
      auto image = testsupport::MakeImage(kSize, kSize, kBackground);
      image->SetImageMode(false, false);
      if (c.primed)
        image->BltSprite(sprite, 48, 48, Turned(c.angle, 3.0f, c.mirrored), clip, c.tint, Kiln::DRAWMODE_NORMAL);
      image->BltSprite(sprite, c.x, c.y, m, clip, c.tint, Kiln::DRAWMODE_NORMAL);
      if (!widest && !gathered)
        baseline = testsupport::PixelsOf(*image);
      else
        EXPECT_EQ(testsupport::PixelsOf(*image), baseline)
            << (widest ? "sixteen" : "eight") << " a step, " << (gathered ? "gathered" : "a pair at a time");
    }
}

// Shading's edges lie at a texel's alpha of 8 and at a tint's coverage just
// under 255: every alpha, shaded ahead (grown) and as drawn (shrunk), under
// tints about those edges, must give the same bytes in every step width.
TEST_F(SpriteTest, EveryAlphaShadesAlikeInEveryStepWidth) {
  const RestoreSpriteChoices restore;
  std::vector<uint32_t> pixels(256);
  for (uint32_t i = 0; i < 256; ++i)
    pixels[i] = i << 24 | (i * 37 + 11) % 256 << 16 | (i * 91 + 5) % 256 << 8 | (255 - i);
  auto texture = testsupport::MakeImage(16, 16, pixels);
  const Rect clip(0, 0, kSize, kSize);
  const Color tints[] = {Color::White,
                         Color(255, 255, 255, 241),
                         Color(255, 255, 255, 240),
                         Color(200, 90, 255, 242),
                         Color(30, 255, 160, 128),
                         Color(255, 255, 255, 1)};
  for (const Color& tint : tints)
    for (const float scale : {1.5f, 1.0f, 0.6f}) {
      std::vector<uint32_t> baseline;
      for (const bool widest : {false, true}) {
        if (st::WidestSpriteSteps(widest) != widest) continue;
        st::GatheredTexels(widest);
        st::Sprite sprite;
        ASSERT_TRUE(st::PrepareSprite(texture.get(), &sprite));
        auto image = testsupport::MakeImage(kSize, kSize, kBackground);
        image->SetImageMode(false, false);
        image->BltSprite(sprite, 40, 40, Turned(0.0f, scale, false), clip, tint, Kiln::DRAWMODE_NORMAL);
        if (!widest)
          baseline = testsupport::PixelsOf(*image);
        else
          EXPECT_EQ(testsupport::PixelsOf(*image), baseline) << "tint alpha " << tint.mAlpha << ", scale " << scale;
      }
    }
}

// Upright, at a size whose samples all fall inside texels, no pixel may take
// either texel: the two pictures agree to the pixel, rims and transparent
// corners included, drawn shrunk (shaded pixel by pixel), a texel a pixel and
// grown (shaded ahead).
TEST_F(SpriteTest, UprightAtTexelCentresMatchesTheMatrixBlitEverywhere) {
  auto texture = Texture(true);
  st::Sprite sprite;
  ASSERT_TRUE(st::PrepareSprite(texture.get(), &sprite));
  const Rect clip(0, 0, kSize, kSize);
  for (const float scale : {0.5f, 1.0f, 2.0f})
    for (const Color& tint : {Color::White, Color(255, 190, 120, 200)}) {
      auto viaSprite = testsupport::MakeImage(kSize, kSize, kBackground);
      auto viaMatrix = testsupport::MakeImage(kSize, kSize, kBackground);
      viaSprite->SetImageMode(false, false);
      viaMatrix->SetImageMode(false, false);
      const Matrix3 m = Turned(0.0f, scale, false);
      viaSprite->BltSprite(sprite, 40.25f, 40.25f, m, clip, tint, Kiln::DRAWMODE_NORMAL);
      viaMatrix->BltMatrix(texture.get(), 40.25f, 40.25f, m, clip, tint, Kiln::DRAWMODE_NORMAL, Rect(0, 0, 16, 12),
                           false);
      EXPECT_EQ(testsupport::PixelsOf(*viaSprite), testsupport::PixelsOf(*viaMatrix)) << "scale " << scale;
    }
}

// Textures a texel or two wide are framed in the shortest rows; drawn large
// and tinted, their texels are shaded ahead in whole steps, which must stay
// inside the frame.
TEST_F(SpriteTest, TexturesATexelOrTwoWideMatchTheMatrixBlit) {
  const Rect clip(0, 0, kSize, kSize);
  for (const int width : {1, 2, 3})
    for (const int height : {1, 2}) {
      std::vector<uint32_t> pixels;
      for (int i = 0; i < width * height; ++i) pixels.push_back(0xC0000000u | uint32_t(i * 40 + 30) << 16 | 0x5070);
      auto texture = testsupport::MakeImage(width, height, pixels);
      st::Sprite sprite;
      ASSERT_TRUE(st::PrepareSprite(texture.get(), &sprite));
      auto viaSprite = testsupport::MakeImage(kSize, kSize, kBackground);
      auto viaMatrix = testsupport::MakeImage(kSize, kSize, kBackground);
      viaSprite->SetImageMode(false, false);
      viaMatrix->SetImageMode(false, false);
      const Matrix3 m = Turned(0.0f, 8.0f, false);
      const Color tint(255, 190, 120, 200);
      viaSprite->BltSprite(sprite, 40.25f, 40.25f, m, clip, tint, Kiln::DRAWMODE_NORMAL);
      viaMatrix->BltMatrix(texture.get(), 40.25f, 40.25f, m, clip, tint, Kiln::DRAWMODE_NORMAL,
                           Rect(0, 0, width, height), false);
      EXPECT_EQ(testsupport::PixelsOf(*viaSprite), testsupport::PixelsOf(*viaMatrix)) << width << "x" << height;
    }
}

// Every colour channel of every texel turned over, its alpha kept.
void Recolour(Kiln::MemoryImage& image) {
  uint32_t* bits = image.GetBits();
  for (int i = 0; i < image.mWidth * image.mHeight; ++i) bits[i] ^= 0x00FFFFFF;
  image.BitsChanged();
}

// A sprite prepared again keeps its framed and shaded texels only while they
// are still its image's: any change to what it reads is drawn as a sprite
// prepared anew draws it.
TEST_F(SpriteTest, PreparedAgainItDrawsItsImageAsItIsNow) {
  struct Change {
    const char* name;
    bool palettised;
    void (*apply)(std::unique_ptr<Kiln::MemoryImage>& texture);
    bool kept;
  };
  const Change changes[] = {
      {"unchanged", false, [](std::unique_ptr<Kiln::MemoryImage>&) {}, true},
      {"pixels", false, [](std::unique_ptr<Kiln::MemoryImage>& t) { Recolour(*t); }, false},
      {"another_image", false,
       [](std::unique_ptr<Kiln::MemoryImage>& t) {
         auto other = Texture(true);
         Recolour(*other);
         t = std::move(other);
       },
       false},
      {"palette", true,
       [](std::unique_ptr<Kiln::MemoryImage>& t) {
         for (int i = 0; i < 256; ++i) t->mColorTable[i] ^= 0x00FFFFFF;
         t->BitsChanged();
       },
       false},
      // Its alpha is then forced, with no change of pixels.
      {"made_opaque", false, [](std::unique_ptr<Kiln::MemoryImage>& t) { t->SetImageMode(false, false); }, false},
  };
  const Rect clip(0, 0, kSize, kSize);
  const Color tint(255, 200, 120, 170);
  const Matrix3 m = Turned(0.4f, 3.0f, false);
  auto draw = [&](const st::Sprite& sprite) {
    auto image = testsupport::MakeImage(kSize, kSize, kBackground);
    image->SetImageMode(false, false);
    image->BltSprite(sprite, 48, 48, m, clip, tint, Kiln::DRAWMODE_NORMAL);
    return testsupport::PixelsOf(*image);
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    auto texture = Texture(true);
    if (change.palettised) {
      ASSERT_TRUE(texture->Palettize());
    }
    st::Sprite sprite;
    ASSERT_TRUE(st::PrepareSprite(texture.get(), &sprite));
    const std::vector<uint32_t> before = draw(sprite);
    change.apply(texture);
    ASSERT_TRUE(st::PrepareSprite(texture.get(), &sprite));
    EXPECT_EQ(!sprite.framed.empty() && sprite.shaded.valid, change.kept);
    st::Sprite fresh;
    ASSERT_TRUE(st::PrepareSprite(texture.get(), &fresh));
    const std::vector<uint32_t> expected = draw(fresh);
    EXPECT_EQ(expected == before, change.kept);
    EXPECT_EQ(draw(sprite), expected);
  }
}

// ---- rows trimmed to the texels that draw ----

// A texel whose colour differs from its neighbours', at the given alpha.
uint32_t Texel(int x, int y, uint32_t alpha) {
  return alpha << 24 | uint32_t((x * 7 + 20) & 0xFF) << 16 | uint32_t((y * 7 + 10) & 0xFF) << 8 |
         uint32_t(((x ^ y) * 5) & 0xFF);
}

struct ShapedTexture {
  const char* name;
  int width, height;
  // The alpha of each texel; its colour comes from its place.
  uint32_t (*alpha)(int x, int y);
  bool palettised = false;
  bool trims = true;  // rows lose pixels when trimmed
};

// A heart with a soft edge, a cleft at the top and a transparent notch inside.
uint32_t HeartAlpha(int x, int y) {
  const double px = (x + 0.5 - 16) / 13, py = (16 - (y + 0.5)) / 13 + 0.25;
  const double f = std::pow(px * px + py * py - 1, 3) - px * px * py * py * py;
  if (f > 0 || std::hypot(x - 16, y - 18) < 2.5) return 0;
  return f > -0.05 ? 0x50 : 0xFF;
}

// A soft disc, with corners of alpha 0.
uint32_t DiscAlpha(int x, int y) {
  const double r = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
  return r >= 16 ? 0 : r > 12 ? static_cast<uint32_t>(255 * (16 - r) / 4) : 0xFF;
}

// Opaque columns at the right, past a wide transparent margin.
uint32_t RightStripeAlpha(int x, int) { return x >= 22 ? 0xFF : 0; }

// One opaque texel, well off the centre.
uint32_t LoneTexelAlpha(int x, int y) { return x == 23 && y == 6 ? 0xFF : 0; }

// A small disc and, far from it, texels too faint for a tint to draw but
// drawn untinted: they belong to the hull all the same.
uint32_t FaintSpecksAlpha(int x, int y) {
  if ((x == 1 && y == 29) || (x == 30 && y == 3)) return 3;
  return std::hypot(x - 12, y - 14) < 5 ? 0xE0 : 0;
}

// A blob in a texture too large to be framed: drawn a pixel at a time.
uint32_t LargeBlobAlpha(int x, int y) { return std::hypot(x - 100, y - 40) < 14 ? 0xC0 : 0; }

uint32_t OpaqueAlpha(int, int) { return 0xFF; }

struct Destination {
  int format;
  int bytes;    // a pixel's size
  bool widest;  // sixteen pixels a step (32-bit RGB only)
};

// A draw of the sprite: its place, turn, size, tint and clip.
struct SpriteDraw {
  float m[4];
  float x, y;
  Color tint;
  Rect clip;
};

constexpr int kTrimSize = 128;

// Draws from every kind of particle's life: any turn, mirrored or not, sizes
// 0.3 to 3, sub-pixel places up to half off the buffer, tinted or not, and
// clips down to a few pixels wide. The first draws are large, near a quarter
// turn and whole: many pixels lie far into their rows, where a walk that
// rounds its start anew would have drifted to another texel on some.
std::vector<SpriteDraw> SpriteDraws(uint32_t seed, int count) {
  constexpr int kLarge = 24;
  testsupport::TestRandom random(seed);
  auto unit = [&] { return static_cast<float>(random.Next() % 100000) / 100000.0f; };
  std::vector<SpriteDraw> draws;
  for (int i = 0; i < count; ++i) {
    SpriteDraw d{};
    const bool large = i < kLarge;
    const float angle = large ? 1.5707963f * static_cast<float>(i % 4) + 0.2f * (unit() - 0.5f) : 6.2831853f * unit();
    const float scale = large ? 2.4f + 0.6f * unit() : 0.3f * std::pow(10.0f, unit());
    const float mirror = random.Below(4) == 0 ? -1.0f : 1.0f;
    d.m[0] = mirror * scale * std::cos(angle);
    d.m[1] = -scale * std::sin(angle);
    d.m[2] = mirror * scale * std::sin(angle);
    d.m[3] = scale * std::cos(angle);
    d.x = large ? 48 + 32 * unit() : -20 + (kTrimSize + 40) * unit();
    d.y = large ? 48 + 32 * unit() : -20 + (kTrimSize + 40) * unit();
    d.tint = random.Below(3) == 0
                 ? Color::White
                 : Color(100 + random.Below(156), 100 + random.Below(156), 100 + random.Below(156), random.Below(256));
    d.clip = Rect(0, 0, kTrimSize, kTrimSize);
    if (!large && random.Below(3) == 0) {
      const int left = random.Below(kTrimSize - 1), top = random.Below(kTrimSize - 1);
      const int width = random.Below(2) == 0 ? 1 + random.Below(7) : 1 + random.Below(kTrimSize - left);
      d.clip = Rect(left, top, std::min(width, kTrimSize - left), 1 + random.Below(kTrimSize - top));
    }
    draws.push_back(d);
  }
  return draws;
}

// A sprite drawn onto a patterned buffer, the same way twice: with rows
// trimmed and across the whole texture, each with a sprite of its own (its
// caches then fill alike). Counts the pixels each hands to the rows.
class TrimmedAndWhole {
 public:
  TrimmedAndWhole(Kiln::MemoryImage& texture, const Destination& dest)
      : mDest(dest), mBackground(static_cast<size_t>(kTrimSize) * kTrimSize * dest.bytes) {
    for (size_t i = 0; i < mBackground.size(); ++i) mBackground[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    for (st::Sprite& sprite : mSprites) EXPECT_TRUE(st::PrepareSprite(&texture, &sprite));
  }
  // Draws it both ways; whether any pixel changed.
  bool Draw(const SpriteDraw& d) {
    for (const bool trim : {true, false}) {
      st::TrimSpriteRows(trim);
      std::vector<uint8_t>& picture = mPictures[trim ? 0 : 1];
      picture = mBackground;
      const uint64_t before = Kiln::gRowPixels;
      st::DrawSprite(mSprites[trim ? 0 : 1], d.clip, d.tint, d.m, d.x, d.y, picture.data(), kTrimSize * mDest.bytes,
                     mDest.format);
      mRowPixels[trim ? 0 : 1] += Kiln::gRowPixels - before;
    }
    return mPictures[1] != mBackground;
  }
  const std::vector<uint8_t>& Trimmed() const { return mPictures[0]; }
  const std::vector<uint8_t>& Whole() const { return mPictures[1]; }
  uint64_t TrimmedRowPixels() const { return mRowPixels[0]; }
  uint64_t WholeRowPixels() const { return mRowPixels[1]; }

 private:
  Destination mDest;
  std::vector<uint8_t> mBackground;
  st::Sprite mSprites[2];
  std::vector<uint8_t> mPictures[2];
  uint64_t mRowPixels[2] = {};
};

// Rows trimmed to the octagon about the texels that draw leave out only
// pixels that draw nothing, and every pixel they keep samples the texel it
// sampled across the whole row: the bytes are those of the untrimmed rows,
// in every format, in eight- and sixteen-pixel steps, shaded ahead or as drawn.
TEST(SpriteRowsTest, TrimmedToTheTexelsThatDrawTheyDrawTheSameBytes) {
  const RestoreSpriteChoices restore;
  const ShapedTexture textures[] = {
      {"heart", 32, 32, HeartAlpha},
      {"heart_palettised", 32, 32, HeartAlpha, true},
      {"disc", 32, 32, DiscAlpha},
      {"lone_texel", 32, 32, LoneTexelAlpha},
      {"right_stripe", 32, 32, RightStripeAlpha},
      {"faint_specks", 32, 32, FaintSpecksAlpha},
      {"large_blob", 160, 72, LargeBlobAlpha},
      {"opaque", 24, 20, OpaqueAlpha, false, false},
  };
  const Destination destinations[] = {
      {st::kFormat888, 4, false}, {st::kFormat888, 4, true}, {st::kFormat8888, 4, false}, {st::kFormat565, 2, false}};
  const std::vector<SpriteDraw> draws = SpriteDraws(77, 150);
  for (const ShapedTexture& shape : textures) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < shape.height; ++y)
      for (int x = 0; x < shape.width; ++x) {
        // A palette holds the colours of blocks of texels.
        const int cx = shape.palettised ? x & ~3 : x, cy = shape.palettised ? y & ~3 : y;
        pixels.push_back(Texel(cx, cy, shape.alpha(x, y)));
      }
    auto texture = testsupport::MakeImage(shape.width, shape.height, pixels);
    if (shape.palettised) {
      ASSERT_TRUE(texture->Palettize());
    }
    for (const Destination& dest : destinations) {
      SCOPED_TRACE(std::string(shape.name) + " format " + std::to_string(dest.format) +
                   (dest.widest ? " sixteen a step" : ""));
      if (st::WidestSpriteSteps(dest.widest) != dest.widest) continue;
      TrimmedAndWhole both(*texture, dest);
      size_t showing = 0;
      for (size_t i = 0; i < draws.size(); ++i) {
        if (both.Draw(draws[i])) ++showing;
        ASSERT_EQ(both.Trimmed(), both.Whole()) << "draw " << i;
      }
      EXPECT_GT(showing, draws.size() / 6);
      if (shape.trims)
        EXPECT_LT(both.TrimmedRowPixels(), both.WholeRowPixels());
      else
        EXPECT_EQ(both.TrimmedRowPixels(), both.WholeRowPixels());
    }
  }
}

// Processors with 512-bit registers plan a sprite's rows eight at a time and
// draw them sixteen pixels a step; every draw of a particle's life, shaded
// ahead or as drawn, must give the bytes of the row-by-row plan and the
// eight-pixel steps that every processor takes.
TEST(SpriteRowsTest, EveryDrawGivesTheSameBytesInEveryStepWidth) {
  const RestoreSpriteChoices restore;
  if (!st::WidestSpriteSteps(true)) GTEST_SKIP() << "the processor has no 512-bit registers";
  const ShapedTexture textures[] = {{"heart", 32, 32, HeartAlpha}, {"large_blob", 160, 72, LargeBlobAlpha}};
  const std::vector<SpriteDraw> draws = SpriteDraws(91, 300);
  std::vector<uint8_t> background(static_cast<size_t>(kTrimSize) * kTrimSize * 4);
  for (size_t i = 0; i < background.size(); ++i) background[i] = static_cast<uint8_t>(i * 2654435761u >> 11);
  for (const ShapedTexture& shape : textures) {
    SCOPED_TRACE(shape.name);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < shape.height; ++y)
      for (int x = 0; x < shape.width; ++x) pixels.push_back(Texel(x, y, shape.alpha(x, y)));
    auto texture = testsupport::MakeImage(shape.width, shape.height, pixels);
    st::Sprite sprites[2];
    for (st::Sprite& sprite : sprites) ASSERT_TRUE(st::PrepareSprite(texture.get(), &sprite));
    for (size_t i = 0; i < draws.size(); ++i) {
      const SpriteDraw& d = draws[i];
      std::vector<uint8_t> pictures[2];
      for (const bool widest : {false, true}) {
        st::WidestSpriteSteps(widest);
        st::GatheredTexels(widest);
        std::vector<uint8_t>& picture = pictures[widest ? 1 : 0];
        picture = background;
        st::DrawSprite(sprites[widest ? 1 : 0], d.clip, d.tint, d.m, d.x, d.y, picture.data(), kTrimSize * 4,
                       st::kFormat888);
      }
      ASSERT_EQ(pictures[1], pictures[0]) << "draw " << i;
    }
  }
}

// A frame drawn again only where it changed draws a sprite in parts, each
// under the clip of one changed place. Each pixel must take the texel and
// shade it takes when the sprite is drawn whole: the parts' bytes are the
// whole draw's, in every format and step width.
TEST(SpriteRowsTest, DrawnInPartsUnderSmallerClipsItDrawsTheBytesOfTheWholeDraw) {
  const RestoreSpriteChoices restore;
  const ShapedTexture textures[] = {{"heart", 32, 32, HeartAlpha}, {"large_blob", 160, 72, LargeBlobAlpha}};
  const Destination destinations[] = {
      {st::kFormat888, 4, false}, {st::kFormat888, 4, true}, {st::kFormat8888, 4, false}, {st::kFormat565, 2, false}};
  const std::vector<SpriteDraw> draws = SpriteDraws(53, 200);
  constexpr int kPart = 16;
  for (const ShapedTexture& shape : textures) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < shape.height; ++y)
      for (int x = 0; x < shape.width; ++x) pixels.push_back(Texel(x, y, shape.alpha(x, y)));
    auto texture = testsupport::MakeImage(shape.width, shape.height, pixels);
    for (const Destination& dest : destinations) {
      SCOPED_TRACE(std::string(shape.name) + " format " + std::to_string(dest.format) +
                   (dest.widest ? " sixteen a step" : ""));
      if (st::WidestSpriteSteps(dest.widest) != dest.widest) continue;
      st::Sprite sprite;
      ASSERT_TRUE(st::PrepareSprite(texture.get(), &sprite));
      std::vector<uint8_t> background(static_cast<size_t>(kTrimSize) * kTrimSize * dest.bytes);
      for (size_t i = 0; i < background.size(); ++i) background[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
      const int pitch = kTrimSize * dest.bytes;
      for (size_t i = 0; i < draws.size(); ++i) {
        const SpriteDraw& d = draws[i];
        std::vector<uint8_t> whole = background, parts = background;
        st::DrawSprite(sprite, d.clip, d.tint, d.m, d.x, d.y, whole.data(), pitch, dest.format);
        for (int top = 0; top < kTrimSize; top += kPart)
          for (int left = 0; left < kTrimSize; left += kPart) {
            const Rect part = d.clip.Intersection(Rect(left, top, kPart, kPart));
            if (part.mWidth > 0 && part.mHeight > 0)
              st::DrawSprite(sprite, part, d.tint, d.m, d.x, d.y, parts.data(), pitch, dest.format);
          }
        ASSERT_EQ(parts, whole) << "draw " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Particles, SpriteTest,
    ::testing::Values(
        Case{"upright", 0.0f, 1.0f, Color::White, 40, 40, false},
        Case{"turned", 0.7f, 1.0f, Color::White, 40.3f, 39.6f, true},
        Case{"turned_grown_tinted", 2.3f, 2.5f, Color(255, 200, 120, 170), 48, 47, true},
        // Its first row's samples lie on the texture's top border.
        Case{"upright_first_row_on_the_border", 0.0f, 1.125f, Color(255, 200, 120, 170), 33.5f, 61.25f, true},
        Case{"shrunk", -1.1f, 0.6f, Color(90, 255, 255, 255), 30.5f, 61.2f, true},
        Case{"half_off_the_edge", 0.4f, 1.7f, Color::White, 2, 90, true},
        Case{"off_the_right_and_bottom", 2.0f, 3.1f, Color(255, 255, 255, 120), 93.5f, 90.2f, true},
        Case{"mirrored", 0.9f, 1.9f, Color(200, 255, 90, 200), 47, 44, true, true},
        Case{"mirrored_opaque", -0.3f, 2.2f, Color::White, 46, 50, false, true},
        Case{"tiny", 1.3f, 0.3f, Color(255, 255, 255, 250), 20.2f, 70.7f, true},
        Case{"palettised_grown", 0.5f, 2.0f, Color(255, 180, 255, 200), 45, 48, true, false, true},
        Case{"palettised_shrunk", 0.5f, 0.7f, Color::White, 45, 48, true, false, true},
        Case{"shrunk_off_the_top_left", 0.8f, 0.8f, Color(255, 230, 160, 140), 1.5f, 2.2f, true},
        Case{"primed_shrunk_off_the_left", -0.6f, 0.7f, Color(180, 255, 200, 210), 0.6f, 50.3f, true, false, false,
             true},
        Case{"primed_untinted_shrunk_opaque", 1.9f, 0.5f, Color::White, 60.4f, 94.1f, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
