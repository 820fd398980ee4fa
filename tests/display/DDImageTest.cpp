// Surface images: the surface made on demand from the pixels (with its colour
// key), counted locks, reading back, releasing, and the choice of drawing path.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "graphics/Graphics.h"
#include "platform/MemorySurface.h"

namespace {

using displaytest::DisplayFixture;
using Kiln::DDImage;
using Kiln::DDInterface;

// Runs DDImage on the in-memory display device, once per pixel format. A test builds an image from
// 0xAARRGGBB pixels, makes its surface through GetSurface, GenerateSurface or a draw, and compares
// raw surface values with PackRgb, Shown or Filled. The picture can live in mBits, in mSurface or
// in both, and many checks are about which of them exists after a step. The image refers to the
// fixture's display, so it is a local of the test body and dies first.
class DDImageTest : public DisplayFixture {
 protected:
  // A fatal failure here makes googletest skip the test body, so tests use mDisplay without
  // checking it.
  void SetUp() override { ASSERT_EQ(Open(true), DDInterface::RESULT_OK); }

  std::unique_ptr<DDImage> Make(const std::vector<uint32_t>& pixels, int width, int height) {
    auto image = std::make_unique<DDImage>(mDisplay.get());
    image->SetBits(pixels.data(), width, height);
    return image;
  }
  // The surface's raw pixel at (x, y).
  uint32_t SurfacePixel(DDImage& image, int x, int y) {
    // The cast is unchecked: it holds because the display runs on the in-memory device. The
    // surface must exist already, since this does not make one.
    return static_cast<platform::MemorySurface*>(image.mSurface.get())->PixelAt(x, y);
  }
  int CallCount(const char* step) {
    // Held in a local so that begin and end belong to the same vector.
    std::vector<std::string> calls = Display().Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), step));
  }
};

TEST_P(DDImageTest, TheSurfaceIsMadeOnDemandInTheDisplayFormat) {
  auto image = Make({0xFF123456, 0xFFFFFFFF, 0xFF000000, 0xFF80FF01}, 2, 2);
  // Setting the pixels makes no surface; the GetSurface call below does.
  EXPECT_EQ(image->mSurface, nullptr);
  EXPECT_FALSE(image->mSurfaceTried);
  ASSERT_NE(image->GetSurface(), nullptr);
  EXPECT_TRUE(image->mSurfaceTried);
  EXPECT_EQ(image->mSurface->Format(), Format());
  EXPECT_EQ(SurfacePixel(*image, 0, 0), platform::PackRgb(Format(), 0x123456));
  EXPECT_EQ(SurfacePixel(*image, 1, 1), platform::PackRgb(Format(), 0x80FF01));
  EXPECT_FALSE(image->ColorKey().has_value());
  // Read back from the surface alone: the low bits of each channel are zero.
  image->DiscardMemoryData();
  // The memory copy is gone, so GetBits has to rebuild it from the surface.
  const uint32_t* bits = image->GetBits();
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits[0], Shown(0x123456));
  EXPECT_EQ(bits[1], Shown(0xFFFFFF));
  EXPECT_EQ(bits[2], 0xFF000000u);
  // Index 4 is one past the 2 x 2 pixels: the rebuilt buffer needs room for a guard word behind
  // them.
  EXPECT_EQ(bits[4], Kiln::MemoryImage::kGuardWord);
  if (std::string(GetParam().name) == "RGB565") {
    // 0x12 >> 3 = 2, 0x34 >> 2 = 13 and 0x56 >> 3 = 10, packed as 2 << 11 | 13 << 5 | 10 = 0x11AA.
    // Shifted back up they read 0x10, 0x34 and 0x50.
    EXPECT_EQ(SurfacePixel(*image, 0, 0), 0x11AAu);
    EXPECT_EQ(bits[0], 0xFF103450u);
    EXPECT_EQ(bits[1], 0xFFF8FCF8u);
  }
  EXPECT_NE(image->mSurface, nullptr);  // reading back keeps the surface
}

TEST_P(DDImageTest, LocksAreCountedAndReachTheSurfaceOnce) {
  auto image = Make({0xFF102030}, 1, 1);
  image->GetSurface();
  // Making the surface locks it too, so the log is emptied before counting.
  Display().ClearCalls();
  EXPECT_TRUE(image->Lock());
  EXPECT_TRUE(image->Lock());
  EXPECT_TRUE(image->Lock());
  EXPECT_EQ(image->mLockCount, 3);
  // The first lock fills in the description, and its pixel pointer must stay usable until the
  // count is back at zero.
  EXPECT_NE(image->mSurfaceDesc.pixels, nullptr);
  EXPECT_TRUE(image->Unlock());
  EXPECT_TRUE(image->Unlock());
  EXPECT_TRUE(image->Unlock());
  EXPECT_EQ(image->mLockCount, 0);
  EXPECT_EQ(CallCount("Lock"), 1);
  EXPECT_EQ(CallCount("Unlock"), 1);
}

