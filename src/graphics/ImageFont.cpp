/*
 * Turns text into glyph draws over one or more layers of shared font data. Size, scale and tag
 * changes only mark the active layer list stale; measuring and drawing call Prepare first, which
 * rebuilds the list, the scaled glyph bitmaps and the font-wide metrics. Both then form advances
 * and kerning from the same per-layer factor. Drawing runs in two passes: the first lays out the
 * string and files a command per character and layer into 256 order buckets, the second plays the
 * buckets from lowest to highest. The command scratch is one object shared by all fonts and is
 * held under its lock for the whole draw.
 */
#include "graphics/ImageFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

#include "base/Common.h"
#include "base/Debug.h"

namespace Kiln {

namespace {

// (int) of a real value, truncated toward zero as the metrics always were, but
// held inside a range that sums of a few of them cannot overflow; NaN gives 0.
// Sizes and scales come from data files and callers, so nothing here is trusted.
constexpr int64_t kCoordLimit = int64_t(1) << 30;
// The range tests come before the cast because casting a double that does not fit an int is
// undefined. Truncation goes toward zero on both sides: 2.7 gives 2 and -2.7 gives -2.
int TruncInt(double v) {
  if (!(v == v)) return 0;
  if (v >= double(kCoordLimit)) return int(kCoordLimit);
  if (v <= -double(kCoordLimit)) return int(-kCoordLimit);
  return static_cast<int>(v);
}
// Brings a 64-bit sum back into the range TruncInt keeps, so callers add in int64_t first and
// narrow once at the end.
int ClampCoord(int64_t v) { return int(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit)); }

// One glyph to draw.
struct RenderCommand {
  Image* mImage = nullptr;
  int mX = 0;
  int mY = 0;
  Rect mSrcRect;
  // -1 keeps whatever mode the context has when the glyph is drawn.
  int mDrawMode = -1;
  Color mColor;
  int mNext = -1;  // next command of the same order bucket
};

// Scratch shared by every image font: the commands of one string, bucketed by
// drawing order so that no sort is needed. The pool keeps its capacity, so once it
// has grown to the longest string drawn, drawing allocates nothing; a string of
// more glyphs than it holds makes it grow rather than losing glyphs.
struct DrawScratch {
  static constexpr int kInitialCommands = 4096;
  DrawScratch() { mPool.reserve(kInitialCommands); }

