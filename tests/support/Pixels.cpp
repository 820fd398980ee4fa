/*
 * Builds small images for tests and reads them back as 32-bit words, alpha in the top byte, with
 * pixel (x, y) at word y * width + x. The builders all end in the MakeImage that takes a vector,
 * and the readers go through GetBits. Comparison is exact in DiffPixels and within a tolerance in
 * RgbDiffers.
 */
#include "support/Pixels.h"

#include <cstdio>

namespace testsupport {

std::unique_ptr<Kiln::MemoryImage> MakeImage(int width, int height, uint32_t fill) {
  return MakeImage(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, fill));
}

std::unique_ptr<Kiln::MemoryImage> MakeImage(int width, int height, const std::vector<uint32_t>& pixels) {
  auto image = std::make_unique<Kiln::MemoryImage>();
  // SetBits gets a bare pointer, so the vector must hold at least width * height words.
  image->SetBits(pixels.data(), width, height, true);
  return image;
}

std::vector<uint32_t> PixelsOf(Kiln::MemoryImage& image) {
  const uint32_t* bits = image.GetBits();
  return std::vector<uint32_t>(bits, bits + static_cast<size_t>(image.mWidth) * image.mHeight);
}

uint32_t PixelAt(Kiln::MemoryImage& image, int x, int y) {
  return image.GetBits()[static_cast<size_t>(y) * image.mWidth + x];
}

bool RgbDiffers(uint32_t a, uint32_t b, int tolerance) {
  // Alpha is left out. The tolerance is inclusive: with 2, channels 0x10 and 0x12 match but 0x10
  // and 0x13 differ.
  for (int shift : {0, 8, 16}) {
    const int da = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (da > tolerance || -da > tolerance) return true;
  }
  return false;
}

uint64_t HashPixels(Kiln::MemoryImage& image) {
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t word : PixelsOf(image))
    for (int i = 0; i < 4; ++i) {
      // Bytes are taken by shifting, low one first, so the hash is the same on machines of either
      // byte order. The dimensions are not mixed in.
      hash ^= (word >> (8 * i)) & 0xFF;
      hash *= 1099511628211ull;
    }
  return hash;
}

std::string DiffPixels(const std::vector<uint32_t>& expected, const std::vector<uint32_t>& actual, int width,
                       int maxReported) {
  std::string out;
  int reported = 0, total = 0;
  // Only the common length is compared; a size mismatch gets its own line below. An empty result
  // means the two are equal.
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
    if (expected[i] == actual[i]) continue;
    ++total;
    // With maxReported 3 and five differences, three lines are written, then the total of 5. At
    // width 10, index 23 is reported as (3,2).
    if (reported++ < maxReported) {
      char line[96];
      std::snprintf(line, sizeof line, "(%d,%d) expected %08X got %08X\n", int(i % width), int(i / width), expected[i],
                    actual[i]);
      out += line;
    }
  }
  if (expected.size() != actual.size()) out += "sizes differ\n";
  if (total > maxReported) out += std::to_string(total) + " pixels differ in all\n";
  return out;
}

std::unique_ptr<Kiln::MemoryImage> MakeNoiseImage(int width, int height, uint32_t seed) {
  TestRandom random(seed);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (uint32_t& p : pixels) {
    uint32_t rgb = random.Next() & 0xFFFFFF;
    int kind = random.Below(10);
    // Mixes fully transparent, partly transparent and opaque pixels; the transparent ones keep a
    // random colour, so code that wrongly uses it shows up.
    uint32_t a = kind < 3 ? 0 : kind < 5 ? 1 + random.Below(254) : 255;
    p = (a << 24) | rgb;
  }
  return MakeImage(width, height, pixels);
}

}  // namespace testsupport
