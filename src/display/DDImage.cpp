// Surface images: the two forms of the pixels and the choice of path per drawing call.
//
// Sections, in order:
//   life; the surface; the pixel store; drawing.
#include "display/DDImage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

#include "display/D3DInterface.h"
#include "display/DDInterface.h"
#include "display/DisplayHost.h"
#include "display/SurfacePixels.h"
#include "graphics/SoftwareTriangles.h"

namespace Kiln {

using surface::ModeDraws;

namespace {

// Conversion between 0xAARRGGBB pixels and one 16- or 32-bit display format.
struct Converter {
  uint32_t mask[3];  // red, green, blue
  int shift[3];
  int width[3];

  explicit Converter(const platform::PixelFormat& format) {
    const uint32_t masks[3] = {format.r, format.g, format.b};
    for (int c = 0; c < 3; ++c) {
      mask[c] = masks[c];
      shift[c] = 0;
      width[c] = 0;
      MaskToShiftAndWidth(masks[c], &shift[c], &width[c]);
      // Channels wider than a byte do not occur in 16- and 32-bit formats; a
      // strange one is narrowed rather than shifted by a negative amount.
      width[c] = std::clamp(width[c], 0, 8);
    }
  }

  uint32_t ToDisplay(uint32_t p) const {
    uint32_t blue = ((p >> (8 - width[2])) << shift[2]) & mask[2];
    uint32_t green = ((p >> (16 - width[1])) << shift[1]) & mask[1];
    uint32_t red = ((p >> (24 - width[0])) << shift[0]) & mask[0];
    return blue | green | red;
  }

  // The low bits of each channel read as zero: 565 white is 0xFFF8FCF8.
  uint32_t FromDisplay(uint32_t v) const {
    uint32_t red = ((v >> shift[0]) << (8 - width[0])) & 0xFF;
    uint32_t green = ((v >> shift[1]) << (8 - width[1])) & 0xFF;
    uint32_t blue = ((v >> shift[2]) << (8 - width[2])) & 0xFF;
    return 0xFF000000u | red << 16 | green << 8 | blue;
  }
};

inline uint32_t ReadPixel(const platform::LockInfo& d, int x, int y) {
  const uint8_t* row = d.pixels + static_cast<size_t>(y) * d.pitch;
  if (d.format.bits == 16) return reinterpret_cast<const uint16_t*>(row)[x];
  return reinterpret_cast<const uint32_t*>(row)[x];
}

inline void WritePixel(const platform::LockInfo& d, int x, int y, uint32_t v) {
  uint8_t* row = d.pixels + static_cast<size_t>(y) * d.pitch;
  if (d.format.bits == 16) {
    reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v);
  } else {
    reinterpret_cast<uint32_t*>(row)[x] = v;
  }
}

bool Drawable(const platform::LockInfo& d) {
  return d.pixels != nullptr && (d.format.bits == 16 || d.format.bits == 32);
}

Rect BoundsOf(double x1, double y1, double x2, double y2, int margin) {
  double left = std::floor(std::min(x1, x2)) - margin, top = std::floor(std::min(y1, y2)) - margin;
  double right = std::ceil(std::max(x1, x2)) + margin + 1, bottom = std::ceil(std::max(y1, y2)) + margin + 1;
  // Far-off coordinates are cut to the int range first; the image bounds cut the rest.
  auto toInt = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
  if (!(left <= right) || !(top <= bottom)) return Rect();
  return Rect(toInt(left), toInt(top), toInt(right) - toInt(left), toInt(bottom) - toInt(top));
}

Rect Shift(const Rect& r, int dx, int dy) { return Rect(r.mX + dx, r.mY + dy, r.mWidth, r.mHeight); }

}  // namespace

// ---- life ------------------------------------------------------------------------------

DDImage::DDImage(DDInterface* display)
    : MemoryImage(display->mApp != nullptr ? display->mApp->DisplayImageHost() : nullptr), mInterface(display) {
  mInterface->AddDDImage(this);
}

