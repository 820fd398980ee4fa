// The 3-D capability test: its scenes on SDL's software renderer and on the
// program's GL renderer, its memory and card checks, its cached result in the
// settings, and failures at its steps.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/Debug.h"
#include "display/D3DTester.h"
#include "platform/Render.h"
#include "platform/headless/MemoryDisplayDevice.h"
#include "platform/headless/RecordingRenderDevice.h"
#include "support/AppFixture.h"
#include "support/VirtualXServer.h"

namespace {

// Tests run TestD3D on a chosen display and render system and then check three things: the
// tester's own fields, the values it stored under Test3D in the settings, and whether a device was
// made at all, which mSystem.mLast shows. The recording system carries an invented card identity,
// which the card lists and the cached result are matched against.
class D3DTesterTest : public testsupport::AppFixture {
 protected:
  D3DTesterTest() {
    App().mRegKey = "Quillmoor\\Emberdish2";
    mSystem.mId.description = "Oakleaf Graphics 9000";
    mSystem.mId.driverYear = 2005;
    for (int i = 0; i < 16; ++i) mSystem.mId.guid[i] = static_cast<uint8_t>(i * 7);
    // The limits are in megabytes: below 6 the test fails, and from there up to 14 it only warns.
    mTester.SetVidMemoryConstraints(6, 14);
    // The tester looks for its card lists in this folder, so each test controls which lists exist.
    mTester.mListFolder = mFolder.string();
    std::filesystem::create_directories(mFolder);
  }
  ~D3DTesterTest() override { std::filesystem::remove_all(mFolder); }

  std::string ReadText(const char* name) {
    uint32_t type = 0, size = 512;
    uint8_t data[512];
    if (!App().RegistryRead(std::string("Test3D\\") + name, &type, data, &size)) return "<none>";
    return std::string(reinterpret_cast<char*>(data), strnlen(reinterpret_cast<char*>(data), size));
  }
  // Gives -1 when the value is missing.
  int ReadInt(const char* name) {
    int32_t value = -1;
    return App().RegistryReadInteger(std::string("Test3D\\") + name, &value) ? value : -1;
  }
  // The stream is a temporary, so the file is written and closed by the end of the statement,
  // before the tester opens it.
  void WriteList(const char* file, const std::string& text) { std::ofstream(mFolder / file) << text; }

