// Both display devices, the in-memory one and the SDL one (dummy video driver),
// over the five pixel formats: locking, blits, flips, presenting, loss, and the
// device outliving the window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <tuple>

#include "platform/Threads.h"
#include "platform/headless/FakeWindowSystem.h"
#include "platform/headless/MemoryDisplayDevice.h"
#include "platform/headless/VirtualClock.h"
#include "platform/sdl/SdlDisplayDevice.h"
#include "platform/sdl/SdlWindowSystem.h"

namespace platform {
namespace {

// Sdl copies into the window's memory (SDL's renderer would draw in software
// here); SdlRenderer presents through that renderer, as a hardware one is used.
enum class Backend { Memory, Sdl, SdlRenderer };

const PixelFormat kFormats[] = {PixelFormat::XRGB8888(), PixelFormat::XBGR8888(), PixelFormat::RGB565(),
                                PixelFormat::BGR565(), PixelFormat::RGB555()};

class DisplayDeviceTest : public ::testing::TestWithParam<std::tuple<Backend, PixelFormat>> {
 protected:
  void SetUp() override {
    format = std::get<1>(GetParam());
    if (std::get<0>(GetParam()) == Backend::Memory) {
      windows = std::make_unique<FakeWindowSystem>(clock, tasks);
      MemoryDisplayConfig config;
      config.desktopFormat = format;
      config.fullScreen16 = format.bits == 16 ? format : PixelFormat::RGB565();
      config.fullScreen32 = format.bits == 32 ? format : PixelFormat::XRGB8888();
      config.pitchPadding = 12;  // rows that are wider than their pixels
      auto memory = std::make_unique<MemoryDisplayDevice>(config);
      memoryDevice = memory.get();
      device = std::move(memory);
    } else {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      auto sdl = std::make_unique<SdlWindowSystem>(clock, tasks);
      std::string error;
      ASSERT_TRUE(sdl->Start(&error)) << error;
      windows = std::move(sdl);
      SdlDisplayOptions options;
      options.forcedFormat = format;
      options.rendererAlways = std::get<0>(GetParam()) == Backend::SdlRenderer;
      auto display = std::make_unique<SdlDisplayDevice>(options);
      ASSERT_TRUE(display->Start(&error)) << error;
      display->SetCaptureFrames(true);
      sdlDevice = display.get();
      device = std::move(display);
    }
  }

  void TearDown() override {
    window.reset();
    device.reset();
    windows.reset();
  }

  void OpenWindow(bool fullScreen = false, Size client = {64, 48}) {
    WindowOptions options;
    options.title = "KilnApp";
    options.fullScreen = fullScreen;
    options.position = {100, 100};
    options.client = client;
    window = windows->Create(options);
    ASSERT_NE(window, nullptr) << windows->LastError();
  }

  // A windowed primary with its clipper, as the display sets it up.
  SurfacePtr WindowedPrimary() {
    OpenWindow();
    EXPECT_EQ(device->SetCooperation(window.get(), false), kOk);
    SurfacePtr primary;
    EXPECT_EQ(device->CreatePrimary(false, false, &primary), kOk);
    EXPECT_EQ(device->AttachClipper(primary.get(), window.get()), kOk);
    return primary;
  }

  // A full-screen primary in a mode of the given size, as the display sets
  // it up, with a back buffer when flipChain.
  SurfacePtr FullScreenPrimary(Size mode, bool flipChain) {
    OpenWindow(true, mode);
    EXPECT_EQ(device->SetCooperation(window.get(), true), kOk);
    EXPECT_EQ(device->SetMode(mode.width, mode.height, format.bits), kOk);
    SurfacePtr primary;
    EXPECT_EQ(device->CreatePrimary(flipChain, false, &primary), kOk);
    return primary;
  }

  SurfacePtr Offscreen(int w, int h, bool videoMemory = false) {
    SurfacePtr s;
    EXPECT_EQ(device->CreateSurface(w, h, videoMemory, false, &s), kOk);
    return s;
  }

  // A colour of every channel for each (x, y, salt): distinct in every format.
  uint32_t Pixel(int x, int y, int salt = 0) const {
    uint32_t rgb = uint32_t((x * 40 + salt * 16) & 0xFF) << 16 | uint32_t((y * 48 + salt * 8) & 0xFF) << 8 |
                   uint32_t((x * 8 + y * 24 + 32) & 0xFF);
    return PackRgb(format, rgb);
  }

