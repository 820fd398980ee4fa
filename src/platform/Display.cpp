// Pixel-format helpers and the video-memory figure shared by the display backends.
#include "platform/Display.h"

#include <bit>
#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

struct Channel {
  int shift = 0;
  int width = 0;
};

// Takes the mask's set bits as one unbroken run: 0x7E0 has 5 zeros below and 21 above, so shift 5
// and width 32 - 21 - 5 = 6.
Channel ChannelOf(uint32_t mask) {
  // Without this, an empty mask would count 32 zeros at both ends and give width -32.
  if (mask == 0) return {};
  int shift = std::countr_zero(mask);
  int width = 32 - std::countl_zero(mask) - shift;
  return {shift, width};
}

uint32_t PackChannel(uint32_t mask, uint32_t value8) {
  Channel c = ChannelOf(mask);
  if (c.width == 0) return 0;
  // Keeps the value's top bits: 0x87 in a 5-bit channel becomes 0x10.
  uint32_t v = c.width <= 8 ? value8 >> (8 - c.width) : value8 << (c.width - 8);
  return (v << c.shift) & mask;
}

uint32_t UnpackChannel(uint32_t mask, uint32_t pixel) {
  Channel c = ChannelOf(mask);
  if (c.width == 0) return 0;
  uint32_t v = (pixel & mask) >> c.shift;
  // The high bits are not repeated below, so a full 5-bit channel, 0x1F, reads back as 0xF8.
  return (c.width <= 8 ? v << (8 - c.width) : v >> (c.width - 8)) & 0xFF;
}

}  // namespace

std::string FormatName(const PixelFormat& format) {
  struct Named {
    PixelFormat format;
    const char* name;
  };
  static constexpr Named kNames[] = {
      {PixelFormat::XRGB8888(), "XRGB8888"}, {PixelFormat::XBGR8888(), "XBGR8888"}, {PixelFormat::RGB565(), "RGB565"},
      {PixelFormat::BGR565(), "BGR565"},     {PixelFormat::RGB555(), "RGB555"},     {PixelFormat::RGB888(), "RGB888"},
      {PixelFormat::Indexed8(), "Indexed8"},
  };
  for (const Named& n : kNames) {
    // Equality covers the bit count and all four masks, so a 32-bit format with an alpha mask
    // falls through to "32-bit".
    if (n.format == format) return n.name;
  }
  return std::to_string(format.bits) + "-bit";
}

uint32_t PackRgb(const PixelFormat& format, uint32_t rgb) {
  return PackChannel(format.r, (rgb >> 16) & 0xFF) | PackChannel(format.g, (rgb >> 8) & 0xFF) |
         PackChannel(format.b, rgb & 0xFF);
}

uint32_t UnpackRgb(const PixelFormat& format, uint32_t pixel) {
  // Alpha is set to opaque whatever the pixel holds.
  return 0xFF000000u | UnpackChannel(format.r, pixel) << 16 | UnpackChannel(format.g, pixel) << 8 |
         UnpackChannel(format.b, pixel);
}

uint64_t VideoMemoryBytesFromEnvironment() {
  constexpr uint64_t kDefaultMB = 256;
  constexpr uint64_t kMB = 1024 * 1024;
  const char* text = std::getenv("KILN_VIDEO_MEMORY_MB");
  if (text == nullptr || *text == '\0') return kDefaultMB * kMB;
  // strtoull leaves errno alone on success, so an older error would look like an overflow here.
  errno = 0;
  char* end = nullptr;
  // Parsing stops at the first non-digit: "256MB" leaves end at "M", and the default is used.
  unsigned long long mb = std::strtoull(text, &end, 10);
  // A typo or an absurd figure falls back to the default instead of wrapping.
  if (errno != 0 || *end != '\0' || *text == '-' || mb == 0 || mb > (UINT64_MAX / kMB)) {
    return kDefaultMB * kMB;
  }
  return mb * kMB;
}

}  // namespace platform
