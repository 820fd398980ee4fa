#pragma once
// A colour as four ints (red, green, blue, alpha; 0-255 each) and its packed
// 0xAARRGGBB form, which is also the pixel format of memory images.
#include <cstdint>

namespace Kiln {

class Color {
 public:
  Color() : mRed(0), mGreen(0), mBlue(0), mAlpha(255) {}
  Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue), mAlpha(255) {}
  Color(int red, int green, int blue, int alpha) : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
  // A packed word; an alpha byte of 0 reads as opaque, so 0xRRGGBB constants
  // make opaque colours.
  explicit Color(uint32_t packed)
      : mRed(static_cast<int>((packed >> 16) & 0xFF)),
        mGreen(static_cast<int>((packed >> 8) & 0xFF)),
        mBlue(static_cast<int>(packed & 0xFF)),
        mAlpha((packed >> 24) == 0 ? 255 : static_cast<int>(packed >> 24)) {}

  // The packed form. Components outside 0-255 are clamped rather than spilled
  // into their neighbours, so every pixel routine can trust the bytes.
  uint32_t ToInt() const { return (Clamp(mAlpha) << 24) | (Clamp(mRed) << 16) | (Clamp(mGreen) << 8) | Clamp(mBlue); }

  int GetRed() const { return mRed; }
  int GetGreen() const { return mGreen; }
  int GetBlue() const { return mBlue; }
  int GetAlpha() const { return mAlpha; }

  bool operator==(const Color& other) const {
    return mRed == other.mRed && mGreen == other.mGreen && mBlue == other.mBlue && mAlpha == other.mAlpha;
  }
  bool operator!=(const Color& other) const { return !(*this == other); }

  static const Color White;
  static const Color Black;

  int mRed;
  int mGreen;
  int mBlue;
  int mAlpha;

 private:
  static uint32_t Clamp(int v) { return v < 0 ? 0u : v > 255 ? 255u : static_cast<uint32_t>(v); }
};

// Constant-initialised, so they exist before any other static code runs.
inline const Color Color::White{255, 255, 255, 255};
inline const Color Color::Black{0, 0, 0, 255};

}  // namespace Kiln