  void Fill(Surface& s, const std::function<uint32_t(int, int)>& colour) {
    LockInfo info;
    ASSERT_EQ(s.Lock(false, true, &info), kOk);
    for (int y = 0; y < info.height; ++y) {
      uint8_t* row = info.pixels + static_cast<size_t>(y) * info.pitch;
      for (int x = 0; x < info.width; ++x) {
        uint32_t v = colour(x, y);
        if (format.bits == 16) {
          uint16_t h = static_cast<uint16_t>(v);
          std::memcpy(row + x * 2, &h, 2);
        } else {
          std::memcpy(row + x * 4, &v, 4);
        }
      }
    }
    ASSERT_EQ(s.Unlock(), kOk);
  }

  uint32_t Read(Surface& s, int x, int y) {
    LockInfo info;
    EXPECT_EQ(s.Lock(true, false, &info), kOk);
    uint32_t v = 0;
    const uint8_t* p = info.pixels + static_cast<size_t>(y) * info.pitch + x * info.format.BytesPerPixel();
    if (format.bits == 16) {
      uint16_t h;
      std::memcpy(&h, p, 2);
      v = h;
    } else {
      std::memcpy(&v, p, 4);
    }
    EXPECT_EQ(s.Unlock(), kOk);
    return v;
  }

  std::vector<CapturedFrame> Frames() {
    if (memoryDevice) {
      auto frames = memoryDevice->Frames();
      memoryDevice->ClearFrames();
      return frames;
    }
    return sdlDevice->TakeFrames();
  }

  // What the screen shows at (x, y), brought back to the display format: SDL's
  // conversion fills the low bits that the format does not keep.
  uint32_t Shown(const CapturedFrame& frame, int x, int y) const { return PackRgb(format, frame.RgbAt(x, y)); }

  bool PaddingIntact(const SurfacePtr& s) { return std::dynamic_pointer_cast<MemorySurface>(s)->PaddingIntact(); }

  void LoseDevice() {
    if (memoryDevice) {
      memoryDevice->LoseSurfaces();
    } else {
      SDL_Event reset{};
      reset.type = SDL_RENDER_DEVICE_RESET;
      SDL_PushEvent(&reset);
    }
  }

  PixelFormat format;
  VirtualClock clock{1000};
  MainThreadTasks tasks;
  std::unique_ptr<WindowSystem> windows;
  std::unique_ptr<DisplayDevice> device;
  MemoryDisplayDevice* memoryDevice = nullptr;
  SdlDisplayDevice* sdlDevice = nullptr;
  std::unique_ptr<Window> window;
};

TEST_P(DisplayDeviceTest, SurfacesLockWithTheirPitchAndDoNotNest) {
  SurfacePtr s = Offscreen(37, 5);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Format(), format);
  LockInfo info;
  ASSERT_EQ(s->Lock(false, false, &info), kOk);
  EXPECT_EQ(info.width, 37);
  EXPECT_EQ(info.height, 5);
  EXPECT_EQ(info.format, format);
  EXPECT_GE(info.pitch, 37 * format.BytesPerPixel());
  EXPECT_EQ(info.pitch % 4, 0);
  if (memoryDevice) {
    EXPECT_GE(info.pitch, 37 * format.BytesPerPixel() + 12);
  }
  LockInfo again;
  EXPECT_EQ(s->Lock(true, false, &again), DDERR_SURFACEBUSY);
  SurfacePtr other = Offscreen(37, 5);
  EXPECT_EQ(other->Blt(nullptr, s.get(), nullptr, kBltWait), DDERR_SURFACEBUSY);
  ASSERT_EQ(s->Unlock(), kOk);
  EXPECT_EQ(s->Unlock(), DDERR_NOTLOCKED);

