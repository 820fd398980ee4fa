// The 3-D renderer's pictures through SDL's software renderer and through the
// program's GL renderer (Mesa's, under a virtual X server), compared with the
// same drawing done by the software path.
#include <gtest/gtest.h>

#include <memory>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "display/D3DInterface.h"
#include "display/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/Render.h"
#include "support/AppFixture.h"
#include "support/VirtualXServer.h"

namespace {

// The target and the software picture are both this size, so one x and y addresses the same pixel
// in each.
constexpr int kSize = 64;

enum class Renderer { Software, Gl };

// Every test runs once for each Renderer value. SetUp picks the render system and builds a test
// image, and each test hands Compare the same drawing twice, once for the 3-D renderer and once
// for a MemoryImage, expecting no differing pixels.
class D3DPixelTest : public testsupport::AppFixture, public ::testing::WithParamInterface<Renderer> {
 protected:
  // This is SetUp and not a constructor because GTEST_SKIP and ASSERT leave the function by
  // returning, which a constructor does not allow.
  void SetUp() override {
    if (GetParam() == Renderer::Gl) {
      std::string why;
      if (!testsupport::StartVirtualXServer(&why)) GTEST_SKIP() << testsupport::NoVirtualXServer(why);
      mSystem = platform::CreateSdlRenderSystem(&why);
      ASSERT_NE(mSystem, nullptr) << why;
    } else {
      mSystem = platform::CreateSdlSoftwareRenderSystem();
    }
    App().mDisplay = std::make_unique<Kiln::DDInterface>(&App());
    // A borrowed pointer: the display owns the renderer, so it is valid only until TearDown resets
    // the display.
    mRenderer = App().mDisplay->mD3DInterface.get();
    EXPECT_EQ(Display().CreateSurface(kSize, kSize, true, true, &mTarget), platform::kOk);
    ASSERT_TRUE(mRenderer->Setup(mSystem.get(), mTarget.get(), kSize, kSize, true, &App()));
    mImage = std::make_unique<Kiln::MemoryImage>(&App());
    mImage->Create(20, 12);
    // For example, x = 12 and y = 3 give 0x80903C40: alpha 0x80, red 144, green 60, blue 0x40. The
    // largest values, 228 and 220, still fit in a byte.
    uint32_t* bits = mImage->GetBits();
    // Opaque and translucent columns, colours changing along both axes.
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x)
        bits[y * 20 + x] = (x < 10 ? 0xFF000000u : 0x80000000u) | (x * 12) << 16 | (y * 20) << 8 | 0x40;
    mImage->BitsChanged();
  }
  // This runs after a skipped SetUp too, when mImage is still null; resetting a null pointer does
  // nothing.
  void TearDown() override {
    mImage.reset();
    App().mDisplay.reset();  // the renderer's textures before their system
  }

  // Draws the scene both ways and counts pixels farther apart than the tolerance.
  int Compare(const std::function<void(Kiln::D3DInterface&)>& draw3D,
              const std::function<void(Kiln::MemoryImage&)>& draw2D, int tolerance = 3) {
    // Both pictures start from the same colour, since translucent and additive drawing depends on
    // what lies beneath.
    const Kiln::Color background(30, 60, 90);
    Kiln::MemoryImage soft(&App());
    soft.Create(kSize, kSize);
    soft.FillRect(Kiln::Rect(0, 0, kSize, kSize), background, Kiln::DRAWMODE_NORMAL);
    draw2D(soft);
    EXPECT_TRUE(mRenderer->PreDraw());
    mRenderer->FillRect(Kiln::Rect(0, 0, kSize, kSize), background, Kiln::DRAWMODE_NORMAL);
    draw3D(*mRenderer);
    // The scene must be closed before the target is locked, so that the drawing is finished when
    // its pixels are read.
    mRenderer->EndOpenScene();
    EXPECT_TRUE(Kiln::gLastD3DError.empty()) << Kiln::gLastD3DError;

    platform::LockInfo info;
    EXPECT_EQ(mTarget->Lock(true, false, &info), platform::kOk);
    int bad = 0;
    const uint32_t* softBits = soft.GetBits();
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        uint32_t pixel = 0;
        // Only as many bytes as the target's format uses are copied into the zeroed value, so
        // narrower formats work as well and no unaligned read occurs.
        std::memcpy(&pixel, info.pixels + y * info.pitch + x * info.format.BytesPerPixel(),
                    info.format.BytesPerPixel());
        const uint32_t got = platform::UnpackRgb(info.format, pixel), want = softBits[y * kSize + x];
        // The shifts 0, 8 and 16 cover blue, green and red; alpha is not compared. With a
        // tolerance of 3, 0x40 against 0x43 passes and 0x40 against 0x44 does not.
        for (int shift = 0; shift < 24; shift += 8) {
          if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) >
              tolerance) {
            // Only the first three bad pixels are printed, but all are counted. The break keeps a
            // pixel with several wrong channels from counting more than once.
            if (bad++ < 3) ADD_FAILURE() << x << "," << y << " got " << std::hex << got << " want " << want;
            break;
          }
        }
      }
    }
    mTarget->Unlock();
    return bad;
  }

  // Declared before mTarget, so it is destroyed after it.
  std::unique_ptr<platform::RenderSystem> mSystem;
  platform::SurfacePtr mTarget;
  Kiln::D3DInterface* mRenderer = nullptr;
  std::unique_ptr<Kiln::MemoryImage> mImage;
};

