#pragma once
// Whether a thing can be seen in a presented frame where the game draws it:
// the share of the thing's own pixels that the frame shows in their own
// colour. A tip that points at a picture the frame does not show points at
// nothing a player can find; a heart under a dish tells the player nothing.
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Rect.h"
#include "platform/MemorySurface.h"

namespace testsupport {

// A frame pixel that shows the colour expected there, give or take the last
// bits a blend may move.
bool SameColour(uint32_t seenRgb, uint32_t ownRgb);

// The picture drawn untinted and unscaled with its top-left corner at (left,
// top): 1 when every opaque pixel shows, 0 when none does (or the picture has
// no pixels to compare).
double DrawnShare(const platform::CapturedFrame& frame, Kiln::Image* image, int left, int top);

// The same for a picture centred on (cx, cy), as the game centres its dishes
// and signs.
inline double DrawnShareCentred(const platform::CapturedFrame& frame, Kiln::Image* image, int cx, int cy) {
  if (image == nullptr) return 0;
  return DrawnShare(frame, image, cx - image->GetWidth() / 2, cy - image->GetHeight() / 2);
}

// One pixel of the screen that a thing covers whole, in the colour it gives it.
struct OwnPixel {
  int mX = 0, mY = 0;
  uint32_t mRgb = 0;
};

// The pixels of the screen area that a thing covers whole when the game's own
// code draws it alone there: it is drawn twice, over two backgrounds, and
// where both agree nothing of the background shows through. Edges blended
// with what lies under are left out.
std::vector<OwnPixel> DrawnAlone(const Kiln::Rect& area, const std::function<void(Kiln::Graphics&)>& draw);

// The letters of a line of text (or a number) as the frame shows them: the
// pixels that `letters` drawn over `ground` gives a colour of its own, not
// the ground's. Smoothed letters leave none of their pixels quite the same
// over both backgrounds, so a pixel counts when the two agree within the
// tolerance of a blend; the ground (a plate, a calendar) may be empty.
std::vector<OwnPixel> DrawnLetters(const Kiln::Rect& area, const std::function<void(Kiln::Graphics&)>& ground,
                                   const std::function<void(Kiln::Graphics&)>& letters);

// The frame with `draw` painted over it, as if the game had drawn that last:
// what a layout rule must notice.
platform::CapturedFrame PaintedOver(const platform::CapturedFrame& frame,
                                    const std::function<void(Kiln::Graphics&)>& draw);

// Pixels of the screen set aside: what things passing over it touch.
class PixelMask {
 public:
  PixelMask(int width, int height) : mWidth(width), mHeight(height), mSet(static_cast<size_t>(width) * height) {}
  bool Has(int x, int y) const {
    return x >= 0 && y >= 0 && x < mWidth && y < mHeight && mSet[static_cast<size_t>(y) * mWidth + x];
  }
  void Add(const Kiln::Rect& r);
  // Every pixel of the area that the game's own code touches when it draws
  // the thing alone, blended edges and faint sparks included.
  void AddDrawn(const Kiln::Rect& area, const std::function<void(Kiln::Graphics&)>& draw);

 private:
  int mWidth, mHeight;
  std::vector<bool> mSet;
};

// How many of a thing's own pixels the frame shows in their own colour; the
// pixels of `ignored` (the pointer, a passing dish) count neither way.
struct Sighting {
  int mOwn = 0;
  int mShown = 0;
  int Hidden() const { return mOwn - mShown; }
  double HiddenShare() const { return mOwn > 0 ? static_cast<double>(Hidden()) / mOwn : 0; }
};
Sighting Sight(const platform::CapturedFrame& frame, const std::vector<OwnPixel>& own,
               const PixelMask* ignored = nullptr);

}  // namespace testsupport
