#pragma once
// Read access to a rectangle of a memory image's pixels whatever form the image
// is in: its own array when it has one, else a palettised image's colours
// expanded for just that rectangle (the image stays palettised).
#include <cstdint>
#include <vector>

#include "graphics/MemoryImage.h"

namespace Kiln {

// Whether a source rectangle lies wholly inside the image.
inline bool SourceRectInside(const Rect& s, const Image& image) {
  return s.mX >= 0 && s.mY >= 0 && s.mWidth >= 0 && s.mHeight >= 0 && int64_t{s.mX} + s.mWidth <= image.mWidth &&
         int64_t{s.mY} + s.mHeight <= image.mHeight;
}

class SourceWindow {
 public:
  // mirrored: each row of the rectangle is read right to left.
  SourceWindow(MemoryImage* image, const Rect& rect, bool mirrored = false) {
    if (mirrored) {
      SourceWindow plain(image, rect);
      if (!plain.Valid()) return;
      mScratch.resize(static_cast<size_t>(rect.mWidth) * rect.mHeight);
      for (int y = 0; y < rect.mHeight; ++y) {
        const uint32_t* in = plain.Row(y);
        uint32_t* out = mScratch.data() + static_cast<size_t>(y) * rect.mWidth;
        for (int x = 0; x < rect.mWidth; ++x) out[x] = in[rect.mWidth - 1 - x];
      }
      mOrigin = mScratch.data();
      mStride = static_cast<size_t>(rect.mWidth);
    } else if (image->mBits) {
      mOrigin = image->mBits.get() + static_cast<size_t>(rect.mY) * image->mWidth + rect.mX;
      mStride = static_cast<size_t>(image->mWidth);
    } else if (image->HasPalette()) {
      mScratch.resize(static_cast<size_t>(rect.mWidth) * rect.mHeight);
      const uint32_t* table = image->mColorTable.get();
      for (int y = 0; y < rect.mHeight; ++y) {
        const uint8_t* indices =
            image->mColorIndices.get() + static_cast<size_t>(rect.mY + y) * image->mWidth + rect.mX;
        uint32_t* out = mScratch.data() + static_cast<size_t>(y) * rect.mWidth;
        for (int x = 0; x < rect.mWidth; ++x) out[x] = table[indices[x]];
      }
      mOrigin = mScratch.data();
      mStride = static_cast<size_t>(rect.mWidth);
    } else if (const uint32_t* bits = image->GetBits()) {
      mOrigin = bits + static_cast<size_t>(rect.mY) * image->mWidth + rect.mX;
      mStride = static_cast<size_t>(image->mWidth);
    }
  }

  bool Valid() const { return mOrigin != nullptr; }
  const uint32_t* Row(int64_t y) const { return mOrigin + y * static_cast<int64_t>(mStride); }
  size_t Stride() const { return mStride; }

 private:
  const uint32_t* mOrigin = nullptr;
  size_t mStride = 0;
  std::vector<uint32_t> mScratch;
};

}  // namespace Kiln