  Fill(*s, [&](int x, int y) { return Pixel(x, y); });
  EXPECT_EQ(Read(*s, 36, 4), Pixel(36, 4));
  EXPECT_EQ(Read(*s, 0, 0), Pixel(0, 0));
  EXPECT_TRUE(PaddingIntact(s));
}

TEST_P(DisplayDeviceTest, BlitsCopyAndStretchNearestAtPixelCentres) {
  SurfacePtr src = Offscreen(4, 3);
  Fill(*src, [&](int x, int y) { return Pixel(x, y); });

  SurfacePtr dst = Offscreen(12, 9);
  Fill(*dst, [&](int, int) { return 0u; });
  Rect at{5, 2, 4, 3};
  ASSERT_EQ(dst->Blt(&at, src.get(), nullptr, kBltWait), kOk);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 12; ++x) {
      bool inside = x >= 5 && x < 9 && y >= 2 && y < 5;
      ASSERT_EQ(Read(*dst, x, y), inside ? Pixel(x - 5, y - 2) : 0u) << x << "," << y;
    }
  }

  // Doubling repeats every pixel; halving takes the second of each pair.
  Rect twice{0, 0, 8, 6};
  ASSERT_EQ(dst->Blt(&twice, src.get(), nullptr, kBltWait), kOk);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(Read(*dst, x, y), Pixel(x / 2, y / 2)) << x << "," << y;
  }
  SurfacePtr half = Offscreen(4, 3);
  Rect from{0, 0, 8, 6};
  ASSERT_EQ(half->Blt(nullptr, dst.get(), &from, kBltWait), kOk);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) ASSERT_EQ(Read(*half, x, y), Pixel(x, y));
  }
  // One source row blended into its neighbours when stretching in y arithmetically.
  SurfacePtr column = Offscreen(1, 2);
  Fill(*column, [&](int, int y) { return y == 0 ? 0u : PackRgb(format, 0xFFFFFF); });
  SurfacePtr tall = Offscreen(1, 4);
  ASSERT_EQ(tall->Blt(nullptr, column.get(), nullptr, kBltWait | kBltArithStretchY), kOk);
  uint32_t grey[4];
  for (int y = 0; y < 4; ++y) grey[y] = UnpackRgb(format, Read(*tall, 0, y)) & 0xFF00;
  EXPECT_EQ(grey[0], 0u);
  EXPECT_GT(grey[1], grey[0]);
  EXPECT_GT(grey[2], grey[1]);
  EXPECT_GT(grey[3], grey[2]);
  EXPECT_EQ(Read(*tall, 0, 3), PackRgb(format, 0xFFFFFF));
  EXPECT_TRUE(PaddingIntact(dst));
}

TEST_P(DisplayDeviceTest, SourceKeyLeavesKeyPixelsOut) {
  const uint32_t key = Pixel(1, 1);
  SurfacePtr src = Offscreen(3, 3);
  Fill(*src, [&](int x, int y) { return (x + y) % 2 ? key : Pixel(x, y, 3); });
  SurfacePtr dst = Offscreen(3, 3);
  Fill(*dst, [&](int x, int y) { return Pixel(x, y, 7); });

  EXPECT_EQ(dst->Blt(nullptr, src.get(), nullptr, kBltWait | kBltKeySrc), DDERR_COLORKEYNOTSET);
  ASSERT_EQ(src->SetSourceKey(key), kOk);
  ASSERT_EQ(dst->Blt(nullptr, src.get(), nullptr, kBltWait | kBltKeySrc), kOk);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(Read(*dst, x, y), (x + y) % 2 ? Pixel(x, y, 7) : Pixel(x, y, 3)) << x << "," << y;
    }
  }
  if (format.bits == 32) {
    // The unused byte of a 32-bit pixel does not stop it matching the key.
    Fill(*src, [&](int, int) { return key | 0xFF000000u; });
    ASSERT_EQ(dst->Blt(nullptr, src.get(), nullptr, kBltWait | kBltKeySrc), kOk);
    EXPECT_EQ(Read(*dst, 0, 0), Pixel(0, 0, 3));
  }
}

TEST_P(DisplayDeviceTest, RectanglesOutsideFailUnlessAClipperClipsThem) {
  SurfacePtr src = Offscreen(8, 8);
  Fill(*src, [&](int x, int y) { return Pixel(x, y); });
  SurfacePtr dst = Offscreen(8, 8);
  Fill(*dst, [&](int, int) { return 0u; });

  const Rect badSources[] = {{-1, 0, 4, 4}, {5, 5, 4, 4}, {0, 0, 0, 4}, {0, 0, 4, -1}, {0x7FFFFFF0, 0, 0x7FFFFFF0, 1}};
  for (const Rect& r : badSources) {
    EXPECT_EQ(dst->Blt(nullptr, src.get(), &r, kBltWait), DDERR_INVALIDRECT) << r.x << "," << r.y;
  }
  const Rect badTargets[] = {{-1, 0, 4, 4}, {6, 0, 4, 4}, {0, 0, 4, 0}};
  for (const Rect& r : badTargets) {
    EXPECT_EQ(dst->Blt(&r, src.get(), nullptr, kBltWait), DDERR_INVALIDRECT) << r.x << "," << r.y;
  }
  EXPECT_EQ(Read(*dst, 0, 0), 0u) << "a refused blit draws nothing";
  EXPECT_EQ(dst->Blt(nullptr, nullptr, nullptr, kBltWait), DDERR_INVALIDPARAMS);

  // The primary's clipper trims a blit that hangs over the client area's edge,
  // keeping the stretch's mapping.
  SurfacePtr primary = WindowedPrimary();
  Rect over{60, 44, 8, 8};
  ASSERT_EQ(primary->Blt(&over, src.get(), nullptr, kBltWait), kOk);
  Rect under{-3, -2, 8, 8};  // cut on the left and at the top: the source is cut as much
  ASSERT_EQ(primary->Blt(&under, src.get(), nullptr, kBltWait), kOk);
  Rect away{-100, -100, 8, 8};
  EXPECT_EQ(primary->Blt(&away, src.get(), nullptr, kBltWait), kOk);
  device->Present();
  auto frames = Frames();
  ASSERT_FALSE(frames.empty());
  const CapturedFrame& f = frames.back();
  ASSERT_EQ(f.size.width, 64);
  ASSERT_EQ(f.size.height, 48);
  EXPECT_EQ(Shown(f, 60, 44), Pixel(0, 0));
  EXPECT_EQ(Shown(f, 63, 47), Pixel(3, 3));
  EXPECT_EQ(Shown(f, 0, 0), Pixel(3, 2));
  EXPECT_EQ(Shown(f, 4, 5), Pixel(7, 7));
}

