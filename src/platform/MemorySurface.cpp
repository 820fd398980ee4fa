// Memory surfaces: locking, blits, flips and coverage drawing in the display's
// 16- or 32-bit format; and the device logic shared by the display backends.
#include "platform/MemorySurface.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "base/RowCopy.h"
#include "platform/Window.h"

namespace platform {

namespace {

// Goes through memcpy because rows are plain bytes and a lent pitch need not keep pixels aligned.
// A 2-byte pixel comes back in the low 16 bits with the upper half zero, which the key test in Blt
// relies on.
uint32_t ReadPixel(const uint8_t* row, int x, int bpp) {
  if (bpp == 2) {
    uint16_t v;
    std::memcpy(&v, row + static_cast<size_t>(x) * 2, 2);
    return v;
  }
  uint32_t v;
  std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
  return v;
}

void WritePixel(uint8_t* row, int x, int bpp, uint32_t value) {
  if (bpp == 2) {
    uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(row + static_cast<size_t>(x) * 2, &v, 2);
  } else {
    std::memcpy(row + static_cast<size_t>(x) * 4, &value, 4);
  }
}

// Rectangles may come from data: compare in 64 bits so that huge sizes cannot wrap.
bool Inside(const Rect& r, Size s) {
  return r.x >= 0 && r.y >= 0 && int64_t{r.x} + r.width <= s.width && int64_t{r.y} + r.height <= s.height;
}

// Negative sizes count as empty too, so callers that test this first can treat width and height as
// positive afterwards.
bool Empty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

// Whether outer covers every pixel of inner.
bool Holds(const Rect& outer, const Rect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && int64_t{outer.x} + outer.width >= int64_t{inner.x} + inner.width &&
         int64_t{outer.y} + outer.height >= int64_t{inner.y} + inner.height;
}

// Linear mix of two pixels, channel by channel; weight is 0..65536 towards b.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight, const PixelFormat& f) {
  // Bits outside the three colour masks are taken from a alone and are not mixed.
  uint32_t out = a & ~(f.r | f.g | f.b);
  for (uint32_t m : {f.r, f.g, f.b}) {
    // The product needs 64 bits: a red mask of 0xFF0000 times 65536 would overflow 32. Bits that
    // fall below the channel are cut by the mask, so the mix rounds down: 0 and 255 at weight
    // 32768 give 127.
    uint64_t c = (uint64_t{a & m} * (65536 - weight) + uint64_t{b & m} * weight) >> 16;
    out |= static_cast<uint32_t>(c) & m;
  }
  return out;
}

// Rounds the pixel bytes up to a multiple of 4 before adding the padding: 3 pixels of 2 bytes are
// 6, which becomes 8, and a padding of 16 makes 24. CreateSurface uses the same sum for its budget
// check, so it must stay in step with the pitch Make allocates.
int RowBytes(int width, int bpp, int padding) { return ((width * bpp + 3) & ~3) + padding; }

}  // namespace

