// The display in 3-D mode: the renderer set up on the draw surface, frames drawn
// through it and presented, and the way back to 2-D when a 3-D call fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "base/Debug.h"
#include "display/D3DInterface.h"
#include "display/D3DTester.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/Graphics.h"
#include "platform/headless/RecordingRenderDevice.h"
#include "support/AppFixture.h"

namespace {

class D3DDisplayTest : public testsupport::AppFixture {
 protected:
  D3DDisplayTest() { Kiln::gLastD3DError.clear(); }
  ~D3DDisplayTest() override {
    Reset();
    mWindow.reset();
  }

  // The application owns its display, so that images leaving it leave the renderer.
  void Reset() {
    App().mDisplay.reset();
    mDisplay = nullptr;
  }

  int Open(bool is3D) {
    platform::WindowOptions options;
    options.title = "test";
    options.client = {App().mWidth, App().mHeight};
    if (!mWindow) mWindow = Windows().Create(options);
    if (mDisplay == nullptr) mDisplay = (App().mDisplay = std::make_unique<Kiln::DDInterface>(&App())).get();
    mDisplay->mIs3D = is3D;
    return testsupport::InitDisplay(*mDisplay, App(), mWindow.get(), true);
  }

  uint32_t DrawPixel(int x, int y) {
    platform::LockInfo info;
    EXPECT_EQ(mDisplay->mDrawSurface->Lock(true, false, &info), platform::kOk);
    uint32_t pixel = 0;
    std::memcpy(&pixel, info.pixels + y * info.pitch + x * info.format.BytesPerPixel(), info.format.BytesPerPixel());
    mDisplay->mDrawSurface->Unlock();
    return platform::UnpackRgb(info.format, pixel);
  }

  std::unique_ptr<platform::Window> mWindow;
  Kiln::DDInterface* mDisplay = nullptr;
};

TEST_F(D3DDisplayTest, ThreeDFramesGoThroughTheRenderer) {
  auto* system = new platform::RecordingRenderSystem;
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
    EXPECT_EQ(mDisplay->mD3DInterface->mImageSet.count(&passing), 1u);
  }
  EXPECT_EQ(mDisplay->mD3DInterface->mImageSet.size(), 1u);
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
  Reset();
  ASSERT_EQ(Open(false), Kiln::DDInterface::RESULT_OK);
  ASSERT_NE(mDisplay->mD3DTester, nullptr);
  EXPECT_EQ(mDisplay->mD3DTester->mFailureReason, "Additive blend not supported.");
  EXPECT_FALSE(mDisplay->mIs3D);
  EXPECT_FALSE(App().Is3DAccelerationSupported());
  EXPECT_FALSE(App().Is3DAccelerationRecommended());
  // The test runs once per display.
  Kiln::D3DTester* tester = mDisplay->mD3DTester.get();
  ASSERT_EQ(Open(false), Kiln::DDInterface::RESULT_OK);
  EXPECT_EQ(mDisplay->mD3DTester.get(), tester);
}

}  // namespace
