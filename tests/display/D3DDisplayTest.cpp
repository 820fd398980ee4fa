// The display in 3-D mode: the renderer set up on the draw surface, frames drawn
// through it and presented, and the way back to 2-D when a 3-D call fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "base/Debug.h"
#include "display/D3DInterface.h"
#include "display/D3DTester.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "files/ImageLib.h"
#include "graphics/Graphics.h"
#include "platform/headless/RecordingRenderDevice.h"
#include "support/AppFixture.h"
#include "support/GameHarness.h"
#include "support/Pixels.h"

namespace {

// The frame as build/gallery/<name>.png, to be looked at.
void SavePicture(const std::string& name, int width, int height, const std::vector<uint32_t>& rgb) {
  // The pixels come as 0x00RRGGBB, so full alpha is added, or the picture would be written fully
  // transparent. rgb must hold width * height pixels.
  ImageLib::Image picture;
  picture.mWidth = width;
  picture.mHeight = height;
  picture.mBits.reset(new uint32_t[rgb.size()]);
  for (size_t i = 0; i < rgb.size(); ++i) picture.mBits[i] = 0xFF000000u | rgb[i];
  const std::filesystem::path file = testsupport::GalleryDir() / (name + ".png");
  std::filesystem::create_directories(file.parent_path());
  EXPECT_TRUE(ImageLib::WritePNGImage(file.string(), &picture));
}

// Fixture that runs a whole display on a real window object. A test picks the render system in
// Platform().render, then calls Open, draws into the display's draw image and calls Redraw.
// Results are read from the recorded device log or, with the software renderer, from the draw
// surface.
class D3DDisplayTest : public testsupport::AppFixture {
 protected:
  D3DDisplayTest() { Kiln::gLastD3DError.clear(); }
  ~D3DDisplayTest() override {
    // The display goes before the window it was set up on.
    Reset();
    mWindow.reset();
  }

  // The application owns its display, so that images leaving it leave the renderer.
  void Reset() {
    App().mDisplay.reset();
    // mDisplay does not own the display, so it is cleared along with the owner. Open takes null as
    // the sign to make a new one.
    mDisplay = nullptr;
  }

  int Open(bool is3D) {
    platform::WindowOptions options;
    options.title = "test";
    options.client = {App().mWidth, App().mHeight};
    if (!mWindow) mWindow = Windows().Create(options);
    // An existing window and display are kept, so a second Open initialises the same display
    // again, as the way back from 3-D to 2-D needs. mIs3D is the requested mode and has to be set
    // before the display is initialised.
    if (mDisplay == nullptr) mDisplay = (App().mDisplay = std::make_unique<Kiln::DDInterface>(&App())).get();
    mDisplay->mIs3D = is3D;
    return testsupport::InitDisplay(*mDisplay, App(), mWindow.get(), true);
  }

  uint32_t DrawPixel(int x, int y) {
    // The surface may have fewer than 4 bytes per pixel. Just those bytes are copied into a zeroed
    // value, and UnpackRgb turns them into 8-bit channels with alpha FF.
    platform::LockInfo info;
    EXPECT_EQ(mDisplay->mDrawSurface->Lock(true, false, &info), platform::kOk);
    uint32_t pixel = 0;
    std::memcpy(&pixel, info.pixels + y * info.pitch + x * info.format.BytesPerPixel(), info.format.BytesPerPixel());
    mDisplay->mDrawSurface->Unlock();
    return platform::UnpackRgb(info.format, pixel);
  }

  // The frame in the draw surface, 0x00RRGGBB.
  std::vector<uint32_t> DrawPixels() {
    platform::LockInfo info;
    EXPECT_EQ(mDisplay->mDrawSurface->Lock(true, false, &info), platform::kOk);
    std::vector<uint32_t> out;
    // Rows are found through the pitch, which may exceed the width in bytes. The result is packed,
    // width pixels per row, and the mask drops the alpha that UnpackRgb sets.
    for (int y = 0; y < info.height; ++y) {
      for (int x = 0; x < info.width; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, info.pixels + y * info.pitch + x * info.format.BytesPerPixel(),
                    info.format.BytesPerPixel());
        out.push_back(platform::UnpackRgb(info.format, pixel) & 0xFFFFFF);
      }
    }
    mDisplay->mDrawSurface->Unlock();
    return out;
  }

