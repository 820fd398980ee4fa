// Hostile png files: the reader gives a picture or nothing, within its limits.
// The chunk checksums of the input are made right first: libpng refuses a chunk
// with a wrong one before looking inside, and mutations would rarely get past it.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ByteSource.h"
#include "files/ImageLib.h"

namespace {

uint32_t BigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void FixChunkChecksums(std::vector<uint8_t>& png) {
  size_t at = 8;  // after the signature
  while (at + 12 <= png.size()) {
    const uint32_t length = BigEndian(&png[at]);
    if (length > png.size() - at - 12) return;
    const uint32_t crc = uint32_t(crc32(0, &png[at + 4], uInt(length + 4)));
    uint8_t* out = &png[at + 8 + length];
    out[0] = uint8_t(crc >> 24), out[1] = uint8_t(crc >> 16), out[2] = uint8_t(crc >> 8), out[3] = uint8_t(crc);
    at += 12 + size_t(length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> png(data, data + size);
  FixChunkChecksums(png);
  auto source = Kiln::MakeMemorySource(png.data(), png.size());
  std::unique_ptr<ImageLib::Image> image(ImageLib::DecodePNGImage(*source));
  if (image && (image->mWidth <= 0 || image->mHeight <= 0)) __builtin_trap();
  return 0;
}
