// Memory image: construction, the pixel store and the derived data built from it.
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/SoftwareTriangles.h"

namespace Kiln {

namespace {

// A display layout with every shift made safe to use: channel widths 0-8 and
// positions 0-31, so a strange display cannot turn a shift into undefined work.
struct SafeFormat {
  // The three arrays share one index: 0 red, 1 green, 2 blue.
  uint32_t mask[3];
  int bits[3];
  int shift[3];
  explicit SafeFormat(const NativePixelFormat& f) {
    const uint32_t masks[3] = {f.mRedMask, f.mGreenMask, f.mBlueMask};
    const int widths[3] = {f.mRedBits, f.mGreenBits, f.mBlueBits};
    const int shifts[3] = {f.mRedShift, f.mGreenShift, f.mBlueShift};
    for (int c = 0; c < 3; ++c) {
      mask[c] = masks[c];
      // ToNative shifts right by 8, 16 or 24 minus this width, so a width of 12 would make the
      // blue shift -4.
      bits[c] = std::clamp(widths[c], 0, 8);
      shift[c] = std::clamp(shifts[c], 0, 31);
    }
  }
};

// A straight-alpha pixel in the display's layout, colour premultiplied by
// (A + 1) / 256 and the alpha byte kept on top.
inline uint32_t ToNative(uint32_t v, const SafeFormat& f) {
  // With the default layout, 0x80FF0000 has a1 = 129, and 255 * 129 / 256 gives 128, so the result
  // is 0x80800000. At alpha 0 the factor is 1 / 256, which turns any colour into 0: the native
  // copy does not keep the colour of transparent pixels.
  uint32_t a1 = (v >> 24) + 1;
  uint32_t red = f.mask[0] & (((((v & 0xFF0000) * a1) >> 8) >> (24 - f.bits[0])) << f.shift[0]);
  uint32_t green = f.mask[1] & (((((v & 0xFF00) * a1) >> 8) >> (16 - f.bits[1])) << f.shift[1]);
  uint32_t blue = f.mask[2] & (((((v & 0xFF) * a1) >> 8) >> (8 - f.bits[2])) << f.shift[2]);
  return red | green | blue | (v & 0xFF000000);
}

// Undoes ToNative by dividing by A + 1, but the bits rounded away are gone: with the default
// layout 0x80800000 comes back as 0x80FE0000, not 0x80FF0000. Alpha returns exactly.
inline uint32_t FromNative(uint32_t u, const SafeFormat& f) {
  uint32_t a = u >> 24;
  uint32_t channel[3];
  for (int c = 0; c < 3; ++c) {
    uint32_t m = f.mask[c];
    // An 8-bit channel at position 24 would ask for a shift by 32, which is undefined on a 32-bit
    // word, hence the limit of 31.
    int down = std::min(f.shift[c] + f.bits[c], 31);
    channel[c] = ((((((u & m) << 8) / (a + 1)) & m) << 8) >> down) & 0xFF;
  }
  return (a << 24) | (channel[0] << 16) | (channel[1] << 8) | channel[2];
}

// Run lengths within each row: every byte tells how many pixels of its class,
// itself included, remain in its run, capped at 255. classOf(i) gives pixel i's class.
template <typename ClassOf>
void BuildRunLengths(uint8_t* out, int width, int height, ClassOf classOf) {
  // Runs stop at the row's end, so a reader that skips by these counts cannot leave its row.
  // Classes 0 0 1 give the bytes 2 1 1; in a run of 300 the first 46 bytes all read 255, and a
  // reader looks again after each skip.
  for (int y = 0; y < height; ++y) {
    size_t row = static_cast<size_t>(y) * width;
    int x = width;
    while (x > 0) {
      // Walk each run from its end, so the counts come out descending.
      int end = x;
      int cls = classOf(row + end - 1);
      int start = end - 1;
      while (start > 0 && classOf(row + start - 1) == cls) --start;
      for (int i = end - 1, n = 1; i >= start; --i, ++n) out[row + i] = static_cast<uint8_t>(std::min(n, 255));
      x = start;
    }
  }
}

// Class 0 is fully transparent, 1 fully opaque and 2 anything between; BuildRunLengths only
// compares the classes for equality.
inline int AlphaClass(uint32_t pixel) {
  uint32_t a = pixel >> 24;
  return a == 0 ? 0 : a == 255 ? 1 : 2;
}

}  // namespace

// ---- construction ---------------------------------------------------------------------

MemoryImage::MemoryImage() : mApp(&CurrentImageHost()) { Init(); }

// A null host means the current one, so mApp is set before Init registers the image through it.
MemoryImage::MemoryImage(ImageHost* app) : mApp(app ? app : &CurrentImageHost()) { Init(); }

void MemoryImage::Init() {
  mBits.reset();
  mBitsChangedCount = 0;
  mD3DData = nullptr;
  mD3DFlags = 0;
  mColorTable.reset();
  mColorIndices.reset();
  mForcedMode = mHasTrans = mHasAlpha = mIsVolatile = mPurgeBits = mWantPal = false;
  mNativeAlphaData.reset();
  mRLAlphaData.reset();
  mRLAdditiveData.reset();
  mBitsChanged = false;
  // Registration comes last, when the fields are already reset. A derived class is not yet
  // constructed at this point, so the host gets a pointer to the base part only.
  mApp->AddMemoryImage(this);
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      mBitsChangedCount(other.mBitsChangedCount),
      mD3DFlags(other.mD3DFlags),
      mForcedMode(other.mForcedMode),
      mHasTrans(other.mHasTrans),
      mHasAlpha(other.mHasAlpha),
      mIsVolatile(other.mIsVolatile),
      mPurgeBits(other.mPurgeBits),
      mWantPal(other.mWantPal),
      mBitsChanged(other.mBitsChanged),
      mApp(other.mApp) {
  // A source that holds its picture only in a derived form makes its pixels for
  // the copy and lets them go again, so it ends as it was.
  auto& source = const_cast<MemoryImage&>(other);
  // Only a source with neither pixels nor a palette needs this. Calling GetBits on a palettised
  // source would throw its palette away. The source is written to for a while despite being const,
  // so it must not be in use elsewhere during the copy.
  bool madeBits = false;
  if (!source.mBits && !source.HasPalette()) {
    madeBits = source.GetBits() != nullptr;
  }
  size_t count = PixelCount();
  if (source.mBits) {
    mBits = AllocateBits();
    // One word more than the pixels, so the guard word comes along.
    if (mBits) std::memcpy(mBits.get(), source.mBits.get(), (count + 1) * sizeof(uint32_t));
  }
  if (source.mColorTable) {
    mColorTable.reset(new (std::nothrow) uint32_t[256]);
    if (mColorTable) std::memcpy(mColorTable.get(), source.mColorTable.get(), 256 * sizeof(uint32_t));
  }
  if (source.mColorIndices) {
    mColorIndices.reset(new (std::nothrow) uint8_t[count]);
    if (mColorIndices) std::memcpy(mColorIndices.get(), source.mColorIndices.get(), count);
  }
  if (source.mNativeAlphaData) {
    // The native copy of a palettised image holds one entry per palette colour; otherwise it holds
    // one per pixel.
    size_t n = source.HasPalette() ? 256 : count;
    mNativeAlphaData.reset(new (std::nothrow) uint32_t[n]);
    if (mNativeAlphaData) std::memcpy(mNativeAlphaData.get(), source.mNativeAlphaData.get(), n * sizeof(uint32_t));
  }
  if (source.mRLAlphaData) {
    // The run-length tables can be rebuilt on demand, so a failed allocation here just leaves the
    // copy without one.
    mRLAlphaData.reset(new (std::nothrow) uint8_t[count]);
    if (mRLAlphaData) std::memcpy(mRLAlphaData.get(), source.mRLAlphaData.get(), count);
  }
  if (source.mRLAdditiveData) {
    mRLAdditiveData.reset(new (std::nothrow) uint8_t[count]);
    if (mRLAdditiveData) std::memcpy(mRLAdditiveData.get(), source.mRLAdditiveData.get(), count);
  }
  // A half-made palettised form is no form at all.
  if (!mColorTable || !mColorIndices) {
    mColorTable.reset();
    mColorIndices.reset();
  }
  if (madeBits) source.mBits.reset();
  // The texture pointer is not copied and stays null, so the copy never shares display data with
  // its source; it registers with the same host as an image of its own.
  mApp->AddMemoryImage(this);
}

// The host is called here, so it must outlive its images.
MemoryImage::~MemoryImage() { mApp->RemoveMemoryImage(this); }

std::unique_ptr<uint32_t[]> MemoryImage::AllocateBits() const {
  // The size comes from mWidth and mHeight, so callers set these first. The pixels are left
  // uninitialised, and an empty image still gets an array of one guard word, which keeps its
  // pointer non-null.
  size_t count = PixelCount();
  std::unique_ptr<uint32_t[]> bits(new (std::nothrow) uint32_t[count + 1]);
  if (bits) bits[count] = kGuardWord;
  return bits;
}

// ---- the pixel store -------------------------------------------------------------------

uint32_t* MemoryImage::GetBits() {
  // Missing pixels come from the first source at hand: the palette, then the native copy, then the
  // display's texture, and zeros when none of these exists. The new array is allocated before
  // anything is released, so a failure leaves the image as it was.
  if (mBits) return mBits.get();
  std::unique_ptr<uint32_t[]> bits = AllocateBits();
  if (!bits) return nullptr;
  size_t count = PixelCount();
  if (HasPalette()) {
    const uint32_t* table = mColorTable.get();
    const uint8_t* indices = mColorIndices.get();
    for (size_t i = 0; i < count; ++i) bits[i] = table[indices[i]];
    // The caller may write through the returned pointer, and the palette would then describe an
    // older picture.
    mColorIndices.reset();
    mColorTable.reset();
    mNativeAlphaData.reset();  // its 256 entries described the palette
    mBits = std::move(bits);
  } else if (mNativeAlphaData) {
    // The native copy is decoded with the display's present layout, so it has to have been built
    // with that same layout.
    SafeFormat format(DisplayFormat());
    const uint32_t* native = mNativeAlphaData.get();
    for (size_t i = 0; i < count; ++i) bits[i] = FromNative(native[i], format);
    mBits = std::move(bits);
  } else {
    // The array is stored before the host is called, because the host writes the recovered pixels
    // into it.
    mBits = std::move(bits);
    if (!(mD3DData != nullptr && mApp->RecoverImageBits(this))) std::memset(mBits.get(), 0, count * sizeof(uint32_t));
    mBits[count] = kGuardWord;
  }
  return mBits.get();
}

bool MemoryImage::SetBits(const uint32_t* bits, int width, int height, bool commitBits) {
  // The image's own array is already in place. This returns before BitsChanged, so a caller that
  // wrote into the array must call that itself. Going on could free the array before it is copied
  // from.
  if (bits != nullptr && bits == mBits.get()) return true;
  if (width < 0 || height < 0 || width > kMaxSize || height > kMaxSize) return false;
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (bits == nullptr && count != 0) return false;
  if (width != mWidth || height != mHeight || !mBits) {
    // AllocateBits reads the members, so the new size is stored first and put back if the
    // allocation fails. An array of the right size is reused.
    int oldWidth = mWidth, oldHeight = mHeight;
    mWidth = width;
    mHeight = height;
    std::unique_ptr<uint32_t[]> fresh = AllocateBits();
    if (!fresh) {
      mWidth = oldWidth;
      mHeight = oldHeight;
      return false;
    }
    mBits = std::move(fresh);
  }
  // Other methods test HasPalette before they look at the pixels, so an old palette would hide the
  // new picture.
  mColorIndices.reset();
  mColorTable.reset();
  if (count) std::memcpy(mBits.get(), bits, count * sizeof(uint32_t));
  mBits[count] = kGuardWord;
  // This must come before CommitBits, which does nothing unless mBitsChanged is set.
  BitsChanged();
  if (commitBits) CommitBits();
  return true;
}

bool MemoryImage::Create(int width, int height) {
  if (width < 0 || height < 0 || width > kMaxSize || height > kMaxSize) return false;
  mBits.reset();
  // The palettised form belongs to the old size; rebuilding pixels from it
  // would read past its indices.
  mColorIndices.reset();
  mColorTable.reset();
  mWidth = width;
  mHeight = height;
  // With no pixels to scan yet, both flags take the cautious value; the next CommitBits works them
  // out unless the mode is forced.
  mHasTrans = true;
  mHasAlpha = true;
  BitsChanged();
  return true;
}

void MemoryImage::Clear() {
  // GetBits turns a palettised image back into plain pixels first. The fill stops short of the
  // guard word.
  uint32_t* bits = GetBits();
  if (bits == nullptr) return;
  std::memset(bits, 0, PixelCount() * sizeof(uint32_t));
  BitsChanged();
}

void MemoryImage::BitsChanged() {
  // Pixels, palette and texture data stay; only the forms computed from the pixels are dropped.
  // The flags are not rescanned here but at the next CommitBits.
  ++mBitsChangedCount;
  ContentChanged();
  mBitsChanged = true;
  mNativeAlphaData.reset();
  mRLAlphaData.reset();
  mRLAdditiveData.reset();
}

void MemoryImage::CommitBits() {
  // Flags given through SetImageMode are never overwritten by a scan.
  if (!mBitsChanged || mForcedMode) return;
  mHasAlpha = false;
  auto scan = [this](const uint32_t* pixels, size_t count) {
    // No early exit: the loop stays branch-free and vectorises.
    uint32_t anyTrans = 0, anyAlpha = 0;
    for (size_t i = 0; i < count; ++i) {
      uint32_t a = pixels[i] >> 24;
      anyTrans |= a == 0;
      // The subtraction is unsigned: alpha 0 wraps to a huge value and 255 gives 254, so both fail
      // the test, while 1 gives 0 and passes.
      anyAlpha |= (a - 1) < 254;  // 1..254
    }
    mHasTrans = anyTrans != 0;
    mHasAlpha = anyAlpha != 0;
  };
  if (mBits) {
    scan(mBits.get(), PixelCount());
  } else if (HasPalette()) {
    // Scanning 256 palette entries stands in for scanning all pixels, which is right only because
    // Palettize fills unused entries with a colour of the image.
    scan(mColorTable.get(), 256);
  } else {
    mHasTrans = true;
  }
  mBitsChanged = false;
}

std::unique_ptr<MemoryImage> MemoryImage::MakeOpaqueLike(int width, int height) {
  auto image = std::make_unique<MemoryImage>(mApp);
  if (!image->Create(width, height)) return nullptr;
  // This follows Create, which sets both flags to true. Forcing the mode matters because the new
  // pixels start as 0 and a scan would call them transparent.
  image->SetImageMode(false, false);
  return image;
}

void MemoryImage::SetImageMode(bool hasTrans, bool hasAlpha) {
  mForcedMode = true;
  mHasTrans = hasTrans;
  mHasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile) { mIsVolatile = isVolatile; }

// ---- derived data ----------------------------------------------------------------------

uint32_t* MemoryImage::GetNativeAlphaData(const NativePixelFormat& nativeFormat) {
  // An existing copy is returned whatever layout is asked for, so after a change of layout
  // DeleteNativeData has to run first.
  if (mNativeAlphaData) return mNativeAlphaData.get();
  CommitBits();
  SafeFormat format(nativeFormat);
  // The palette is tested before GetBits, which would discard it. The result then has 256 entries,
  // to be looked up through mColorIndices rather than by pixel position.
  if (HasPalette()) {
    std::unique_ptr<uint32_t[]> native(new (std::nothrow) uint32_t[256]);
    if (!native) return nullptr;
    for (int i = 0; i < 256; ++i) native[i] = ToNative(mColorTable[i], format);
    mNativeAlphaData = std::move(native);
  } else {
    const uint32_t* bits = GetBits();
    if (bits == nullptr) return nullptr;
    size_t count = PixelCount();
    std::unique_ptr<uint32_t[]> native(new (std::nothrow) uint32_t[count + 1]);
    if (!native) return nullptr;
    for (size_t i = 0; i < count; ++i) native[i] = ToNative(bits[i], format);
    native[count] = 0;
    mNativeAlphaData = std::move(native);
  }
  return mNativeAlphaData.get();
}

uint8_t* MemoryImage::GetRLAlphaData() {
  CommitBits();
  if (mRLAlphaData) return mRLAlphaData.get();
  size_t count = PixelCount();
  std::unique_ptr<uint8_t[]> table(new (std::nothrow) uint8_t[count + 1]);
  if (!table) return nullptr;
  if (HasPalette()) {
    const uint32_t* colors = mColorTable.get();
    const uint8_t* indices = mColorIndices.get();
    BuildRunLengths(table.get(), mWidth, mHeight, [&](size_t i) { return AlphaClass(colors[indices[i]]); });
  } else {
    // ToNative keeps the alpha byte, so after PurgeBits the native copy serves as well as the
    // pixels and they need not be rebuilt.
    const uint32_t* pixels = mNativeAlphaData && !mBits ? mNativeAlphaData.get() : GetBits();
    if (pixels == nullptr) return nullptr;
    BuildRunLengths(table.get(), mWidth, mHeight, [&](size_t i) { return AlphaClass(pixels[i]); });
  }
  mRLAlphaData = std::move(table);
  return mRLAlphaData.get();
}

uint8_t* MemoryImage::GetRLAdditiveData(const NativePixelFormat& format) {
  if (mRLAdditiveData) return mRLAdditiveData.get();
  // Blackness is judged after premultiplying: 0x00FFFFFF becomes colour 0 and counts as black,
  // since adding it changes nothing.
  const uint32_t* native = GetNativeAlphaData(format);
  if (native == nullptr) return nullptr;
  size_t count = PixelCount();
  std::unique_ptr<uint8_t[]> table(new (std::nothrow) uint8_t[count + 1]);
  if (!table) return nullptr;
  // The result is a class number, not a truth value: 0 for black, 1 for anything else.
  auto isBlack = [](uint32_t word) { return (word & 0xFFFFFF) == 0 ? 0 : 1; };
  if (HasPalette()) {
    const uint8_t* indices = mColorIndices.get();
    BuildRunLengths(table.get(), mWidth, mHeight, [&](size_t i) { return isBlack(native[indices[i]]); });
  } else {
    BuildRunLengths(table.get(), mWidth, mHeight, [&](size_t i) { return isBlack(native[i]); });
  }
  mRLAdditiveData = std::move(table);
  return mRLAdditiveData.get();
}

void MemoryImage::PurgeBits() {
  // Remembered so that ReInit can purge again.
  mPurgeBits = true;
  if (mApp->Is3DAccelerated()) {
    // Without a texture the pixels or palette may be the only copy, so they stay.
    if (mD3DData == nullptr) return;
    // The texture holds everything.
    mBits.reset();
    mColorIndices.reset();
    mColorTable.reset();
    return;
  }
  if (!mBits && !HasPalette()) return;
  if (GetNativeAlphaData(DisplayFormat()) == nullptr) return;  // keep the pixels: nothing to rebuild from
  // A palette is kept, since its native copy holds only colours and needs the indices. Plain
  // pixels can be rebuilt by GetBits, with the rounding of FromNative.
  mBits.reset();
}

void MemoryImage::DeleteSWBuffers() {
  // GetBits runs only when there are neither pixels nor a palette. It rebuilds the pixels from the
  // native copy about to be dropped, and if that fails the buffers stay.
  if (!mBits && !HasPalette() && GetBits() == nullptr) return;
  mNativeAlphaData.reset();
  mRLAdditiveData.reset();
  mRLAlphaData.reset();
}

void MemoryImage::Delete3DBuffers() { mApp->RemoveImageDisplayData(this); }

void MemoryImage::DeleteExtraBuffers() {
  // This comes first because it may need the texture to recover the pixels, which the next call
  // gives up.
  DeleteSWBuffers();
  Delete3DBuffers();
}

void MemoryImage::ReInit() {
  // Palettising first works on the pixels while they are still there; after a purge they would
  // have to be rebuilt.
  if (mWantPal) Palettize();
  if (mPurgeBits) PurgeBits();
}

void MemoryImage::DeleteNativeData() {
  // Without pixels or a palette the native copy may be all there is.
  if (!mBits && !HasPalette() && GetBits() == nullptr) return;
  // The alpha run lengths stay, since they do not depend on the display's layout.
  mNativeAlphaData.reset();
  mRLAdditiveData.reset();
}

bool MemoryImage::Palettize() {
  CommitBits();
  if (HasPalette()) return true;
  const uint32_t* bits = GetBits();
  if (bits == nullptr) return false;
  size_t count = PixelCount();
  // Indices and table are built aside, so running out of memory or colours leaves the pixels in
  // place.
  std::unique_ptr<uint8_t[]> indices(new (std::nothrow) uint8_t[count + 1]);
  std::unique_ptr<uint32_t[]> table(new (std::nothrow) uint32_t[256]);
  if (!indices || !table) return false;

  // Distinct colours so far, sorted, each with its palette index.
  uint32_t sortedColor[256];
  uint8_t sortedIndex[256];
  int numColors = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t color = bits[i];
    int low = 0, high = numColors - 1, middle = 0;
    bool found = false;
    while (low <= high) {
      middle = (low + high) / 2;
      if (color < sortedColor[middle]) {
        high = middle - 1;
      } else if (color > sortedColor[middle]) {
        low = middle + 1;
      } else {
        found = true;
        break;
      }
    }
    if (found) {
      indices[i] = sortedIndex[middle];
      continue;
    }
    // The 257th distinct colour ends the attempt, and clearing mWantPal keeps ReInit from trying
    // again.
    if (numColors == 256) {
      mWantPal = false;
      return false;
    }
    // The failed search ends beside the gap. With 10 and 30 stored, 20 ends with middle = 1, and
    // as 30 is not below it, it goes in at 1; 40 also ends at 1 but goes in at 2.
    int at = numColors == 0 ? 0 : (sortedColor[middle] < color ? middle + 1 : middle);
    std::memmove(sortedColor + at + 1, sortedColor + at, (numColors - at) * sizeof(uint32_t));
    std::memmove(sortedIndex + at + 1, sortedIndex + at, (numColors - at) * sizeof(uint8_t));
    sortedColor[at] = color;
    // Palette indices follow first appearance, not sorted order, so indices already written stay
    // valid when a colour is inserted.
    sortedIndex[at] = static_cast<uint8_t>(numColors);
    table[numColors] = color;
    indices[i] = static_cast<uint8_t>(numColors);
    ++numColors;
  }
  // Entries no index refers to repeat a colour of the image, so that scans over
  // the whole table (transparency flags, native copy) see nothing new.
  uint32_t filler = numColors > 0 ? table[0] : 0;
  for (int i = numColors; i < 256; ++i) table[i] = filler;

  mColorIndices = std::move(indices);
  mColorTable = std::move(table);
  mBits.reset();
  // Its entries were per pixel, while a palettised image needs one per colour. The run-length
  // tables stay, as the picture is the same.
  mNativeAlphaData.reset();
  mWantPal = true;
  return true;
}

const uint32_t* MemoryImage::GetPixelsForReading(std::vector<uint32_t>& scratch) {
  if (mBits) return mBits.get();
  if (HasPalette()) {
    size_t count = PixelCount();
    // The returned pointer is valid only until scratch is resized or destroyed, and writes through
    // it would not reach the image.
    scratch.resize(count);
    const uint32_t* table = mColorTable.get();
    const uint8_t* indices = mColorIndices.get();
    for (size_t i = 0; i < count; ++i) scratch[i] = table[indices[i]];
    return scratch.data();
  }
  return GetBits();
}

int MemoryImage::TrianglePixelFormat() const {
  // An image whose scanned flags merely happen to be clear still gets the format with alpha; only
  // a forced opaque mode selects the other.
  return mForcedMode && !mHasAlpha && !mHasTrans ? SoftwareTriangles::kFormat888 : SoftwareTriangles::kFormat8888;
}

}  // namespace Kiln
