/*
 * Supplies the image host that images should use at the moment, falling back to one that does
 * nothing when no platform or host is attached. It also derives bit counts and shifts of a pixel
 * format from its colour masks.
 */
#include "graphics/ImageHost.h"

#include <bit>

#include "platform/Platform.h"

namespace Kiln {

namespace {

// An empty mask must be caught here, since countr_zero would return 32 for it.
int LowestBit(uint32_t mask) { return mask == 0 ? 0 : std::countr_zero(mask); }
int BitCount(uint32_t mask) { return std::popcount(mask); }

class NoDisplayHost final : public ImageHost {
 public:
  void AddMemoryImage(MemoryImage*) override {}
  void RemoveMemoryImage(MemoryImage*) override {}
  void RemoveImageDisplayData(MemoryImage*) override {}
  const NativePixelFormat* GetNativePixelFormat() const override { return nullptr; }
  bool Is3DAccelerated() const override { return false; }
  bool ImageUsesD3D(const Image*) const override { return false; }
  bool RecoverImageBits(MemoryImage*) override { return false; }
};

NoDisplayHost gStandaloneHost;

}  // namespace

// Expects each mask to be one unbroken run of bits: red 0xF800 gives 5 bits at shift 11, green
// 0x07E0 gives 6 at shift 5.
NativePixelFormat NativePixelFormat::FromMasks(uint32_t red, uint32_t green, uint32_t blue) {
  NativePixelFormat f;
  f.mRedMask = red;
  f.mGreenMask = green;
  f.mBlueMask = blue;
  f.mRedBits = BitCount(red);
  f.mGreenBits = BitCount(green);
  f.mBlueBits = BitCount(blue);
  f.mRedShift = LowestBit(red);
  f.mGreenShift = LowestBit(green);
  f.mBlueShift = LowestBit(blue);
  return f;
}

const NativePixelFormat& NativePixelFormat::Default() {
  static const NativePixelFormat format;
  return format;
}

ImageHost& CurrentImageHost() {
  // HasCurrent is asked first so that Current is only called when a platform exists.
  ImageHost* host = platform::HasCurrent() ? platform::Current().Attached<ImageHost>() : nullptr;
  return host ? *host : gStandaloneHost;
}

ImageHost& StandaloneImageHost() { return gStandaloneHost; }

void SetImageHost(platform::Platform& bundle, ImageHost* host) { bundle.Attach<ImageHost>(host); }

}  // namespace Kiln
