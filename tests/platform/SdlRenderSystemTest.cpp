// The program's render system: chosen from the environment, naming the GL
// driver it draws through, and keeping its textures across the devices that
// the display makes again at every mode switch. The GL cases run under a
// virtual X server with Mesa's software driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Render.h"
#include "platform/headless/MemoryDisplayDevice.h"
#include "support/VirtualXServer.h"

namespace platform {
namespace {

class SdlRenderSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!testsupport::StartVirtualXServer(&why)) GTEST_SKIP() << testsupport::NoVirtualXServer(why);
  }
  void TearDown() override { unsetenv("KILN_RENDERER"); }

  // A 32-bit target of the display's and a device drawing into it.
  std::unique_ptr<RenderDevice> DeviceOn(RenderSystem& system, SurfacePtr* target) {
    EXPECT_EQ(mDisplay.CreateSurface(16, 16, true, true, target), kOk);
    std::unique_ptr<RenderDevice> device;
    EXPECT_EQ(system.CreateDevice(target->get(), &device), kOk);
    return device;
  }
  uint32_t PixelAt(Surface& target, int x, int y) {
    LockInfo info;
    EXPECT_EQ(target.Lock(true, false, &info), kOk);
    uint32_t pixel = 0;
    std::memcpy(&pixel, info.pixels + y * info.pitch + x * 4, 4);
    target.Unlock();
    return UnpackRgb(info.format, pixel);
  }
  // One opaque texel of colour argb drawn as a 4 x 4 square at (x, y).
  void DrawSquare(RenderDevice& device, Texture* texture, float x, float y) {
    ASSERT_EQ(device.BeginScene(), kOk);
    device.SetRenderState(RS::AlphaBlend, 1);
    device.SetTexture(texture);
    const RenderVertex quad[4] = {{x - 0.5f, y - 0.5f, 0, 1, 0xFFFFFFFF, 0, 0, 0},
                                  {x - 0.5f, y + 3.5f, 0, 1, 0xFFFFFFFF, 0, 0, 1},
                                  {x + 3.5f, y - 0.5f, 0, 1, 0xFFFFFFFF, 0, 1, 0},
                                  {x + 3.5f, y + 3.5f, 0, 1, 0xFFFFFFFF, 0, 1, 1}};
    EXPECT_EQ(device.Draw(Prim::TriangleStrip, quad, 4), kOk);
    ASSERT_EQ(device.EndScene(), kOk);
  }

  MemoryDisplayDevice mDisplay;
};

TEST_F(SdlRenderSystemTest, ChosenFromTheEnvironment) {
  struct Case {
    const char* value;  // null: unset
    bool made;
    const char* descriptionOrWhy;  // the start of either
  } cases[] = {
      {nullptr, true, "SDL opengl ("},
      {"opengl", true, "SDL opengl ("},
      {"software", true, "SDL software on "},
      {"none", false, "KILN_RENDERER=none: no 3-D renderer is offered."},
      {"no-such-driver", false, "No 3-D renderer named \"no-such-driver\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value != nullptr) {
      setenv("KILN_RENDERER", c.value, 1);
    } else {
      unsetenv("KILN_RENDERER");
    }
    std::string why;
    std::unique_ptr<RenderSystem> system = CreateSdlRenderSystem(&why);
    ASSERT_EQ(system != nullptr, c.made) << why;
    std::string text = why;
    if (system) {
      AdapterId id;
      ASSERT_EQ(system->Identify(&id), kOk);
      text = id.description;
      EXPECT_GE(id.driverYear, 2002);
    }
    EXPECT_EQ(text.rfind(c.descriptionOrWhy, 0), 0u) << text;
  }
}

// Textures belong to the system: a device made again (a mode switch) draws
// with them, and one let go on another thread goes without harm.
TEST_F(SdlRenderSystemTest, TexturesOutliveTheirDevice) {
  std::unique_ptr<RenderSystem> system = CreateSdlRenderSystem();
  ASSERT_NE(system, nullptr);
  SurfacePtr first, second;
  std::unique_ptr<RenderDevice> device = DeviceOn(*system, &first);
  TexturePtr texture, passing;
  ASSERT_EQ(device->CreateTexture(1, 1, kTexA8R8G8B8, &texture), kOk);
  ASSERT_EQ(device->CreateTexture(8, 8, kTexA8R8G8B8, &passing), kOk);
  TexelLock lock;
  ASSERT_EQ(texture->Lock(false, &lock), kOk);
  const uint32_t orange = 0xFFF08020;
  std::memcpy(lock.texels, &orange, 4);
  texture->Unlock();
  DrawSquare(*device, texture.get(), 2, 2);
  EXPECT_EQ(PixelAt(*first, 3, 3), 0xFFF08020u);

  device.reset();
  std::thread([&passing] { passing.reset(); }).join();
  device = DeviceOn(*system, &second);
  DrawSquare(*device, texture.get(), 8, 8);
  EXPECT_EQ(PixelAt(*second, 8, 8), 0xFFF08020u);
  EXPECT_EQ(PixelAt(*second, 11, 11), 0xFFF08020u);
  EXPECT_EQ(PixelAt(*second, 12, 12), 0xFF000000u);
  EXPECT_EQ(PixelAt(*second, 7, 8), 0xFF000000u);
}

}  // namespace
}  // namespace platform
