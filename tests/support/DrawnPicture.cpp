/*
 * Finds the pixels whose colour a drawing settles by itself, then counts how many of them a
 * captured frame shows in that colour. DrawTwice paints the drawing over two contrasting canvases,
 * and its callers compare the results to collect such pixels or to fill a mask. Sight holds the
 * collected list against a frame, passing over masked pixels. PaintedOver produces an altered
 * frame for the same comparison.
 */
#include "support/DrawnPicture.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/MemoryImage.h"
#include "platform/Display.h"
#include "support/Pixels.h"

namespace testsupport {

namespace {

// Blends and the display's pixel format move a colour by a few steps at most;
// anything drawn over it moves it by far more.
constexpr int kSameColourTolerance = 24;

// Two backgrounds no game picture is drawn in whole: where a thing drawn over
// both leaves the same colour, none of the background shows.
constexpr uint32_t kFirstGround = 0xFFFF00FF, kSecondGround = 0xFF00FF00;

// The thing drawn alone twice, over the two backgrounds; `each` sees the two
// results pixel by pixel.
void DrawTwice(const Kiln::Rect& area, const std::function<void(Kiln::Graphics&)>& draw,
               const std::function<void(int x, int y, uint32_t first, uint32_t second)>& each) {
  if (area.mWidth <= 0 || area.mHeight <= 0) return;
  auto first = MakeImage(area.mWidth, area.mHeight, kFirstGround);
  auto second = MakeImage(area.mWidth, area.mHeight, kSecondGround);
  // The drawing code runs once per canvas, so it must paint the same thing both times; a picture
  // that changes between calls would look see-through.
  for (Kiln::MemoryImage* canvas : {first.get(), second.get()}) {
    Kiln::Graphics g(canvas);
    // The canvas is only as big as the area, while the drawing code uses screen coordinates: for
    // an area at (100, 50), screen pixel (100, 50) lands on canvas pixel (0, 0). The callback
    // below gets screen coordinates back.
    g.Translate(-area.mX, -area.mY);
    draw(g);
  }
  const uint32_t* a = first->GetBits();
  const uint32_t* b = second->GetBits();
  for (int y = 0; y < area.mHeight; ++y) {
    for (int x = 0; x < area.mWidth; ++x) {
      const size_t i = static_cast<size_t>(y) * area.mWidth + x;
      each(area.mX + x, area.mY + y, a[i] & 0xFFFFFF, b[i] & 0xFFFFFF);
    }
  }
}

}  // namespace

bool SameColour(uint32_t seenRgb, uint32_t ownRgb) { return !RgbDiffers(seenRgb, ownRgb, kSameColourTolerance); }

double DrawnShare(const platform::CapturedFrame& frame, Kiln::Image* image, int left, int top) {
  auto* pixels = dynamic_cast<Kiln::MemoryImage*>(image);
  if (pixels == nullptr || frame.pixels.empty()) return 0;
  std::vector<uint32_t> scratch;
  // The returned pointer may refer to scratch, so scratch has to stay alive as long as p is read.
  const uint32_t* p = pixels->GetPixelsForReading(scratch);
  if (p == nullptr) return 0;
  const int w = image->GetWidth(), h = image->GetHeight();
  std::vector<OwnPixel> own;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t texel = p[static_cast<size_t>(y) * w + x];
      // Only fully opaque texels count, since the colour of a blended one depends on what lies
      // under it.
      if ((texel >> 24) == 0xFF) own.push_back({left + x, top + y, texel & 0xFFFFFF});
    }
  }
  const Sighting seen = Sight(frame, own);
  // Texels outside the frame count as own but not shown, so an opaque picture half off the screen
  // reaches 0.5 at most. One without opaque texels gives 0.
  return seen.mOwn > 0 ? static_cast<double>(seen.mShown) / seen.mOwn : 0;
}

std::vector<OwnPixel> DrawnAlone(const Kiln::Rect& area, const std::function<void(Kiln::Graphics&)>& draw) {
  std::vector<OwnPixel> own;
  DrawTwice(area, draw, [&](int x, int y, uint32_t first, uint32_t second) {
    // The two backgrounds are opposite in every channel, so a half-transparent pixel comes out
    // clearly different on each and is dropped.
    if (first == second) own.push_back({x, y, first});
  });
  return own;
}