  // A picture of the display's, its colours changing along both axes; with
  // keyed, a ring of it is fully transparent.
  std::unique_ptr<Kiln::DDImage> Picture(int width, int height, bool keyed) {
    auto image = std::make_unique<Kiln::DDImage>(mDisplay);
    image->Create(width, height);
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int dx = x - width / 2, dy = y - height / 2;
        // The ring lies between a fifth and a third of the width from the centre. At width 48 the
        // squared distance must be above 2304 / 25 = 92 and below 2304 / 9 = 256. Pixels are
        // either 0 or fully opaque, as a keyed surface has no partial alpha.
        const bool hole = keyed && dx * dx + dy * dy < width * width / 9 && dx * dx + dy * dy > width * width / 25;
        bits[y * width + x] = hole ? 0 : 0xFF000000u | (x * 7 % 256) << 16 | (y * 5 % 256) << 8 | ((x + y) % 256);
      }
    }
    image->BitsChanged();
    return image;
  }

  std::unique_ptr<platform::Window> mWindow;
  Kiln::DDInterface* mDisplay = nullptr;
};

TEST_F(D3DDisplayTest, ThreeDFramesGoThroughTheRenderer) {
  auto* system = new platform::RecordingRenderSystem;
  // The platform takes ownership here. The raw pointer stays usable for reading the log while this
  // render system is installed.
  Platform().render.reset(system);
  ASSERT_EQ(Open(true), Kiln::DDInterface::RESULT_OK);
  ASSERT_NE(system->mLast, nullptr);
  system->mLast->ClearLog();
  mDisplay->GetDrawImage()->FillRect(Kiln::Rect(5, 5, 10, 10), Kiln::Color(255, 0, 0), Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(system->mLast->Lines("Draw"), std::vector<std::string>{"Draw TriangleStrip 4"});
  EXPECT_TRUE(mDisplay->Redraw());
  EXPECT_EQ(system->mLast->mLog.back(), "EndScene");

  // A failing 3-D call: the next frame reports failure and 3-D is off.
  system->mLast->FailCall("Draw");
  mDisplay->GetDrawImage()->FillRect(Kiln::Rect(5, 5, 10, 10), Kiln::Color(255, 0, 0), Kiln::DRAWMODE_NORMAL);
  EXPECT_FALSE(Kiln::gLastD3DError.empty());
  EXPECT_FALSE(mDisplay->Redraw());
  EXPECT_FALSE(mDisplay->mIs3D);
  // Init again draws in 2-D, in software.
  ASSERT_EQ(Open(false), Kiln::DDInterface::RESULT_OK);
  mDisplay->GetDrawImage()->FillRect(Kiln::Rect(5, 5, 10, 10), Kiln::Color(0, 255, 0), Kiln::DRAWMODE_NORMAL);
  EXPECT_EQ(DrawPixel(7, 7), 0xFF00FF00u);
  EXPECT_TRUE(mDisplay->Redraw());
}

TEST_F(D3DDisplayTest, RendererThatCannotStartFallsBackWithItsText) {
  auto* system = new platform::RecordingRenderSystem;
  system->mCreateResult = platform::D3DERR_INITFAILED;
  Platform().render.reset(system);
  EXPECT_EQ(Open(true), Kiln::DDInterface::RESULT_3D_FAIL);
  EXPECT_EQ(mDisplay->mErrorString, "3D init error: CreateDevice IID_IDirect3DHALDevice: D3DERR_INITFAILED");
  // The render system would still refuse a device, so this succeeds just because 2-D does not need
  // one. The same display recovers from its failed start.
  EXPECT_EQ(Open(false), Kiln::DDInterface::RESULT_OK);
}

TEST_F(D3DDisplayTest, SoftwareRendererDrawsIntoTheFrame) {
  Platform().render = platform::CreateSdlSoftwareRenderSystem();
  ASSERT_EQ(Open(true), Kiln::DDInterface::RESULT_OK);
  Kiln::MemoryImage image(&App());
  image.Create(4, 4);
  std::fill_n(image.GetBits(), 16, 0xFF2040C0u);
  image.BitsChanged();
  image.mD3DFlags = Kiln::D3DIMAGEFLAG_USE_A8R8G8B8;  // exact colours, not 16-bit texels
  Kiln::DDImage* draw = mDisplay->GetDrawImage();
  // A black ground makes the image's border visible. Drawn at (10, 12) with 4 x 4 pixels, the
  // image ends at (13, 15), so (14, 15) must stay black.
  draw->FillRect(Kiln::Rect(0, 0, 40, 40), Kiln::Color(0, 0, 0), Kiln::DRAWMODE_NORMAL);
  draw->Blt(&image, 10, 12, Kiln::Rect(0, 0, 4, 4), Kiln::Color(255, 255, 255), Kiln::DRAWMODE_NORMAL);
  EXPECT_TRUE(mDisplay->Redraw());
  EXPECT_EQ(DrawPixel(10, 12), 0xFF2040C0u);
  EXPECT_EQ(DrawPixel(13, 15), 0xFF2040C0u);
  EXPECT_EQ(DrawPixel(14, 15), 0xFF000000u);
  // The image's textures go when the image does.
  {
    Kiln::MemoryImage passing(&App());
    passing.Create(2, 2);
    passing.BitsChanged();
    draw->Blt(&passing, 0, 0, Kiln::Rect(0, 0, 2, 2), Kiln::Color(255, 255, 255), Kiln::DRAWMODE_NORMAL);
    // Drawing put the image in the renderer's set. Its destruction at the end of this block has to
    // take it out, leaving the first image alone.
    EXPECT_EQ(mDisplay->mD3DInterface->mImageSet.count(&passing), 1u);
  }
  EXPECT_EQ(mDisplay->mD3DInterface->mImageSet.size(), 1u);
}

TEST_F(D3DDisplayTest, PlainCopiesOfSurfaceImagesSkipTheRenderer) {
  auto* system = new platform::RecordingRenderSystem;
  Platform().render.reset(system);
  ASSERT_EQ(Open(true), Kiln::DDInterface::RESULT_OK);
  Kiln::DDImage* draw = mDisplay->GetDrawImage();
  const auto opaque = Picture(16, 16, false), keyed = Picture(16, 16, true), bare = Picture(16, 16, false);
  const auto translucent = Picture(16, 16, false);
  // One half-transparent pixel is enough to rule out a surface, since the image is then neither
  // opaque nor merely keyed.
  translucent->GetBits()[5] = 0x80FFFFFF;
  translucent->BitsChanged();
  // GetSurface makes the surface that a plain copy needs. It is left uncalled for bare, which
  // therefore goes through the renderer although its pixels equal those of opaque.
  ASSERT_TRUE(opaque->GetSurface());
  ASSERT_TRUE(keyed->GetSurface());
  EXPECT_FALSE(translucent->GetSurface());
  Kiln::MemoryImage memory(&App());
  memory.Create(16, 16);
  memory.BitsChanged();
  const Kiln::Color white = Kiln::Color::White, tint(255, 255, 255, 254);
  struct Case {
    const char* name;
    Kiln::Image* image;
    Kiln::Color color;
    int mode;
    bool sceneOpen;
    bool copied;
  };
  const Case cases[] = {
      {"opaque surface image", opaque.get(), white, Kiln::DRAWMODE_NORMAL, false, true},
      {"keyed surface image", keyed.get(), white, Kiln::DRAWMODE_NORMAL, false, true},
      {"tinted", opaque.get(), tint, Kiln::DRAWMODE_NORMAL, false, false},
      {"additive", opaque.get(), white, Kiln::DRAWMODE_ADDITIVE, false, false},
      {"translucent pixels", translucent.get(), white, Kiln::DRAWMODE_NORMAL, false, false},
      {"no surface yet", bare.get(), white, Kiln::DRAWMODE_NORMAL, false, false},
      {"memory image", &memory, white, Kiln::DRAWMODE_NORMAL, false, false},
      {"the renderer's scene open", opaque.get(), white, Kiln::DRAWMODE_NORMAL, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Redraw closes the scene that the previous case may have left open. Where a case wants one
    // open, FillRect begins it, and the log is cleared afterwards so that the fill's own Draw is
    // not counted.
    EXPECT_TRUE(mDisplay->Redraw());  // no scene open
    if (c.sceneOpen) draw->FillRect(Kiln::Rect(0, 0, 4, 4), Kiln::Color(1, 2, 3), Kiln::DRAWMODE_NORMAL);
    system->mLast->ClearLog();
    draw->Blt(c.image, 3, 4, Kiln::Rect(0, 0, 16, 16), c.color, c.mode);
    EXPECT_EQ(system->mLast->Lines("Draw").empty(), c.copied);
    if (c.copied) {
      EXPECT_TRUE(system->mLast->Lines("CreateTexture").empty());
    }
  }
  EXPECT_TRUE(Kiln::gLastD3DError.empty()) << Kiln::gLastD3DError;
}

// A frame of plain copies, and the same frame drawn by the renderer from
// memory images of the same pixels: the two pictures are the same.
TEST_F(D3DDisplayTest, PlainCopiesLookAsTheRendererDrawsThem) {
  Platform().render = platform::CreateSdlSoftwareRenderSystem();
  ASSERT_EQ(Open(true), Kiln::DDInterface::RESULT_OK);
  const auto background = Picture(App().mWidth, App().mHeight, false);
  const auto sprite = Picture(48, 40, true);
  // Draws the same scene from whichever two images it is given, presents it and returns the
  // pixels, so the two runs differ only in the path their images take.
  const auto frame = [&](Kiln::Image* back, Kiln::Image* front) {
    Kiln::Graphics g(mDisplay->GetDrawImage());
    g.DrawImage(back, 0, 0);
    // Inside, across each edge and past the corner; a part of the sprite.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{100, 80}, {-20, 200}, {620, 300}, {300, -15}, {610, 460}})
      g.DrawImage(front, x, y);
    g.DrawImage(front, 200, 300, Kiln::Rect(10, 5, 20, 30));
    EXPECT_TRUE(mDisplay->Redraw());
    return DrawPixels();
  };
  // The surfaces must exist before the first frame, or the images would go to the renderer and
  // both pictures would come from the same path.
  ASSERT_TRUE(background->GetSurface());
  ASSERT_TRUE(sprite->GetSurface());
  const std::vector<uint32_t> copied = frame(background.get(), sprite.get());
  EXPECT_TRUE(mDisplay->mD3DInterface->mImageSet.empty());  // no texture was made

  // The renderer's textures of the same pixels, exact.
  const auto asMemory = [&](Kiln::DDImage& from) {
    auto image = std::make_unique<Kiln::MemoryImage>(&App());
    image->Create(from.mWidth, from.mHeight);
    std::memcpy(image->GetBits(), from.GetBits(), sizeof(uint32_t) * from.mWidth * from.mHeight);
    image->BitsChanged();
    image->mD3DFlags = Kiln::D3DIMAGEFLAG_USE_A8R8G8B8;
    return image;
  };
  const auto backMemory = asMemory(*background), spriteMemory = asMemory(*sprite);
  const std::vector<uint32_t> rendered = frame(backMemory.get(), spriteMemory.get());
  // Two images in the set prove that this frame did go through the renderer, as the empty set did
  // for the copies. Without both checks equal pictures would show nothing.
  EXPECT_EQ(mDisplay->mD3DInterface->mImageSet.size(), 2u);
  EXPECT_TRUE(Kiln::gLastD3DError.empty()) << Kiln::gLastD3DError;
  EXPECT_TRUE(copied == rendered) << testsupport::DiffPixels(rendered, copied, App().mWidth);
  SavePicture("display-3d-plain-copies", App().mWidth, App().mHeight, copied);
  SavePicture("display-3d-rendered", App().mWidth, App().mHeight, rendered);
}

// Coverage spans on the 3-D frame buffer draw what the software path draws.
TEST_F(D3DDisplayTest, CoverageSpansReachTheThreeDFrame) {
  Platform().render = platform::CreateSdlSoftwareRenderSystem();
  ASSERT_EQ(Open(true), Kiln::DDInterface::RESULT_OK);
  // A soft-edged disc of spans, one coverage byte per pixel of its box, and a
  // span that runs off the frame's left edge.
  constexpr int kBoxX = 40, kBoxY = 30, kSide = 60;
  std::vector<uint8_t> coverage(kSide * kSide);
  std::vector<Kiln::Span> spans;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int d2 = (x - 30) * (x - 30) + (y - 30) * (y - 30);
      // Coverage is full within a radius of 20 and zero from 30 on. Between them it falls with the
      // squared distance, from (900 - 400) / 2 = 250 down to 0, so it fits a byte.
      coverage[y * kSide + x] = static_cast<uint8_t>(d2 < 400 ? 255 : d2 < 900 ? (900 - d2) / 2 : 0);
    }
    // Each span covers x 42 to 97 of a box that runs from 40 to 99, leaving two columns uncovered
    // on either side.
    spans.push_back(Kiln::Span{kBoxY + y, kBoxX + 2, kSide - 4});
  }
  // It covers x -10 to 59 on row 60, so it starts outside both the frame and the coverage box.
  // From x 42 on it overlaps that row's earlier span, and those pixels are blended twice on both
  // paths.
  spans.push_back(Kiln::Span{kBoxY + 30, -10, 70});
  const Kiln::Color color(250, 120, 30, 200);
  const Kiln::Color background(20, 40, 60);

  // The expected picture comes from the same calls on a plain memory image, which draws them in
  // software.
  Kiln::MemoryImage soft(&App());
  soft.Create(App().mWidth, App().mHeight);
  soft.FillRect(Kiln::Rect(0, 0, App().mWidth, App().mHeight), background, Kiln::DRAWMODE_NORMAL);
  soft.FillScanLinesWithCoverage(spans.data(), static_cast<int>(spans.size()), color, Kiln::DRAWMODE_NORMAL,
                                 coverage.data(), kBoxX, kBoxY, kSide, kSide);
  std::vector<uint32_t> want(soft.GetBits(), soft.GetBits() + App().mWidth * App().mHeight);
  for (uint32_t& p : want) p &= 0xFFFFFF;

  Kiln::DDImage* draw = mDisplay->GetDrawImage();
  draw->FillRect(Kiln::Rect(0, 0, App().mWidth, App().mHeight), background, Kiln::DRAWMODE_NORMAL);
  // The copy is taken after the software call and before the display's, so the comparison below
  // speaks for the display's call. Clipping the span that starts at -10 must not write back into
  // the caller's array.
  const std::vector<Kiln::Span> given = spans;
  draw->FillScanLinesWithCoverage(spans.data(), static_cast<int>(spans.size()), color, Kiln::DRAWMODE_NORMAL,
                                  coverage.data(), kBoxX, kBoxY, kSide, kSide);
  EXPECT_EQ(spans.size(), given.size());
  EXPECT_TRUE(std::equal(spans.begin(), spans.end(), given.begin(), [](const Kiln::Span& a, const Kiln::Span& b) {
    return a.mX == b.mX && a.mY == b.mY && a.mWidth == b.mWidth;
  }));  // the caller's spans are left as they were
  EXPECT_TRUE(mDisplay->Redraw());
  EXPECT_TRUE(Kiln::gLastD3DError.empty()) << Kiln::gLastD3DError;
  const std::vector<uint32_t> got = DrawPixels();
  ASSERT_EQ(got.size(), want.size());
  int bad = 0;
  // The two paths blend and round differently, so a tolerance of 3 is allowed here, where the
  // plain copies had to match exactly.
  for (size_t i = 0; i < got.size(); ++i) bad += testsupport::RgbDiffers(got[i], want[i], 3) ? 1 : 0;
  EXPECT_EQ(bad, 0) << testsupport::DiffPixels(want, got, App().mWidth);
  // The scratch image's texture went with it.
  EXPECT_TRUE(mDisplay->mD3DInterface->mImageSet.empty());
  SavePicture("display-3d-coverage-spans", App().mWidth, App().mHeight, got);
}

