// The 3-D renderer's device, scene states, errors and image textures, on the
// recording render device.
#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/Debug.h"
#include "display/D3DInterface.h"
#include "display/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/headless/RecordingRenderDevice.h"
#include "support/AppFixture.h"

namespace {

using platform::RecordingRenderDevice;
using platform::RenderCaps;

// Fixture for the renderer on a recording device. Most tests call SetUp3D first, which runs Setup
// against mSystem, then read the renderer's calls from the log of mDevice. Failures are armed with
// FailCall and show in gLastD3DError and in the registry value that RuntimeError reads. Tests of
// Setup's own failures call mRenderer.Setup directly and leave mDevice null.
class D3DDeviceTest : public testsupport::AppFixture {
 protected:
  // The renderer is the display's, so that images leaving the application
  // leave the renderer too.
  D3DDeviceTest() : mRenderer(*(App().mDisplay = std::make_unique<Kiln::DDInterface>(&App()))->mD3DInterface) {
    EXPECT_EQ(Display().CreateSurface(800, 600, true, true, &mTarget), platform::kOk);
    App().mRegKey = "Quillmoor\\Emberdish2";
    // The error text is a global that outlives a test, so one left by an earlier test would
    // otherwise show up here.
    Kiln::gLastD3DError.clear();
  }

  // Sets the renderer up on a recording device with the given capabilities.
  bool SetUp3D(RenderCaps caps = {1, 1, 1024, 1024, 0, false, 7}) {
    // The capabilities go on mNext before Setup, because Setup reads them. mLast is fetched
    // afterwards, since the device is handed out during Setup.
    mSystem.mNext->mCaps = caps;
    bool ok = mRenderer.Setup(&mSystem, mTarget.get(), 800, 600, true, &App());
    mDevice = mSystem.mLast;
    return ok;
  }

  static std::string Err(const char* step, platform::HResult code) {
    return std::string(step) + ": " + Kiln::GetDirectXErrorName(code);
  }

  std::string RuntimeError() {
    // size goes in as the room in data and comes back as the value's length, so the string takes
    // exactly that many bytes and needs no terminator.
    uint32_t type = 0, size = 512;
    uint8_t data[512];
    if (!App().RegistryRead("Test3D\\RuntimeError", &type, data, &size)) return "<none>";
    return std::string(reinterpret_cast<char*>(data), size);
  }

  // An image of w x h whose pixel (x, y) is colour(x, y).
  template <typename F>
  void Fill(Kiln::MemoryImage& image, int w, int h, F colour) {
    image.Create(w, h);
    // Rows lie back to back, so pixel (x, y) is at y * w + x. BitsChanged follows the last write,
    // as it marks textures made from older bits as stale.
    uint32_t* bits = image.GetBits();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) bits[y * w + x] = colour(x, y);
    image.BitsChanged();
  }

  platform::SurfacePtr mTarget;
  platform::RecordingRenderSystem mSystem;
  RecordingRenderDevice* mDevice = nullptr;
  Kiln::D3DInterface& mRenderer;
};

TEST_F(D3DDeviceTest, SetupReadsLimitsAndClearsTheTarget) {
  // Limits are brought into range: a largest size of 4096 x 2048 is cut to 1024 x 1024, a smallest
  // side of 0 becomes 1, and an aspect limit of 0 becomes 65536, which sides of 1 to 1024 cannot
  // reach.
  ASSERT_TRUE(SetUp3D({0, 0, 4096, 2048, 0, false, 15}));
  EXPECT_EQ(Kiln::gMaxTextureWidth, 1024);
  EXPECT_EQ(Kiln::gMaxTextureHeight, 1024);
  EXPECT_EQ(Kiln::gMinTextureWidth, 1);
  EXPECT_EQ(Kiln::gMaxTextureAspectRatio, 65536);
  // Palettes without alpha are not used.
  EXPECT_EQ(Kiln::gSupportedTextureFormats, 7u);
  EXPECT_EQ(mDevice->mLog, (std::vector<std::string>{"GetCaps", "SetViewport 0 0 800 600 0 1", "Clear FF000000 1"}));
}

