#pragma once
// A display on the in-memory device for one desktop format, with the window it
// presents into; and the formats the display tests run over.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "platform/MemorySurface.h"
#include "support/AppFixture.h"

namespace displaytest {

struct FormatCase {
  const char* name;
  platform::PixelFormat format;
  int shifts[3];  // red, green, blue
  int widths[3];
  bool rgbOrder;
};

inline const FormatCase kFormats[] = {
    {"XRGB8888", platform::PixelFormat::XRGB8888(), {16, 8, 0}, {8, 8, 8}, true},
    {"XBGR8888", platform::PixelFormat::XBGR8888(), {0, 8, 16}, {8, 8, 8}, false},
    {"RGB565", platform::PixelFormat::RGB565(), {11, 5, 0}, {5, 6, 5}, true},
    {"BGR565", platform::PixelFormat::BGR565(), {0, 5, 11}, {5, 6, 5}, false},
    {"RGB555", platform::PixelFormat::RGB555(), {10, 5, 0}, {5, 5, 5}, true},
};

inline void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

inline std::string FormatName(const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; }

// Desktop in the case's format, with padded rows and the client area away from
// the primary's corner, so that pitch and origin mix-ups show.
inline platform::FakeConfig ConfigFor(const platform::PixelFormat& format) {
  platform::FakeConfig config;
  config.display.desktopFormat = format;
  config.display.pitchPadding = 12;
  config.display.clientOrigin = {40, 30};
  if (format.bits == 16) config.display.fullScreen16 = format;
  return config;
}

class DisplayFixture : public testsupport::AppFixture, public ::testing::WithParamInterface<FormatCase> {
 protected:
  DisplayFixture() : AppFixture(ConfigFor(GetParam().format)) { App().mFullScreenBits = GetParam().format.bits; }
  ~DisplayFixture() override {
    mDisplay.reset();
    mWindow.reset();
  }

  // A window of the application's size and a display initialised on it.
  int Open(bool windowed) {
    mDisplay.reset();
    mWindow.reset();
    platform::WindowOptions options;
    options.title = "test";
    options.fullScreen = !windowed;
    options.client = {App().mWidth, App().mHeight};
    mWindow = Windows().Create(options);
    mDisplay = std::make_unique<Kiln::DDInterface>(&App());
    return testsupport::InitDisplay(*mDisplay, App(), mWindow.get(), windowed);
  }

  const platform::PixelFormat& Format() const { return GetParam().format; }
  // A colour as the display shows it: its low bits dropped.
  uint32_t Shown(uint32_t rgb) const {
    return platform::UnpackRgb(Format(), platform::PackRgb(Format(), rgb & 0xFFFFFF));
  }

  // The surface value an opaque fill of rgb writes: each 0-255 component scaled
  // to its channel as ((c + 1) x mask) >> 8, so that 255 fills the channel.
  uint32_t Filled(uint32_t rgb) const {
    const uint32_t masks[3] = {Format().r, Format().g, Format().b};
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
      uint64_t c = (rgb >> (16 - 8 * i)) & 0xFF;
      out |= static_cast<uint32_t>(((c + 1) * masks[i]) >> 8) & masks[i];
    }
    return out;
  }
  // The same read back as 0xFFRRGGBB.
  uint32_t FilledShown(uint32_t rgb) const { return platform::UnpackRgb(Format(), Filled(rgb)); }

  std::unique_ptr<platform::Window> mWindow;
  std::unique_ptr<Kiln::DDInterface> mDisplay;
};

// A display opened in a window, with opaque surface images to draw on and the
// channels of the format to check the surface's pixels by.
class SurfaceFixture : public DisplayFixture {
 protected:
  void SetUp() override { ASSERT_EQ(Open(true), Kiln::DDInterface::RESULT_OK); }

  // An opaque surface image of one colour, with its surface made.
  std::unique_ptr<Kiln::DDImage> Canvas(int width, int height, uint32_t argb) {
    auto image = std::make_unique<Kiln::DDImage>(mDisplay.get());
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, argb);
    image->SetBits(pixels.data(), width, height);
    EXPECT_NE(image->GetSurface(), nullptr);
    return image;
  }
  // A memory image of the given pixels, rows top to bottom.
  static std::unique_ptr<Kiln::MemoryImage> Source(int width, int height, const std::vector<uint32_t>& pixels) {
    auto image = std::make_unique<Kiln::MemoryImage>();
    image->SetBits(pixels.data(), width, height);
    return image;
  }
  platform::MemorySurface& Surface(Kiln::DDImage& image) {
    return *static_cast<platform::MemorySurface*>(image.mSurface.get());
  }
  uint32_t Mask(int c) const { return c == 0 ? Format().r : c == 1 ? Format().g : Format().b; }
  int Width(int c) const { return GetParam().widths[c]; }
  // One channel's value (red 0, green 1, blue 2) of a surface pixel.
  uint32_t Chan(uint32_t pixel, int c) const { return (pixel & Mask(c)) >> GetParam().shifts[c]; }
  uint32_t ColourBits() const { return Format().r | Format().g | Format().b; }
};

}  // namespace displaytest