TEST_P(DDImageTest, ATranslucentImageNeverGetsASurfaceAndDrawsInMemory) {
  // Alpha 0x80 is neither opaque nor fully transparent, and a colour key can express just those
  // two.
  auto image = Make({0x80FF0000, 0xFF00FF00}, 2, 1);
  EXPECT_FALSE(image->GenerateSurface());
  // Asking again must give the same refusal.
  EXPECT_FALSE(image->GenerateSurface());
  EXPECT_FALSE(image->Lock());
  image->FillRect(Kiln::Rect(1, 0, 1, 1), Kiln::Color(0, 0, 255), Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(image->mSurface, nullptr);
  // The green pixel became opaque blue in memory, the fallback when there is no surface.
  EXPECT_EQ(image->GetBits()[1], 0xFF0000FFu);
}

TEST_P(DDImageTest, TransparentPixelsTakeTheColourKey) {
  // The two transparent pixels, at (0, 0) and (0, 1), hide different colours but must end up with
  // one key.
  auto image = Make({0x00ABCDEF, 0xFF336699, 0x00000000, 0xFF336699}, 2, 2);
  ASSERT_TRUE(image->GenerateSurface());
  ASSERT_TRUE(image->ColorKey().has_value());
  const uint32_t key = *image->ColorKey();
  // 16-bit: the first transparent pixel's converted colour; 32-bit: its stored value.
  EXPECT_EQ(key, Format().bits == 16 ? platform::PackRgb(Format(), 0xABCDEF) : 0x00ABCDEFu);
  EXPECT_EQ(SurfacePixel(*image, 0, 0), key);
  EXPECT_EQ(SurfacePixel(*image, 0, 1), key);
  EXPECT_EQ(SurfacePixel(*image, 1, 0), platform::PackRgb(Format(), 0x336699));
  // Read back, key pixels are transparent again.
  image->DiscardMemoryData();
  const uint32_t* bits = image->GetBits();
  // Only alpha is compared: both pixels now hold the same key, so their differing hidden colours
  // cannot both come back.
  EXPECT_EQ(bits[0] >> 24, 0u);
  EXPECT_EQ(bits[2] >> 24, 0u);
  EXPECT_EQ(bits[1], Shown(0x336699));
}

TEST_P(DDImageTest, AKeyThatAnOpaquePixelUsesMovesToAFreeValue) {
  // The first transparent pixel is black, and so is an opaque one.
  auto image = Make({0x00000000, 0xFF000000, 0xFFFFFFFF}, 3, 1);
  // Black packs to 0 for both pixels. With 0 as the key, the opaque black pixel would turn
  // transparent on reading back.
  ASSERT_TRUE(image->GenerateSurface());
  ASSERT_TRUE(image->ColorKey().has_value());
  if (Format().bits == 16) {
    // The lowest free value of the highest group of 32 that has one: white
    // (0xFFFF or 0x7FFF) leaves 0xFFE0 free.
    EXPECT_EQ(*image->ColorKey(), 0xFFE0u);
  } else {
    // Black uses 0 and white 0xFFFFFF, so 1 is free.
    EXPECT_EQ(*image->ColorKey(), 1u);  // the lowest value no pixel uses
  }
  EXPECT_EQ(SurfacePixel(*image, 0, 0), *image->ColorKey());
  EXPECT_EQ(SurfacePixel(*image, 1, 0), platform::PackRgb(Format(), 0));
}

TEST_P(DDImageTest, BitsChangedDropsTheSurfaceAndTheNextDrawMakesItAgain) {
  auto image = Make({0xFF000000, 0xFF000000}, 2, 1);
  image->GenerateSurface();
  ASSERT_NE(image->mSurface, nullptr);
  // This write reaches memory alone; the surface still holds black until BitsChanged drops it.
  image->GetBits()[0] = 0xFFFF0000;
  image->BitsChanged();
  EXPECT_EQ(image->mSurface, nullptr);
  // The fill covers pixel 1 only, so red at pixel 0 proves that the new surface was made from the
  // edited memory.
  image->FillRect(Kiln::Rect(1, 0, 1, 1), Kiln::Color(0, 255, 0), Kiln::DRAWMODE_NORMAL);
  ASSERT_NE(image->mSurface, nullptr);
  EXPECT_EQ(image->mBits, nullptr);  // after a surface draw the surface is the image
  EXPECT_EQ(SurfacePixel(*image, 0, 0), platform::PackRgb(Format(), 0xFF0000));
  EXPECT_EQ(SurfacePixel(*image, 1, 0), platform::PackRgb(Format(), 0x00FF00));
}

TEST_P(DDImageTest, ReleasingTheSurfaceKeepsThePixels) {
  auto image = Make({0xFF000000, 0xFF000000, 0xFF000000}, 3, 1);
  image->FillRect(Kiln::Rect(0, 0, 2, 1), Kiln::Color(0x40, 0x80, 0xC0), Kiln::DRAWMODE_NORMAL);
  ASSERT_EQ(image->mBits, nullptr);
  // The surface holds the sole copy here, so it must be read back before it is let go.
  image->ReleaseSurface();
  EXPECT_EQ(image->mSurface, nullptr);
  ASSERT_NE(image->mBits, nullptr);
  // A fill scales its components differently from PackRgb: in RGB565 a red of 0x40 becomes (0x41 x
  // 0xF800) >> 8, channel value 7, where PackRgb gives 8.
  EXPECT_EQ(image->mBits[0], FilledShown(0x4080C0));
  EXPECT_EQ(image->mBits[2], 0xFF000000u);
  // Going to video memory and back keeps them too.
  image->SetVideoMemory(true);
  ASSERT_NE(image->GetSurface(), nullptr);
  EXPECT_TRUE(image->mSurface->InVideoMemory());
  // Reading back and packing again loses nothing more: red 7 reads as 0x38, which packs to 7.
  EXPECT_EQ(SurfacePixel(*image, 1, 0), Filled(0x4080C0));
}

TEST_P(DDImageTest, AFailedSurfaceKeepsTheMemoryPixelsAndTheDrawing) {
  auto image = Make({0xFF000000, 0xFF000000}, 2, 1);
  Display().FailStep("CreateSurface", platform::DDERR_OUTOFMEMORY);
  image->FillRect(Kiln::Rect(0, 0, 1, 1), Kiln::Color(255, 255, 255), Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(image->mSurface, nullptr);
  ASSERT_NE(image->mBits, nullptr);
  // Exact white shows that the fill ran in memory; a 16-bit surface would have read back with its
  // low bits zero.
  EXPECT_EQ(image->mBits[0], 0xFFFFFFFFu);
  EXPECT_EQ(image->mBits[1], 0xFF000000u);
  // A lock that fails after the surface was made leaves no empty surface behind.
  Display().ClearFailures();
  Display().FailStep("Lock", platform::DDERR_SURFACEBUSY);
  // Creation works now, but copying the pixels in needs the lock. A surface left behind would
  // count as the image while holding none of its pixels.
  EXPECT_FALSE(image->GenerateSurface());
  EXPECT_EQ(image->mSurface, nullptr);
  EXPECT_EQ(image->GetBits()[0], 0xFFFFFFFFu);
}

TEST_P(DDImageTest, AHorizontalLineIsARectangle) {
  std::vector<uint32_t> black(16 * 8, 0xFF000000);
  auto image = Make(black, 16, 8);
  // The ends come right to left and are cut down to whole pixels: 10.7 gives 10 and 3.2 gives 3.
  // Both ends are drawn, so 8 pixels of row 5 turn white.
  image->DrawLine(10.7, 5.2, 3.2, 5.2, Kiln::Color::White, Kiln::DRAWMODE_NORMAL);
  const uint32_t white = platform::PackRgb(Format(), 0xFFFFFF);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(SurfacePixel(*image, x, 5) == white, x >= 3 && x <= 10) << x;
  EXPECT_NE(SurfacePixel(*image, 5, 4), white);
  // A vertical line includes both ends too: rows 1, 2 and 3.
  image->DrawLine(2, 1, 2, 3, Kiln::Color::White, Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(SurfacePixel(*image, 2, 1), white);
  EXPECT_EQ(SurfacePixel(*image, 2, 3), white);
  EXPECT_NE(SurfacePixel(*image, 2, 4), white);
}

TEST_P(DDImageTest, MirroredBlitsDrawOnAKeyedSurface) {
  std::vector<uint32_t> pixels = {0x00000000, 0xFF000000, 0xFF000000, 0xFF000000};
  auto image = Make(pixels, 4, 1);
  Kiln::MemoryImage source;
  std::vector<uint32_t> colours = {0xFFFF0000, 0xFF00FF00};
  source.SetBits(colours.data(), 2, 1);
  // Mirroring swaps the two source pixels: green, second in the source, lands at x = 2 and red at
  // x = 3.
  image->BltMirror(&source, 2, 0, Kiln::Rect(0, 0, 2, 1), Kiln::Color::White, Kiln::DRAWMODE_NORMAL);
  ASSERT_NE(image->mSurface, nullptr);
  ASSERT_TRUE(image->ColorKey().has_value());
  EXPECT_EQ(SurfacePixel(*image, 2, 0), platform::PackRgb(Format(), 0x00FF00));
  EXPECT_EQ(SurfacePixel(*image, 3, 0), platform::PackRgb(Format(), 0xFF0000));
  EXPECT_EQ(SurfacePixel(*image, 0, 0), *image->ColorKey());
  EXPECT_TRUE(source.mDrawn);
}

TEST_P(DDImageTest, DrawingOnTheFrameMatchesMemoryDrawing) {
  // The same opaque drawing in full-intensity colours on a memory image and on the display's frame image.
  Kiln::MemoryImage reference;
  std::vector<uint32_t> black(640 * 480, 0xFF000000);
  reference.SetBits(black.data(), 640, 480);
  Kiln::MemoryImage sprite;
  std::vector<uint32_t> spritePixels(8 * 8);
  // Every third pixel is transparent. The largest product, 63 x 0x030507, stays below 2^24, so it
  // cannot disturb the alpha byte.
  for (int i = 0; i < 64; ++i) spritePixels[i] = i % 3 == 0 ? 0u : 0xFF000000u | (i * 0x030507);
  sprite.SetBits(spritePixels.data(), 8, 8);
  auto draw = [&](Kiln::Image* target) {
    Kiln::Graphics g(target);
    g.SetColor(Kiln::Color(0, 0, 0));
    g.FillRect(0, 0, 640, 480);
    // Components of 0 and 255 give the same value whether scaled by a fill or packed by PackRgb;
    // others could differ by a step and break the comparison.
    g.SetColor(Kiln::Color(255, 0, 255));
    g.FillRect(10, 20, 30, 40);
    g.DrawImage(&sprite, 5, 7);
    // Only the sprite's upper left 4 x 4 pixels fit, which tests the clipping on both targets.
    g.DrawImage(&sprite, 636, 476);  // partly off the image
    g.SetColor(Kiln::Color(255, 255, 255));
    g.DrawRect(200, 200, 20, 10);
  };
  draw(&reference);
  DDImage* frame = mDisplay->GetDrawImage();
  draw(frame);
  const uint32_t* expected = reference.GetBits();
  const uint32_t* got = frame->GetBits();
  int differences = 0;
  // The reference keeps all 8 bits of each channel, so it is reduced to what the format can show
  // first. Differences are summed to avoid a failure message for each of 307,200 pixels.
  for (int i = 0; i < 640 * 480; ++i) differences += Shown(expected[i]) != got[i];
  EXPECT_EQ(differences, 0);
  // The frame image keeps its surface for life.
  frame->BitsChanged();
  EXPECT_EQ(frame->mSurface, mDisplay->mDrawSurface);
}

TEST_P(DDImageTest, OnlyTheFrameImageOfA3DDisplayDrawsThrough3D) {
  DDImage* frame = mDisplay->GetDrawImage();
  EXPECT_FALSE(DDImage::ImageUsesD3D(frame));
  // Setting the flag is enough, since the choice of path needs no 3D device. It also makes Lock
  // refuse the frame image, although its surface exists.
  mDisplay->mIs3D = true;
  EXPECT_TRUE(DDImage::ImageUsesD3D(frame));
  EXPECT_FALSE(frame->Lock());
  // This image belongs to the same 3D display but is not its frame.
  EXPECT_FALSE(DDImage::ImageUsesD3D(mDisplay->mOldCursorAreaImage.get()));
  Kiln::MemoryImage plain;
  EXPECT_FALSE(DDImage::ImageUsesD3D(&plain));
  EXPECT_FALSE(DDImage::ImageUsesD3D(nullptr));
  // Put back before the fixture destroys the display, which was initialised without 3D.
  mDisplay->mIs3D = false;
}

INSTANTIATE_TEST_SUITE_P(Formats, DDImageTest, ::testing::ValuesIn(displaytest::kFormats), displaytest::FormatName);

}  // namespace