TEST_P(D3DPixelTest, PlainBlitMatchesSoftware) {
  // The whole image is used, so opaque columns 0 to 9 and translucent columns 10 to 19 are both
  // checked.
  const Kiln::Rect src(0, 0, 20, 12);
  const Kiln::Color white(255, 255, 255);
  EXPECT_EQ(Compare([&](Kiln::D3DInterface& r) { r.Blt(mImage.get(), 7, 9, src, white, Kiln::DRAWMODE_NORMAL); },
                    [&](Kiln::MemoryImage& m) { m.Blt(mImage.get(), 7, 9, src, white, Kiln::DRAWMODE_NORMAL); }),
            0);
}

TEST_P(D3DPixelTest, TintedAdditiveBlitMatchesSoftware) {
  const Kiln::Rect src(2, 1, 15, 10);
  const Kiln::Color tint(200, 128, 255, 200);
  // Tint, alpha and adding work together on each channel here, and a difference of 4 is accepted
  // instead of 3.
  EXPECT_EQ(Compare([&](Kiln::D3DInterface& r) { r.Blt(mImage.get(), 30, 20, src, tint, Kiln::DRAWMODE_ADDITIVE); },
                    [&](Kiln::MemoryImage& m) { m.Blt(mImage.get(), 30, 20, src, tint, Kiln::DRAWMODE_ADDITIVE); }, 4),
            0);
}

TEST_P(D3DPixelTest, TranslucentFillMatchesSoftware) {
  // Alpha 100 mixes the fill with the background: red becomes about 30 + (250 - 30) * 100 / 255 =
  // 116.
  const Kiln::Color fill(250, 10, 120, 100);
  EXPECT_EQ(Compare([&](Kiln::D3DInterface& r) { r.FillRect(Kiln::Rect(5, 6, 17, 9), fill, Kiln::DRAWMODE_NORMAL); },
                    [&](Kiln::MemoryImage& m) { m.FillRect(Kiln::Rect(5, 6, 17, 9), fill, Kiln::DRAWMODE_NORMAL); }),
            0);
}

TEST_P(D3DPixelTest, MirroredBlitMatchesSoftware) {
  // Columns 1 to 18 are mirrored within the source rectangle, not within the whole image: column
  // 18 lands at x = 11 and column 1 at x = 28.
  const Kiln::Rect src(1, 0, 18, 12);
  const Kiln::Color white(255, 255, 255);
  EXPECT_EQ(Compare([&](Kiln::D3DInterface& r) { r.BltMirror(mImage.get(), 11, 5, src, white, Kiln::DRAWMODE_NORMAL); },
                    [&](Kiln::MemoryImage& m) { m.BltMirror(mImage.get(), 11, 5, src, white, Kiln::DRAWMODE_NORMAL); }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, D3DPixelTest, ::testing::Values(Renderer::Software, Renderer::Gl),
                         [](const ::testing::TestParamInfo<Renderer>& info) {
                           // The name becomes the end of the test's name, as in
                           // PlainBlitMatchesSoftware/Gl, and may hold only letters, digits and
                           // underscores.
                           return info.param == Renderer::Gl ? "Gl" : "Software";
                         });

}  // namespace