std::vector<OwnPixel> DrawnLetters(const Kiln::Rect& area, const std::function<void(Kiln::Graphics&)>& ground,
                                   const std::function<void(Kiln::Graphics&)>& letters) {
  // Where the ground alone shows, in the colour it gives the pixel; the
  // backgrounds' own colours where it leaves a pixel open.
  std::vector<uint32_t> groundAlone(static_cast<size_t>(std::max(0, area.mWidth)) * std::max(0, area.mHeight));
  std::vector<bool> groundOwn(groundAlone.size());
  DrawTwice(area, ground, [&](int x, int y, uint32_t first, uint32_t second) {
    const size_t i = static_cast<size_t>(y - area.mY) * area.mWidth + (x - area.mX);
    groundAlone[i] = first;
    // Marks where the ground covers the backgrounds; the colour stored above is compared later
    // only at these pixels.
    groundOwn[i] = SameColour(first, second);
  });
  std::vector<OwnPixel> own;
  const auto both = [&](Kiln::Graphics& g) {
    ground(g);
    letters(g);
  };
  DrawTwice(area, both, [&](int x, int y, uint32_t first, uint32_t second) {
    // Over a covering ground even a smoothed letter edge agrees on both canvases, because it
    // blends with the same ground colour. Over an open pixel, only nearly full coverage passes.
    if (!SameColour(first, second)) return;
    const size_t i = static_cast<size_t>(y - area.mY) * area.mWidth + (x - area.mX);
    // Still the ground's colour, so no letter shows here. A letter painted in nearly the ground's
    // colour is left out as well.
    if (groundOwn[i] && SameColour(first, groundAlone[i])) return;
    own.push_back({x, y, first});
  });
  return own;
}

platform::CapturedFrame PaintedOver(const platform::CapturedFrame& frame,
                                    const std::function<void(Kiln::Graphics&)>& draw) {
  const int w = frame.size.width, h = frame.size.height;
  std::vector<uint32_t> rgb(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) rgb[static_cast<size_t>(y) * w + x] = 0xFF000000 | frame.RgbAt(x, y);
  }
  auto canvas = MakeImage(w, h, rgb);
  {
    // The inner scope ends the Graphics object before the canvas is read back.
    Kiln::Graphics g(canvas.get());
    draw(g);
  }
  platform::CapturedFrame painted = frame;
  const std::vector<uint32_t> after = PixelsOf(*canvas);
  // Only the pixel values are replaced, packed again in the frame's own format; size and format
  // stay those of the copied frame.
  for (size_t i = 0; i < after.size(); ++i) painted.pixels[i] = platform::PackRgb(frame.format, after[i] & 0xFFFFFF);
  return painted;
}

void PixelMask::Add(const Kiln::Rect& r) {
  // Clipped to the mask with the far edges excluded: a rectangle at x -5 and 10 wide marks x 0 to
  // 4. One wholly outside marks nothing.
  for (int y = std::max(0, r.mY); y < std::min(mHeight, r.mY + r.mHeight); ++y) {
    for (int x = std::max(0, r.mX); x < std::min(mWidth, r.mX + r.mWidth); ++x) {
      mSet[static_cast<size_t>(y) * mWidth + x] = true;
    }
  }
}

void PixelMask::AddDrawn(const Kiln::Rect& area, const std::function<void(Kiln::Graphics&)>& draw) {
  // The callback writes to the mask without a bounds check, so the area is cut to the mask first.
  const Kiln::Rect inside = area.Intersection(Kiln::Rect(0, 0, mWidth, mHeight));
  DrawTwice(inside, draw, [&](int x, int y, uint32_t first, uint32_t second) {
    // A change on either canvas is enough: an opaque thing in the first background's colour leaves
    // that canvas as it was but alters the second.
    if (first != (kFirstGround & 0xFFFFFF) || second != (kSecondGround & 0xFFFFFF)) {
      mSet[static_cast<size_t>(y) * mWidth + x] = true;
    }
  });
}

Sighting Sight(const platform::CapturedFrame& frame, const std::vector<OwnPixel>& own, const PixelMask* ignored) {
  Sighting seen;
  for (const OwnPixel& p : own) {
    // Skipped before counting, so a masked pixel changes neither total. Of 10 own pixels with 2
    // masked, 1 outside the frame and 7 matching, mOwn is 8, mShown is 7 and Hidden() gives 1.
    if (ignored != nullptr && ignored->Has(p.mX, p.mY)) continue;
    ++seen.mOwn;
    // Already counted as own, so a pixel beyond the frame's edge is reported as hidden.
    if (p.mX < 0 || p.mY < 0 || p.mX >= frame.size.width || p.mY >= frame.size.height) continue;
    seen.mShown += SameColour(frame.RgbAt(p.mX, p.mY), p.mRgb) ? 1 : 0;
  }
  return seen;
}

}  // namespace testsupport