TEST_F(D3DDeviceTest, ZeroMaximumMeansSmallSquarePieces) {
  // With no largest side reported, smallest and largest both become 64 and the aspect limit 1, so
  // 800 x 600 comes out as 64 x 64.
  ASSERT_TRUE(SetUp3D({0, 0, 0, 0, 0, true, 15}));
  EXPECT_EQ(Kiln::gMaxTextureWidth, 64);
  EXPECT_EQ(Kiln::gMinTextureHeight, 64);
  EXPECT_EQ(Kiln::gMaxTextureAspectRatio, 1);
  EXPECT_EQ(Kiln::gSupportedTextureFormats, 15u);
  int w = 800, h = 600;
  Kiln::D3DInterface::GetBestTextureDimensions(w, h, false, 0);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
}

TEST_F(D3DDeviceTest, SetupFailuresGiveTheirStepTexts) {
  // No render system at all.
  EXPECT_FALSE(mRenderer.Setup(nullptr, mTarget.get(), 800, 600, true, &App()));
  // Setup checks the render system, the target, the device and the capabilities in that order, and
  // the text names the step that stopped it. The cases below follow that order.
  EXPECT_EQ(Kiln::gLastD3DError, Err("QueryInterface IID_IDirect3D7", platform::MakeHResult(0x80004002)));
  EXPECT_FALSE(mRenderer.Setup(&mSystem, nullptr, 800, 600, true, &App()));
  EXPECT_EQ(Kiln::gLastD3DError, Err("Query DrawSurface", platform::MakeHResult(0x80004002)));
  mSystem.mCreateResult = platform::D3DERR_INITFAILED;
  EXPECT_FALSE(mRenderer.Setup(&mSystem, mTarget.get(), 800, 600, true, &App()));
  EXPECT_EQ(Kiln::gLastD3DError, "CreateDevice IID_IDirect3DHALDevice: D3DERR_INITFAILED");
  EXPECT_EQ(RuntimeError(), Kiln::gLastD3DError);
  mSystem.mCreateResult = platform::kOk;
  mSystem.mNext->FailCall("GetCaps");
  EXPECT_FALSE(mRenderer.Setup(&mSystem, mTarget.get(), 800, 600, true, &App()));
  // The capabilities step has an empty name, so its text starts with the colon. The device created
  // just before must be let go again, hence the null Device() below.
  EXPECT_EQ(Kiln::gLastD3DError, Err("", platform::DDERR_GENERIC));
  EXPECT_EQ(mRenderer.Device(), nullptr);
}

TEST_F(D3DDeviceTest, AFailingCallDuringAReplayIsNotedOutsideTheRecording) {
  // The recording knows nothing of this machine's device: a replay whose 3-D
  // calls fail where the recorded run's did not goes on as recorded.
  App().Demo().mPlayingDemo = true;
  // A failed creation makes the renderer write its error value to the registry while a demo plays.
  // If that write went through the recording, which has no such entry, the replay would fail.
  mSystem.mCreateResult = platform::D3DERR_INITFAILED;
  EXPECT_FALSE(mRenderer.Setup(&mSystem, mTarget.get(), 800, 600, true, &App()));
  EXPECT_FALSE(App().Demo().Failed()) << App().Demo().Error();
  uint32_t type = 0, size = 512;
  uint8_t data[512];
  ASSERT_TRUE(App().RegistryRead("Test3D\\RuntimeError", &type, data, &size, true));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), Kiln::gLastD3DError);
  App().Demo().mPlayingDemo = false;
}

TEST_F(D3DDeviceTest, SceneStatesInOrderAndOnlyOnce) {
  ASSERT_TRUE(SetUp3D());
  mDevice->ClearLog();
  // The second PreDraw finds the scene already begun and logs nothing, yet still returns true.
  // Blend pair 5 and 6 and filter value 1 are what SetBlendMode(false) and SetLinearFilter(false)
  // set.
  ASSERT_TRUE(mRenderer.PreDraw());
  ASSERT_TRUE(mRenderer.PreDraw());
  EXPECT_EQ(mDevice->mLog, (std::vector<std::string>{
                               "SetRenderTarget", "BeginScene", "SetRenderState AlphaBlend 1",
                               "SetRenderState SrcBlend 5", "SetRenderState DestBlend 6", "SetRenderState Lighting 0",
                               "SetStageState MinFilter 1", "SetStageState MagFilter 1", "SetStageState MipFilter 1",
                               "SetStageState AlphaOp 4", "SetStageState AddressU 3", "SetStageState AddressV 3",
                               "SetRenderState Dither 0", "SetRenderState Specular 0", "SetRenderState ZWrite 0",
                               "SetRenderState ZEnable 0", "SetRenderState CullMode 1"}));
  Kiln::gLastD3DError = "x: y";
  mRenderer.EndOpenScene();
  EXPECT_EQ(mDevice->mLog.back(), "EndScene");
  EXPECT_TRUE(Kiln::gLastD3DError.empty());
  EXPECT_FALSE(mRenderer.mSceneBegun);
}

