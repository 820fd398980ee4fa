// What only the in-memory display offers the tests above it: desktops of any
// depth, a client area away from the primary's corner, scripted failures; and the
// pixel-format helpers and the video-memory figure both devices share.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/Threads.h"
#include "platform/headless/FakeWindowSystem.h"
#include "platform/headless/MemoryDisplayDevice.h"
#include "platform/headless/VirtualClock.h"
#include "platform/sdl/SdlDisplayDevice.h"

namespace platform {
namespace {

// Packing truncates each channel and unpacking shifts it back without copying high bits into the
// low ones, so a round trip through 16 bits may darken a colour. Code that compares colours read
// back must allow for this: white returns from RGB565 as F8FCF8, not FFFFFF.
TEST(PixelFormatTest, PackingDropsLowBitsAndUnpackingLeavesThemZero) {
  struct Case {
    PixelFormat format;
    uint32_t rgb;
    uint32_t pixel;
    uint32_t back;
  };
  // First row traced: 0x12 >> 3 = 2, 0x34 >> 2 = 13 and 0x56 >> 3 = 10, so 2 << 11 | 13 << 5 | 10
  // = 0x11AA. Going back, 2 << 3, 13 << 2 and 10 << 3 give 0x10, 0x34 and 0x50 under an opaque top
  // byte. RGB555 keeps one green bit fewer, hence 0x30 for green in its row.
  const Case cases[] = {
      {PixelFormat::RGB565(), 0x123456, 0x11AA, 0xFF103450},
      {PixelFormat::RGB565(), 0xFFFFFF, 0xFFFF, 0xFFF8FCF8},
      {PixelFormat::RGB555(), 0xFFFFFF, 0x7FFF, 0xFFF8F8F8},
      {PixelFormat::RGB555(), 0x123456, 0x08CA, 0xFF103050},
      {PixelFormat::BGR565(), 0x123456, 0x51A2, 0xFF103450},
      {PixelFormat::XRGB8888(), 0x123456, 0x123456, 0xFF123456},
      {PixelFormat::XBGR8888(), 0x123456, 0x563412, 0xFF123456},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackRgb(c.format, c.rgb), c.pixel) << FormatName(c.format);
    EXPECT_EQ(UnpackRgb(c.format, c.pixel), c.back) << FormatName(c.format);
  }
  EXPECT_EQ(UnpackRgb(PixelFormat::XRGB8888(), 0xAB123456), 0xFF123456u) << "the unused byte is ignored";
  EXPECT_EQ(FormatName(PixelFormat::RGB888()), "RGB888");
  // Masks that match no named layout fall back to the bit count, so an unusual format can still be
  // printed in a message.
  EXPECT_EQ(FormatName({16, 0xF00, 0xF0, 0xF, 0}), "16-bit");
  EXPECT_FALSE(PixelFormat::RGB888().Drawable());
  EXPECT_FALSE(PixelFormat::Indexed8().Drawable());
}

// Sets or unsets one environment variable for a scope and puts the earlier state back on exit,
// telling "was unset" from "was empty". Guards on the same name may be nested, because locals are
// destroyed in reverse order and each restores what it found.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : mName(name) {
    // The old value is copied before the change, since the pointer getenv returns may no longer be
    // valid after setenv or unsetenv.
    if (const char* old = std::getenv(name)) mOld = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (mOld)
      setenv(mName, mOld->c_str(), 1);
    else
      unsetenv(mName);
  }

 private:
  // Held as a bare pointer and read again in the destructor, so the name must outlive the guard;
  // the string literals passed here do.
  const char* mName;
  std::optional<std::string> mOld;
};