DDImage::~DDImage() {
  ReleaseSurfaceNoReadBack();
  mInterface->RemoveDDImage(this);
}

bool DDImage::UsesD3D() const {
  return mInterface->mIs3D && mSurface != nullptr && mSurface == mInterface->mDrawSurface;
}

bool DDImage::ImageUsesD3D(const Image* image) {
  const auto* surfaceImage = dynamic_cast<const DDImage*>(image);
  return surfaceImage != nullptr && surfaceImage->UsesD3D();
}

bool DDImage::UsesMemoryPath() const { return mHasAlpha || mHasTrans || mInterface->mIs3D; }

// ---- the surface -------------------------------------------------------------------------

platform::Surface* DDImage::GetSurface() {
  if (!mSurface) GenerateSurface();
  return mSurface.get();
}

void DDImage::AttachSurface(platform::SurfacePtr surface) {
  ReleaseSurfaceNoReadBack();
  mSurfaceSupplied = true;
  mSurface = std::move(surface);
  mColorKey.reset();
  if (mSurface) {
    platform::Size size = mSurface->GetSize();
    mWidth = size.width;
    mHeight = size.height;
  }
}

bool DDImage::Lock() {
  if (UsesD3D()) return false;
  if (mLockCount == 0) {
    mSurfaceDesc = platform::LockInfo{};
    platform::Surface* surface = GetSurface();
    if (surface == nullptr) return false;
    if (surface->Lock(false, false, &mSurfaceDesc) != platform::kOk) {
      mSurfaceDesc = platform::LockInfo{};
      return false;
    }
  }
  ++mLockCount;
  return true;
}

bool DDImage::Unlock() {
  if (UsesD3D()) return false;
  if (mLockCount <= 0) return true;
  if (--mLockCount == 0 && mSurface) {
    mSurface->Unlock();
    mSurfaceDesc = platform::LockInfo{};
  }
  return true;
}

bool DDImage::GenerateSurfaceKeyed() { return GenerateSurface(); }

bool DDImage::GenerateSurface() {
  if (mSurface) return true;
  CommitBits();
  if (mHasAlpha) return false;  // translucent images stay in memory
  mSurfaceTried = true;
  if (HasPalette()) GetBits();

  std::lock_guard lock(mInterface->mCritSect);
  platform::SurfacePtr surface;
  if (mInterface->CreateSurface(mWidth, mHeight, mWantVideoMemory, &surface) != platform::kOk) return false;
  mSurface = std::move(surface);
  mColorKey.reset();
  if (!Lock()) {
    // A surface whose pixels could not be written would stand for an empty image.
    mSurface.reset();
    return false;
  }
  const platform::LockInfo& d = mSurfaceDesc;
  const uint32_t* bits = mBits.get();
  if (Drawable(d) && bits != nullptr) {
    Converter convert(d.format);
    const size_t count = PixelCount();
    std::optional<uint32_t> key;
    if (mHasTrans) {
      if (d.format.bits == 16) {
        // The first transparent pixel's colour, unless an opaque pixel shares it:
        // then the lowest free value of the highest group of 32 that has one.
        uint32_t candidate = 0;
        for (size_t i = 0; i < count; ++i) {
          if ((bits[i] >> 24) < 255) {
            candidate = convert.ToDisplay(bits[i]);
            break;
          }
        }
        bool collides = false;
        for (size_t i = 0; i < count && !collides; ++i) {
          collides = (bits[i] >> 24) == 255 && convert.ToDisplay(bits[i]) == candidate;
        }
        if (collides) {
          std::vector<uint32_t> used(65536 / 32, 0);
          for (size_t i = 0; i < count; ++i) {
            if ((bits[i] >> 24) > 0) {
              uint32_t v = convert.ToDisplay(bits[i]) & 0xFFFF;
              used[v / 32] |= 1u << (v % 32);
            }
          }
          for (size_t group = 0; group < used.size(); ++group) {
            if (used[group] != 0xFFFFFFFFu) {
              candidate = static_cast<uint32_t>(group * 32 + std::countr_one(used[group]));
            }
          }
        }
        key = candidate;
      } else {
        // Taken as stored, not converted: with no translucency its alpha is 0.
        uint32_t candidate = 0;
        for (size_t i = 0; i < count; ++i) {
          if ((bits[i] >> 24) < 255) {
            candidate = bits[i];
            break;
          }
        }
        bool collides = false;
        for (size_t i = 0; i < count && !collides; ++i) {
          collides = (bits[i] >> 24) == 255 && (bits[i] & 0xFFFFFF) == (candidate & 0xFFFFFF);
        }
        if (collides) {
          std::vector<uint64_t> used((1u << 24) / 64, 0);
          for (size_t i = 0; i < count; ++i) {
            if ((bits[i] >> 24) > 0) {
              uint32_t v = bits[i] & 0xFFFFFF;
              used[v / 64] |= uint64_t{1} << (v % 64);
            }
          }
          for (size_t word = 0; word < used.size(); ++word) {
            if (used[word] != ~uint64_t{0}) {
              candidate = static_cast<uint32_t>(word * 64 + std::countr_one(used[word]));
              break;
            }
          }
        }
        key = candidate;
      }
    }
    for (int y = 0; y < mHeight; ++y) {
      const uint32_t* row = bits + static_cast<size_t>(y) * mWidth;
      for (int x = 0; x < mWidth; ++x) {
        uint32_t p = row[x];
        WritePixel(d, x, y, key && (p >> 24) < 255 ? *key : convert.ToDisplay(p));
      }
    }
    if (key) {
      mSurface->SetSourceKey(*key);
      mColorKey = key;
    }
  }
  Unlock();
  return true;
}