TEST_P(DisplayDeviceTest, BlitWithinOneSurfaceReadsBeforeItWrites) {
  SurfacePtr s = Offscreen(6, 1);
  Fill(*s, [&](int x, int) { return Pixel(x, 0); });
  Rect from{0, 0, 5, 1};
  Rect to{1, 0, 5, 1};
  ASSERT_EQ(s->Blt(&to, s.get(), &from, kBltWait), kOk);
  EXPECT_EQ(Read(*s, 0, 0), Pixel(0, 0));
  for (int x = 1; x < 6; ++x) EXPECT_EQ(Read(*s, x, 0), Pixel(x - 1, 0));
}

TEST_P(DisplayDeviceTest, CoverageBlendsTheColourInsideTheClip) {
  SurfacePtr s = Offscreen(4, 2);
  Fill(*s, [&](int, int) { return 0u; });
  Coverage text;
  text.width = 4;
  text.height = 2;
  text.alpha = {0, 128, 255, 255, 255, 255, 255, 255};
  Rect clip{0, 0, 3, 1};
  ASSERT_EQ(s->DrawCoverage(text, 0, 0, 0xFFFFFF, clip), kOk);
  const uint32_t white = PackRgb(format, 0xFFFFFF);
  EXPECT_EQ(Read(*s, 0, 0), 0u);
  uint32_t mid = UnpackRgb(format, Read(*s, 1, 0)) & 0xFF;
  EXPECT_GE(mid, 0x70u);
  EXPECT_LE(mid, 0x88u);
  EXPECT_EQ(Read(*s, 2, 0), white);
  EXPECT_EQ(Read(*s, 3, 0), 0u) << "outside the clip";
  EXPECT_EQ(Read(*s, 0, 1), 0u) << "outside the clip";
  text.alpha.resize(3);
  EXPECT_EQ(s->DrawCoverage(text, 0, 0, 0xFFFFFF, clip), DDERR_INVALIDPARAMS);
}