TEST(VideoMemoryTest, FigureComesFromTheEnvironmentIn64Bits) {
  // The 64-bit type matters: 8192 * kMB is 2^33, which would wrap to 0 in 32-bit arithmetic.
  constexpr uint64_t kMB = 1024 * 1024;
  struct Case {
    const char* value;
    uint64_t bytes;
  };
  // Unset, empty, zero, negative, trailing letters and a number too large for 64 bits each give
  // the default of 256 MB. A figure is thus taken whole or not at all: "12abc" does not become 12.
  const Case cases[] = {
      {nullptr, 256 * kMB}, {"", 256 * kMB},   {"512", 512 * kMB},   {"8192", 8192 * kMB},
      {"0", 256 * kMB},     {"-5", 256 * kMB}, {"12abc", 256 * kMB}, {"99999999999999999999", 256 * kMB},
  };
  for (const Case& c : cases) {
    ScopedEnv env("KILN_VIDEO_MEMORY_MB", c.value);
    EXPECT_EQ(VideoMemoryBytesFromEnvironment(), c.bytes) << (c.value ? c.value : "(unset)");
  }

  // More than 4 GB reads back whole, and a surface that does not fit is refused.
  MemoryDisplayConfig big;
  big.videoMemoryBytes = 8192 * kMB;
  MemoryDisplayDevice device(big);
  uint64_t total = 0, free = 0;
  ASSERT_EQ(device.VideoMemory(&total, &free), kOk);
  EXPECT_EQ(total, 8192 * kMB);
  EXPECT_EQ(free, 8192 * kMB);

  MemoryDisplayConfig small;
  small.videoMemoryBytes = kMB;
  MemoryDisplayDevice tight(small);
  SurfacePtr s;
  // At 4 bytes a pixel this surface needs 4 MB against a budget of 1 MB. The third argument asks
  // for video memory; the same size with false succeeds on the next line.
  EXPECT_EQ(tight.CreateSurface(1024, 1024, true, false, &s), DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(tight.CreateSurface(1024, 1024, false, false, &s), kOk) << "system memory is not counted";
  EXPECT_EQ(tight.CreateSurface(256, 256, true, false, &s), kOk);
  ASSERT_EQ(tight.VideoMemory(&total, &free), kOk);
  // 256 * 256 * 4 is 262144 bytes, a quarter of the budget, so 786432 remain. Neither the refused
  // surface nor the one in system memory has been charged. The surface must still be held by s
  // when the figure is read.
  EXPECT_EQ(free, kMB - 256 * 256 * 4);
}

TEST(DisplayFormatOptionTest, OnlyTheThreeNamedFormatsAreForced) {
  EXPECT_EQ(ParseDisplayFormat("565"), PixelFormat::RGB565());
  EXPECT_EQ(ParseDisplayFormat("555"), PixelFormat::RGB555());
  EXPECT_EQ(ParseDisplayFormat("8888"), PixelFormat::XRGB8888());
  EXPECT_FALSE(ParseDisplayFormat("24").has_value());
  EXPECT_FALSE(ParseDisplayFormat("").has_value());

  // A value outside the accepted names leaves the format unforced and produces a warning that
  // quotes the variable and its value, so a typing mistake does not pass silently.
  ScopedEnv env("KILN_DISPLAY_FORMAT", "16");
  std::string warning;
  SdlDisplayOptions options = SdlDisplayOptions::FromEnvironment(&warning);
  EXPECT_FALSE(options.forcedFormat.has_value());
  EXPECT_NE(warning.find("KILN_DISPLAY_FORMAT=16"), std::string::npos);
  // Nested inside the guard above: on exit this one brings back "16" first, and then the outer one
  // restores what was there before the test.
  ScopedEnv good("KILN_DISPLAY_FORMAT", "555");
  warning.clear();
  EXPECT_EQ(SdlDisplayOptions::FromEnvironment(&warning).forcedFormat, PixelFormat::RGB555());
  EXPECT_TRUE(warning.empty());
}

// Supplies windows for the tests, while each test builds its own device, because the device's
// configuration is what varies.
class MemoryDisplayTest : public ::testing::Test {
 protected:
  std::unique_ptr<Window> Open(bool fullScreen) {
    WindowOptions options;
    options.fullScreen = fullScreen;
    options.position = {100, 100};
    options.client = {64, 48};
    return windows.Create(options);
  }

  VirtualClock clock;
  MainThreadTasks tasks;
  // Built from clock and tasks, so it must stay declared after them: members are constructed in
  // this order and destroyed in reverse.
  FakeWindowSystem windows{clock, tasks};
};

TEST_F(MemoryDisplayTest, DesktopsOf24And8BitsAreReportedButRefused) {
  for (PixelFormat depth : {PixelFormat::RGB888(), PixelFormat::Indexed8()}) {
    MemoryDisplayConfig config;
    config.desktopFormat = depth;
    MemoryDisplayDevice device(config);
    EXPECT_EQ(device.Desktop().format, depth);
    auto window = Open(false);
    // Cooperation comes first because CreatePrimary without it fails with
    // DDERR_NOCOOPERATIVELEVELSET, which would hide the pixel-format error expected below.
    ASSERT_EQ(device.SetCooperation(window.get(), false), kOk);
    SurfacePtr s;
    EXPECT_EQ(device.CreatePrimary(false, false, &s), DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(device.CreateSurface(8, 8, false, false, &s), DDERR_INVALIDPIXELFORMAT);
  }
  // Full screen: the mode change to such a depth is accepted; its primary is not.
  MemoryDisplayDevice device;
  auto window = Open(true);
  ASSERT_EQ(device.SetCooperation(window.get(), true), kOk);
  EXPECT_EQ(device.SetMode(800, 600, 15), DDERR_INVALIDMODE);
  ASSERT_EQ(device.SetMode(800, 600, 24), kOk);
  SurfacePtr s;
  EXPECT_EQ(device.CreatePrimary(true, false, &s), DDERR_INVALIDPIXELFORMAT);
  // The same device recovers after the refused primary: a change to a drawable depth is enough,
  // with no need to set cooperation again. 16 bits means RGB565 here, not RGB555.
  ASSERT_EQ(device.SetMode(800, 600, 16), kOk);
  ASSERT_EQ(device.CreatePrimary(true, false, &s), kOk);
  EXPECT_EQ(s->Format(), PixelFormat::RGB565());
  EXPECT_EQ(s->GetSize().width, 800);
}

TEST_F(MemoryDisplayTest, ModeNeedsFullScreenCooperationAndLeavingDropsIt) {
  MemoryDisplayDevice device;
  auto window = Open(false);
  SurfacePtr s;
  EXPECT_EQ(device.CreatePrimary(false, false, &s), DDERR_NOCOOPERATIVELEVELSET);
  EXPECT_EQ(device.SetCooperation(nullptr, true), DDERR_NOHWND);
  ASSERT_EQ(device.SetCooperation(window.get(), false), kOk);
  EXPECT_EQ(device.SetMode(800, 600, 32), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(device.SetCooperation(window.get(), true), kOk);
  ASSERT_EQ(device.SetMode(320, 200, 16), kOk);
  // Going back to windowed cooperation also undoes the 320x200 16-bit mode. The primary created
  // next shows it, with the desktop's 32-bit format and a width of 1024.
  ASSERT_EQ(device.SetCooperation(window.get(), false), kOk);
  ASSERT_EQ(device.CreatePrimary(false, false, &s), kOk);
  EXPECT_EQ(s->Format(), PixelFormat::XRGB8888()) << "back on the desktop's format";
  EXPECT_EQ(s->GetSize().width, 1024) << "a windowed primary is the desktop";
}

TEST_F(MemoryDisplayTest, ClientAreaAwayFromTheCornerIsClippedAndCaptured) {
  MemoryDisplayConfig config;
  // The device takes the client area's place from its configuration, not from the window: Open()
  // asks for position (100, 100), yet the origin read below is (100, 60).
  config.clientOrigin = {100, 60};
  MemoryDisplayDevice device(config);
  auto window = Open(false);
  ASSERT_EQ(device.SetCooperation(window.get(), false), kOk);
  SurfacePtr primary, frame;
  ASSERT_EQ(device.CreatePrimary(false, false, &primary), kOk);
  ASSERT_EQ(device.AttachClipper(primary.get(), window.get()), kOk);
  Point origin = device.ClientOriginOnPrimary(window.get());
  EXPECT_EQ(origin.x, 100);
  EXPECT_EQ(origin.y, 60);

  ASSERT_EQ(device.CreateSurface(64, 48, false, false, &frame), kOk);
  LockInfo info;
  ASSERT_EQ(frame->Lock(false, true, &info), kOk);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Each pixel's colour encodes its place, red = x * 4 and blue = y * 5, so a shift in either
      // direction changes the value read. The largest are 63 * 4 = 252 and 47 * 5 = 235, which
      // still fit in a byte.
      uint32_t v = PackRgb(info.format, uint32_t(x * 4) << 16 | uint32_t(y * 5));
      // The pitch is in bytes and may exceed the width of a row, so rows are stepped by it; x * 4
      // relies on the default 32-bit desktop format.
      std::memcpy(info.pixels + y * info.pitch + x * 4, &v, 4);
    }
  }
  ASSERT_EQ(frame->Unlock(), kOk);
  // Drawn one pixel too far left and up: the clipper keeps it in the client area.
  Rect at{origin.x - 1, origin.y - 1, 64, 48};
  ASSERT_EQ(primary->Blt(&at, frame.get(), nullptr, kBltWait), kOk);
  EXPECT_EQ(std::dynamic_pointer_cast<MemorySurface>(primary)->PixelAt(99, 59), 0u);
  device.Present();
  auto frames = device.Frames();
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].size.width, 64);
  // The blit was shifted by (-1, -1), so client pixel (0, 0) shows frame pixel (1, 1): red 1 * 4 =
  // 4, blue 1 * 5 = 5. In the same way (62, 46) shows (63, 47), and (63, 47) would need (64, 48),
  // which the frame does not have.
  EXPECT_EQ(frames[0].RgbAt(0, 0), 0xFF000000u | 4u << 16 | 5u);
  EXPECT_EQ(frames[0].RgbAt(62, 46), 0xFF000000u | 252u << 16 | 235u);
  EXPECT_EQ(frames[0].RgbAt(63, 47), 0xFF000000u) << "nothing was drawn there";
}

