// Logo pictures read straight from their files through the application and drawn
// by their top-left corner or their centre.
#include "game/data/LogoImage.h"

#include <gtest/gtest.h>

#include <string>

#include "files/ImageLib.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/Rect.h"
#include "support/AppFixture.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace {

using Kiln::LogoImage;

class LogoImageTest : public testsupport::AppFixture {
 protected:
  void SetUp() override { InitAndRun(); }

  // The assertion at the end only leaves this helper, not the calling test, so a caller still has
  // to check that its logo was loaded. The pixel must not be 0, or DrawnBox would take the logo
  // for empty screen.
  void WriteLogo(const std::string& name, int width, int height, uint32_t pixel) {
    ImageLib::Image picture;
    picture.mWidth = width;
    picture.mHeight = height;
    picture.mBits.reset(new uint32_t[size_t(width) * height]);
    std::fill_n(picture.mBits.get(), size_t(width) * height, pixel);
    ASSERT_TRUE(ImageLib::WritePNGImage(mDir.File(name), &picture));
  }

  // The box of pixels the logo covered on an empty 800 x 600 screen: x, y, width, height.
  Kiln::Rect DrawnBox(const LogoImage& logo) {
    auto screen = testsupport::MakeImage(800, 600, 0x00000000);
    {
      // The inner scope destroys the Graphics before the screen's pixels are read.
      Kiln::Graphics g(screen.get());
      logo.Draw(&g);
    }
    // Starting values lie outside the screen on the opposite sides, so the first covered pixel
    // sets all four edges. If right is still -1 after the scan, nothing was drawn.
    int left = 800, top = 600, right = -1, bottom = -1;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        if (testsupport::PixelAt(*screen, x, y) == 0) continue;
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x), bottom = std::max(bottom, y);
      }
    }
    // Both edges are inclusive, hence the + 1: columns 10 to 110 are 101 pixels wide.
    return right < 0 ? Kiln::Rect(0, 0, 0, 0) : Kiln::Rect(left, top, right - left + 1, bottom - top + 1);
  }

  testsupport::TempDir mDir;
};

TEST_F(LogoImageTest, DrawnByItsCornerOrItsCentre) {
  WriteLogo("logo.png", 101, 51, 0xFF20A040);
  LogoImage logo(mDir.File("logo"), App());  // the extension may be left out
  ASSERT_NE(logo.mImage, nullptr);
  EXPECT_EQ(logo.mApp, &App());
  EXPECT_EQ(logo.mImage->mD3DFlags & Kiln::kD3DFlagA8R8G8B8, Kiln::kD3DFlagA8R8G8B8);
  EXPECT_EQ(logo.mX, 0);
  EXPECT_EQ(logo.mY, 0);
  EXPECT_FALSE(logo.mCentered);

  struct Case {
    int x, y;
    bool centered;
    Kiln::Rect box;
  };
  // Centring subtracts 101 / 2 = 50 and 51 / 2 = 25, so (400, 300) puts the corner at (350, 275).
  // For (30, 10) the corner is (-20, -15), which leaves 101 - 20 = 81 by 51 - 15 = 36 pixels
  // visible.
  const Case cases[] = {
      {10, 20, false, {10, 20, 101, 51}},
      {400, 300, true, {350, 275, 101, 51}},  // halves rounded toward zero
      {0, 0, false, {0, 0, 101, 51}},
      {30, 10, true, {0, 0, 81, 36}},  // clipped at the screen's edge
  };
  // One logo serves all cases, so its position and centring must be read at each draw, not fixed
  // at loading.
  for (const Case& c : cases) {
    logo.mX = c.x;
    logo.mY = c.y;
    logo.mCentered = c.centered;
    const Kiln::Rect box = DrawnBox(logo);
    EXPECT_EQ(box, c.box) << c.x << "," << c.y << (c.centered ? " centred" : "") << ": " << box.mX << "," << box.mY
                          << " " << box.mWidth << "x" << box.mHeight;
  }
}

TEST_F(LogoImageTest, ALogoWhoseFileCannotBeReadDrawsNothing) {
  // Starts with a valid PNG signature, so the failure comes from the contents after it.
  mDir.Write("broken.png", "\x89PNG\r\n\x1a\nnot a picture");
  for (const char* name : {"broken.png", "nowhere.png"}) {
    LogoImage logo(mDir.File(name), App());
    EXPECT_EQ(logo.mImage, nullptr) << name;
    // Centring needs the picture's size, so this checks that Draw copes with a null image on that
    // path too.
    logo.mCentered = true;
    logo.mX = 400;
    EXPECT_EQ(DrawnBox(logo), Kiln::Rect(0, 0, 0, 0)) << name;
  }
}

}  // namespace
