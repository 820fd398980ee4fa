#pragma once
// What memory images need of the application and its display, and no more: the
// registry of live images (so that display changes reach all of them), the
// display's pixel layout for the premultiplied native copy, the 3-D renderer's
// hand-back of pixels, and whether that renderer runs. The application
// implements it and makes itself the current host; tests use a small fake.
#include <cstdint>

namespace platform {
class Platform;
}

namespace Kiln {

class Image;
class MemoryImage;

// The display's pixel layout: for each of red, green and blue a mask, its width
// in bits and the position of its lowest bit.
struct NativePixelFormat {
  uint32_t mRedMask = 0x00FF0000;
  uint32_t mGreenMask = 0x0000FF00;
  uint32_t mBlueMask = 0x000000FF;
  int mRedBits = 8;
  int mGreenBits = 8;
  int mBlueBits = 8;
  int mRedShift = 16;
  int mGreenShift = 8;
  int mBlueShift = 0;

  // A layout built from three masks (contiguous bits, at most 8 per channel).
  static NativePixelFormat FromMasks(uint32_t red, uint32_t green, uint32_t blue);
  // The layout whose native words are the pixel words themselves.
  static const NativePixelFormat& Default();
  bool operator==(const NativePixelFormat&) const = default;
};

class ImageHost {
 public:
  virtual ~ImageHost() = default;

  // Both run under the display's lock: images come and go on the loading thread
  // as well as the main thread. Removing also drops the image's display data.
  virtual void AddMemoryImage(MemoryImage* image) = 0;
  virtual void RemoveMemoryImage(MemoryImage* image) = 0;
  // Drops the 3-D renderer's texture data of the image, when there is a display.
  virtual void RemoveImageDisplayData(MemoryImage* image) = 0;

  // The display's pixel layout, or null while there is no display.
  virtual const NativePixelFormat* GetNativePixelFormat() const = 0;
  virtual bool Is3DAccelerated() const = 0;
  // Whether the image draws through the 3-D renderer (only a display image can).
  virtual bool ImageUsesD3D(const Image* image) const = 0;
  // Has the 3-D renderer write the image's pixels back into its freshly made
  // array from its texture data; false, writing nothing, when it cannot.
  virtual bool RecoverImageBits(MemoryImage* image) = 0;

  // The layout to use: the display's, or the plain 0x00RRGGBB one without a display.
  const NativePixelFormat& NativeFormat() const {
    const NativePixelFormat* format = GetNativePixelFormat();
    return format ? *format : NativePixelFormat::Default();
  }
};

// The host that images made without one register with: the one attached to the
// current platform bundle. Until the application attaches itself (and after it
// detaches), and while no bundle is current, this is a stand-alone host with no
// display that keeps no list.
ImageHost& CurrentImageHost();
// The host of images that belong to no application: it registers nothing and
// knows no display.
ImageHost& StandaloneImageHost();
// Attaches the host to the bundle; null restores the stand-alone host.
void SetImageHost(platform::Platform& bundle, ImageHost* host);

}  // namespace Kiln