void DDImage::ReleaseSurfaceNoReadBack() {
  if (!mSurface) return;
  if (mLockCount > 0) {
    mSurface->Unlock();
    mLockCount = 0;
    mSurfaceDesc = platform::LockInfo{};
  }
  mSurface.reset();
  mColorKey.reset();
}

void DDImage::ReleaseSurface() {
  if (!mSurface) return;
  if (!HasPalette() && !mBits && mD3DData == nullptr) GetBits();
  ReleaseSurfaceNoReadBack();
}

void DDImage::DiscardMemoryData() {
  mBits.reset();
  mNativeAlphaData.reset();
  mRLAdditiveData.reset();
  mRLAlphaData.reset();
  mColorTable.reset();
  mColorIndices.reset();
}

uint32_t* DDImage::ReadBits() {
  if (!mSurface || mBits) return mBits.get();
  if (!Lock()) return nullptr;
  const platform::LockInfo& d = mSurfaceDesc;
  std::unique_ptr<uint32_t[]> bits = Drawable(d) ? AllocateBits() : nullptr;
  if (bits) {
    Converter convert(d.format);
    const int width = std::min(mWidth, d.width), height = std::min(mHeight, d.height);
    std::fill(bits.get(), bits.get() + PixelCount(), 0u);
    for (int y = 0; y < height; ++y) {
      uint32_t* out = bits.get() + static_cast<size_t>(y) * mWidth;
      for (int x = 0; x < width; ++x) {
        uint32_t v = ReadPixel(d, x, y);
        // Key pixels were transparent when the surface was made.
        out[x] = mColorKey && v == *mColorKey ? convert.FromDisplay(v) & 0xFFFFFF : convert.FromDisplay(v);
      }
    }
    mBits = std::move(bits);
  }
  Unlock();
  return mBits.get();
}

void DDImage::WriteBitsToSurface() {
  if (!mBits || !mSurface || !Lock()) return;
  const platform::LockInfo& d = mSurfaceDesc;
  if (Drawable(d)) {
    Converter convert(d.format);
    const int width = std::min(mWidth, d.width), height = std::min(mHeight, d.height);
    for (int y = 0; y < height; ++y) {
      const uint32_t* row = mBits.get() + static_cast<size_t>(y) * mWidth;
      for (int x = 0; x < width; ++x) WritePixel(d, x, y, convert.ToDisplay(row[x]));
    }
  }
  Unlock();
}