TEST_F(D3DDisplayTest, CapabilityTestRunsOnlyWhenAskedAndDecidesTheMode) {
  // Not asked: no test, 2-D, and 3-D neither supported nor recommended.
  Platform().render = platform::CreateSdlSoftwareRenderSystem();
  ASSERT_EQ(Open(false), Kiln::DDInterface::RESULT_OK);
  EXPECT_EQ(mDisplay->mD3DTester, nullptr);
  EXPECT_FALSE(App().Is3DAccelerationSupported());

  // Asked with automatic 3-D: the software renderer fails a scene, 3-D stays off.
  App().mRegKey = "Quillmoor\\Emberdish2";
  App().mDisplayConfig.auto3D = true;
  // The test is tied to the display, and the present one was initialised without it. A new display
  // is needed for the changed configuration to be seen from the start.
  Reset();
  ASSERT_EQ(Open(false), Kiln::DDInterface::RESULT_OK);
  ASSERT_NE(mDisplay->mD3DTester, nullptr);
  // The reason is kept on the tester. Open succeeds all the same: a failed scene keeps the display
  // in 2-D and is not an initialisation error.
  EXPECT_EQ(mDisplay->mD3DTester->mFailureReason, "Additive blend not supported.");
  EXPECT_FALSE(mDisplay->mIs3D);
  EXPECT_FALSE(App().Is3DAccelerationSupported());
  EXPECT_FALSE(App().Is3DAccelerationRecommended());
  // The test runs once per display.
  Kiln::D3DTester* tester = mDisplay->mD3DTester.get();
  ASSERT_EQ(Open(false), Kiln::DDInterface::RESULT_OK);
  // The same pointer shows that the second initialisation kept the tester and its verdict, though
  // automatic 3-D is still on.
  EXPECT_EQ(mDisplay->mD3DTester.get(), tester);
}

}  // namespace