// A run that draws every frame keeps none unless asked; a picture captured into
// a cleared frame's buffer is the new one throughout.
TEST_F(MemoryDisplayTest, PresentsKeepTheirPicturesOnlyWhileAsked) {
  MemoryDisplayDevice device;
  auto window = Open(true);
  ASSERT_EQ(device.SetCooperation(window.get(), true), kOk);
  ASSERT_EQ(device.SetMode(64, 48, 32), kOk);
  SurfacePtr primary;
  ASSERT_EQ(device.CreatePrimary(false, false, &primary), kOk);
  // Writes rgb straight into the surface without PackRgb, which works because the mode is 32-bit.
  // An ASSERT inside a lambda returns from the lambda alone, so a failed lock does not end the
  // test by itself.
  auto paint = [&](uint32_t rgb) {
    LockInfo info;
    ASSERT_EQ(primary->Lock(false, true, &info), kOk);
    for (int y = 0; y < info.height; ++y) {
      for (int x = 0; x < info.width; ++x) std::memcpy(info.pixels + y * info.pitch + x * 4, &rgb, 4);
    }
    ASSERT_EQ(primary->Unlock(), kOk);
  };
  paint(0x102030);
  device.KeepFrames(false);
  device.Present();
  EXPECT_EQ(device.PresentCount(), 1);
  EXPECT_TRUE(device.Frames().empty());
  device.KeepFrames(true);
  device.Present();
  ASSERT_EQ(device.Frames().size(), 1u);
  device.ClearFrames();
  paint(0xA0B0C0);
  device.Present();
  const auto frames = device.Frames();
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].pixels.size(), 64u * 48u);
  for (int y = 0; y < 48; ++y) {
    // Each pixel is compared, not a sample of them, because a stale part of the earlier picture
    // could sit anywhere in a reused buffer.
    for (int x = 0; x < 64; ++x) ASSERT_EQ(frames[0].RgbAt(x, y), 0xFFA0B0C0u) << x << "," << y;
  }
  // The count covers presents whose pictures were not kept and is not reset by ClearFrames: one
  // unkept and two kept make 3.
  EXPECT_EQ(device.PresentCount(), 3);
}