// ---- the pixel store ---------------------------------------------------------------------

uint32_t* DDImage::GetBits() {
  if (mBits) return mBits.get();
  if (!mSurface) return MemoryImage::GetBits();
  return ReadBits();
}

void DDImage::CommitBits() {
  if (!mSurface) MemoryImage::CommitBits();
}

void DDImage::BitsChanged() {
  MemoryImage::BitsChanged();
  if (mSurfaceSupplied) {
    // A frame buffer keeps its surface for life: the new pixels go into it.
    WriteBitsToSurface();
    return;
  }
  ReleaseSurfaceNoReadBack();
}

bool DDImage::Create(int width, int height) {
  if (width < 0 || height < 0 || width > kMaxSize || height > kMaxSize) return false;
  mBits.reset();
  mColorIndices.reset();
  mColorTable.reset();
  mWidth = width;
  mHeight = height;
  BitsChanged();
  return true;
}

std::unique_ptr<MemoryImage> DDImage::MakeOpaqueLike(int width, int height) {
  // An image on a surface of its own, drawn on as the display's draw image is.
  // A frame the 3-D renderer draws would blend what is copied from such an
  // image otherwise than it draws itself: none is made for it.
  platform::SurfacePtr surface;
  if (mInterface == nullptr || UsesD3D() || mInterface->CreateSurface(width, height, false, &surface) != platform::kOk)
    return nullptr;
  auto image = std::make_unique<DDImage>(mInterface);
  image->AttachSurface(std::move(surface));
  image->SetImageMode(false, false);
  return image;
}

void DDImage::PurgeBits() {
  if (mSurfaceSupplied) return;
  mPurgeBits = true;
  CommitBits();
  if (mApp->Is3DAccelerated()) {
    if (mSurface) {
      GetBits();
      ReleaseSurface();
    }
    MemoryImage::PurgeBits();
    return;
  }
  if (mSurfaceTried && GenerateSurface()) {
    mBits.reset();
    mColorIndices.reset();
    mColorTable.reset();
    return;
  }
  MemoryImage::PurgeBits();
}

void DDImage::ReInit() {
  MemoryImage::ReInit();
  if (mSurfaceTried) GenerateSurface();
}

void DDImage::DeleteExtraBuffers() {
  if (mSurfaceSupplied) return;
  MemoryImage::DeleteExtraBuffers();
  ReleaseSurface();
}

void DDImage::DeleteNativeData() {
  if (mSurfaceSupplied) return;
  MemoryImage::DeleteNativeData();
  ReleaseSurface();
}

bool DDImage::Palettize() {
  if (!MemoryImage::Palettize()) return false;
  ReleaseSurface();
  return true;
}

void DDImage::SetVideoMemory(bool wantVideoMemory) {
  if (wantVideoMemory == mWantVideoMemory) return;
  mWantVideoMemory = wantVideoMemory;
  GetBits();
  ReleaseSurface();
}

// ---- drawing -------------------------------------------------------------------------------
// Until software routines in the display's own format take their place, drawing
// on a surface runs the memory image's routines over the pixels of the area that
// the call can touch.