  CriticalSection mLock;
  std::vector<RenderCommand> mPool;
  // First and last command of each bucket as indexes into mPool, -1 when the bucket is empty.
  // Indexes stay good when the pool grows and moves its commands; pointers would not.
  int mHead[256];
  int mTail[256];
};

// Built on first use; the language makes that first construction safe between threads, while later
// use relies on mLock.
DrawScratch& Scratch() {
  static DrawScratch scratch;
  return scratch;
}

// Exact, case-sensitive match, so the caller must bring both sides to the same case.
bool HasTagIn(const std::vector<std::string>& tags, const std::string& tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace

// --- active layers -------------------------------------------------------------------------------

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mBaseFontLayer(other.mBaseFontLayer),
      mScaledImage(other.mScaledImage),
      mOwnsImage(other.mOwnsImage),
      mScaledCharImageRects(other.mScaledCharImageRects) {
  // The initializer list copied the other layer's pointer. An owned bitmap must be replaced by a
  // fresh copy here, or both destructors would delete the same one; a borrowed bitmap stays
  // shared.
  if (mOwnsImage && mScaledImage) mScaledImage = new MemoryImage(*other.mScaledImage);
}

ActiveFontLayer::~ActiveFontLayer() {
  if (mOwnsImage) delete mScaledImage;
}

// --- construction --------------------------------------------------------------------------------

ImageFont::ImageFont(FontHost* app, const std::string& fileName) : mFontData(new FontData) {
  // This reference is paired with the DeRef in the destructor; each constructor takes exactly one.
  mFontData->AddRef();
  mFontData->Load(app, fileName);
  mPointSize = mFontData->mDefaultPointSize;
  // Called from a constructor, this runs ImageFont's own version even when a derived class
  // overrides it.
  GenerateActiveFontLayers();
  mActiveListValid = true;
}

ImageFont::ImageFont(Image* image, const std::string& widthsFileName) : mFontData(new FontData) {
  mFontData->AddRef();
  mFontData->LoadLegacy(image, widthsFileName);
  mPointSize = mFontData->mDefaultPointSize;
  GenerateActiveFontLayers();
  mActiveListValid = true;
}

ImageFont::ImageFont(FontData* data) : mFontData(data) {
  mFontData->AddRef();
  mPointSize = mFontData->mDefaultPointSize;
  GenerateActiveFontLayers();
  mActiveListValid = true;
}

// A stale layer list is left behind rather than copied, which saves duplicating owned bitmaps that
// the copy's first Prepare would throw away. Layers that are copied keep pointing into the shared
// data, which the added reference keeps alive.
ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      mFontData(other.mFontData),
      mPointSize(other.mPointSize),
      mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid),
      mActiveLayerList(other.mActiveListValid ? other.mActiveLayerList : std::list<ActiveFontLayer>()),
      mScale(other.mScale) {
  mFontData->AddRef();
}

ImageFont::~ImageFont() {
  mActiveLayerList.clear();  // the owned bitmaps go before the data they were made from
  mFontData->DeRef();
}

Font* ImageFont::Duplicate() { return new ImageFont(*this); }

// --- settings ------------------------------------------------------------------------------------

void ImageFont::SetPointSize(int pointSize) {
  mPointSize = pointSize;
  // Nothing is rebuilt yet, so several changes in a row cost one rebuild. Until Prepare runs, the
  // metrics still describe the old settings.
  mActiveListValid = false;
}

int ImageFont::GetPointSize() { return mPointSize; }

void ImageFont::SetScale(double scale) {
  mScale = scale;
  mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize() { return mFontData->mDefaultPointSize; }

// Tags are stored in upper case, so adding "bold" after "BOLD" returns false and leaves the active
// layers valid.
bool ImageFont::AddTag(const std::string& tag) {
  const std::string upper = StringToUpper(tag);
  if (HasTagIn(mTagVector, upper)) return false;
  mTagVector.push_back(upper);
  mActiveListValid = false;
  return true;
}

bool ImageFont::RemoveTag(const std::string& tag) {
  auto it = std::find(mTagVector.begin(), mTagVector.end(), StringToUpper(tag));
  if (it == mTagVector.end()) return false;
  mTagVector.erase(it);
  mActiveListValid = false;
  return true;
}

bool ImageFont::HasTag(const std::string& tag) { return HasTagIn(mTagVector, tag); }

// A name that is not defined gives an empty string, the same as a define whose text is empty.
std::string ImageFont::GetDefine(const std::string& name) {
  DataElement* value = mFontData->FindDefine(name);
  return value ? mFontData->DataElementToString(value) : std::string();
}

void ImageFont::Prepare() {
  if (mActiveListValid) return;
  GenerateActiveFontLayers();
  mActiveListValid = true;
}

// --- choosing and preparing the layers -----------------------------------------------------------

void ImageFont::BuildScaledImage(ActiveFontLayer& active, double n, double d) {
  const FontLayer& layer = *active.mBaseFontLayer;
  // Each glyph scaled on its own and laid side by side in one strip; a strip too
  // wide for an image continues on further rows of the same height.
  int sizes[256][2];
  int64_t total = 0, tallest = 0;
  for (int c = 0; c < 256; ++c) {
    const Rect& r = layer.mCharData[c].mImageRect;
    // Sizes truncate, so a small glyph can shrink to nothing: 3 pixels at 1/4 give 0. Such glyphs
    // take no room in the strip and are skipped when it is filled.
    sizes[c][0] = std::max(0, TruncInt(n * r.mWidth / d));
    sizes[c][1] = std::max(0, TruncInt(n * r.mHeight / d));
    total += sizes[c][0];
    tallest = std::max<int64_t>(tallest, sizes[c][1]);
  }
  const int64_t maxSide = MemoryImage::kMaxSize;
  int64_t rows = 1, width = total;
  bool fits = tallest <= maxSide;
  // Dry run that counts rows and finds the widest one. A single glyph wider than the limit fails
  // the whole layer, since no wrapping can place it.
  if (fits && total > maxSide) {
    width = 0;
    int64_t x = 0;
    for (int c = 0; c < 256 && fits; ++c) {
      if (sizes[c][0] > maxSide) fits = false;
      if (x + sizes[c][0] > maxSide) {
        ++rows;
        x = 0;
      }
      x += sizes[c][0];
      width = std::max(width, x);
    }
  }
  // The products are formed in 64 bits and each side is checked as well as the area. A bitmap of
  // exactly kMaxScaledPixels still passes.
  fits = fits && rows * tallest <= maxSide && width * rows * tallest <= kMaxScaledPixels;
  if (!fits) {
    // Nothing sensible can hold these glyphs: they measure but draw nothing.
    DebugPrintf("Image font layer too large to scale (factor %g)\n", n / d);
    for (Rect& r : active.mScaledCharImageRects) r = Rect();
    return;
  }

  int64_t x = 0, y = 0;
  for (int c = 0; c < 256; ++c) {
    // Wraps at the widest counted row instead of the size limit, yet breaks at the same glyphs:
    // each row fits in width, and the glyph that starts the next one overflowed even the larger
    // limit. The rows therefore match the height computed above.
    if (x + sizes[c][0] > width) {
      x = 0;
      y += tallest;
    }
    active.mScaledCharImageRects[c] = Rect(int(x), int(y), sizes[c][0], sizes[c][1]);
    x += sizes[c][0];
  }

  auto bitmap = std::make_unique<MemoryImage>();
  // On failure the unique_ptr frees the bitmap and mScaledImage stays null. The rectangles are
  // already set, so drawing still reports glyph sizes but issues no image draws.
  if (!bitmap->Create(int(width), int(rows * tallest))) return;
  if (Image* source = layer.mImage.GetImage()) {
    Graphics g(bitmap.get());
    for (int c = 0; c < 256; ++c) {
      const Rect& dest = active.mScaledCharImageRects[c];
      if (dest.mWidth > 0 && dest.mHeight > 0) g.DrawImage(source, dest, layer.mCharData[c].mImageRect);
    }
  }
  bitmap->Palettize();
  active.mScaledImage = bitmap.release();
  active.mOwnsImage = true;
}

// Picks the layers that suit the current size and tags and combines their metrics. Uninitialized
// data returns before anything is cleared. References into mActiveLayerList stay valid while it
// grows because it is a std::list.
void ImageFont::GenerateActiveFontLayers() {
  if (!mFontData->mInitialized) return;
  mActiveLayerList.clear();
  mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
  bool first = true;

  for (FontLayer& layer : mFontData->mFontLayerList) {
    if (mPointSize < layer.mMinPointSize) continue;
    // A maximum of -1 means no upper limit; otherwise both ends are inclusive, so limits of 10 and
    // 14 accept sizes 10 to 14.
    if (layer.mMaxPointSize < mPointSize && layer.mMaxPointSize != -1) continue;
    bool wanted = true;
    // Every required tag must be set on the font, and one excluded tag among the font's tags is
    // enough to drop the layer.
    for (const std::string& tag : layer.mRequiredTags) wanted = wanted && HasTagIn(mTagVector, tag);
    for (const std::string& tag : mTagVector) wanted = wanted && !HasTagIn(layer.mExcludedTags, tag);
    if (!wanted) continue;

    ActiveFontLayer& active = mActiveLayerList.emplace_back();
    active.mBaseFontLayer = &layer;
    double n = 1, d = 1;
    // A layer with point size 0 has no size of its own and follows mScale alone. Otherwise the
    // factor is n / d: a 24-point layer at size 12 and scale 1 gets 12 / 24 and is drawn at half
    // size.
    if (mScale != 1.0 || (layer.mPointSize != 0 && layer.mPointSize != mPointSize)) {
      if (layer.mPointSize != 0) {
        n = mPointSize * mScale;
        d = layer.mPointSize;
      } else {
        n = mScale;
      }
      BuildScaledImage(active, n, d);
    } else {
      // At natural size the layer's own image is borrowed; mOwnsImage stays false, so the
      // destructor leaves it alone.
      active.mScaledImage = layer.mImage.GetMemoryImage();
      for (int c = 0; c < 256; ++c) active.mScaledCharImageRects[c] = layer.mCharData[c].mImageRect;
    }

    const int height = layer.mHeight != 0 ? layer.mHeight : layer.mDefaultHeight;
    mAscent = std::max(mAscent, TruncInt(n * layer.mAscent / d));
    mHeight = std::max(mHeight, TruncInt(n * height / d));
    const int padding = TruncInt(n * layer.mAscentPadding / d);
    const int lineSpacing = TruncInt(n * layer.mLineSpacingOffset / d);
    // Padding takes the smallest value over the layers and line spacing the largest. The first
    // layer sets both outright, because starting from 0 would pin the minimum at 0 and hide
    // negative spacings.
    mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
    mLineSpacingOffset = first ? lineSpacing : std::max(mLineSpacingOffset, lineSpacing);
    first = false;
  }
}

// --- measuring ---------------------------------------------------------------------------------

double ImageFont::LayerFactor(const FontLayer& layer) const {
  return layer.mPointSize != 0 ? mScale * mPointSize / layer.mPointSize : mScale;
}

int ImageFont::CharWidthKern(char ch, char previous) {
  Prepare();
  // The cast matters where char is signed: a character above 127 would otherwise index the map
  // with a negative number.
  const uint8_t c = mFontData->mCharMap[static_cast<uint8_t>(ch)];
  // A previous of 0 means there is no left neighbour. A neighbour that maps to 0 likewise adds
  // neither kerning nor layer spacing.
  const uint8_t p = previous != 0 ? mFontData->mCharMap[static_cast<uint8_t>(previous)] : 0;
  bool any = false;
  int widest = 0;
  for (const ActiveFontLayer& active : mActiveLayerList) {
    const FontLayer& layer = *active.mBaseFontLayer;
    // The factor is formed exactly as drawing forms it, so that a string measures
    // what it draws to the last pixel.
    const double f = LayerFactor(layer);
    const int advance = TruncInt(f * layer.mCharData[c].mWidth);
    // Advance and kerning are truncated separately, as in drawing. At factor 0.5, a width of 15
    // and a kerning of 1 give 7 + 0 = 7, whereas truncating their sum would give 8.
    const int kern = p != 0 ? TruncInt(f * (double(layer.mCharData[p].mKerningOffsets[c]) + layer.mSpacing)) : 0;
    // The first layer is taken even when its result is negative; with no active layers the width
    // is 0.
    if (!any || advance + kern > widest) widest = advance + kern;
    any = true;
  }
  return widest;
}

int ImageFont::CharWidth(char c) { return CharWidthKern(c, 0); }

int ImageFont::StringWidth(const std::string& text) {
  int64_t width = 0;
  char previous = 0;
  for (char c : text) {
    width += CharWidthKern(c, previous);
    previous = c;
  }
  return ClampCoord(width);
}

// --- drawing -------------------------------------------------------------------------------------

void ImageFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) {
  DrawStringEx(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringEx(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip,
                             std::list<Rect>* drawnRects, int* width) {
  (void)clip;
  DrawScratch& scratch = Scratch();
  // Held until the function returns, because the second pass still reads the shared pool while
  // drawing.
  std::lock_guard<CriticalSection> guard(scratch.mLock);
  std::fill(std::begin(scratch.mHead), std::end(scratch.mHead), -1);
  std::fill(std::begin(scratch.mTail), std::end(scratch.mTail), -1);
  scratch.mPool.clear();
  // Cleared before the early return below, so the caller never sees rectangles from an earlier
  // call.
  if (drawnRects) drawnRects->clear();

  if (!mFontData->mInitialized) {
    if (width) *width = 0;
    return;
  }
  Prepare();
  const bool oldColorize = g->GetColorizeImages();
  g->SetColorizeImages(true);

  const auto& charMap = mFontData->mCharMap;
  int64_t pen = x;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t c = charMap[static_cast<uint8_t>(text[i])];
    // Kerning is looked up against the next character here, while measuring looks back at the
    // previous one; the last character gets none.
    const uint8_t n = i + 1 < text.size() ? charMap[static_cast<uint8_t>(text[i + 1])] : 0;
    // Starting from the pen means a negative advance cannot move it left, and with no active
    // layers it stays put.
    int64_t right = pen;
    for (const ActiveFontLayer& active : mActiveLayerList) {
      const FontLayer& layer = *active.mBaseFontLayer;
      const CharData& data = layer.mCharData[c];
      const double f = LayerFactor(layer);

      const int gx = ClampCoord(pen + TruncInt(f * (double(data.mOffset.mX) + layer.mOffset.mX)));
      // y is the baseline, from which the glyph's top is counted upward. With y 100, factor 0.5,
      // layer ascent 20 and a glyph offset of 4, the top is 100 - 8 = 92.
      const int gy =
          ClampCoord(int64_t(y) - TruncInt(f * (double(layer.mAscent) - data.mOffset.mY - layer.mOffset.mY)));
      const int advance = TruncInt(f * data.mWidth);
      const int kern = n != 0 ? TruncInt(f * (double(data.mKerningOffsets[n]) + layer.mSpacing)) : 0;

      // Scales the given channel by the layer's multiplier, then adds the layer's offset: 128 *
      // 255 / 255 + 20 gives 148. Results are capped at 255, but negative ones pass through.
      auto channel = [](int mult, int given, int add) {
        const int64_t v = int64_t(mult) * given / 255 + add;
        return v > 254 ? 255 : int(std::max<int64_t>(v, INT32_MIN));
      };
      const Color glyphColor(channel(layer.mColorMult.mRed, color.mRed, layer.mColorAdd.mRed),
                             channel(layer.mColorMult.mGreen, color.mGreen, layer.mColorAdd.mGreen),
                             channel(layer.mColorMult.mBlue, color.mBlue, layer.mColorAdd.mBlue),
                             channel(layer.mColorMult.mAlpha, color.mAlpha, layer.mColorAdd.mAlpha));

      const int64_t order = int64_t(data.mOrder) + layer.mBaseOrder;
      // Order 0 lands in bucket 128. Orders below -128 share bucket 0 and those above 127 share
      // bucket 255, where they are drawn in the order they were added.
      const int bucket = int(std::clamp<int64_t>(order + 128, 0, 255));

      const Rect& src = active.mScaledCharImageRects[c];
      RenderCommand command;
      command.mImage = active.mScaledImage;
      command.mX = gx;
      command.mY = gy;
      command.mSrcRect = src;
      command.mDrawMode = layer.mDrawMode;
      command.mColor = glyphColor;
      const int index = int(scratch.mPool.size());
      scratch.mPool.push_back(command);
      // Appending at the tail keeps string order, then layer order, within a bucket.
      if (scratch.mTail[bucket] < 0) {
        scratch.mHead[bucket] = index;
      } else {
        scratch.mPool[scratch.mTail[bucket]].mNext = index;
      }
      scratch.mTail[bucket] = index;

      // Reported in layout order, not drawing order, and also for glyphs with an empty rectangle
      // or no bitmap.
      if (drawnRects) drawnRects->push_back(Rect(gx, gy, src.mWidth, src.mHeight));
      right = std::max<int64_t>(right, pen + advance + kern);
    }
    pen = ClampCoord(right);
  }
  if (width) *width = ClampCoord(pen - x);

  const Color oldColor = g->GetColor();
  // Buckets run across the whole string, so a low-order glyph of the last character is drawn
  // before a high-order glyph of the first.
  for (int bucket = 0; bucket < 256; ++bucket) {
    for (int index = scratch.mHead[bucket]; index >= 0; index = scratch.mPool[index].mNext) {
      const RenderCommand& command = scratch.mPool[index];
      // The mode is restored after every command so that one layer's mode does not carry over to a
      // following command with -1.
      const int oldMode = g->GetDrawMode();
      if (command.mDrawMode != -1) g->SetDrawMode(command.mDrawMode);
      g->SetColor(command.mColor);
      if (command.mImage) g->DrawImage(command.mImage, command.mX, command.mY, command.mSrcRect);
      g->SetDrawMode(oldMode);
    }
  }
  g->SetColor(oldColor);
  g->SetColorizeImages(oldColorize);
}

}  // namespace Kiln
