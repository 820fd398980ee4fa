#pragma once
// Pixel access to a locked surface in the display's 16- or 32-bit format, with
// the channel layout and the display's additive saturation tables, for the
// software drawing routines of surface images. Internal to src/display.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/Color.h"
#include "graphics/Rect.h"
#include "platform/Display.h"

namespace Kiln::surface {

struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int width = 0;
  const std::vector<int>* add = nullptr;  // entry i = min(i, 2^width - 1)

  uint32_t Value(uint32_t pixel) const { return (pixel & mask) >> shift; }
  // Channel value sum clamped through the saturation table, placed in the pixel.
  uint32_t Saturate(uint32_t sum) const {
    const std::vector<int>& table = *add;
    uint32_t v = sum < table.size() ? static_cast<uint32_t>(table[sum]) : static_cast<uint32_t>(table.back());
    return (v << shift) & mask;
  }
};

// Normal and additive drawing exist; any other mode draws nothing.
inline bool ModeDraws(int drawMode) { return drawMode == DRAWMODE_NORMAL || drawMode == DRAWMODE_ADDITIVE; }

inline uint32_t ClampComponent(int v) { return v < 0 ? 0u : v > 255 ? 255u : static_cast<uint32_t>(v); }

struct Target {
  uint8_t* pixels = nullptr;
  int pitch = 0;
  int width = 0, height = 0;
  int bits = 0;
  Channel ch[3];  // red, green, blue
  bool rgbOrder = false;

  Target(const platform::LockInfo& lock, const DDInterface& display) {
    pixels = lock.pixels;
    pitch = lock.pitch;
    width = lock.width;
    height = lock.height;
    bits = lock.format.bits;
    const uint32_t masks[3] = {lock.format.r, lock.format.g, lock.format.b};
    const std::vector<int>* tables[3] = {&display.mRedAddTable, &display.mGreenAddTable, &display.mBlueAddTable};
    for (int c = 0; c < 3; ++c) {
      ch[c].mask = masks[c];
      MaskToShiftAndWidth(masks[c], &ch[c].shift, &ch[c].width);
      ch[c].width = std::clamp(ch[c].width, 0, 8);
      ch[c].add = tables[c];
    }
    rgbOrder = gDisplayRGBOrder;
    // The tables belong to the display's format; a surface of another layout (or
    // a display not yet initialised) gets tables of its own widths.
    for (int c = 0; c < 3; ++c) {
      uint32_t max = (1u << ch[c].width) - 1;
      if (ch[c].add->size() != 2 * max + 1) {
        own[c].resize(2 * max + 1);
        for (uint32_t i = 0; i <= 2 * max; ++i) own[c][i] = static_cast<int>(std::min(i, max));
        ch[c].add = &own[c];
      }
    }
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  bool Drawable() const { return pixels != nullptr && (bits == 16 || bits == 32); }
  Rect Bounds() const { return Rect(0, 0, width, height); }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  uint32_t Get(int x, int y) const {
    const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    return bits == 16 ? reinterpret_cast<const uint16_t*>(row)[x] : reinterpret_cast<const uint32_t*>(row)[x];
  }
  void Put(int x, int y, uint32_t v) const {
    uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    if (bits == 16)
      reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v);
    else
      reinterpret_cast<uint32_t*>(row)[x] = v;
  }

  // The spread mask of 565 and 555 layouts (either channel order), else 0.
  uint32_t SpreadMask() const {
    if (bits != 16) return 0;
    if (ch[1].mask == 0x7E0) return 0x07E0F81F;
    if (ch[1].mask == 0x3E0) return 0x03E07C1F;
    return 0;
  }
  static uint32_t Spread(uint32_t p, uint32_t spreadMask) { return (p | p << 16) & spreadMask; }
  static uint32_t Fold(uint32_t v) { return (v | v >> 16) & 0xFFFF; }

  // A colour's channels in this layout, each 0-255 component scaled to its mask
  // so that 255 fills the channel and 0 empties it.
  uint32_t Convert(const Color& color) const {
    const uint32_t c[3] = {ClampComponent(color.mRed), ClampComponent(color.mGreen), ClampComponent(color.mBlue)};
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) out |= static_cast<uint32_t>(((uint64_t{c[i]} + 1) * ch[i].mask) >> 8) & ch[i].mask;
    return out;
  }
  // An 0xAARRGGBB pixel's colour in this layout, low bits dropped.
  uint32_t FromArgb(uint32_t p) const {
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
      uint32_t c = (p >> (16 - 8 * i)) & 0xFF;
      out |= ((c >> (8 - ch[i].width)) << ch[i].shift) & ch[i].mask;
    }
    return out;
  }
  // Per channel ((colour & M) x g + (d & M) x (256 - g)) >> 8.
  uint32_t Mix(uint32_t color, uint32_t d, uint32_t g) const {
    uint32_t out = 0;
    for (const Channel& c : ch) {
      out |= static_cast<uint32_t>((uint64_t{color & c.mask} * g + uint64_t{d & c.mask} * (256 - g)) >> 8) & c.mask;
    }
    return out;
  }
  // Per channel the destination scaled by n: ((d & M) x n) >> 8.
  uint32_t Scale(uint32_t d, uint32_t n) const {
    uint32_t out = 0;
    for (const Channel& c : ch) out += static_cast<uint32_t>((uint64_t{d & c.mask} * n) >> 8) & c.mask;
    return out;
  }
  // Per channel table[d' + s'] with s' the source channel value given.
  uint32_t AddValues(uint32_t d, const uint32_t s[3]) const {
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) out |= ch[i].Saturate(ch[i].Value(d) + s[i]);
    return out;
  }

 private:
  std::vector<int> own[3];
};

}  // namespace Kiln::surface

namespace Kiln {

template <typename Draw>
void DDImage::WithSurface(Draw draw) {
  if (GetSurface() == nullptr || !Lock()) return;
  {
    const surface::Target target(mSurfaceDesc, *mInterface);
    if (target.Drawable()) draw(target);
  }
  Unlock();
}

template <typename Software, typename Memory>
void DDImage::SurfaceDraw(Software software, Memory memory) {
  if (GetSurface() == nullptr) {
    memory();
    return;
  }
  software();
  DiscardMemoryData();
}

}  // namespace Kiln