template <typename Op>
void DDImage::DrawOnSurface(Rect area, Op op) {
  area = area.Intersection(Rect(0, 0, mWidth, mHeight));
  if (area.mWidth <= 0 || area.mHeight <= 0) return;
  if (!Lock()) {
    // No surface to draw on: the memory pixels stay the image and take the drawing.
    op(static_cast<MemoryImage&>(*this), 0, 0);
    return;
  }
  const platform::LockInfo& d = mSurfaceDesc;
  if (Drawable(d) && area.mX + area.mWidth <= d.width && area.mY + area.mHeight <= d.height) {
    MemoryImage scratch(&StandaloneImageHost());  // belongs to no application
    scratch.Create(area.mWidth, area.mHeight);
    if (uint32_t* pixels = scratch.GetBits()) {
      Converter convert(d.format);
      for (int y = 0; y < area.mHeight; ++y) {
        uint32_t* out = pixels + static_cast<size_t>(y) * area.mWidth;
        for (int x = 0; x < area.mWidth; ++x) out[x] = convert.FromDisplay(ReadPixel(d, area.mX + x, area.mY + y));
      }
      scratch.BitsChanged();
      // A surface has no transparency: the memory routines may take their opaque paths.
      scratch.SetImageMode(false, false);
      op(scratch, -area.mX, -area.mY);
      if (const uint32_t* drawn = scratch.mBits.get()) {
        for (int y = 0; y < area.mHeight; ++y) {
          const uint32_t* in = drawn + static_cast<size_t>(y) * area.mWidth;
          for (int x = 0; x < area.mWidth; ++x) WritePixel(d, area.mX + x, area.mY + y, convert.ToDisplay(in[x]));
        }
      }
    }
  }
  Unlock();
  DiscardMemoryData();
}

namespace {

// The software rasteriser's format for a surface's pixels; 0 for those it does
// not draw in.
int RasterFormatOf(const platform::PixelFormat& f) {
  if (f == platform::PixelFormat::XRGB8888()) return SoftwareTriangles::kFormat888;
  if (f == platform::PixelFormat::RGB565()) return SoftwareTriangles::kFormat565;
  if (f == platform::PixelFormat::RGB555()) return SoftwareTriangles::kFormat555;
  return 0;
}

}  // namespace

template <typename Draw>
bool DDImage::RasterOnSurface(const Rect& clip, Draw draw) {
  if (!Lock()) return true;  // nothing drawn
  const platform::LockInfo& d = mSurfaceDesc;
  const int format = RasterFormatOf(d.format);
  if (format != 0 && d.pixels != nullptr) {
    const Rect safeClip = clip.Intersection(Rect(0, 0, std::min(mWidth, d.width), std::min(mHeight, d.height)));
    if (safeClip.mWidth > 0 && safeClip.mHeight > 0) draw(d.pixels, d.pitch, format, safeClip);
  }
  Unlock();
  if (format == 0) return false;
  DiscardMemoryData();
  return true;
}

bool DDImage::PolyFill(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int tx,
                       int ty) {
  if (UsesD3D()) {
    mInterface->mD3DInterface->FillPoly(points, count, &clip, color, drawMode, tx, ty);
    return true;
  }
  // Only the 3-D renderer fills polygons.
  return false;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
  if (UsesD3D()) return mInterface->mD3DInterface->FillRect(rect, color, drawMode);
  CommitBits();
  if (UsesMemoryPath()) {
    MemoryImage::FillRect(rect, color, drawMode);
    return;
  }
  if (!ModeDraws(drawMode)) return;
  SurfaceDraw(
      [&] {
        if (drawMode == DRAWMODE_NORMAL)
          FillRectBlend(rect, color);
        else
          FillRectAdd(rect, color);
      },
      [&] { MemoryImage::FillRect(rect, color, drawMode); });
}

// Horizontal and vertical lines are rectangles; false for any other line.
bool DDImage::StraightLineAsRect(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (y1 == y2) {
    int left = static_cast<int>(std::min(x1, x2)), right = static_cast<int>(std::max(x1, x2));
    FillRect(Rect(left, static_cast<int>(y1), right - left + 1, static_cast<int>(y2 - y1 + 1)), color, drawMode);
    return true;
  }
  if (x1 == x2) {
    int top = static_cast<int>(std::min(y1, y2)), bottom = static_cast<int>(std::max(y1, y2));
    FillRect(Rect(static_cast<int>(x1), top, 1, bottom - top + 1), color, drawMode);
    return true;
  }
  return false;
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  DispatchLine(x1, y1, x2, y2, color, drawMode, false);
}

void DDImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  DispatchLine(x1, y1, x2, y2, color, drawMode, true);
}

