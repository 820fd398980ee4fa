#pragma once
// The display's image: a memory image whose pixels can also live in a surface in
// the display's own 16- or 32-bit format. Each drawing call goes either to the
// memory image's code (images with transparency or translucency) or onto the
// locked surface, after which the memory copies are dropped and the surface is
// the image. The class moves pixels between the two forms: it makes the surface
// from the pixels (with a colour key when every pixel is either opaque or fully
// transparent), reads the surface back, and drops either form when it goes stale.
#include <cstdint>
#include <optional>

#include "graphics/MemoryImage.h"
#include "platform/Display.h"

namespace Kiln {

class DDInterface;

class DDImage : public MemoryImage {
 public:
  explicit DDImage(DDInterface* display);
  ~DDImage() override;

  // ---- drawing ----
  bool PolyFill(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int offsetX,
                int offsetY) override;
  void FillRect(const Rect& rect, const Color& color, int drawMode) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                 const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                 int coverHeight) override;
  void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
            int drawMode) override;
  void BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode, double angle, float centerX, float centerY) override;
  void StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                  int drawMode, bool fast) override;
  void StretchBltCopies(Image* image, const StretchedCopy* copies, int count, const Rect& clip, int drawMode,
                        bool fast) override;
  void BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                 int drawMode, const Rect& srcRect, bool blend) override;
  void BltSprite(const SoftwareTriangles::Sprite& sprite, float x, float y, const Matrix3& matrix, const Rect& clip,
                 const Color& color, int drawMode) override;
  bool DrawsSpritesCut() override;
  void BltTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int numTriangles, const Rect& clip,
                       const Color& color, int drawMode, float tx, float ty, bool blend) override;
  void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                        int drawMode, bool fast) override;

  // ---- the pixel store ----
  void PurgeBits() override;
  void DeleteExtraBuffers() override;
  void ReInit() override;
  void BitsChanged() override;
  void CommitBits() override;
  void DeleteNativeData() override;
  bool Create(int width, int height) override;
  std::unique_ptr<MemoryImage> MakeOpaqueLike(int width, int height) override;
  uint32_t* GetBits() override;
  bool Palettize() override;

  // Software drawing on the locked surface in the display's format; each locks
  // and unlocks itself and draws nothing when the surface cannot be locked. The
  // dispatching operations discard the memory copies afterwards.
  virtual void FillRectBlend(const Rect& rect, const Color& color);
  virtual void FillRectAdd(const Rect& rect, const Color& color);
  virtual void BltBlend(Image* image, int x, int y, const Rect& srcRect, const Color& color);
  virtual void BltAdd(Image* image, int x, int y, const Rect& srcRect, const Color& color);
  virtual void LineBlend(double x1, double y1, double x2, double y2, const Color& color);
  virtual void LineAdd(double x1, double y1, double x2, double y2, const Color& color);
  virtual void LineAABlend(double x1, double y1, double x2, double y2, const Color& color);
  virtual void LineAAAdd(double x1, double y1, double x2, double y2, const Color& color);
  virtual void MirrorBltBlend(Image* image, int x, int y, const Rect& srcRect, const Color& color);
  virtual void MirrorBltAdd(Image* image, int x, int y, const Rect& srcRect, const Color& color);

  virtual void SetVideoMemory(bool wantVideoMemory);
  virtual bool GenerateSurfaceKeyed();
  // A counted lock of the surface; the first lock makes the surface when there is
  // none. False, changing nothing, when the image draws through the 3-D renderer
  // or the surface cannot be had or locked.
  virtual bool Lock();
  virtual bool Unlock();
  // Adopts a surface that the caller keeps (the display's frame buffers).
  virtual void AttachSurface(platform::SurfacePtr surface);

  bool UsesD3D() const;
  static bool ImageUsesD3D(const Image* image);
  bool GenerateSurface();
  // Drops the surface, reading its pixels back first when they live nowhere else.
  void ReleaseSurface();
  void DiscardMemoryData();
  platform::Surface* GetSurface();
  // The surface read back into new pixels (alpha 255, and 0 for key pixels); null
  // when there is nothing to read or the lock fails.
  uint32_t* ReadBits();
  // The colour key of the surface, when it has one.
  std::optional<uint32_t> ColorKey() const { return mColorKey; }

  DDInterface* mInterface;
  platform::SurfacePtr mSurface;
  bool mSurfaceSupplied = false;
  bool mWantVideoMemory = false;
  bool mSurfaceTried = false;
  int mLockCount = 0;
  platform::LockInfo mSurfaceDesc;

 private:
  // Whether a drawing call takes the memory image's path.
  bool UsesMemoryPath() const;
  // Runs a memory-image drawing operation on the pixels of area of the locked
  // surface: the area is read into a scratch image, drawn there with coordinates
  // moved by (-area.x, -area.y), and written back in the display's format. When
  // the surface cannot be had the operation runs on the memory pixels instead,
  // so that nothing is lost.
  template <typename Op>
  void DrawOnSurface(Rect area, Op op);
  // Runs a software routine and discards the memory copies; when no surface can
  // be had the memory pixels stay the image and memory draws on them instead.
  template <typename Software, typename Memory>
  void SurfaceDraw(Software software, Memory memory);
  // Locks the surface and runs draw on it when it is 16- or 32-bit.
  template <typename Draw>
  void WithSurface(Draw draw);
  void FillSpansOnSurface(const Span* spans, int count, const Color& color, int drawMode, const uint8_t* coverage,
                          int coverX, int coverY, int coverWidth, int coverHeight);
  // The source of a blit onto the 3-D frame buffer that is a plain surface copy; null for one the renderer draws.
  DDImage* PlainCopySource(Image* image, const Color& color, int drawMode) const;
  // The 3-D frame buffer's spans: drawn into a scratch image of their box, which
  // is blitted at the box's corner.
  void FillSpansThroughImage(const Span* spans, int count, const Color& color, int drawMode, const uint8_t* coverage,
                             int coverX, int coverY, int coverWidth, int coverHeight);
  void BlitOnSurface(Image* image, int x, int y, const Rect& srcRect, const Color& color, bool additive, bool mirror);
  // A DirectDraw blit between two surfaces, cut to both, with the source's colour key.
  void BltSurfaceToSurface(DDImage* src, int x, int y, const Rect& srcRect);
  // Runs the triangle rasteriser on the locked surface when it writes the
  // surface's layout (then the memory copies go); false, drawing nothing, when
  // it does not.
  template <typename Draw>
  bool RasterOnSurface(const Rect& clip, Draw draw);
  void RotateOnSurface(MemoryImage* src, float x, float y, const Rect& srcRect, const RectD& area, const Color& color,
                       bool additive, double angle, float centerX, float centerY);
  // Nearest-neighbour stretches of a memory image's native words, the surface
  // locked and the source read once for all of them: stretches(draw) calls
  // draw(dest, source, color) for each; pixels is about how many they cover.
  // Mirrored writes each row from the right.
  template <typename Stretches>
  void StretchOnSurface(Image* image, int64_t pixels, bool additive, bool mirror, Stretches stretches);
  // A DirectDraw blit between two surfaces, stretching when the sizes differ.
  void SurfaceBlt(DDImage* src, const Rect& dest, const Rect& source);
  void DispatchLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode, bool antiAliased);
  bool StraightLineAsRect(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
  void ReleaseSurfaceNoReadBack();
  // Writes the memory pixels into the supplied surface (after a direct write
  // into the pixels of a frame buffer image).
  void WriteBitsToSurface();

  std::optional<uint32_t> mColorKey;
};

}  // namespace Kiln