TEST_F(MemoryDisplayTest, ScriptedFailuresHitTheNamedStepsInTurn) {
  MemoryDisplayConfig config;
  // The last two numbers are how many calls to let through and how many to fail after that. 0, 1
  // fails the first call alone; 1, 1 in the FailStep below passes the first, fails the second and
  // passes the third.
  config.failures.push_back({"SetCooperation", DDERR_NOEXCLUSIVEMODE, 0, 1});
  MemoryDisplayDevice device(config);
  device.FailStep("CreateSurface", DDERR_OUTOFMEMORY, 1, 1);
  auto window = Open(true);
  EXPECT_EQ(device.SetCooperation(window.get(), true), DDERR_NOEXCLUSIVEMODE);
  EXPECT_EQ(device.SetCooperation(window.get(), true), kOk);

  SurfacePtr a, b, c;
  EXPECT_EQ(device.CreateSurface(8, 8, false, false, &a), kOk);
  EXPECT_EQ(device.CreateSurface(8, 8, false, false, &b), DDERR_OUTOFMEMORY);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(device.CreateSurface(8, 8, false, false, &c), kOk);

  device.FailStep("Blt", DDERR_SURFACELOST);
  EXPECT_EQ(c->Blt(nullptr, a.get(), nullptr, kBltWait), DDERR_SURFACELOST);
  EXPECT_EQ(c->Blt(nullptr, a.get(), nullptr, kBltWait), DDERR_SURFACELOST) << "until cleared";
  device.ClearFailures();
  EXPECT_EQ(c->Blt(nullptr, a.get(), nullptr, kBltWait), kOk);

  // A negative rate makes the query itself fail, whereas 0 is a successful answer of 0, so callers
  // must handle the two cases separately.
  device.SetRefreshHz(-1);
  int hz = 0;
  EXPECT_EQ(device.MonitorHz(&hz), DDERR_UNSUPPORTED);
  device.SetRefreshHz(0);
  EXPECT_EQ(device.MonitorHz(&hz), kOk);
  EXPECT_EQ(hz, 0);
  device.FailStep("MonitorHz", DDERR_GENERIC);
  EXPECT_EQ(device.MonitorHz(&hz), DDERR_GENERIC);

  device.ClearCalls();
  device.FlipToDesktop();
  device.Present();
  std::vector<std::string> expected = {"FlipToDesktop", "Present"};
  EXPECT_EQ(device.Calls(), expected);

  // Without the log, a failure scripted later still hits its step in turn.
  device.ClearFailures();
  device.KeepCalls(false);
  EXPECT_EQ(c->Blt(nullptr, a.get(), nullptr, kBltWait), kOk);
  // Calls are counted from the moment the failure is scripted, so the blit just before does not
  // use up the one allowed: the next passes, the second fails, the third passes.
  device.FailStep("Blt", DDERR_SURFACELOST, 1, 1);
  EXPECT_EQ(c->Blt(nullptr, a.get(), nullptr, kBltWait), kOk);
  EXPECT_EQ(c->Blt(nullptr, a.get(), nullptr, kBltWait), DDERR_SURFACELOST);
  EXPECT_EQ(c->Blt(nullptr, a.get(), nullptr, kBltWait), kOk);
  device.Present();
  // With KeepCalls(false) the log is frozen rather than emptied: it still holds the two earlier
  // entries, and neither the blits nor this last Present were added.
  EXPECT_EQ(device.Calls(), expected);
}

TEST_F(MemoryDisplayTest, SurfacesOfDifferentFormatsDoNotBlit) {
  MemoryDisplayDevice device;
  SurfacePtr wide, narrow;
  ASSERT_EQ(device.CreateSurface(4, 4, false, false, &wide), kOk);
  // A surface takes the desktop's format at the moment it is created. The change leaves wide at 32
  // bits and makes narrow RGB565, and Blt refuses the pair instead of converting.
  device.SetDesktopFormat(PixelFormat::RGB565());
  ASSERT_EQ(device.CreateSurface(4, 4, false, false, &narrow), kOk);
  EXPECT_EQ(narrow->Blt(nullptr, wide.get(), nullptr, kBltWait), DDERR_INVALIDPIXELFORMAT);
  EXPECT_EQ(device.CreateSurface(0, 4, false, false, &narrow), DDERR_INVALIDPARAMS);
  EXPECT_EQ(device.CreateSurface(MemorySurface::kMaxSide + 1, 4, false, false, &narrow), DDERR_TOOBIGSIZE);
}

}  // namespace
}  // namespace platform
