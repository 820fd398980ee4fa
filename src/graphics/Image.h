#pragma once
// The abstract drawable surface: a size, a grid of cels, an optional animation
// record, and the drawing primitives that a Graphics context calls on its
// destination. The base draws nothing; MemoryImage draws in software.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Matrix.h"
#include "graphics/Rect.h"

namespace Kiln {

namespace SoftwareTriangles {
struct Sprite;
}

enum { DRAWMODE_NORMAL = 0, DRAWMODE_ADDITIVE = 1 };

struct Point {
  int mX = 0;
  int mY = 0;
};

// One horizontal run of pixels.
struct Span {
  int mY = 0;
  int mX = 0;
  int mWidth = 0;
};

// A vertex of a textured triangle: destination position, texture coordinates in
// 0..1 across the texture, and a packed 0xAARRGGBB colour.
struct TriVertex {
  float x = 0;
  float y = 0;
  float u = 0;
  float v = 0;
  uint32_t color = 0;
};

// One place a whole image is stretched to, and the colour it is drawn under.
struct StretchedCopy {
  Rect mDest;
  Color mColor;
};

class AnimInfo {
 public:
  enum { AnimType_None = 0, AnimType_Once = 1, AnimType_PingPong = 2, AnimType_Loop = 3 };

  AnimInfo() = default;

  void SetPerFrameDelay(int frame, int delay);
  // Fills in the frame count, frame map, per-frame delays and total time.
  void Compute(int numCels, int beginFrameTime = 0, int endFrameTime = 0);

  int mAnimType = AnimType_None;
  int mFrameDelay = 1;
  int mNumCels = 1;
  std::vector<int> mPerFrameDelay;
  std::vector<int> mFrameMap;
  int mTotalAnimTime = 0;
};

class Image {
 public:
  Image() = default;
  // Size, cel grid and a deep copy of the animation record; not the path.
  Image(const Image& other);
  Image& operator=(const Image&) = delete;
  virtual ~Image();

  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  // Rows and columns below 1 count as 1, so a bad grid never divides by zero.
  int GetCelWidth() const { return mWidth / std::max(mNumCols, 1); }
  int GetCelHeight() const { return mHeight / std::max(mNumRows, 1); }
  Rect GetCelRect(int cel) const;
  void CopyAttributes(const Image* from);

  // Drawing primitives. Coordinates are destination pixels, already translated
  // and clipped by the caller unless a clip rectangle is passed.
  virtual bool PolyFill(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int offsetX,
                        int offsetY);
  virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
  virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
  virtual void ClearRect(const Rect& rect);
  virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
  virtual void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
  virtual void FillScanLines(const Span* spans, int count, const Color& color, int drawMode);
  virtual void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                         const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                         int coverHeight);
  virtual void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
  virtual void BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    int drawMode);
  virtual void BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, double angle, float centerX, float centerY);
  virtual void StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                          int drawMode, bool fast);
  // The whole image stretched onto each copy's rectangle in turn, as StretchBlt
  // draws it: many small copies of one picture (glows) are worth setting up
  // once for all of them, which images with a path of their own do.
  virtual void StretchBltCopies(Image* image, const StretchedCopy* copies, int count, const Rect& clip, int drawMode,
                                bool fast);
  virtual void BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                         int drawMode, const Rect& srcRect, bool blend);
  // A prepared sprite centred on (x, y) under the matrix's turn and scale, as
  // BltMatrix draws it but for the pixels on its edges; images without a
  // sprite path of their own draw it through BltMatrix.
  virtual void BltSprite(const SoftwareTriangles::Sprite& sprite, float x, float y, const Matrix3& matrix,
                         const Rect& clip, const Color& color, int drawMode);
  virtual void BltTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int numTriangles, const Rect& clip,
                               const Color& color, int drawMode, float tx, float ty, bool blend);
  virtual void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode);
  virtual void StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                const Color& color, int drawMode, bool fast);
  // The draws made so far are the frame's ground, under draws that move every
  // frame. Drawn on directly, an image has nothing to keep apart; a screen
  // drawn again only where it changed keeps the ground in an image of its own.
  virtual void EndGround() {}
  // Whether a sprite drawn here in parts, under clips that cut it, gives the
  // pixels it gives drawn whole: a frame drawn again only where it changed then
  // draws a sprite only there.
  virtual bool DrawsSpritesCut() { return false; }

  // Marks the picture as changed: whoever remembers what was drawn from it
  // (a frame that draws again only what changed) sees a new content id.
  void ContentChanged() {
    mContentId = NextContentId();
    mBaseId = mContentId;
    mPlaced.reset();
  }
  // Unique among all images ever made in the process and renewed on every
  // change, so that an image made where another one was gets another id.
  uint64_t ContentId() const { return mContentId; }

  // A change known to lie within a place of the picture, with the content id
  // it gave the picture.
  struct PlacedChange {
    uint64_t mId;
    Rect mPlace;
  };
  // The picture as a base and the placed changes made on it since: each of
  // its pixels is what the base had there, or what the last change over it
  // made, so a pixel stays the same while its base and the changes over it
  // do. A change of unknown place makes the whole picture the base again.
  uint64_t BaseId() const { return mBaseId; }
  const std::vector<PlacedChange>& ChangesSinceBase() const;
  // The smallest rectangle around the places of those changes.
  Rect ChangedBounds() const { return mPlaced ? mPlaced->mBounds : Rect(); }
  // While it lasts, the draws on image change it only within place (in the
  // picture's own pixels, which the draws must be clipped to): when it ends,
  // they count as one placed change on the base the picture had before.
  class PlacedChangeScope {
   public:
    PlacedChangeScope(Image& image, const Rect& place);
    ~PlacedChangeScope();
    PlacedChangeScope(const PlacedChangeScope&) = delete;
    PlacedChangeScope& operator=(const PlacedChangeScope&) = delete;

   private:
    Image& mImage;
    Rect mPlace;
    uint64_t mContentId, mBaseId;
    std::vector<PlacedChange> mChanges;  // those made before
  };
  // Past this many placed changes the picture takes its content as a base
  // again. A picture drawn again and again in the same few places keeps one
  // change a place, so this only bounds pictures changed all over.
  static constexpr size_t kMostPlacedChanges = 96;

  bool mDrawn = false;  // set whenever the image is the source of a memory-image blit
  std::string mFilePath;
  int mWidth = 0;
  int mHeight = 0;
  int mNumRows = 1;
  int mNumCols = 1;
  AnimInfo* mAnimInfo = nullptr;  // owned

 private:
  static uint64_t NextContentId();
  uint64_t mContentId = NextContentId();
  uint64_t mBaseId = mContentId;
  // Only a picture changed in places since its base has them: most never are.
  struct PlacedChanges {
    std::vector<PlacedChange> mList;
    Rect mBounds;
  };
  std::unique_ptr<PlacedChanges> mPlaced;
};

}  // namespace Kiln