void DDImage::DispatchLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                           bool antiAliased) {
  if (UsesD3D()) return mInterface->mD3DInterface->DrawLine(x1, y1, x2, y2, color, drawMode);
  // The memory path draws plain lines, anti-aliased or not.
  if (UsesMemoryPath()) {
    MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
    return;
  }
  if (StraightLineAsRect(x1, y1, x2, y2, color, drawMode)) return;
  CommitBits();
  if (!ModeDraws(drawMode)) return;
  SurfaceDraw(
      [&] {
        const bool normal = drawMode == DRAWMODE_NORMAL;
        if (antiAliased)
          normal ? LineAABlend(x1, y1, x2, y2, color) : LineAAAdd(x1, y1, x2, y2, color);
        else
          normal ? LineBlend(x1, y1, x2, y2, color) : LineAdd(x1, y1, x2, y2, color);
      },
      [&] {
        if (antiAliased)
          MemoryImage::DrawLineAA(x1, y1, x2, y2, color, drawMode);
        else
          MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
      });
}

void DDImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                        const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                        int coverHeight) {
  if (spans == nullptr || count <= 0 || coverage == nullptr || coverWidth <= 0 || coverHeight <= 0) return;
  if (UsesD3D())
    return FillSpansThroughImage(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth, coverHeight);
  if (!ModeDraws(drawMode)) return;
  // Spans have no memory path: an image with transparency draws on its surface too.
  SurfaceDraw(
      [&] { FillSpansOnSurface(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth, coverHeight); },
      [&] {
        MemoryImage::FillScanLinesWithCoverage(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth,
                                               coverHeight);
      });
}

// An untinted, normally blended image that is already a surface and has no
// translucent pixel is a plain copy (keyed when it has transparent ones): on the
// 3-D frame buffer it goes from surface to surface, with no texture to make or
// quad to draw. Not while the renderer holds the frame in an open scene: the
// scene is written over the surface when it ends, and ending it for one copy
// would cost more than the quad.
DDImage* DDImage::PlainCopySource(Image* image, const Color& color, int drawMode) const {
  auto* source = dynamic_cast<DDImage*>(image);
  if (source == nullptr || !source->mSurface || source->mHasAlpha || drawMode != DRAWMODE_NORMAL ||
      color != Color::White)
    return nullptr;
  const D3DInterface* renderer = mInterface->mD3DInterface.get();
  return renderer != nullptr && renderer->mSceneBegun ? nullptr : source;
}

// The renderer has no coverage spans: they are drawn into a scratch image of
// their box, which is then blitted at the box's corner like any image.
void DDImage::FillSpansThroughImage(const Span* spans, int count, const Color& color, int drawMode,
                                    const uint8_t* coverage, int coverX, int coverY, int coverWidth, int coverHeight) {
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    if (spans[i].mWidth <= 0) continue;
    left = std::min<int64_t>(left, spans[i].mX);
    right = std::max<int64_t>(right, int64_t{spans[i].mX} + spans[i].mWidth - 1);
    top = std::min<int64_t>(top, spans[i].mY);
    bottom = std::max<int64_t>(bottom, spans[i].mY);
  }
  // Only the part on this image can show.
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, int64_t{mWidth} - 1);
  bottom = std::min<int64_t>(bottom, int64_t{mHeight} - 1);
  if (left > right || top > bottom) return;
  const int boxX = static_cast<int>(left), boxY = static_cast<int>(top);
  const int boxWidth = static_cast<int>(right - left + 1), boxHeight = static_cast<int>(bottom - top + 1);

  std::vector<Span> moved(spans, spans + count);
  for (Span& span : moved) {
    span.mX -= boxX;
    span.mY -= boxY;
  }
  // Registered with the application, so that the renderer lets go of its
  // texture when it is deleted.
  MemoryImage scratch(mApp);
  scratch.Create(boxWidth, boxHeight);
  if (scratch.GetBits() == nullptr) return;
  scratch.MemoryImage::FillScanLinesWithCoverage(moved.data(), count, color, drawMode, coverage, coverX - boxX,
                                                 coverY - boxY, coverWidth, coverHeight);
  Blt(&scratch, boxX, boxY, Rect(0, 0, boxWidth, boxHeight), Color::White, drawMode);
}

