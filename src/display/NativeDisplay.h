#pragma once
// The pixel format of the display, which image code reads to build pixels in the
// display's own layout.
#include <cstdint>

#include "graphics/ImageHost.h"

namespace Kiln {

class NativeDisplay {
 public:
  NativeDisplay() = default;
  virtual ~NativeDisplay() = default;

  // The format as memory images take it.
  NativePixelFormat GetNativePixelFormat() const;

  int mRGBBits = 0;  // 16 or 32 once a display was made
  uint32_t mRedMask = 0, mGreenMask = 0, mBlueMask = 0;
  int mRedBits = 0, mGreenBits = 0, mBlueBits = 0;
  int mRedShift = 0, mGreenShift = 0, mBlueShift = 0;
};

// Position of the lowest set bit and the width from it to the highest set bit;
// a zero mask leaves both as they are.
void MaskToShiftAndWidth(uint32_t mask, int* shift, int* width);

}  // namespace Kiln
