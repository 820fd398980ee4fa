#pragma once
// Whether a picture can be seen in a presented frame where the game means to
// draw it: the share of the picture's opaque pixels that the frame shows in
// their own colour. A tip that points at a picture the frame does not show
// points at nothing a player can find.
#include <cstdlib>
#include <vector>

#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "platform/MemorySurface.h"

namespace testsupport {

// The picture drawn untinted and unscaled with its top-left corner at (left,
// top): 1 when every opaque pixel shows, 0 when none does (or the picture has
// no pixels to compare).
inline double DrawnShare(const platform::CapturedFrame& frame, Kiln::Image* image, int left, int top) {
  auto* pixels = dynamic_cast<Kiln::MemoryImage*>(image);
  if (pixels == nullptr || frame.pixels.empty()) return 0;
  std::vector<uint32_t> scratch;
  const uint32_t* p = pixels->GetPixelsForReading(scratch);
  if (p == nullptr) return 0;
  constexpr int kTolerance = 24;
  const int w = image->GetWidth(), h = image->GetHeight();
  int opaque = 0, shown = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t texel = p[static_cast<size_t>(y) * w + x];
      if ((texel >> 24) != 0xFF) continue;
      ++opaque;
      const int fx = left + x, fy = top + y;
      if (fx < 0 || fy < 0 || fx >= frame.size.width || fy >= frame.size.height) continue;
      const uint32_t seen = frame.RgbAt(fx, fy);
      bool same = true;
      for (int shift : {0, 8, 16}) {
        same = same && std::abs(static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((texel >> shift) & 0xFF)) <=
                           kTolerance;
      }
      shown += same ? 1 : 0;
    }
  }
  return opaque > 0 ? static_cast<double>(shown) / opaque : 0;
}

// The same for a picture centred on (cx, cy), as the game centres its dishes
// and signs.
inline double DrawnShareCentred(const platform::CapturedFrame& frame, Kiln::Image* image, int cx, int cy) {
  if (image == nullptr) return 0;
  return DrawnShare(frame, image, cx - image->GetWidth() / 2, cy - image->GetHeight() / 2);
}

}  // namespace testsupport