void DDImage::Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  if (image != nullptr) image->mDrawn = true;
  if (UsesD3D()) {
    if (auto* surfaceSource = PlainCopySource(image, color, drawMode)) {
      BltSurfaceToSurface(surfaceSource, x, y, srcRect);
    } else if (auto* memory = dynamic_cast<MemoryImage*>(image)) {
      mInterface->mD3DInterface->Blt(memory, static_cast<float>(x), static_cast<float>(y), srcRect, color, drawMode);
    }
    return;
  }
  CommitBits();
  const bool cursorArea =
      this == mInterface->mOldCursorAreaImage.get() || this == mInterface->mNewCursorAreaImage.get();
  if (mHasAlpha || mHasTrans || (mInterface->mIs3D && !cursorArea)) {
    MemoryImage::Blt(image, x, y, srcRect, color, drawMode);
    return;
  }
  if (!ModeDraws(drawMode)) return;
  SurfaceDraw(
      [&] {
        if (drawMode == DRAWMODE_NORMAL)
          BltBlend(image, x, y, srcRect, color);
        else
          BltAdd(image, x, y, srcRect, color);
      },
      [&] { MemoryImage::Blt(image, x, y, srcRect, color, drawMode); });
}

void DDImage::BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  if (image != nullptr) image->mDrawn = true;
  if (UsesD3D()) {
    if (auto* memory = dynamic_cast<MemoryImage*>(image))
      mInterface->mD3DInterface->BltMirror(memory, static_cast<float>(x), static_cast<float>(y), srcRect, color,
                                           drawMode);
    return;
  }
  CommitBits();
  // Mirrored blits have no memory path: even a keyed image draws on its surface.
  if (!ModeDraws(drawMode)) return;
  SurfaceDraw(
      [&] {
        if (drawMode == DRAWMODE_NORMAL)
          MirrorBltBlend(image, x, y, srcRect, color);
        else
          MirrorBltAdd(image, x, y, srcRect, color);
      },
      [&] { MemoryImage::BltMirror(image, x, y, srcRect, color, drawMode); });
}

void DDImage::BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                   int drawMode) {
  if (UsesD3D()) {
    if (image != nullptr) image->mDrawn = true;
    auto* memory = dynamic_cast<MemoryImage*>(image);
    if (memory == nullptr) return;
    const Rect placed(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), srcRect.mWidth + 1,
                      srcRect.mHeight + 1);
    // Wholly inside the clip area: a plain blit, filtered for the fraction.
    if (clip.Intersection(placed) == placed)
      mInterface->mD3DInterface->Blt(memory, x, y, srcRect, color, drawMode, true);
    else
      mInterface->mD3DInterface->BltClipF(memory, x, y, srcRect, &clip, color, drawMode);
    return;
  }
  BltRotated(image, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

void DDImage::BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                        int drawMode, const Rect& srcRect, bool blend) {
  if (image != nullptr) image->mDrawn = true;
  if (UsesD3D()) {
    if (auto* memory = dynamic_cast<MemoryImage*>(image))
      mInterface->mD3DInterface->BltTransformed(memory, &clip, color, drawMode, srcRect, matrix, blend, x, y, true);
    return;
  }
  CommitBits();
  if (!ModeDraws(drawMode)) return;
  // No memory path: keyed images draw on their surfaces too. Only an image that
  // cannot have a surface keeps drawing on its pixels.
  if (GetSurface() == nullptr) {
    MemoryImage::BltMatrix(image, x, y, matrix, clip, color, drawMode, srcRect, blend);
    return;
  }
  if (RasterOnSurface(clip, [&](void* pixels, int pitch, int format, const Rect& safeClip) {
        BltMatrixHelper(image, x, y, matrix, safeClip, color, drawMode, srcRect, pixels, pitch, format, blend);
      }))
    return;
  // A layout the rasteriser does not write: through a scratch image of the area.
  // The source rectangle is centred on the origin, transformed, then moved by (x, y).
  float hw = srcRect.mWidth / 2.0f, hh = srcRect.mHeight / 2.0f;
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  for (Vector2 corner : {Vector2(-hw, -hh), Vector2(hw, -hh), Vector2(-hw, hh), Vector2(hw, hh)}) {
    Vector2 p = matrix.TransformPoint(corner);
    left = std::min<double>(left, p.x + x);
    right = std::max<double>(right, p.x + x);
    top = std::min<double>(top, p.y + y);
    bottom = std::max<double>(bottom, p.y + y);
  }
  DrawOnSurface(BoundsOf(left, top, right, bottom, 2).Intersection(clip), [&](MemoryImage& target, int dx, int dy) {
    target.MemoryImage::BltMatrix(image, x + dx, y + dy, matrix, Shift(clip, dx, dy), color, drawMode, srcRect, blend);
  });
}