TEST_P(DisplayDeviceTest, WindowedPresentShowsTheClientArea) {
  SurfacePtr primary = WindowedPrimary();
  ASSERT_TRUE(primary);
  EXPECT_EQ(primary->Format(), format);
  SurfacePtr frame = Offscreen(64, 48);
  Fill(*frame, [&](int x, int y) { return Pixel(x, y); });
  ASSERT_EQ(primary->Blt(nullptr, frame.get(), nullptr, kBltWait), kOk);
  Point origin = device->ClientOriginOnPrimary(window.get());
  Rect client{origin.x, origin.y, 64, 48};
  ASSERT_EQ(primary->Blt(&client, frame.get(), nullptr, kBltWait), kOk);
  device->Present();
  auto frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  const CapturedFrame& f = frames[0];
  ASSERT_EQ(f.size.width, 64);
  ASSERT_EQ(f.size.height, 48);
  for (int y = 0; y < 48; y += 7) {
    for (int x = 0; x < 64; x += 5) ASSERT_EQ(Shown(f, x, y), Pixel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(Shown(f, 63, 47), Pixel(63, 47));

  // Only one primary at a time.
  SurfacePtr second;
  EXPECT_EQ(device->CreatePrimary(false, false, &second), DDERR_PRIMARYSURFACEALREADYEXISTS);
  EXPECT_EQ(device->CreatePrimary(true, false, &second), DDERR_PRIMARYSURFACEALREADYEXISTS);
  primary.reset();
  EXPECT_EQ(device->CreatePrimary(true, false, &second), DDERR_NOEXCLUSIVEMODE);
  EXPECT_EQ(device->CreatePrimary(false, false, &second), kOk);
  EXPECT_EQ(second->Flip(), DDERR_NOTFLIPPABLE);
}

// Each present shows every place written since the last, however many and
// however far apart, and keeps the window's picture everywhere else.
TEST_P(DisplayDeviceTest, WindowedPresentsShowEveryPlaceWrittenAndKeepTheRest) {
  SurfacePtr primary = WindowedPrimary();
  ASSERT_TRUE(primary);
  const Point origin = device->ClientOriginOnPrimary(window.get());
  SurfacePtr frame = Offscreen(64, 48), patch = Offscreen(3, 2);
  Fill(*frame, [&](int x, int y) { return Pixel(x, y); });
  Rect client{origin.x, origin.y, 64, 48};
  ASSERT_EQ(primary->Blt(&client, frame.get(), nullptr, kBltWait), kOk);
  device->Present();
  std::vector<uint32_t> expected;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) expected.push_back(Pixel(x, y));
  // Two places in opposite corners, then more places than are kept apart.
  const std::vector<std::vector<Point>> presents = {
      {{0, 0}, {61, 46}},
      [] {
        std::vector<Point> many;
        for (int i = 0; i < 90; ++i) many.push_back({(i * 13) % 61, (i * 7) % 46});
        return many;
      }()};
  for (size_t n = 0; n < presents.size(); ++n) {
    Fill(*patch, [&](int, int) { return Pixel(0, 0, static_cast<int>(n) + 5); });
    for (const Point& at : presents[n]) {
      Rect place{origin.x + at.x, origin.y + at.y, 3, 2};
      ASSERT_EQ(primary->Blt(&place, patch.get(), nullptr, kBltWait), kOk);
      for (int y = at.y; y < at.y + 2; ++y)
        for (int x = at.x; x < at.x + 3; ++x) expected[static_cast<size_t>(y) * 64 + x] = Pixel(0, 0, int(n) + 5);
    }
    device->Present();
  }
  auto frames = Frames();
  ASSERT_EQ(frames.size(), presents.size() + 1);
  EXPECT_EQ(Shown(frames[1], 30, 20), Pixel(30, 20)) << "between the places";
  EXPECT_EQ(Shown(frames[1], 62, 47), Pixel(0, 0, 5)) << "the far corner's place";
  const CapturedFrame& last = frames.back();
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(Shown(last, x, y), expected[static_cast<size_t>(y) * 64 + x]) << x << "," << y;
}

TEST_P(DisplayDeviceTest, FullScreenFlipShowsTheBackBufferScaledOntoTheDesktop) {
  SurfacePtr primary = FullScreenPrimary({40, 24}, true), back;
  ASSERT_TRUE(primary);
  EXPECT_EQ(primary->GetSize().width, 40);
  EXPECT_EQ(primary->Format(), format);
  ASSERT_EQ(device->BackBuffer(primary.get(), &back), kOk);
  SurfacePtr none;
  EXPECT_EQ(device->BackBuffer(back.get(), &none), DDERR_SURFACENOTATTACHED);
  EXPECT_EQ(device->ClientOriginOnPrimary(window.get()).x, 0);

  Fill(*primary, [&](int, int) { return Pixel(0, 0, 5); });
  Fill(*back, [&](int x, int y) { return Pixel(x, y); });
  ASSERT_EQ(primary->Flip(), kOk);
  EXPECT_EQ(Read(*back, 3, 3), Pixel(0, 0, 5)) << "the old front is the new back";
  device->Present();
  auto frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  const CapturedFrame& f = frames[0];
  if (memoryDevice) {
    ASSERT_EQ(f.size.width, 40);
    EXPECT_EQ(Shown(f, 39, 23), Pixel(39, 23));
    EXPECT_EQ(Shown(f, 20, 12), Pixel(20, 12));
  } else {
    // The 5:3 picture fills the 4:3 desktop's width, with black bars above and below.
    ASSERT_GT(f.size.width, 40);
    double scale = double(f.size.width) / 40;
    int picture = int(24 * scale + 0.5);
    int bar = (f.size.height - picture) / 2;
    ASSERT_GT(bar, 2);
    EXPECT_EQ(f.RgbAt(f.size.width / 2, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(f.RgbAt(0, f.size.height - 1) & 0xFFFFFF, 0u);
    int cx = int((20 + 0.5) * scale), cy = bar + int((12 + 0.5) * scale);
    EXPECT_EQ(Shown(f, cx, cy), Pixel(20, 12));
    EXPECT_EQ(Shown(f, f.size.width - 1, bar + 2), Pixel(39, 0));
  }
}

// A picture of the desktop's own shape is scaled to fill it, like any other;
// after that, a present shows what changed and keeps the rest. The scale is
// not whole (28 pixels across 1024), so that a place scaled alone shows a seam
// unless its window pixels show what scaling the whole picture would.
TEST_P(DisplayDeviceTest, FullScreenPictureOfTheDesktopsShapeFillsItAndKeepsWhatDidNotChange) {
  constexpr int kWidth = 28, kHeight = 21;
  SurfacePtr primary = FullScreenPrimary({kWidth, kHeight}, false);
  ASSERT_TRUE(primary);
  SurfacePtr frame = Offscreen(kWidth, kHeight), patch = Offscreen(4, 4);
  Fill(*frame, [&](int x, int y) { return Pixel(x, y); });
  Fill(*patch, [&](int, int) { return Pixel(0, 0, 9); });
  ASSERT_EQ(primary->Blt(nullptr, frame.get(), nullptr, kBltWait), kOk);
  device->Present();
  Rect place{8, 8, 4, 4};
  ASSERT_EQ(primary->Blt(&place, patch.get(), nullptr, kBltWait), kOk);
  device->Present();
  auto frames = Frames();
  ASSERT_EQ(frames.size(), 2u);
  for (size_t i = 0; i < frames.size(); ++i) {
    const CapturedFrame& f = frames[i];
    ASSERT_EQ(f.size.height * kWidth, f.size.width * kHeight) << "a 4:3 desktop";
    // Every pixel of the window shows the picture's pixel under its centre.
    for (int y = 0; y < f.size.height; ++y) {
      for (int x = 0; x < f.size.width; ++x) {
        const int px = (2 * x + 1) * kWidth / (2 * f.size.width), py = (2 * y + 1) * kHeight / (2 * f.size.height);
        const bool patched = i == 1 && px >= 8 && px < 12 && py >= 8 && py < 12;
        ASSERT_EQ(Shown(f, x, y), patched ? Pixel(0, 0, 9) : Pixel(px, py)) << "frame " << i << " at " << x << "," << y;
      }
    }
  }
  // The pointer over a pixel of the window is on the picture's pixel it shows,
  // whoever scales the picture.
  if (memoryDevice) return;
  const CapturedFrame& f = frames[1];
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SdlWindow::FromLive(window.get())->Id();
  motion.motion.x = int((20 + 0.5) * f.size.width / kWidth);
  motion.motion.y = int((12 + 0.5) * f.size.height / kHeight);
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  InputEvent e;
  bool moved = false;
  while (windows->PollEvent(&e)) {
    if (e.kind != EventKind::MouseMove) continue;
    moved = true;
    EXPECT_EQ(e.x, 20);
    EXPECT_EQ(e.y, 12);
  }
  EXPECT_TRUE(moved);
}

// A surface drawn as the primary's own picture: a blit of it onto the primary
// in place shows what was drawn. Refused for a flip chain, which swaps its
// pixels, and for any other size; lost with the primary.
TEST_P(DisplayDeviceTest, AShownSurfaceIsThePrimarysOwnPicture) {
  SurfacePtr flipping = FullScreenPrimary({40, 24}, true), shown;
  ASSERT_TRUE(flipping);
  EXPECT_EQ(device->CreateShownSurface(flipping.get(), 40, 24, &shown), DDERR_UNSUPPORTED);
  flipping.reset();
  window.reset();

  // The SDL window's primary is its client area; the test device's is the
  // desktop, of which the window shows a part, so it has full screen show it.
  const Size size = memoryDevice ? Size{40, 24} : Size{64, 48};
  SurfacePtr primary = memoryDevice ? FullScreenPrimary(size, false) : WindowedPrimary();
  ASSERT_TRUE(primary);
  EXPECT_EQ(device->CreateShownSurface(primary.get(), size.width - 1, size.height, &shown), DDERR_UNSUPPORTED);
  ASSERT_EQ(device->CreateShownSurface(primary.get(), size.width, size.height, &shown), kOk);
  Fill(*shown, [&](int x, int y) { return Pixel(x, y); });
  EXPECT_EQ(Read(*primary, size.width - 1, size.height - 1), Pixel(size.width - 1, size.height - 1));
  const Rect whole{0, 0, size.width, size.height};
  ASSERT_EQ(primary->Blt(&whole, shown.get(), &whole, kBltWait), kOk);
  device->Present();
  Fill(*shown, [&](int x, int y) { return Pixel(x, y, 3); });
  const Rect place{5, 4, 9, 7};
  ASSERT_EQ(primary->Blt(&place, shown.get(), &place, kBltWait), kOk);
  device->Present();
  auto frames = Frames();
  ASSERT_EQ(frames.size(), 2u);
  const CapturedFrame& f = frames.back();
  ASSERT_EQ(f.size.width, size.width);
  EXPECT_EQ(Shown(f, 5, 4), Pixel(5, 4, 3));
  EXPECT_EQ(Shown(f, 13, 10), Pixel(13, 10, 3));
  EXPECT_TRUE(PaddingIntact(primary));

  LoseDevice();
  if (sdlDevice) device->Present();  // the reset arrives with the events
  EXPECT_EQ(primary->Blt(&place, shown.get(), &place, kBltWait), DDERR_SURFACELOST);
  LockInfo info;
  EXPECT_EQ(shown->Lock(false, false, &info), DDERR_SURFACELOST);
}

TEST_P(DisplayDeviceTest, LostSurfacesFailUntilThePrimaryIsMadeAgain) {
  SurfacePtr primary = WindowedPrimary();
  SurfacePtr system = Offscreen(8, 8, false);
  SurfacePtr video = Offscreen(8, 8, true);
  Fill(*system, [&](int x, int y) { return Pixel(x, y); });
  EXPECT_FALSE(device->Lost());
  device->Present();
  Frames();

  LoseDevice();
  EXPECT_TRUE(device->Lost());
  Rect r{0, 0, 8, 8};
  EXPECT_EQ(primary->Blt(&r, system.get(), nullptr, kBltWait), DDERR_SURFACELOST);
  EXPECT_EQ(video->Blt(nullptr, system.get(), nullptr, kBltWait), DDERR_SURFACELOST);
  LockInfo info;
  EXPECT_EQ(primary->Lock(false, false, &info), DDERR_SURFACELOST);
  // System memory is never lost: the pixels there survive for the next frame.
  SurfacePtr copy = Offscreen(8, 8);
  EXPECT_EQ(copy->Blt(nullptr, system.get(), nullptr, kBltWait), kOk);
  device->Present();
  EXPECT_TRUE(Frames().empty()) << "nothing is shown from lost surfaces";

  primary.reset();
  SurfacePtr again;
  ASSERT_EQ(device->CreatePrimary(false, false, &again), kOk);
  EXPECT_FALSE(device->Lost());
  EXPECT_EQ(again->Blt(&r, system.get(), nullptr, kBltWait), kOk);
  device->Present();
  auto frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(Shown(frames[0], 7, 7), Pixel(7, 7));
}

// In the window's own format a windowed primary draws where the window shows
// it (a present copies nothing). A change of the window's size takes that
// memory back before SDL frees it: the primary keeps its picture in memory of
// its own and is shown scaled, or, locked just then, is lost with every
// surface on that memory.
TEST_P(DisplayDeviceTest, APrimaryOnTheWindowsMemoryLetsItGoWhenTheWindowChangesSize) {
  SurfacePtr primary = WindowedPrimary();
  const bool lent = std::dynamic_pointer_cast<MemorySurface>(primary)->DrawsOnLentPixels();
  // SDL's dummy window memory is 32-bit XRGB.
  EXPECT_EQ(lent, std::get<0>(GetParam()) == Backend::Sdl && format == PixelFormat::XRGB8888());
  if (!lent) return;
  SurfacePtr shown;
  ASSERT_EQ(device->CreateShownSurface(primary.get(), 64, 48, &shown), kOk);
  Fill(*shown, [&](int x, int y) { return Pixel(x, y); });
  device->Present();
  auto frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(Shown(frames[0], 63, 47), Pixel(63, 47));

  SDL_Window* handle = SdlWindow::FromLive(window.get())->Handle();
  SDL_SetWindowSize(handle, 128, 96);
  EXPECT_FALSE(device->Lost());
  EXPECT_FALSE(std::dynamic_pointer_cast<MemorySurface>(primary)->DrawsOnLentPixels());
  EXPECT_EQ(Read(*shown, 63, 47), Pixel(63, 47)) << "the picture moved with the pixels";
  Fill(*shown, [&](int x, int y) { return Pixel(x / 2, y / 2, 3); });
  device->Present();
  frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].size.width, 128);
  EXPECT_EQ(Shown(frames[0], 101, 77), Pixel(25, 19, 3)) << "shown twice the size";

  // Made again at the new size, the primary draws on the new memory; a change
  // of size while a surface on it is locked loses them all.
  shown.reset();
  primary.reset();
  ASSERT_EQ(device->CreatePrimary(false, false, &primary), kOk);
  ASSERT_TRUE(std::dynamic_pointer_cast<MemorySurface>(primary)->DrawsOnLentPixels());
  LockInfo info;
  ASSERT_EQ(primary->Lock(false, false, &info), kOk);
  SDL_SetWindowSize(handle, 80, 60);
  EXPECT_TRUE(device->Lost());
  EXPECT_EQ(primary->Unlock(), kOk);
  Rect r{0, 0, 8, 8};
  SurfacePtr frame = Offscreen(8, 8);
  EXPECT_EQ(primary->Blt(&r, frame.get(), nullptr, kBltWait), DDERR_SURFACELOST);
  device->Present();
  EXPECT_TRUE(Frames().empty()) << "nothing is shown from lost surfaces";
}

TEST_P(DisplayDeviceTest, DeviceOutlivesItsWindowAndServesTheNextOne) {
  SurfacePtr primary = WindowedPrimary();
  SurfacePtr frame = Offscreen(8, 8);
  Fill(*frame, [&](int x, int y) { return Pixel(x, y, 1); });
  Window* old = window.get();
  window.reset();
  device->Present();  // a window gone: nothing to show, nothing to crash
  Frames();
  primary.reset();
  // The display's clean-up names the window it had, which no longer exists.
  HResult hr = device->SetCooperation(old, false);
  EXPECT_TRUE(hr == kOk || hr == DDERR_NOHWND);

  OpenWindow(false, {32, 32});
  ASSERT_EQ(device->SetCooperation(window.get(), false), kOk);
  ASSERT_EQ(device->CreatePrimary(false, false, &primary), kOk);
  ASSERT_EQ(device->AttachClipper(primary.get(), window.get()), kOk);
  Point origin = device->ClientOriginOnPrimary(window.get());
  Rect at{origin.x, origin.y, 8, 8};
  ASSERT_EQ(primary->Blt(&at, frame.get(), nullptr, kBltWait), kOk);
  device->Present();
  auto frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].size.width, 32);
  EXPECT_EQ(Shown(frames[0], 5, 6), Pixel(5, 6, 1));
}