TEST_F(D3DDeviceTest, FailedRenderTargetAndMinimizedWindowDrawNothing) {
  ASSERT_TRUE(SetUp3D());
  // A render target that cannot be set is flagged apart from other errors: PreDraw returns false
  // and raises gD3DRenderTargetFailed but leaves no text. The call fails once, so the PreDraw
  // after the window is restored succeeds and lowers the flag.
  mDevice->FailCall("SetRenderTarget");
  EXPECT_FALSE(mRenderer.PreDraw());
  EXPECT_TRUE(Kiln::gD3DRenderTargetFailed);
  EXPECT_TRUE(Kiln::gLastD3DError.empty());
  App().Window().SetMinimized(true);
  EXPECT_FALSE(mRenderer.PreDraw());
  App().Window().SetMinimized(false);
  EXPECT_TRUE(mRenderer.PreDraw());
  EXPECT_FALSE(Kiln::gD3DRenderTargetFailed);
}

TEST_F(D3DDeviceTest, BlendModeAndCachedFilter) {
  ASSERT_TRUE(SetUp3D());
  ASSERT_TRUE(mRenderer.PreDraw());
  // PreDraw has already set the filter to 1, so the cached value is known. Of the two
  // SetLinearFilter(true) calls one reaches the device, as three stage states, while blend source
  // 5 is written by both blend calls although it does not change.
  mDevice->ClearLog();
  mRenderer.SetBlendMode(true);
  mRenderer.SetBlendMode(false);
  mRenderer.SetLinearFilter(true);
  mRenderer.SetLinearFilter(true);
  mRenderer.SetLinearFilter(false);
  EXPECT_EQ(mDevice->mLog, (std::vector<std::string>{"SetRenderState SrcBlend 5", "SetRenderState DestBlend 2",
                                                     "SetRenderState SrcBlend 5", "SetRenderState DestBlend 6",
                                                     "SetStageState MinFilter 2", "SetStageState MagFilter 2",
                                                     "SetStageState MipFilter 2", "SetStageState MinFilter 1",
                                                     "SetStageState MagFilter 1", "SetStageState MipFilter 1"}));
  // The three filter calls share one step name, so a failure of the middle one is reported as
  // LINEAR. The cached filter must be off here, or the call would be skipped and nothing could
  // fail.
  mDevice->FailCall("SetStageState MagFilter");
  mRenderer.SetLinearFilter(true);
  EXPECT_EQ(Kiln::gLastD3DError, Err("SetTextureStageState LINEAR", platform::DDERR_GENERIC));
  EXPECT_EQ(RuntimeError(), Err("SetTextureStageState LINEAR", platform::DDERR_GENERIC));
}

TEST_F(D3DDeviceTest, PieceSizeTable) {
  ASSERT_TRUE(SetUp3D());
  // Pairs of a side length and its piece size. A length a little below a power of two goes up,
  // 1000 to 1024. Where that would waste much of the texture, smaller pieces are used: 400 takes
  // four of 128 and 600 takes ten of 64.
  const int cases[][2] = {{100, 128}, {129, 128}, {200, 256}, {300, 256},   {400, 128},
                          {600, 64},  {640, 512}, {800, 256}, {1000, 1024}, {1, 1}};
  for (auto [in, want] : cases) {
    int w = in, h = in;
    Kiln::D3DInterface::GetBestTextureDimensions(w, h, false, 0);
    EXPECT_EQ(w, want) << in;
  }
  // Edges and "as large as possible" images take the next power of two.
  int w = 400, h = 24;
  Kiln::D3DInterface::GetBestTextureDimensions(w, h, true, 0);
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 32);
  w = 600, h = 600;
  Kiln::D3DInterface::GetBestTextureDimensions(w, h, false, Kiln::D3DIMAGEFLAG_MINIMIZE_NUM_SUBDIVISIONS);
  EXPECT_EQ(w, 1024);
  // An aspect limit doubles the short side.
  Kiln::gMaxTextureAspectRatio = 2;
  // The height grows from 16 through 32 and 64 to 128, where 256 / 128 meets the limit of 2.
  w = 256, h = 16;
  Kiln::D3DInterface::GetBestTextureDimensions(w, h, true, 0);
  EXPECT_EQ(h, 128);
}