// Edges are added in 64 bits so that a far position plus a large size cannot wrap. Rectangles that
// merely touch, or lie apart, give zero width and height, which Empty recognises; the corner of
// such a result need not lie in either rectangle.
Rect IntersectRects(const Rect& a, const Rect& b) {
  int64_t x0 = std::max<int64_t>(a.x, b.x);
  int64_t y0 = std::max<int64_t>(a.y, b.y);
  int64_t x1 = std::min(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  int64_t y1 = std::min(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (x1 <= x0 || y1 <= y0) return {static_cast<int>(x0), static_cast<int>(y0), 0, 0};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

// ---------------------------------------------------------------------------
// Making and releasing

namespace {

// What any surface asks of its size and format.
HResult CheckShape(Size size, PixelFormat format) {
  if (!format.Drawable()) return DDERR_INVALIDPIXELFORMAT;
  if (size.width <= 0 || size.height <= 0) return DDERR_INVALIDPARAMS;
  // This limit also keeps the later int arithmetic small: 16384 pixels of 4 bytes are 65536 bytes
  // a row, and Make allows at most 4096 more as padding.
  if (size.width > MemorySurface::kMaxSide || size.height > MemorySurface::kMaxSide) return DDERR_TOOBIGSIZE;
  return kOk;
}

}  // namespace

HResult MemorySurface::Make(std::shared_ptr<SurfaceHost> host, Size size, PixelFormat format, int pitchPadding,
                            SurfaceRole role, bool videoMemory, std::shared_ptr<MemorySurface>* out) {
  if (!host || !out || pitchPadding < 0 || pitchPadding > 4096) return DDERR_INVALIDPARAMS;
  if (HResult hr = CheckShape(size, format); hr != kOk) return hr;
  int pitch = RowBytes(size.width, format.BytesPerPixel(), pitchPadding);
  try {
    // The constructor allocates the pixels, so running out of memory there arrives here as
    // bad_alloc and becomes a result code; out is then left as it was.
    out->reset(new MemorySurface(std::move(host), size, format, pitch, role, videoMemory));
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
  return kOk;
}

HResult MemorySurface::MakeOver(std::shared_ptr<SurfaceHost> host, Size size, PixelFormat format, uint8_t* pixels,
                                int pitch, SurfaceRole role, bool videoMemory, std::shared_ptr<MemorySurface>* out) {
  if (!host || !out || pixels == nullptr) return DDERR_INVALIDPARAMS;
  if (HResult hr = CheckShape(size, format); hr != kOk) return hr;
  // Only the pixels themselves must fit in a lent row. The multiple of 4 that Make gives its own
  // rows is not demanded of the device's memory.
  if (pitch < size.width * format.BytesPerPixel()) return DDERR_INVALIDPARAMS;
  try {
    auto lent = std::make_shared<Pixels>();
    lent->lent = pixels;
    lent->lentSize = static_cast<size_t>(pitch) * size.height;
    out->reset(new MemorySurface(std::move(host), size, format, pitch, role, videoMemory, std::move(lent)));
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
  return kOk;
}

MemorySurface::MemorySurface(std::shared_ptr<SurfaceHost> host, Size size, PixelFormat format, int pitch,
                             SurfaceRole role, bool videoMemory, std::shared_ptr<Pixels> pixels, bool showsPrimary)
    : mHost(std::move(host)),
      mSize(size),
      mFormat(format),
      mPitch(pitch),
      mRole(role),
      mVideoMemory(videoMemory),
      mLossAtMaking(mHost->LossCount()),
      mPixels(std::move(pixels)),
      mShowsPrimary(showsPrimary) {
  // Pixels handed in are used as they are, with neither clearing nor pad bytes written: a
  // primary's are in use already, and lent ones belong to the device.
  if (mPixels != nullptr) {
    if (mVideoMemory) mHost->AddVideoBytes(mPixels->size());
    return;
  }
  mPixels = std::make_shared<Pixels>();
  // The picture starts as zero bytes, then the tail of each row is stamped with kPadByte, which
  // PaddingIntact later looks for.
  mPixels->own.assign(static_cast<size_t>(mPitch) * mSize.height, uint8_t{0});
  size_t used = static_cast<size_t>(mSize.width) * mFormat.BytesPerPixel();
  for (int y = 0; y < mSize.height; ++y) {
    std::memset(MutableRow(y) + used, kPadByte, mPitch - used);
  }
  // Counted only once the allocation has succeeded. A constructor that throws never gets its
  // destructor run, so counting earlier would leave the bytes in the total for good.
  if (mVideoMemory) mHost->AddVideoBytes(mPixels->size());
}

MemorySurface::~MemorySurface() {
  // Takes back what the constructor added. The sizes agree even if the pixels were swapped by Flip
  // with an equal back buffer or moved by KeepOwnPixels, since both keep pitch times height
  // unchanged.
  if (mVideoMemory) mHost->RemoveVideoBytes(mPixels->size());
}

bool MemorySurface::IsLost() const {
  // Loss is found by comparing counts, so Lose() marks all affected surfaces at once without a
  // list of them. A surface never recovers; it has to be made again. Plain off-screen surfaces in
  // system memory are unaffected, unless they show a primary's pixels.
  return (mVideoMemory || mShowsPrimary || mRole != SurfaceRole::OffScreen) && mHost->LossCount() != mLossAtMaking;
}

HResult MemorySurface::MakeShownSurface(std::shared_ptr<MemorySurface>* out) {
  std::lock_guard lock(mHost->Mutex());
  if (out == nullptr) return DDERR_INVALIDPARAMS;
  // A primary with a back buffer is refused because Flip would swap its pixels away, leaving the
  // shown surface drawing on the hidden picture.
  if (mRole != SurfaceRole::Primary || mBack) return DDERR_UNSUPPORTED;
  if (IsLost()) return DDERR_SURFACELOST;
  std::shared_ptr<MemorySurface> shown;
  try {
    // Passed as not in video memory so that the shared bytes are not counted a second time.
    shown.reset(new MemorySurface(mHost, mSize, mFormat, mPitch, SurfaceRole::OffScreen, false, mPixels, true));
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
  // Both surfaces take the same starting count, so they become lost together even if Lose() ran
  // after the check above.
  shown->mLossAtMaking = mLossAtMaking;
  *out = std::move(shown);
  return kOk;
}

uint32_t MemorySurface::PixelAt(int x, int y) const { return ReadPixel(Row(y), x, mFormat.BytesPerPixel()); }

// The change is made in the shared Pixels object, so a primary and its shown surface move
// together. Pixels that are not lent already count as kept.
bool MemorySurface::KeepOwnPixels() {
  std::lock_guard lock(mHost->Mutex());
  Pixels& p = *mPixels;
  if (p.lent == nullptr) return true;
  // A locked surface has given its caller a raw pointer into the lent memory; moving the pixels
  // now would send the caller's writes to the old place.
  if (p.locks > 0) return false;
  try {
    // The copy comes before lent is cleared, so a failed allocation leaves the surfaces drawing on
    // the lent memory as before.
    p.own.assign(p.lent, p.lent + p.lentSize);
  } catch (const std::bad_alloc&) {
    return false;
  }
  p.lent = nullptr;
  p.lentSize = 0;
  const size_t used = static_cast<size_t>(mSize.width) * mFormat.BytesPerPixel();
  // The copy brought along whatever the device had in its padding. PaddingIntact checks these rows
  // from now on, so the pad bytes must be written first.
  for (int y = 0; y < mSize.height; ++y) std::memset(MutableRow(y) + used, kPadByte, mPitch - used);
  return true;
}

bool MemorySurface::PaddingIntact() const {
  if (mPixels->lent != nullptr) return true;
  size_t used = static_cast<size_t>(mSize.width) * mFormat.BytesPerPixel();
  for (int y = 0; y < mSize.height; ++y) {
    const uint8_t* row = Row(y);
    for (size_t i = used; i < static_cast<size_t>(mPitch); ++i) {
      if (row[i] != kPadByte) return false;
    }
  }
  return true;
}

// Places beyond this many are joined into one: a present copies each place
// apart, and many small ones cost more in calls than their pixels.
constexpr size_t kMostDirtyAreas = 64;

// Keeps the list of changed places on a primary; writes to other surfaces are ignored. The host's
// mutex is taken again here although most callers hold it, which works because it is recursive.
void MemorySurface::NoteWrite(const Rect& area) {
  if (mRole != SurfaceRole::Primary || Empty(area)) return;
  std::lock_guard lock(mHost->Mutex());
  // A place already covered by a noted one adds nothing. Otherwise the noted places that the new
  // one covers are dropped first, so a write to the whole surface leaves a single entry.
  if (std::none_of(mDirtyAreas.begin(), mDirtyAreas.end(), [&](const Rect& r) { return Holds(r, area); })) {
    std::erase_if(mDirtyAreas, [&](const Rect& r) { return Holds(area, r); });
    if (mDirtyAreas.size() < kMostDirtyAreas) {
      mDirtyAreas.push_back(area);
    } else {
      // With 64 places noted, the next one is merged with them all into their bounding rectangle
      // and the list starts again from one entry. The result may include pixels nobody wrote,
      // which costs copying but loses no change.
      int left = area.x, top = area.y, right = area.x + area.width, bottom = area.y + area.height;
      for (const Rect& r : mDirtyAreas) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
      }
      mDirtyAreas.assign(1, Rect{left, top, right - left, bottom - top});
    }
  }
  mDirty.store(true, std::memory_order_release);
}

void MemorySurface::NoteWrite() { NoteWrite({0, 0, mSize.width, mSize.height}); }

std::vector<Rect> MemorySurface::TakeDirtyAreas() {
  std::lock_guard lock(mHost->Mutex());
  std::vector<Rect> areas;
  // The flag and the list are emptied under one lock, so a write noted by another thread lands
  // either in this answer or in the next.
  if (mDirty.exchange(false, std::memory_order_acq_rel)) areas.swap(mDirtyAreas);
  mDirtyAreas.clear();
  return areas;
}

// ---------------------------------------------------------------------------
// Lock, key, flip

HResult MemorySurface::Lock(bool readOnly, bool writeOnly, LockInfo* info) {
  (void)writeOnly;  // memory is always readable
  std::lock_guard lock(mHost->Mutex());
  if (info == nullptr) return DDERR_INVALIDPARAMS;
  if (HResult hr = mHost->StepResult("Lock"); hr != kOk) return hr;
  if (IsLost()) return DDERR_SURFACELOST;
  // The mutex is released when Lock returns, so it does not guard the caller's writing. Until
  // Unlock, mLocked does that: Blt, Flip and DrawCoverage answer DDERR_SURFACEBUSY. Locks do not
  // nest.
  if (mLocked) return DDERR_SURFACEBUSY;
  mLocked = true;
  // Counted on the shared pixels as well as on this surface, so that KeepOwnPixels sees a lock
  // held through any surface drawing on them.
  ++mPixels->locks;
  mLockWrites = !readOnly;
  info->pixels = mPixels->data();
  info->pitch = mPitch;
  info->width = mSize.width;
  info->height = mSize.height;
  info->format = mFormat;
  return kOk;
}

// Loss is not tested here: a surface lost while locked can still be unlocked, which brings the
// lock count on its pixels back down.
HResult MemorySurface::Unlock() {
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("Unlock"); hr != kOk) return hr;
  if (!mLocked) return DDERR_NOTLOCKED;
  mLocked = false;
  --mPixels->locks;
  // What was written through the raw pointer is unknown, so the whole surface is noted; a
  // read-only lock notes nothing.
  if (mLockWrites) NoteWrite();
  return kOk;
}

HResult MemorySurface::SetSourceKey(uint32_t key) {
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("SetSourceKey"); hr != kOk) return hr;
  // The key belongs to the surface being read from, and is kept as given; Blt masks it to the bits
  // that matter for the format.
  mKey = key;
  return kOk;
}

HResult MemorySurface::Flip() {
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("Flip"); hr != kOk) return hr;
  if (mRole != SurfaceRole::Primary || !mBack) return DDERR_NOTFLIPPABLE;
  if (IsLost() || mBack->IsLost()) return DDERR_SURFACELOST;
  if (mLocked || mBack->mLocked) return DDERR_SURFACEBUSY;
  // No pixels are copied. The two surfaces exchange storage, so afterwards the back buffer holds
  // the picture that was shown before. This needs both to have the same size, format and pitch, as
  // CreatePrimary makes them.
  std::swap(mPixels, mBack->mPixels);
  NoteWrite();
  return kOk;
}

// ---------------------------------------------------------------------------
// Blit

HResult MemorySurface::Blt(const Rect* dstRect, Surface* srcSurface, const Rect* srcRect, unsigned flags) {
  if (srcSurface == nullptr) return DDERR_INVALIDPARAMS;
  auto* src = dynamic_cast<MemorySurface*>(srcSurface);
  if (src == nullptr) return DDERR_INVALIDOBJECT;
  std::recursive_mutex& mine = mHost->Mutex();
  std::recursive_mutex& theirs = src->mHost->Mutex();
  std::unique_lock first(mine, std::defer_lock);
  std::unique_lock second(theirs, std::defer_lock);
  // Surfaces of one host share a mutex, so one lock is enough. For two hosts std::lock takes both
  // without deadlock, even if another thread blits the opposite way at that moment.
  if (&mine == &theirs) {
    first.lock();
  } else {
    std::lock(first, second);
  }

  if (HResult hr = mHost->StepResult("Blt"); hr != kOk) return hr;
  if (IsLost() || src->IsLost()) return DDERR_SURFACELOST;
  if (mLocked || src->mLocked) return DDERR_SURFACEBUSY;
  if (!(src->mFormat == mFormat)) return DDERR_INVALIDPIXELFORMAT;

  Rect s = srcRect ? *srcRect : Rect{0, 0, src->mSize.width, src->mSize.height};
  if (Empty(s) || !Inside(s, src->mSize)) return DDERR_INVALIDRECT;
  Rect d = dstRect ? *dstRect : Rect{0, 0, mSize.width, mSize.height};
  if (Empty(d)) return DDERR_INVALIDRECT;
  Rect area = d;
  // With a clip the destination may reach outside the surface, and the clip takes the place of the
  // Inside test. A clip must therefore lie within the surface, as AttachClipper ensures.
  if (mClip) {
    area = IntersectRects(d, *mClip);
    if (Empty(area)) return kOk;  // wholly clipped away: nothing to draw, not an error
  } else if (!Inside(d, mSize)) {
    return DDERR_INVALIDRECT;
  }
  bool keyed = (flags & kBltKeySrc) != 0;
  if (keyed && !src->mKey) return DDERR_COLORKEYNOTSET;

  const int bpp = mFormat.BytesPerPixel();
  // A blit within one surface reads from a copy, so overlapping rectangles work.
  std::vector<uint8_t> copy;
  const uint8_t* base = src->mPixels->data();
  int pitch = src->mPitch;
  int sx0 = s.x, sy0 = s.y;
  // Compares the storage, not the surfaces: a primary and its shown surface are two objects over
  // the same pixels.
  const bool samePixels = src->mPixels == mPixels;
  if (samePixels && !keyed && s.x == d.x && s.y == d.y && s.width == d.width && s.height == d.height) {
    // The source is this surface's own picture, in place: the pixels are there
    // already, and only the place is shown again.
    NoteWrite(area);
    return kOk;
  }
  // Only the source rectangle is copied, tightly packed, so its pitch changes and its origin
  // becomes 0,0. Both surfaces have the same pitch here, so this surface's Row reads the source
  // correctly.
  if (samePixels) {
    pitch = s.width * bpp;
    copy.resize(static_cast<size_t>(pitch) * s.height);
    for (int y = 0; y < s.height; ++y) {
      std::memcpy(copy.data() + static_cast<size_t>(y) * pitch, Row(s.y + y) + static_cast<size_t>(s.x) * bpp, pitch);
    }
    base = copy.data();
    sx0 = sy0 = 0;
  }

  // In 32-bit formats only the colour bits are compared, so a differing top byte does not defeat
  // the key: with 8-bit masks, pixel 0xFFFF00FF matches key 0x00FF00FF. In 16-bit formats all the
  // bits count.
  const uint32_t keyMask = bpp == 2 ? 0xFFFFu : (mFormat.r | mFormat.g | mFormat.b);
  const uint32_t key = keyed ? (*src->mKey & keyMask) : 0;
  const bool sameSize = s.width == d.width && s.height == d.height;
  if (sameSize && !keyed) {
    // Unscaled and unkeyed, every shown pixel is its source's: whole rows are
    // copied. Opaque layers reach the frame this way every frame, so no column
    // table or division is paid for them.
    const size_t rowBytes = static_cast<size_t>(area.width) * bpp;
    // Clipping moves the start: a destination at x 10 clipped to begin at 14 reads from 4 pixels
    // into the source rectangle.
    const uint8_t* in =
        base + static_cast<size_t>(sy0 + area.y - d.y) * pitch + static_cast<size_t>(sx0 + area.x - d.x) * bpp;
    Kiln::CopyRows(MutableRow(area.y) + static_cast<size_t>(area.x) * bpp, static_cast<size_t>(mPitch), in,
                   static_cast<size_t>(pitch), rowBytes, area.height);
    NoteWrite(area);
    return kOk;
  }
  // Only rows are ever mixed; columns stay nearest-pixel. Keyed blits are left out because a mix
  // of key colour and picture would no longer equal the key and would be drawn as a fringe.
  const bool blendRows = (flags & kBltArithStretchY) && s.height != d.height && !keyed;

  // Nearest source column of each destination column, sampled at pixel centres;
  // the mapping follows the whole destination so clipping does not shift it.
  std::vector<int> column(area.width);
  for (int i = 0; i < area.width; ++i) {
    int64_t dx = int64_t{area.x} + i - d.x;
    // Doubling pixel numbers keeps the half-pixel centres in whole numbers. Stretching 2 columns
    // to 4 gives 2/8, 6/8, 10/8 and 14/8, so columns 0, 0, 1, 1. The quotient stays below s.width,
    // so no clamp is needed.
    column[i] = sx0 + static_cast<int>(((2 * dx + 1) * s.width) / (2 * int64_t{d.width}));
  }

  for (int j = 0; j < area.height; ++j) {
    int64_t dy = int64_t{area.y} + j - d.y;
    uint8_t* out = MutableRow(area.y + j);
    if (blendRows) {
      // The source position in 1/65536 rows, less half a row so that whole numbers fall on row
      // centres. Stretching 2 rows to 4 gives -16384, 16384, 49152 and 81920: row 0 alone, then a
      // quarter and three quarters of row 1, then row 1 alone. The clamps at both ends keep the
      // first and last rows from mixing with rows outside the source.
      int64_t pos = ((2 * dy + 1) * s.height * 65536) / (2 * int64_t{d.height}) - 32768;
      pos = std::max<int64_t>(pos, 0);
      int y0 = static_cast<int>(pos >> 16);
      int y1 = std::min(y0 + 1, s.height - 1);
      uint32_t weight = static_cast<uint32_t>(pos & 0xFFFF);
      const uint8_t* in0 = base + static_cast<size_t>(sy0 + y0) * pitch;
      const uint8_t* in1 = base + static_cast<size_t>(sy0 + y1) * pitch;
      for (int i = 0; i < area.width; ++i) {
        uint32_t p = Mix(ReadPixel(in0, column[i], bpp), ReadPixel(in1, column[i], bpp), weight, mFormat);
        WritePixel(out, area.x + i, bpp, p);
      }
      continue;
    }
    int sy = static_cast<int>(((2 * dy + 1) * s.height) / (2 * int64_t{d.height}));
    const uint8_t* in = base + static_cast<size_t>(sy0 + sy) * pitch;
    for (int i = 0; i < area.width; ++i) {
      uint32_t p = ReadPixel(in, column[i], bpp);
      if (keyed && (p & keyMask) == key) continue;
      WritePixel(out, area.x + i, bpp, p);
    }
  }
  NoteWrite(area);
  return kOk;
}

// ---------------------------------------------------------------------------
// Coverage (system-font text)

HResult MemorySurface::DrawCoverage(const Coverage& coverage, int x, int y, uint32_t rgb, const Rect& clip) {
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("DrawCoverage"); hr != kOk) return hr;
  // Negative sizes are refused before the product is formed, since as size_t they would turn huge.
  // The alpha values must cover the full width times height.
  if (coverage.width < 0 || coverage.height < 0 ||
      coverage.alpha.size() < static_cast<size_t>(coverage.width) * coverage.height) {
    return DDERR_INVALIDPARAMS;
  }
  if (IsLost()) return DDERR_SURFACELOST;
  if (mLocked) return DDERR_SURFACEBUSY;
  // The text box is cut to both the clip and the surface, so the loops below need no bounds tests.
  // Text wholly outside is a success that draws nothing.
  Rect area =
      IntersectRects(IntersectRects(clip, {0, 0, mSize.width, mSize.height}), {x, y, coverage.width, coverage.height});
  if (Empty(area)) return kOk;

  struct Channel {
    uint32_t mask;
    int shift;
    int width;
    int value;
  };
  Channel channels[3];
  const uint32_t masks[3] = {mFormat.r, mFormat.g, mFormat.b};
  const uint32_t bytes[3] = {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
  for (int c = 0; c < 3; ++c) {
    uint32_t m = masks[c];
    // Position and width of the channel are read from its mask: 0x07E0 has 5 zero bits below and
    // 21 above, so shift 5 and width 32 - 21 - 5 = 6. The 8-bit value 0xFF then becomes 0xFF >> 2
    // = 63. An empty mask gives width 0 and the channel is passed over when drawing.
    int shift = m ? std::countr_zero(m) : 0;
    int width = m ? 32 - std::countl_zero(m) - shift : 0;
    int value = width == 0   ? 0
                : width <= 8 ? static_cast<int>(bytes[c] >> (8 - width))
                             : static_cast<int>(bytes[c] << (width - 8));
    channels[c] = {m, shift, width, value};
  }
  const uint32_t channelMask = mFormat.r | mFormat.g | mFormat.b;
  const int bpp = mFormat.BytesPerPixel();
  for (int py = area.y; py < area.y + area.height; ++py) {
    uint8_t* row = MutableRow(py);
    for (int px = area.x; px < area.x + area.width; ++px) {
      int a = coverage.At(px - x, py - y);
      if (a == 0) continue;
      uint32_t p = ReadPixel(row, px, bpp);
      uint32_t out = p & ~channelMask;
      for (const Channel& ch : channels) {
        if (ch.width == 0) continue;
        int d = static_cast<int>((p & ch.mask) >> ch.shift);
        int diff = ch.value - d;
        // Rounds to the nearest step in either direction, as division truncates towards zero. From
        // 0 towards 63 at coverage 128: (8064 + 127) / 255 = 32. Coverage 255 gives exactly the
        // text colour.
        int v = d + (diff * a + (diff >= 0 ? 127 : -127)) / 255;
        out |= (static_cast<uint32_t>(v) << ch.shift) & ch.mask;
      }
      WritePixel(row, px, bpp, out);
    }
  }
  NoteWrite();
  return kOk;
}

// ---------------------------------------------------------------------------
// The shared device logic

MemorySurfaceDevice::MemorySurfaceDevice(std::shared_ptr<SurfaceHost> host, uint64_t videoMemoryBytes, int pitchPadding)
    : mHost(std::move(host)), mVideoMemoryBytes(videoMemoryBytes), mPitchPadding(pitchPadding) {}

// New surfaces take this format and keep it for life. Blt refuses to mix formats, so surfaces made
// before a change of format cannot be drawn onto those made after it.
PixelFormat MemorySurfaceDevice::DisplayFormat() {
  if (mExclusive && mMode) return mMode->format;
  return DesktopFormat();
}

HResult MemorySurfaceDevice::SetCooperation(Window* window, bool exclusiveFullScreen) {
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("SetCooperation"); hr != kOk) return hr;
  if (exclusiveFullScreen && window == nullptr) return DDERR_NOHWND;
  // The backend is asked before anything is stored, so a refusal leaves the earlier window and
  // mode in force.
  if (HResult hr = WindowBound(window); hr != kOk) return hr;
  mWindow = window;
  mCooperationSet = true;
  mExclusive = exclusiveFullScreen;
  if (!mExclusive) mMode.reset();  // leaving full screen gives the desktop its mode back
  return kOk;
}

HResult MemorySurfaceDevice::SetMode(int width, int height, int bits) {
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("SetMode"); hr != kOk) return hr;
  if (!mCooperationSet || !mExclusive) return DDERR_NOEXCLUSIVEMODE;
  if (width <= 0 || height <= 0 || width > MemorySurface::kMaxSide || height > MemorySurface::kMaxSide) {
    return DDERR_INVALIDMODE;
  }
  std::optional<PixelFormat> format = ModeFormat(bits);
  if (!format) return DDERR_INVALIDMODE;
  // This only records the mode. Surfaces already made keep their size and format; the next
  // CreatePrimary and CreateSurface use the new one.
  mMode = Mode{width, height, *format};
  return kOk;
}

