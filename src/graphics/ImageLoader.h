#pragma once
// Turns an image file name into a new image. Readers that find image names
// inside their files (particle files, resource lists) ask one of these, so the
// application can load through its own image registry; the default goes straight
// to the file readers.
#include <string>

#include "graphics/SharedImage.h"

namespace Kiln {

class MemoryImage;

class ImageLoader {
 public:
  virtual ~ImageLoader() = default;
  // A new image from a file, owned by the caller; null when it does not decode.
  virtual MemoryImage* LoadImageFile(const std::string& path, bool commitBits) {
    return Kiln::LoadImageFile(path, commitBits);
  }
};

}  // namespace Kiln