TEST_F(D3DDeviceTest, LargeImageIsCutAndEdgesRepeatTheirLastRow) {
  ASSERT_TRUE(SetUp3D());
  Kiln::MemoryImage image(&App());
  // The colour identifies the pixel's place: y is shifted by 8 and from 256 on runs over into the
  // red byte, while x keeps just its low byte.
  Fill(image, 800, 600, [](int x, int y) { return 0xFF000000u | (y << 8) | (x & 0xFF); });
  image.mD3DFlags = Kiln::D3DIMAGEFLAG_USE_A8R8G8B8;
  ASSERT_TRUE(mRenderer.PrepareTextures(&image));
  auto* record = static_cast<Kiln::ImageTextures*>(image.mD3DData);
  EXPECT_EQ(record->mFormat, platform::kTexA8R8G8B8);
  // 800 / 256 = 3.125 rounds up to 4 columns and 600 / 64 = 9.375 to 10 rows. The scales keep the
  // unrounded numbers.
  EXPECT_EQ(record->mPieceWidth, 256);
  EXPECT_EQ(record->mPieceHeight, 64);
  EXPECT_EQ(record->mColumns, 4);
  EXPECT_EQ(record->mRows, 10);
  EXPECT_FLOAT_EQ(record->mUScale, 3.125f);
  EXPECT_FLOAT_EQ(record->mVScale, 9.375f);
  // The last column holds 800 - 3 * 256 = 32 pixels and fits exactly. The last row holds 600 - 9 *
  // 64 = 24, which goes up to a texture 32 high.
  EXPECT_EQ(record->PieceAt(3, 0).mWidth, 32);
  EXPECT_EQ(record->PieceAt(0, 9).mHeight, 32);
  EXPECT_EQ(record->PieceAt(3, 9).mWidth, 32);
  EXPECT_EQ(record->PieceAt(3, 9).mHeight, 32);
  EXPECT_EQ(mDevice->Lines("CreateTexture").size(), 40u);
  EXPECT_EQ(mDevice->Lines("CreateTexture 32x32 1").size(), 1u);
  // Three columns of 256 and one of 32 make 800, nine rows of 64 and one of 32 make 608, at 4
  // bytes a texel.
  EXPECT_EQ(record->mTextureBytes, 800 * 608 * 4);
  // The last row starts at y 576 and copies 24 rows; row 24 repeats row 23.
  auto* bottom = static_cast<platform::RecordingTexture*>(record->PieceAt(0, 9).mTexture.get());
  auto texel = [&](int x, int y) {
    uint32_t t;
    std::memcpy(&t, bottom->mTexels.data() + (y * 256 + x) * 4, 4);
    return t;
  };
  EXPECT_EQ(texel(5, 0), 0xFF000000u | (576 << 8) | 5);
  EXPECT_EQ(texel(5, 23), 0xFF000000u | (599 << 8) | 5);
  EXPECT_EQ(texel(5, 24), texel(5, 23));
  EXPECT_EQ(texel(5, 25), 0xCDCDCDCDu);  // beyond the repeated row: untouched
}