TEST_P(DisplayDeviceTest, PresentNeverShowsHalfABlitFromAnotherThread) {
  // The cursor thread blits onto the primary while the main thread presents.
  SurfacePtr primary = WindowedPrimary();
  SurfacePtr a = Offscreen(64, 48), b = Offscreen(64, 48);
  Fill(*a, [&](int, int) { return Pixel(1, 1); });
  Fill(*b, [&](int, int) { return Pixel(2, 2); });
  Point origin = device->ClientOriginOnPrimary(window.get());
  Rect client{origin.x, origin.y, 64, 48};
  ASSERT_EQ(primary->Blt(&client, a.get(), nullptr, kBltWait), kOk);
  std::thread cursor([&] {
    for (int i = 0; i < 200; ++i) primary->Blt(&client, (i % 2 ? a : b).get(), nullptr, kBltWait);
  });
  for (int i = 0; i < 50; ++i) device->Present();
  cursor.join();
  for (const CapturedFrame& f : Frames()) {
    uint32_t first = Shown(f, 0, 0);
    ASSERT_TRUE(first == Pixel(1, 1) || first == Pixel(2, 2));
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) ASSERT_EQ(Shown(f, x, y), first) << x << "," << y;
    }
  }
}

TEST_P(DisplayDeviceTest, VideoMemoryShrinksWithVideoSurfaces) {
  uint64_t total = 0, before = 0, after = 0;
  ASSERT_EQ(device->VideoMemory(&total, &before), kOk);
  EXPECT_EQ(total, uint64_t{256} << 20);
  SurfacePtr video = Offscreen(100, 100, true);
  SurfacePtr system = Offscreen(100, 100, false);
  ASSERT_EQ(device->VideoMemory(&total, &after), kOk);
  EXPECT_GE(before - after, uint64_t(100 * 100 * format.BytesPerPixel()));
  EXPECT_LT(before - after, uint64_t(100 * 116 * format.BytesPerPixel()));
  video.reset();
  ASSERT_EQ(device->VideoMemory(&total, &after), kOk);
  EXPECT_EQ(after, before);
}

std::string ParamName(const ::testing::TestParamInfo<std::tuple<Backend, PixelFormat>>& info) {
  const Backend backend = std::get<0>(info.param);
  return std::string(backend == Backend::Memory ? "Memory"
                     : backend == Backend::Sdl  ? "Sdl"
                                                : "SdlRenderer") +
         "_" + FormatName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Formats, DisplayDeviceTest,
                         ::testing::Combine(::testing::Values(Backend::Memory, Backend::Sdl, Backend::SdlRenderer),
                                            ::testing::ValuesIn(kFormats)),
                         ParamName);

}  // namespace
}  // namespace platform
