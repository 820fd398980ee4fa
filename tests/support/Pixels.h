#pragma once
// Image builders and pixel comparisons for the drawing tests.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "graphics/MemoryImage.h"

namespace testsupport {

// A memory image of the given size with every pixel set to fill (committed).
std::unique_ptr<Kiln::MemoryImage> MakeImage(int width, int height, uint32_t fill);
// A memory image from rows of pixels given top to bottom.
std::unique_ptr<Kiln::MemoryImage> MakeImage(int width, int height, const std::vector<uint32_t>& pixels);
// A copy of the pixels (width x height words, no guard).
std::vector<uint32_t> PixelsOf(Kiln::MemoryImage& image);
uint32_t PixelAt(Kiln::MemoryImage& image, int x, int y);
// Whether two RGB pixels differ by more than tolerance in any channel: a
// picture drawn over an opaque one may still move its last bit or two.
bool RgbDiffers(uint32_t a, uint32_t b, int tolerance);
// FNV-1a over the pixel words: a short fingerprint for golden images.
uint64_t HashPixels(Kiln::MemoryImage& image);
// Positions and values of differing pixels, for failure messages.
std::string DiffPixels(const std::vector<uint32_t>& expected, const std::vector<uint32_t>& actual, int width,
                       int maxReported = 8);
// A deterministic pseudo-random stream for building test pictures.
class TestRandom {
 public:
  explicit TestRandom(uint32_t seed) : mState(seed ? seed : 1) {}
  uint32_t Next() {
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return mState;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t mState;
};
// A picture with opaque, transparent and translucent pixels in random places.
std::unique_ptr<Kiln::MemoryImage> MakeNoiseImage(int width, int height, uint32_t seed);

}  // namespace testsupport