void MemorySurfaceDevice::RestoreMode() {
  std::lock_guard lock(mHost->Mutex());
  // Full-screen cooperation stays on, so a primary made after this takes the desktop's size and
  // format.
  mMode.reset();
}

HResult MemorySurfaceDevice::CreatePrimary(bool flipChain, bool for3D, SurfacePtr* out) {
  (void)for3D;  // every surface is memory until the 3-D path exists
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("CreatePrimary"); hr != kOk) return hr;
  if (out == nullptr) return DDERR_INVALIDPARAMS;
  if (!mCooperationSet) return DDERR_NOCOOPERATIVELEVELSET;
  // The device holds its primary weakly, so whoever received it decides its life. Even a lost
  // primary must be released before another can be made.
  if (!mPrimary.expired()) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  if (flipChain && !mExclusive) return DDERR_NOEXCLUSIVEMODE;
  PixelFormat format = DisplayFormat();
  if (!format.Drawable()) return DDERR_INVALIDPIXELFORMAT;

  Size size;
  Rect visible;
  if (mExclusive) {
    size = mMode ? Size{mMode->width, mMode->height} : Desktop().size;
    visible = {0, 0, size.width, size.height};
  } else {
    if (mWindow == nullptr) return DDERR_NOHWND;
    size = WindowedPrimarySize(mWindow);
    Point origin = WindowedOrigin(mWindow);
    Size client = mWindow->ClientSize();
    // A window partly off the primary shows only the part that lies on it, so visible can be
    // smaller than the client area.
    visible = IntersectRects({origin.x, origin.y, client.width, client.height}, {0, 0, size.width, size.height});
  }

  std::shared_ptr<MemorySurface> primary, back;
  // Lent memory is not asked for with a flip chain, because Flip would swap the output's memory
  // over to the back buffer.
  const std::optional<OutputMemory> lent = flipChain ? std::nullopt : LendOutput(size, format);
  if (HResult hr = lent ? MemorySurface::MakeOver(mHost, size, format, lent->pixels, lent->pitch,
                                                  SurfaceRole::Primary, true, &primary)
                        : MemorySurface::Make(mHost, size, format, mPitchPadding, SurfaceRole::Primary, true, &primary);
      hr != kOk) {
    return hr;
  }
  if (flipChain) {
    if (HResult hr = MemorySurface::Make(mHost, size, format, mPitchPadding, SurfaceRole::BackBuffer, true, &back);
        hr != kOk) {
      return hr;
    }
  }
  // The backend can still refuse here. Nothing has been stored in the device or in out yet, so the
  // new surfaces are simply destroyed and their video bytes returned. The back buffer is attached
  // only afterwards, so the hook sees a primary without one.
  if (HResult hr = PrimaryMade(*primary, visible); hr != kOk) return hr;
  primary->SetBackBuffer(std::move(back));
  mPrimary = primary;
  mVisible = visible;
  mLost = false;
  *out = std::move(primary);
  return kOk;
}

