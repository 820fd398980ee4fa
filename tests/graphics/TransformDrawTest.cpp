// Sprite transforms drawn in software: every form must face and size the
// sprite as the matrix would, whichever cheap blit draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "files/ImageLib.h"
#include "graphics/Graphics.h"
#include "graphics/Transform.h"
#include "support/CurrentFileSystem.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"

using Kiln::Graphics;
using Kiln::MemoryImage;
using Kiln::Transform;
using testsupport::MakeImage;
using testsupport::PixelAt;

namespace {

constexpr uint32_t kBlack = 0xFF000000u, kBody = 0xFFD03020u, kHead = 0xFF2050E0u, kFeet = 0xFF30C040u;
constexpr double kPi = 3.14159265358979323846;

// 16 x 8: a red body on the left with green feet below it and a blue head on
// the right, so that a mirrored or flipped draw shows the head or the feet on
// the other side.
std::unique_ptr<MemoryImage> MakeFacingSprite() {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) pixels.push_back(x >= 8 ? kHead : y >= 6 ? kFeet : kBody);
  return MakeImage(16, 8, pixels);
}

// What a destination pixel shows: 'H' head, 'B' body, 'F' feet, '.' background.
// Blending may move a channel by a step, so pixels are told apart by their main
// colour.
char Shows(MemoryImage& image, int x, int y) {
  const uint32_t p = PixelAt(image, x, y);
  const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
  if (red < 64 && green < 64 && blue < 64) return '.';
  if (green > red && green > blue) return 'F';
  return blue > red ? 'H' : 'B';
}

struct Case {
  const char* name;
  std::function<void(Transform&)> build;
  // Probes relative to the drawing point, and what each must show.
  std::vector<std::pair<int, int>> probes;
  std::string shows;
};

std::vector<Case> Cases() {
  return {
      {"mirrored", [](Transform& t) { t.Scale(-1, 1); }, {{-4, 0}, {4, 0}}, "HB"},
      {"mirrored stretch", [](Transform& t) { t.Scale(-1, 2); }, {{-4, -6}, {4, 6}, {0, -10}}, "HF."},
      // A second mirror on a scaled sprite is beyond the simple form.
      {"mirrored double size",
       [](Transform& t) {
         t.Scale(2, 2);
         t.Scale(-1, 1);
       },
       {{-12, 0}, {12, 0}, {-12, 6}},
       "HBH"},
      {"turned and doubled",
       [](Transform& t) {
         t.RotateRad(static_cast<float>(kPi));
         t.Scale(2, 2);
       },
       {{-12, 0}, {12, 0}, {12, -6}},
       "HBF"},
      {"flipped upright", [](Transform& t) { t.Scale(1, -1); }, {{-4, -3}, {-4, 2}, {4, 0}}, "FBH"},
      {"quarter turn, half width",
       [](Transform& t) {
         t.RotateRad(static_cast<float>(kPi / 2));
         t.Scale(0.5f, 1);
       },
       {{0, -6}, {0, 6}, {-3, 0}},
       "HB."},
  };
}

class TransformDrawTest : public ::testing::Test {
 protected:
  testsupport::FakeImageHost mHost;
  std::unique_ptr<MemoryImage> mSprite = MakeFacingSprite();
};

TEST_F(TransformDrawTest, SoftwareDrawFacesAndSizesTheSpriteAsTheMatrixDoes) {
  constexpr int kX = 32, kY = 32;
  for (const Case& c : Cases())
    for (bool fast : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fast ? ", fast stretch" : ""));
      Transform t;
      c.build(t);
      auto dest = MakeImage(64, 64, kBlack);
      Graphics g(dest.get());
      g.SetFastStretch(fast);
      g.DrawImageTransform(mSprite.get(), t, kX, kY);
      auto viaMatrix = MakeImage(64, 64, kBlack);
      Graphics(viaMatrix.get()).DrawImageMatrix(mSprite.get(), t.GetMatrix(), Kiln::Rect(0, 0, 16, 8), kX, kY);
      for (size_t i = 0; i < c.probes.size(); ++i) {
        const auto [dx, dy] = c.probes[i];
        SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
        EXPECT_EQ(Shows(*dest, kX + dx, kY + dy), c.shows[i]);
        EXPECT_EQ(Shows(*viaMatrix, kX + dx, kY + dy), c.shows[i]);
      }
    }
}

// The cases side by side, enlarged, for a person to look at: the untransformed
// sprite first. Written below the build folder's gallery, or to KILN_GALLERY_DIR.
TEST_F(TransformDrawTest, GalleryPicture) {
  testsupport::CurrentFileSystem files;  // the picture is written through the platform
  const char* chosen = std::getenv("KILN_GALLERY_DIR");
  const std::string folder = chosen != nullptr ? chosen : "../gallery/graphics";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::vector<Case> cases = Cases();
  constexpr int kCell = 48, kZoom = 4;
  auto strip = MakeImage(kCell * static_cast<int>(cases.size() + 1), kCell, 0xFF303840u);
  Graphics g(strip.get());
  g.DrawImage(mSprite.get(), kCell / 2 - 8, kCell / 2 - 4);
  for (size_t i = 0; i < cases.size(); ++i) {
    Transform t;
    cases[i].build(t);
    g.DrawImageTransform(mSprite.get(), t, kCell * (i + 1) + kCell / 2.0f, kCell / 2.0f);
  }
  auto large = MakeImage(strip->mWidth * kZoom, strip->mHeight * kZoom, kBlack);
  Graphics(large.get())
      .DrawImage(strip.get(), Kiln::Rect(0, 0, large->mWidth, large->mHeight),
                 Kiln::Rect(0, 0, strip->mWidth, strip->mHeight));
  ImageLib::Image picture;
  picture.mWidth = large->mWidth;
  picture.mHeight = large->mHeight;
  const std::vector<uint32_t> pixels = testsupport::PixelsOf(*large);
  picture.mBits = std::make_unique<uint32_t[]>(pixels.size());
  std::copy(pixels.begin(), pixels.end(), picture.mBits.get());
  EXPECT_TRUE(ImageLib::WritePNGImage(folder + "/transforms.png", &picture));
}

}  // namespace