TEST_F(D3DDeviceTest, FormatChoice) {
  struct Case {
    const char* name;
    unsigned offered;
    uint32_t pixel;
    int flags;
    unsigned want;
  } cases[] = {
      {"opaque to 565", 7, 0xFF102030, 0, platform::kTexR5G6B5},
      {"opaque kept 8888 by flag", 7, 0xFF102030, Kiln::D3DIMAGEFLAG_USE_A8R8G8B8, platform::kTexA8R8G8B8},
      {"translucent 4444 by flag", 7, 0x80102030, Kiln::D3DIMAGEFLAG_USE_A4R4G4B4, platform::kTexA4R4G4B4},
      {"translucent 8888", 7, 0x80102030, 0, platform::kTexA8R8G8B8},
      {"translucent without 8888", 6, 0x80102030, 0, platform::kTexA4R4G4B4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kiln::D3DInterface renderer;
    platform::RecordingRenderSystem system;
    system.mNext->mCaps = {1, 1, 1024, 1024, 0, false, c.offered};
    ASSERT_TRUE(renderer.Setup(&system, mTarget.get(), 800, 600, true, &App()));
    Kiln::MemoryImage image(&App());
    Fill(image, 10, 10, [&](int, int) { return c.pixel; });
    image.mD3DFlags = c.flags;
    ASSERT_TRUE(renderer.PrepareTextures(&image));
    EXPECT_EQ(static_cast<Kiln::ImageTextures*>(image.mD3DData)->mFormat, c.want);
    // This renderer is not the display's, so the image's end would not take it out of the set.
    // Cleanup must therefore run while the image still lives.
    renderer.Cleanup();
    EXPECT_EQ(image.mD3DData, nullptr);
  }
}

TEST_F(D3DDeviceTest, TexelConversionsBothWays) {
  // The high four bits of each channel are kept: 88, FF, 00, FF become 8, F, 0, F. Going back, the
  // low bits stay zero, so F gives F0 and not FF.
  EXPECT_EQ(Kiln::PixelToTexel(0x88FF00FF, platform::kTexA4R4G4B4), 0x8F0Fu);
  EXPECT_EQ(Kiln::TexelToPixel(0x8F0F, platform::kTexA4R4G4B4), 0x80F000F0u);
  EXPECT_EQ(Kiln::PixelToTexel(0xFFFFFFFF, platform::kTexR5G6B5), 0xFFFFu);
  EXPECT_EQ(Kiln::TexelToPixel(0xFFFF, platform::kTexR5G6B5), 0xFFF8FCF8u);
  EXPECT_EQ(Kiln::PixelToTexel(0x12345678, platform::kTexA8R8G8B8), 0x12345678u);
}

TEST_F(D3DDeviceTest, RebuildReusesPiecesAndRecoversBits) {
  ASSERT_TRUE(SetUp3D());
  Kiln::MemoryImage image(&App());
  // Each pixel has its own value, so a piece put back in the wrong place would show. Alpha 0x80
  // leads to A8R8G8B8 texels, which return the bits without loss.
  Fill(image, 100, 70, [](int x, int y) { return 0x80000000u | (x << 8) | y; });
  ASSERT_TRUE(mRenderer.PrepareTextures(&image));
  const size_t made = mDevice->mTextures.size();
  // Unchanged: nothing uploaded again.
  mDevice->ClearLog();
  ASSERT_TRUE(mRenderer.PrepareTextures(&image));
  EXPECT_TRUE(mDevice->mLog.empty());
  // Changed bits: the same pieces get new texels.
  image.GetBits()[0] = 0xFF0000FF;
  image.BitsChanged();
  ASSERT_TRUE(mRenderer.PrepareTextures(&image));
  EXPECT_EQ(mDevice->mTextures.size(), made);
  EXPECT_FALSE(mDevice->Lines("Lock").empty());
  // The bits come back from the textures.
  std::fill_n(image.mBits.get(), 100 * 70, 0u);
  // The bits were wiped through mBits with no BitsChanged, so the textures still count as current
  // and may be read back.
  ASSERT_TRUE(Kiln::D3DInterface::RecoverImageBits(&image));
  EXPECT_EQ(image.mBits[0], 0xFF0000FFu);
  EXPECT_EQ(image.mBits[69 * 100 + 99], 0x80000000u | (99 << 8) | 69);
  // Once the bits changed after the upload, the textures are stale.
  image.BitsChanged();
  EXPECT_FALSE(Kiln::D3DInterface::RecoverImageBits(&image));
}

TEST_F(D3DDeviceTest, PalettisedImagesUsePaletteTextures) {
  ASSERT_TRUE(SetUp3D({1, 1, 1024, 1024, 0, true, 15}));
  Kiln::MemoryImage image(&App());
  Fill(image, 16, 16, [](int x, int) { return x < 8 ? 0xFFFF0000u : 0x800000FFu; });
  ASSERT_TRUE(image.Palettize());
  ASSERT_TRUE(mRenderer.PrepareTextures(&image));
  auto* record = static_cast<Kiln::ImageTextures*>(image.mD3DData);
  EXPECT_EQ(record->mFormat, platform::kTexPal8);
  // One index byte per pixel, 256, plus a palette of 256 entries at 4 bytes, 1024.
  EXPECT_EQ(record->mTextureBytes, 16 * 16 + 1024);
  EXPECT_EQ(mDevice->Lines("SetPalette").size(), 1u);
  // A failing palette gives them up for the rest of the run.
  Kiln::MemoryImage other(&App());
  Fill(other, 16, 16, [](int x, int) { return x < 8 ? 0xFF00FF00u : 0x80FF00FFu; });
  ASSERT_TRUE(other.Palettize());
  // The failure is not passed on to the caller: the image is stored as A8R8G8B8 instead, and the
  // palette bit leaves the global set of formats, so later images do not try it.
  mDevice->FailCall("CreatePalette");
  ASSERT_TRUE(mRenderer.PrepareTextures(&other));
  EXPECT_EQ(static_cast<Kiln::ImageTextures*>(other.mD3DData)->mFormat, platform::kTexA8R8G8B8);
  EXPECT_EQ(Kiln::gSupportedTextureFormats & platform::kTexPal8, 0u);
  // Its texels were looked up through the palette, which it keeps.
  EXPECT_TRUE(other.HasPalette());
}

TEST_F(D3DDeviceTest, TextureStepFailures) {
  ASSERT_TRUE(SetUp3D());
  Kiln::MemoryImage image(&App());
  // A side of 300 takes pieces of 256, so the image needs several textures. One that fails voids
  // the whole record, whose mFormat drops to 0.
  Fill(image, 300, 300, [](int, int) { return 0x80FFFFFFu; });
  // A texture that cannot be made: nothing to draw, tried again from scratch next time.
  mDevice->FailCall("CreateTexture", 2);
  EXPECT_FALSE(mRenderer.PrepareTextures(&image));
  EXPECT_EQ(static_cast<Kiln::ImageTextures*>(image.mD3DData)->mFormat, 0u);
  EXPECT_TRUE(mRenderer.PrepareTextures(&image));
  // SetTexture(NULL) before making a texture.
  Kiln::MemoryImage second(&App());
  Fill(second, 8, 8, [](int, int) { return 0x80FFFFFFu; });
  mDevice->FailCall("SetTexture 0");
  EXPECT_FALSE(mRenderer.PrepareTextures(&second));
  EXPECT_EQ(Kiln::gLastD3DError, Err("SetTexture NULL", platform::DDERR_GENERIC));
  // Lock and unlock of an upload.
  Kiln::MemoryImage third(&App());
  Fill(third, 8, 8, [](int, int) { return 0x80FFFFFFu; });
  // Unlike a failed creation, a failed upload still returns true. The caller has to look at
  // gLastD3DError to learn of it.
  mDevice->FailCall("Lock");
  EXPECT_TRUE(mRenderer.PrepareTextures(&third));
  EXPECT_EQ(Kiln::gLastD3DError, Err("Lock Texture", platform::DDERR_GENERIC));
  third.BitsChanged();
  mDevice->FailCall("Unlock");
  EXPECT_TRUE(mRenderer.PrepareTextures(&third));
  EXPECT_EQ(Kiln::gLastD3DError, Err("Texture Unlock", platform::DDERR_GENERIC));
  EXPECT_EQ(RuntimeError(), Err("Texture Unlock", platform::DDERR_GENERIC));
}

TEST_F(D3DDeviceTest, RemovedImagesLeaveTheSet) {
  ASSERT_TRUE(SetUp3D());
  auto image = std::make_unique<Kiln::MemoryImage>(&App());
  Fill(*image, 8, 8, [](int, int) { return 0xFFFFFFFFu; });
  ASSERT_TRUE(mRenderer.PrepareTextures(image.get()));
  // Set membership and the image's mD3DData go together: removal must undo both, or one would
  // still refer to the other.
  EXPECT_EQ(mRenderer.mImageSet.count(image.get()), 1u);
  mRenderer.RemoveImageTexture(image.get());
  EXPECT_EQ(image->mD3DData, nullptr);
  EXPECT_TRUE(mRenderer.mImageSet.empty());
}

}  // namespace