void DDImage::BltSprite(const SoftwareTriangles::Sprite& sprite, float x, float y, const Matrix3& matrix,
                        const Rect& clip, const Color& color, int drawMode) {
  // The 3-D path and images without a surface take the matrix blit, which knows them.
  if (UsesD3D() || sprite.image == nullptr || GetSurface() == nullptr) {
    Image::BltSprite(sprite, x, y, matrix, clip, color, drawMode);
    return;
  }
  sprite.image->mDrawn = true;
  CommitBits();
  if (!ModeDraws(drawMode)) return;
  const float m[4] = {matrix.m[0][0], matrix.m[0][1], matrix.m[1][0], matrix.m[1][1]};
  if (!RasterOnSurface(clip, [&](void* pixels, int pitch, int format, const Rect& safeClip) {
        SoftwareTriangles::DrawSprite(sprite, safeClip, color, m, x, y, pixels, pitch, format);
      }))
    Image::BltSprite(sprite, x, y, matrix, clip, color, drawMode);
}

bool DDImage::DrawsSpritesCut() {
  // The formats the sprite rows draw in; the others, and the 3-D path, take
  // the matrix blit's triangles.
  return !UsesD3D() && GetSurface() != nullptr && RasterFormatOf(mSurface->Format()) != 0;
}

void DDImage::BltTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int numTriangles, const Rect& clip,
                              const Color& color, int drawMode, float tx, float ty, bool blend) {
  if (texture != nullptr) texture->mDrawn = true;
  if (vertices == nullptr || numTriangles <= 0) return;
  if (UsesD3D()) {
    if (auto* memory = dynamic_cast<MemoryImage*>(texture))
      mInterface->mD3DInterface->DrawTrianglesTex(memory, vertices, numTriangles, color, drawMode, tx, ty, blend);
    return;
  }
  CommitBits();
  if (!ModeDraws(drawMode)) return;
  if (GetSurface() == nullptr) {
    MemoryImage::BltTrianglesTex(texture, vertices, numTriangles, clip, color, drawMode, tx, ty, blend);
    return;
  }
  if (RasterOnSurface(clip, [&](void* pixels, int pitch, int format, const Rect& safeClip) {
        BltTrianglesTexHelper(texture, vertices, numTriangles, safeClip, color, drawMode, pixels, pitch, format, tx, ty,
                              blend);
      }))
    return;
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  for (int t = 0; t < numTriangles; ++t) {
    for (const TriVertex& v : vertices[t]) {
      left = std::min<double>(left, v.x + tx);
      right = std::max<double>(right, v.x + tx);
      top = std::min<double>(top, v.y + ty);
      bottom = std::max<double>(bottom, v.y + ty);
    }
  }
  DrawOnSurface(BoundsOf(left, top, right, bottom, 2).Intersection(clip), [&](MemoryImage& target, int dx, int dy) {
    target.MemoryImage::BltTrianglesTex(texture, vertices, numTriangles, Shift(clip, dx, dy), color, drawMode, tx + dx,
                                        ty + dy, blend);
  });
}

}  // namespace Kiln