HResult MemorySurfaceDevice::BackBuffer(Surface* primary, SurfacePtr* out) {
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("BackBuffer"); hr != kOk) return hr;
  if (primary == nullptr || out == nullptr) return DDERR_INVALIDPARAMS;
  auto* p = dynamic_cast<MemorySurface*>(primary);
  // Surfaces of another device have another host, and so another mutex and loss count; they are
  // refused here.
  if (p == nullptr || &p->Host() != mHost.get()) return DDERR_INVALIDOBJECT;
  if (!p->BackBufferSurface()) return DDERR_SURFACENOTATTACHED;
  *out = p->BackBufferSurface();
  return kOk;
}

HResult MemorySurfaceDevice::CreateSurface(int width, int height, bool videoMemory, bool for3D, SurfacePtr* out) {
  (void)for3D;
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("CreateSurface"); hr != kOk) return hr;
  if (out == nullptr || width <= 0 || height <= 0) return DDERR_INVALIDPARAMS;
  PixelFormat format = DisplayFormat();
  if (!format.Drawable()) return DDERR_INVALIDPIXELFORMAT;
  if (width > MemorySurface::kMaxSide || height > MemorySurface::kMaxSide) return DDERR_TOOBIGSIZE;
  if (videoMemory) {
    uint64_t bytes = uint64_t(RowBytes(width, format.BytesPerPixel(), mPitchPadding)) * height;
    uint64_t used = mHost->VideoBytes();
    // Primaries and back buffers are counted without being held to the budget, so used may already
    // exceed it. Testing that first keeps the unsigned subtraction from wrapping to a huge amount
    // of free memory.
    if (used > mVideoMemoryBytes || bytes > mVideoMemoryBytes - used) return DDERR_OUTOFVIDEOMEMORY;
  }
  std::shared_ptr<MemorySurface> surface;
  if (HResult hr = MemorySurface::Make(mHost, {width, height}, format, mPitchPadding, SurfaceRole::OffScreen,
                                       videoMemory, &surface);
      hr != kOk) {
    return hr;
  }
  *out = std::move(surface);
  return kOk;
}

