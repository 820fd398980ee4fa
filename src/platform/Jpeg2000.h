#pragma once
// The JPEG 2000 decoder: a service of the platform, reading through the program's
// one byte source (a file of the file layer, or memory).
#include <cstdint>
#include <optional>
#include <vector>

#include "base/ByteSource.h"

namespace platform {

using Kiln::ByteSource;

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows from the top
};

// Decodes a JPEG 2000 codestream or JP2 file (told apart by its first bytes, not
// its name) at full resolution. Grey and RGB come out opaque (alpha 0xFF, an alpha
// channel of the file is dropped); samples of any precision are scaled to 8 bits.
// Pictures larger than kMaxJpeg2000Pixels or wider or taller than
// kMaxJpeg2000Side, pictures of more than kJpeg2000PixelsPerByte pixels for each
// byte of the file (even a flat picture takes far fewer), headers naming more
// tiles than the file could hold, and cut-off codestreams are refused before
// decoding. Nothing on any failure.
constexpr int64_t kMaxJpeg2000Pixels = int64_t(1) << 26;
constexpr int64_t kMaxJpeg2000Side = 32768;
constexpr int64_t kJpeg2000PixelsPerByte = 4096;
std::optional<DecodedImage> DecodeJpeg2000(ByteSource& input);

}  // namespace platform
