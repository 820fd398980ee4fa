#pragma once
// The JPEG 2000 decoder: a service of the platform, fed through read and seek
// callbacks over the program's own file layer.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct ReadSeek {
  std::function<int(void* buffer, int count)> read;   // bytes read; 0 at the end
  std::function<bool(int64_t pos)> seek;               // from the start
  std::function<int64_t()> size;
};

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;   // 0xAARRGGBB, rows from the top
};

// Decodes a JPEG 2000 codestream or JP2 file (told apart by its first bytes, not
// its name) at full resolution. Grey and RGB come out opaque (alpha 0xFF, an alpha
// channel of the file is dropped); samples of any precision are scaled to 8 bits.
// Pictures larger than kMaxJpeg2000Pixels, headers naming more tiles than the
// file could hold, and cut-off codestreams are refused. Nothing on any failure.
constexpr int64_t kMaxJpeg2000Pixels = int64_t(1) << 26;
std::optional<DecodedImage> DecodeJpeg2000(const ReadSeek& input);

}  // namespace platform