HResult MemorySurfaceDevice::AttachClipper(Surface* primary, Window* window) {
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("AttachClipper"); hr != kOk) return hr;
  if (primary == nullptr || window == nullptr) return DDERR_INVALIDPARAMS;
  auto* p = dynamic_cast<MemorySurface*>(primary);
  if (p == nullptr || &p->Host() != mHost.get()) return DDERR_INVALIDOBJECT;
  Size size = p->GetSize();
  Rect clip{0, 0, size.width, size.height};
  // In a window the clip is the client area as it lies at this moment, cut to the primary. It is
  // stored as a plain rectangle, so a window that moves needs the clipper attached again.
  if (!mExclusive) {
    Point origin = WindowedOrigin(window);
    Size client = window->ClientSize();
    clip = IntersectRects({origin.x, origin.y, client.width, client.height}, clip);
  }
  p->SetClip(clip);
  return kOk;
}

HResult MemorySurfaceDevice::CreateShownSurface(Surface* primary, int width, int height, SurfacePtr* out) {
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("CreateShownSurface"); hr != kOk) return hr;
  if (primary == nullptr || out == nullptr || width <= 0 || height <= 0) return DDERR_INVALIDPARAMS;
  auto* p = dynamic_cast<MemorySurface*>(primary);
  if (p == nullptr || &p->Host() != mHost.get()) return DDERR_INVALIDOBJECT;
  // mVisible describes the latest primary alone, so the test below would mean nothing for an older
  // one.
  if (p != CurrentPrimary().get()) return DDERR_INVALIDOBJECT;
  // Only a picture shown whole and one to one: a window on a larger desktop
  // shows a part of its primary, and a flip chain swaps its memory.
  const Size size = p->GetSize();
  if (size.width != width || size.height != height || mVisible.x != 0 || mVisible.y != 0 || mVisible.width != width ||
      mVisible.height != height) {
    return DDERR_UNSUPPORTED;
  }
  std::shared_ptr<MemorySurface> shown;
  if (HResult hr = p->MakeShownSurface(&shown); hr != kOk) return hr;
  *out = std::move(shown);
  return kOk;
}