  // The test's name in the path keeps one test's lists away from another's.
  std::filesystem::path mFolder = std::filesystem::temp_directory_path() /
                                  ("kiln-tester-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  platform::RecordingRenderSystem mSystem;
  Kiln::D3DTester mTester;
};

TEST_F(D3DTesterTest, SoftwareRendererScenesAndCache) {
  auto system = platform::CreateSdlSoftwareRenderSystem();
  mTester.TestD3D(&Display(), system.get(), &App());
  // SDL's software renderer blends source-over and adds, but cannot add two
  // opaque colours at full weight: the test refuses 3-D there.
  EXPECT_EQ(mTester.mFailureReason, "Additive blend not supported.");
  EXPECT_TRUE(mTester.mResultsChanged);
  // This is the version that CachedPassSkipsTheScenes has to write for its cache to be accepted.
  EXPECT_EQ(ReadInt("Version"), 2);
  EXPECT_EQ(ReadInt("MinVidMemory"), 6);
  EXPECT_EQ(ReadInt("RecVidMemory"), 14);
  EXPECT_EQ(ReadText("FailureReason"), "Additive blend not supported.");
  EXPECT_EQ(ReadText("Warning"), "");
}

// Mesa's GL in software blends, adds and clips as the scenes want; the game's
// list of rasterisers in software makes it a warning, not a failure.
TEST_F(D3DTesterTest, GlRendererPassesTheScenes) {
  std::string why;
  if (!testsupport::StartVirtualXServer(&why)) GTEST_SKIP() << testsupport::NoVirtualXServer(why);
  auto system = platform::CreateSdlRenderSystem(&why);
  ASSERT_NE(system, nullptr) << why;
  // With the cache on, the second run below could reuse the first one's pass and never look at the
  // new list.
  mTester.mUseCache = false;
  mTester.TestD3D(&Display(), system.get(), &App());
  EXPECT_EQ(mTester.mFailureReason, "");
  EXPECT_EQ(mTester.mWarning, "");
  EXPECT_TRUE(Kiln::gTestTexture8888);

  WriteList("vhwb.dat", "softpipe\nllvmpipe\n");
  mTester.TestD3D(&Display(), system.get(), &App());
  EXPECT_EQ(mTester.mFailureReason, "");
  EXPECT_EQ(mTester.mWarning, "Unsupported video card: " + mTester.mDescription);
  // Both listed names end in "pipe", so this holds whichever of the two renderers is in use.
  EXPECT_NE(mTester.mDescription.find("pipe"), std::string::npos) << mTester.mDescription;
}

TEST_F(D3DTesterTest, ReadBackBlockChecks) {
  Kiln::D3DTestImage image(10, 10);
  struct Case {
    // The expected colour is red 127, green 0, blue 127. Red 0x90 is 17 too high and still passes;
    // red 0xA0 is 33 too high, so all 100 pixels count as bad.
    uint32_t pixel;
    int bad;
  } cases[] = {{0xFF800080, 0}, {0xFF900070, 0}, {0xFFA00060, 100}};
  for (const Case& c : cases) {
    image.Fill(c.pixel);
    // It starts out as the opposite of the expected answer, so the check must really set it. A
    // block of one wrong colour is still uniform.
    bool uniform = false;
    EXPECT_EQ(Kiln::D3DTester::CheckBlock(image, 127, 0, 127, &uniform), c.bad) << std::hex << c.pixel;
    EXPECT_TRUE(uniform);
  }
  // The image still holds 0xFFA00060 from the last case, which is exactly the 160, 0, 96 asked for
  // below. Only this pixel is off, by 33 in red, and it also breaks the uniformity.
  image.At(3, 3) = 0xFF7F007F;
  bool uniform = true;
  EXPECT_EQ(Kiln::D3DTester::CheckBlock(image, 160, 0, 96, &uniform), 1);
  EXPECT_FALSE(uniform);
  Kiln::D3DTestImage stripes(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) stripes.At(x, y) = x % 2 ? 0xFFFFFFFF : 0xFF000000;
  EXPECT_EQ(Kiln::D3DTester::CheckStripes(stripes), 0);
  // Odd columns are white, so a black pixel at x = 5 is the single fault to be found.
  stripes.At(5, 5) = 0xFF000000;
  EXPECT_EQ(Kiln::D3DTester::CheckStripes(stripes), 1);
}

TEST_F(D3DTesterTest, VideoMemoryLimits) {
  platform::MemoryDisplayConfig config;
  config.desktopSize = {800, 600};
  config.videoMemoryBytes = uint64_t{4} << 20;  // with the desktop: 5 MB
  platform::MemoryDisplayDevice small(config);
  // 5 MB is below the minimum of 6, and the test must stop before it makes a device.
  mTester.TestD3D(&small, &mSystem, &App());
  EXPECT_EQ(mTester.mFailureReason, "Not enough video memory.");
  EXPECT_EQ(mSystem.mLast, nullptr);  // nothing drawn
  EXPECT_EQ(ReadText("FailureReason"), "Not enough video memory.");

  // 13 MB lies between the minimum of 6 and the recommended 14, so the scenes run and only a
  // warning is given.
  config.videoMemoryBytes = uint64_t{12} << 20;  // 13 MB
  platform::MemoryDisplayDevice low(config);
  // A fresh tester with the cache off, so that nothing of the failure just stored plays a part.
  Kiln::D3DTester tester;
  tester.SetVidMemoryConstraints(6, 14);
  tester.mUseCache = false;
  tester.TestD3D(&low, &mSystem, &App());
  EXPECT_NE(mSystem.mLast, nullptr);  // the scenes ran
  // The recording device draws nothing: the first scene reads back black.
  EXPECT_EQ(tester.mFailureReason, "Alpha blend Not Supported");
  EXPECT_EQ(tester.mWarning, "Low video memory.");
}

TEST_F(D3DTesterTest, CardLists) {
  // List lines match any part of the description, without regard to case or to blanks around them,
  // and empty lines are skipped. If an accepted list exists, a card missing from it is refused
  // even with a new driver. Without lists, a driver from 2002 on is enough; an older one needs a
  // known maker's part followed by a blank, which "Pelati Card 7" has and "Fatigue Card" has not.
  struct Case {
    const char* name;
    const char* accepted;  // null: no file
    const char* refused;
    const char* description;
    int year;
    bool supported;
  } cases[] = {
      {"refused listed", nullptr, "foo\n  oakleaf  \n", "Oakleaf Graphics 9000", 2005, false},
      {"accepted listed", "\nOAKLEAF graphics\n", nullptr, "Oakleaf Graphics 9000", 2005, true},
      {"not in the accepted list", "brightcard\n", nullptr, "Oakleaf Graphics 9000", 2005, false},
      {"old driver, a listed maker part", nullptr, nullptr, "Pelati Card 7", 2001, true},
      {"old driver, maker without blank", nullptr, nullptr, "Fatigue Card", 2001, false},
      {"old driver, unknown maker", nullptr, nullptr, "Oakleaf Graphics 9000", 2001, false},
      {"new driver", nullptr, nullptr, "Oakleaf Graphics 9000", 2002, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files go before each case, because a list left over from the last one would change the
    // answer.
    std::filesystem::remove(mFolder / "vhw.dat");
    std::filesystem::remove(mFolder / "vhwb.dat");
    if (c.accepted) WriteList("vhw.dat", c.accepted);
    if (c.refused) WriteList("vhwb.dat", c.refused);
    // Description and year are set by hand, so the decision is checked without running TestD3D.
    mTester.mDescription = c.description;
    mTester.mDriverYear = c.year;
    EXPECT_EQ(mTester.IsSupportedCard(), c.supported);
  }
  // A refused card is warned about and still tested.
  std::filesystem::remove(mFolder / "vhw.dat");
  WriteList("vhwb.dat", "graphics 9000\n");
  // The cache is off so that the scenes must run, which the device made below proves.
  mTester.mUseCache = false;
  mTester.TestD3D(&Display(), &mSystem, &App());
  EXPECT_NE(mSystem.mLast, nullptr);
  EXPECT_EQ(mTester.mWarning, "Unsupported video card: Oakleaf Graphics 9000");
}

TEST_F(D3DTesterTest, CachedPassSkipsTheScenes) {
  // Stores a complete earlier result for this card, with the minimum limit and the failure text
  // left to the caller.
  auto write = [&](int minimum, const char* failure) {
    App().RegistryWriteInteger("Test3D\\Version", 2);
    App().RegistryWriteInteger("Test3D\\MinVidMemory", minimum);
    App().RegistryWriteInteger("Test3D\\RecVidMemory", 14);
    // The stored identifier equals the one in mSystem, as a cached result belongs to one card.
    App().RegistryWrite("Test3D\\DisplayGUID", 3, mSystem.mId.guid, 16);
    App().RegistryWrite("Test3D\\FailureReason", 1, reinterpret_cast<const uint8_t*>(failure),
                        std::strlen(failure) + 1);
    // 18 is the 17 characters and the terminator.
    App().RegistryWrite("Test3D\\Warning", 1, reinterpret_cast<const uint8_t*>("Low video memory."), 18);
  };
  // Version, limits and card all match and no failure is stored, so no device is made and the
  // stored warning is taken over.
  write(6, "");
  mTester.TestD3D(&Display(), &mSystem, &App());
  EXPECT_EQ(mSystem.mLast, nullptr);
  EXPECT_FALSE(mTester.mResultsChanged);
  EXPECT_EQ(mTester.mFailureReason, "");
  EXPECT_EQ(mTester.mWarning, "Low video memory.");

  // Other limits: the cache does not apply and the scenes run.
  write(8, "");
  Kiln::D3DTester again;
  again.SetVidMemoryConstraints(6, 14);
  again.mListFolder = mFolder.string();
  again.TestD3D(&Display(), &mSystem, &App());
  EXPECT_NE(mSystem.mLast, nullptr);
  EXPECT_TRUE(again.mResultsChanged);
  EXPECT_EQ(ReadInt("MinVidMemory"), 6);

  // A cached failure is tested again, but counts as unchanged.
  write(6, "Alpha blend Not Supported");
  // mSystem already made a device in the part above, so only a new system can show that the scenes
  // ran again. It takes over the identity so that the stored result still belongs to its card.
  platform::RecordingRenderSystem other;
  other.mId = mSystem.mId;
  Kiln::D3DTester third;
  third.SetVidMemoryConstraints(6, 14);
  third.mListFolder = mFolder.string();
  // The recording device draws nothing and so fails again with the very text that was stored.
  third.TestD3D(&Display(), &other, &App());
  EXPECT_NE(other.mLast, nullptr);
  EXPECT_FALSE(third.mResultsChanged) << third.mFailureReason << "|" << third.mWarning;
}

TEST_F(D3DTesterTest, FailedStepsGiveTheirTexts) {
  const std::string generic = Kiln::GetDirectXErrorName(platform::DDERR_GENERIC);
  // The nth call of that name fails, and the failure text must name the step and the error.
  // CreateTexture uses 2 to reach the second texture.
  struct Case {
    const char* call;
    int nth;
    std::string text;
  } cases[] = {
      {"BeginScene", 1, "DXError - : " + generic},
      {"Clear", 1, "DXError - Clear: " + generic},
      {"SetRenderState SrcBlend", 1, "DXError - D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA: " + generic},
      {"SetRenderState DestBlend", 1, "DXError - D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA: " + generic},
      {"SetRenderState CullMode", 1, "DXError - D3DRENDERSTATE_CULLMODE, D3DCULL_NONE: " + generic},
      {"CreateTexture", 2, "DXError - CreateSurface (TextureSurfacd2): " + generic},
      {"GetCaps", 1, "DXError - EnumTextureFormats: " + generic},
      {"Lock", 1, "DXError - Lock Texture: " + generic},
      {"SetTexture 1", 1, "DXError - SetTexture theTexture: " + generic},
      {"Draw", 1, "DXError - DrawPrimitive: " + generic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    platform::RecordingRenderSystem system;
    // mNext is the device the system will hand out, so the failure can be armed before the tester
    // asks for it. A new system for each case keeps one failure from reaching the next.
    system.mNext->FailCall(c.call, c.nth);
    Kiln::D3DTester tester;
    tester.mUseCache = false;
    tester.TestD3D(&Display(), &system, &App());
    EXPECT_EQ(tester.mFailureReason, c.text);
  }
  // No texture format with alpha.
  platform::RecordingRenderSystem bare;
  // The only format offered has no alpha. That fails the test, and the absence of A8R8G8B8 is
  // reported separately as a warning.
  bare.mNext->mCaps.formats = platform::kTexR5G6B5;
  Kiln::D3DTester tester;
  tester.mUseCache = false;
  tester.TestD3D(&Display(), &bare, &App());
  EXPECT_EQ(tester.mFailureReason, "A4R4G4B4 and A8R8G8B8 texture formats not supported.");
  EXPECT_EQ(tester.mWarning, "A8R8G8B8 texture format not supported.");
  // No render system at all.
  tester.TestD3D(&Display(), nullptr, &App());
  EXPECT_EQ(tester.mFailureReason, "No DirectDrawCreateEx");
}

}  // namespace
