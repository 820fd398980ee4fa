#pragma once
// The software image: 32-bit 0xAARRGGBB pixels with straight alpha, rows of
// exactly mWidth words followed by one guard word, and every drawing primitive
// implemented on them. Derived forms (a palettised copy, a premultiplied copy in
// the display's layout, run-length tables) are built on demand and dropped by
// BitsChanged, which must follow any direct write into the pixels.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Image.h"
#include "graphics/ImageHost.h"

namespace Kiln {

class MemoryImage : public Image {
 public:
  // Largest width or height: the rotated and triangle blits walk the pixels in
  // 16.16 fixed point, which holds coordinates below 32768.
  static constexpr int kMaxSize = 32767;
  static constexpr uint32_t kGuardWord = 0x4BEEFADE;

  MemoryImage();
  explicit MemoryImage(ImageHost* app);
  MemoryImage(const MemoryImage& other);
  MemoryImage& operator=(const MemoryImage&) = delete;
  ~MemoryImage() override;

  // A new opaque image of the given size that draws as this one does (a
  // display image gets a surface of the same display): a picture drawn into it
  // and copied here shows the same pixels as one drawn here. Null when it
  // cannot be made.
  virtual std::unique_ptr<MemoryImage> MakeOpaqueLike(int width, int height);

  // ---- drawing (fills and lines) ----
  void FillRect(const Rect& rect, const Color& color, int drawMode) override;
  void ClearRect(const Rect& rect) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                 const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                 int coverHeight) override;

  // ---- drawing (blits) ----
  void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
            int drawMode) override;
  void BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode, double angle, float centerX, float centerY) override;
  void StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode, bool fast) override;
  void BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                 int drawMode, const Rect& srcRect, bool blend) override;
  void BltSprite(const SoftwareTriangles::Sprite& sprite, float x, float y, const Matrix3& matrix, const Rect& clip,
                 const Color& color, int drawMode) override;
  bool DrawsSpritesCut() override { return true; }
  void BltTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int numTriangles, const Rect& clip,
                       const Color& color, int drawMode, float tx, float ty, bool blend) override;
  void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                        int drawMode, bool fast) override;

  // The destination area of a rotated source rectangle, clipped; false when empty.
  static bool BltRotatedClipHelper(RectD& out, const Rect& clip, const Rect& srcRect, float x, float y, double angle,
                                   float centerX, float centerY);
  // The clipped destination and the part of the source that maps onto it.
  static bool StretchBltClipHelper(const Rect& srcRect, const Rect& clip, const Rect& destRect, Rect& outDest,
                                   RectD& outSrc);
  static bool StretchBltMirrorClipHelper(const Rect& srcRect, const Rect& clip, const Rect& destRect, Rect& outDest,
                                         RectD& outSrc);
  void FastStretchBlt(Image* image, const Rect& destRect, const RectD& srcRect, const Color& color);
  void SlowStretchBlt(Image* image, const Rect& destRect, const RectD& srcRect);
  // Draw into any 32-bit or 16-bit pixel buffer through the triangle rasteriser;
  // pitch in bytes, format one of the rasteriser's codes.
  void BltMatrixHelper(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                       int drawMode, const Rect& srcRect, void* destBits, int pitch, int pixelFormat, bool blend);
  void BltTrianglesTexHelper(Image* texture, const TriVertex (*vertices)[3], int numTriangles, const Rect& clip,
                             const Color& color, int drawMode, void* destBits, int pitch, int pixelFormat, float tx,
                             float ty, bool blend);

  // ---- pixel store and derived data ----
  virtual uint32_t* GetNativeAlphaData(const NativePixelFormat& format);
  virtual uint8_t* GetRLAlphaData();
  virtual uint8_t* GetRLAdditiveData(const NativePixelFormat& format);
  virtual void PurgeBits();
  virtual void DeleteSWBuffers();
  virtual void Delete3DBuffers();
  virtual void DeleteExtraBuffers();
  virtual void ReInit();
  virtual void BitsChanged();
  virtual void CommitBits();
  virtual void DeleteNativeData();
  virtual void Clear();
  // Replaces the pixels by a copy. False, changing nothing, for a negative or
  // too large size, a null pointer with a non-empty size, or no memory.
  virtual bool SetBits(const uint32_t* bits, int width, int height, bool commitBits = true);
  // Sets the size; the pixels (all 0) are made by the next GetBits. False,
  // changing nothing, for a negative or too large size.
  virtual bool Create(int width, int height);
  // The pixels, made first when missing; null when they cannot be allocated.
  virtual uint32_t* GetBits();
  virtual void SetImageMode(bool hasTrans, bool hasAlpha);
  virtual void SetVolatile(bool isVolatile);
  virtual bool Palettize();

  // The pixels to read without changing the image's form: the array itself, or a
  // palettised image expanded into scratch; null when they cannot be had.
  const uint32_t* GetPixelsForReading(std::vector<uint32_t>& scratch);
  bool HasPalette() const { return mColorIndices != nullptr && mColorTable != nullptr; }
  // The format code the triangle rasteriser draws this image's pixels with.
  int TrianglePixelFormat() const;
  // The application's display layout (the plain one without a display).
  const NativePixelFormat& DisplayFormat() const { return mApp->NativeFormat(); }

  std::unique_ptr<uint32_t[]> mBits;
  int mBitsChangedCount = 0;
  void* mD3DData = nullptr;  // the display back-end's texture data; never freed here
  int mD3DFlags = 0;
  std::unique_ptr<uint32_t[]> mColorTable;  // 256 entries
  std::unique_ptr<uint8_t[]> mColorIndices;
  bool mForcedMode = false;
  bool mHasTrans = false;
  bool mHasAlpha = false;
  bool mIsVolatile = false;
  bool mPurgeBits = false;
  bool mWantPal = false;
  std::unique_ptr<uint32_t[]> mNativeAlphaData;
  std::unique_ptr<uint8_t[]> mRLAlphaData;
  std::unique_ptr<uint8_t[]> mRLAdditiveData;
  bool mBitsChanged = false;
  ImageHost* mApp = nullptr;

 protected:
  void Init();
  void BltImpl(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode, bool mirror);
  void FastStretchBltImpl(Image* image, const Rect& destRect, const RectD& srcRect, const Color& color, bool mirror);
  void SlowStretchBltImpl(Image* image, const Rect& destRect, const RectD& srcRect, bool mirror);
  size_t PixelCount() const { return static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight); }
  // A new pixel array with its guard word; null when there is no memory.
  std::unique_ptr<uint32_t[]> AllocateBits() const;
};

// The memory image behind an Image pointer, or null when it is another kind.
inline MemoryImage* AsMemoryImage(Image* image) { return dynamic_cast<MemoryImage*>(image); }

}  // namespace Kiln
