// Hostile gif files: the reader gives a picture or nothing, within its limits.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/ByteSource.h"
#include "files/ImageLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto source = Kiln::MakeMemorySource(data, size);
  std::unique_ptr<ImageLib::Image> image(ImageLib::DecodeGIFImage(*source));
  if (image && (image->mWidth <= 0 || image->mHeight <= 0)) __builtin_trap();
  return 0;
}