HResult MemorySurfaceDevice::MonitorHz(int* hz) {
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("MonitorHz"); hr != kOk) return hr;
  if (hz == nullptr) return DDERR_INVALIDPARAMS;
  int rate = RefreshHz();
  // A negative rate means unknown and leaves hz untouched; zero is passed on as a rate.
  if (rate < 0) return DDERR_UNSUPPORTED;
  *hz = rate;
  return kOk;
}

Point MemorySurfaceDevice::ClientOriginOnPrimary(Window* window) {
  std::lock_guard lock(mHost->Mutex());
  if (mExclusive) return {0, 0};
  return WindowedOrigin(window);
}

HResult MemorySurfaceDevice::VideoMemory(uint64_t* total, uint64_t* free) {
  std::lock_guard lock(mHost->Mutex());
  if (HResult hr = mHost->StepResult("VideoMemory"); hr != kOk) return hr;
  if (total == nullptr || free == nullptr) return DDERR_INVALIDPARAMS;
  uint64_t used = mHost->VideoBytes();
  *total = mVideoMemoryBytes;
  *free = used >= mVideoMemoryBytes ? 0 : mVideoMemoryBytes - used;
  return kOk;
}

void MemorySurfaceDevice::ForgetWindow() {
  std::lock_guard lock(mHost->Mutex());
  // Cooperation stays set, but a windowed CreatePrimary now answers DDERR_NOHWND until
  // SetCooperation names another window.
  mWindow = nullptr;
}

bool MemorySurfaceDevice::Lost() {
  std::lock_guard lock(mHost->Mutex());
  return mLost;
}

void MemorySurfaceDevice::LoseSurfaces() {
  std::lock_guard lock(mHost->Mutex());
  // Raising the count makes IsLost true for the surfaces it applies to. The device's own flag
  // stays set until CreatePrimary succeeds again, so callers can poll Lost() to learn that they
  // must rebuild.
  mHost->Lose();
  mLost = true;
}

}  // namespace platform
