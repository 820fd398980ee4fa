#include "graphics/SysFont.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/Platform.h"

namespace Kiln {

namespace {

// "Over" of two coverages, 0-255 each.
inline uint32_t Over(uint32_t top, uint32_t below) { return top + (below * (255 - top) + 127) / 255; }

}  // namespace

// ---- construction ---------------------------------------------------------------------

platform::TextRasteriser& SysFont::DefaultRasteriser() {
  // The bundle's, so that the whole program shares one font cache; fonts made on
  // it go before the bundle does, as everything of the application does.
  if (platform::HasCurrent() && platform::Current().text) return *platform::Current().text;
  // Without a bundle (tools, tests of the font alone) one of our own. It is made
  // by the first font, so every font in static storage is destroyed before it.
  static const std::unique_ptr<platform::TextRasteriser> own = platform::CreateTextRasteriser();
  return *own;
}

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline)
    : SysFont(DefaultRasteriser(), face, pointSize, bold, italic, underline) {}

SysFont::SysFont(platform::TextRasteriser& rasteriser, const std::string& face, int pointSize, bool bold, bool italic,
                 bool underline)
    : mRasteriser(&rasteriser) {
  for (auto& advance : mAdvances) advance.store(-1, std::memory_order_relaxed);
  Init(face, pointSize, bold, italic, underline);
}

SysFont::SysFont(const SysFont& other) : Font(other), mRasteriser(other.mRasteriser) {
  mFontHandle = mRasteriser->Copy(other.mFontHandle);
  mAscentPadding = 0;
  mLineSpacingOffset = 0;
  for (size_t i = 0; i < mAdvances.size(); ++i) {
    mAdvances[i].store(other.mAdvances[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
}

SysFont::~SysFont() {
  if (mFontHandle != platform::kNoFont) mRasteriser->Close(mFontHandle);
}

void SysFont::Init(const std::string& face, int pointSize, bool bold, bool italic, bool underline) {
  // A size the rasteriser refuses gives an empty font, not a failure: it
  // measures 0 and draws nothing.
  const int emPixels = platform::EmPixelsForPoints(pointSize);
  mFontHandle = mRasteriser->Open(face, std::clamp(emPixels, 0, platform::kMaxEmPixels + 1), bold, italic, underline);
  const platform::FontMetrics metrics = mRasteriser->Metrics(mFontHandle);
  mHeight = metrics.height;
  mAscent = metrics.ascent;
  mAscentPadding = 0;
  mLineSpacingOffset = 0;
}

Font* SysFont::Duplicate() { return new SysFont(*this); }

// ---- measuring ------------------------------------------------------------------------

int SysFont::Advance(unsigned char byte) {
  int advance = mAdvances[byte].load(std::memory_order_relaxed);
  if (advance < 0) {
    advance = mRasteriser->Width(mFontHandle, std::string(1, static_cast<char>(byte)));
    mAdvances[byte].store(advance, std::memory_order_relaxed);
  }
  return advance;
}

int SysFont::StringWidth(const std::string& text) {
  int64_t width = 0;
  for (char c : text) width += Advance(static_cast<unsigned char>(c));
  return static_cast<int>(std::min<int64_t>(width, INT_MAX));
}

// ---- drawing --------------------------------------------------------------------------

void SysFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) {
  (void)clip;  // the context's own clip applies to the image draw
  if (g == nullptr || text.empty() || g->mDestImage == nullptr) return;
  const platform::Coverage coverage = mRasteriser->Render(mFontHandle, text);
  const int width = coverage.width;
  const int height = coverage.height;
  if (width <= 0 || height <= 0 || width > MemoryImage::kMaxSize || height > MemoryImage::kMaxSize) {
    return;
  }
  auto at = [&](int cx, int cy) -> uint32_t { return cx < 0 || cy < 0 ? 0u : coverage.At(cx, cy); };

  MemoryImage image;
  if (!image.Create(width, height)) return;
  uint32_t* bits = image.GetBits();
  if (bits == nullptr) return;
  const uint32_t red = static_cast<uint32_t>(std::clamp(color.mRed, 0, 255));
  const uint32_t green = static_cast<uint32_t>(std::clamp(color.mGreen, 0, 255));
  const uint32_t blue = static_cast<uint32_t>(std::clamp(color.mBlue, 0, 255));
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      uint32_t text = at(px, py);
      if (mSimulateBold) text = Over(text, at(px - 1, py));
      uint32_t shadow = 0;
      if (mDrawShadow) {
        shadow = at(px - 1, py - 1);
        if (mSimulateBold) shadow = Over(shadow, at(px - 2, py - 1));
      }
      // The text over its black shadow: alpha from both, colour from the text only.
      const uint32_t alpha = Over(text, shadow);
      uint32_t pixel = 0;
      if (alpha != 0) {
        pixel = (alpha << 24) | ((text * red / alpha) << 16) | ((text * green / alpha) << 8) | (text * blue / alpha);
      }
      bits[static_cast<size_t>(py) * width + px] = pixel;
    }
  }
  image.BitsChanged();
  g->DrawImage(&image, x, y - mAscent);
}

}  // namespace Kiln
