#pragma once
// Drawing a frame again only where it changed. The frame goes in two passes
// through a DamageImage standing for the screen: first noting each draw (where
// it lands and everything it depends on) into the tiles it touches, then, once
// the tiles whose draws differ from the last frame's are known, drawing again
// only inside them. Every other pixel keeps what the last frame drew there,
// which is what drawing it again would give: its draws are the same, and the
// frame begins with an opaque ground under all of them.
//
// A draw whose pixels could differ when cut by a smaller clip (lines, outlines,
// polygons, spans, stretches, pictures placed between pixels, turned or drawn
// through a matrix) is never cut: when any of its tiles must be drawn again,
// all of them are. Whole-pixel blits, turned blits and fills are cut.
//
// The first pass also records each draw, so that the second can replay the
// record instead of running the frame's drawing code again; a record that
// could draw from something changed or gone since is not replayed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "graphics/Image.h"

namespace Kiln {

// Where a frame is drawn again: disjoint rectangles of whole tiles (cut at
// the frame's edge).
class DamageAreas {
 public:
  const std::vector<Rect>& Rects() const { return mRects; }
  // The smallest rectangle around every area drawn again (empty: none).
  Rect Bounds() const { return mBounds; }
  // Calls visit(index) once for each rectangle that area meets.
  template <class Visit>
  void ForRectsMeeting(const Rect& area, Visit&& visit);
  // Whether area meets any of the rectangles.
  bool Meets(const Rect& area) const;
  void Clear();

 private:
  friend class FrameDamage;
  // The rectangles of the tiles marked in dirty (columns x rows of kTile).
  void Build(const std::vector<uint8_t>& dirty, int columns, int rows, int width, int height);
  bool TileSpan(const Rect& area, int* c0, int* r0, int* c1, int* r1) const;

  int mWidth = 0, mHeight = 0, mColumns = 0;
  std::vector<Rect> mRects;
  std::vector<int> mRectOf;            // per tile: the rectangle it lies in, or -1
  std::vector<int> mOpenAt, mNowOpen;  // the rectangle of each run starting at a column, above and in this row
  std::vector<uint32_t> mSeen;
  uint32_t mStamp = 0;
  Rect mBounds;
};

// A frame may also keep its ground apart: the draws before those that move
// every frame (a level's particles), which mostly stand still. Its pixels are
// then kept in an image of their own, drawn again only where the ground
// changed; the screen takes a copy of the ground wherever anything changed and
// has only the moving draws made over it again.
class FrameDamage {
 public:
  static constexpr int kTile = 16;

  // Starts noting a frame of width x height; a size other than the last
  // frame's has the whole frame drawn.
  void Begin(int width, int height);
  // A draw touching area (clipped to the frame), whose pixels are a function of
  // hash and what lay under them. A draw that is not cut must be drawn whole.
  void Note(const Rect& area, uint64_t hash, bool cut);
  // The tiles of a draw's area that meet a placed change of its source (see
  // Image::ChangesSinceBase) depend on that change too; the source's pixel
  // (sx, sy) lands on (sx + dx, sy + dy). The draw itself was noted with the
  // source's base.
  void NotePlacedChanges(const Rect& area, const Image& source, int dx, int dy);
  // The draws noted so far are the frame's ground (the first call of a frame
  // counts).
  void EndGround();
  // A frame's drawing ended its ground, whether or not it could be kept
  // apart: the next frame then has an image for it.
  void AskGround() { mGroundAsked = true; }
  bool GroundAskedLast() const { return mGroundAskedLast; }
  // Ends the noting: the areas to draw again, as few disjoint rectangles.
  void Finish();
  // The next frame is drawn whole (the screen was drawn on by anyone else).
  void Invalidate() { mValid = false; }
  // The next frame's ground is drawn whole (its image is new).
  void InvalidateGround() { mGroundValid = false; }

  // Where the screen is drawn again.
  DamageAreas& Areas() { return mAreas; }
  // Where the ground is drawn again, when this frame has one.
  DamageAreas& GroundAreas() { return mGroundAreas; }
  bool Grounded() const { return mGrounded; }

  const std::vector<Rect>& Rects() const { return mAreas.Rects(); }
  Rect Bounds() const { return mAreas.Bounds(); }
  bool Whole() const;

 private:
  bool TileSpan(const Rect& area, int* c0, int* r0, int* c1, int* r1) const;
  // Mixes h into the hashes of the tiles [c0, c1) x [r0, r1).
  void MixIntoTiles(int c0, int r0, int c1, int r1, uint64_t h);
  // Marks in dirty every tile of each uncut draw in [first, last) that meets
  // a dirty tile, until none grows.
  void Spread(std::vector<uint8_t>& dirty, size_t first, size_t last);

  int mWidth = 0, mHeight = 0, mColumns = 0, mRows = 0;
  bool mValid = false;
  std::vector<uint64_t> mHashes, mLast;
  std::vector<uint8_t> mDirty;
  // The tiles [c0, c1) x [r0, r1) of each draw that is never cut, found once
  // when it is noted: the spreading looks at them again on every pass.
  struct TileRange {
    int c0, r0, c1, r1;
  };
  std::vector<TileRange> mUncut;
  std::vector<uint8_t> mSettled;
  DamageAreas mAreas;
  // The ground's tiles as they stood when it ended, and in the last frame
  // that had one.
  bool mGrounded = false, mGroundValid = false;
  bool mGroundAsked = false, mGroundAskedLast = false;
  size_t mGroundUncut = 0;  // the uncut draws of the ground
  std::vector<uint64_t> mGroundHashes, mGroundLast;
  std::vector<uint8_t> mGroundDirty;
  DamageAreas mGroundAreas;
};

template <class Visit>
void DamageAreas::ForRectsMeeting(const Rect& area, Visit&& visit) {
  int c0, r0, c1, r1;
  if (mRects.empty() || !TileSpan(area, &c0, &r0, &c1, &r1)) return;
  if (++mStamp == 0) {
    std::fill(mSeen.begin(), mSeen.end(), 0u);
    mStamp = 1;
  }
  for (int r = r0; r < r1; ++r)
    for (int c = c0; c < c1; ++c) {
      const int rect = mRectOf[static_cast<size_t>(r) * mColumns + c];
      if (rect < 0 || mSeen[rect] == mStamp) continue;
      mSeen[rect] = mStamp;
      if (!IsEmptyRect(area.Intersection(mRects[rect]))) visit(rect);
    }
}

// Where a frame's second pass draws: an image (the screen or the ground),
// within its changed areas.
struct DamageTarget {
  DamageAreas& damage;
  Image& screen;
  std::vector<StretchedCopy>& copies;  // scratch for the copies that meet them

  // Whether area meets any changed area: a draw never cut is drawn whole then.
  bool Meets(const Rect& area) const { return damage.Meets(area); }
  // Calls draw(within) for each changed area that area meets, within being
  // clip cut to it.
  template <class Draw>
  void Within(const Rect& area, const Rect& clip, Draw&& draw) {
    const auto& rects = damage.Rects();
    damage.ForRectsMeeting(area, [&](int rect) {
      const Rect within = clip.Intersection(rects[rect]);
      if (!IsEmptyRect(within)) draw(within);
    });
  }
};

// Copies the ground onto the screen within the screen's changed areas.
void CopyGround(Image& ground, Image& screen, const DamageAreas& areas);

// A frame's draws as the first pass made them, each a small function of the
// target kept in blocks reused from frame to frame, with what it draws from.
class DrawRecord {
 public:
  // Starts a frame's record.
  void Begin();
  // Keeps draw (whose captures are plain values) to be made on a target later.
  // source is the image it draws from, sprite the sprite, if any.
  template <class Draw>
  void Add(const Image* source, const SoftwareTriangles::Sprite* sprite, Draw&& draw);
  // A copy of count items the caller passed for the draw only, kept with it.
  template <class T>
  const T* Keep(const T* items, size_t count);
  // The draws recorded so far are the frame's ground.
  void EndGround() { mGroundEnd = mEntries.size(); }
  // Whether replaying gives what the frame's code would draw now: nothing
  // drawn from has gone or changed since it was recorded.
  bool Replayable() const;
  // Makes the recorded draws on screen within the damage's changed areas;
  // when the frame has a ground, those of the ground on ground within its own.
  void Replay(FrameDamage& damage, Image& screen, Image* ground = nullptr);

 private:
  struct Entry {
    void (*run)(const void* draw, DamageTarget& target);
    const void* draw;
    const Image* source;
    uint64_t content;
    const SoftwareTriangles::Sprite* sprite;
  };
  struct Block {
    std::unique_ptr<std::byte[]> bytes;
    size_t size;
  };
  void* Allocate(size_t size, size_t align);

  std::vector<Entry> mEntries;
  std::vector<Block> mBlocks;
  size_t mBlock = 0, mUsed = 0;
  size_t mGroundEnd = 0;
  uint64_t mGoneAtBegin = 0;
  std::vector<StretchedCopy> mCopies;
};

template <class Draw>
void DrawRecord::Add(const Image* source, const SoftwareTriangles::Sprite* sprite, Draw&& draw) {
  using D = std::decay_t<Draw>;
  // Blocks are reused without running destructors.
  static_assert(std::is_trivially_destructible_v<D> && alignof(D) <= alignof(std::max_align_t));
  void* at = Allocate(sizeof(D), alignof(D));
  new (at) D(std::forward<Draw>(draw));
  mEntries.push_back(Entry{[](const void* d, DamageTarget& target) { (*static_cast<const D*>(d))(target); }, at, source,
                           source != nullptr ? source->ContentId() : 0, sprite});
}

template <class T>
const T* DrawRecord::Keep(const T* items, size_t count) {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(std::max_align_t));
  if (items == nullptr || count == 0) return items;
  void* kept = Allocate(sizeof(T) * count, alignof(T));
  std::memcpy(kept, items, sizeof(T) * count);
  return static_cast<const T*>(kept);
}

// An image standing for the screen while a frame is drawn in two passes: in
// the first it notes every draw made on it and draws nothing; in the second it
// draws each on the screen within the areas the damage found changed.
class DamageImage : public Image {
 public:
  enum class Pass { kNote, kDraw };
  // With a record, the first pass also records every draw into it. With a
  // ground (an opaque image like the screen, which must be opaque too), the
  // draws before EndGround are the frame's ground, drawn on it in the second
  // pass.
  DamageImage(Pass pass, FrameDamage& damage, Image& screen, DrawRecord* record = nullptr, Image* ground = nullptr);

  Image& Screen() const { return mScreen; }

  void EndGround() override;
  // Ends the second pass: a frame whose ground did not end in it (its code
  // drew less than the first pass saw) still shows its ground.
  void FinishDrawing();

  bool PolyFill(const Point* points, int count, const Rect& clip, const Color& color, int drawMode, int offsetX,
                int offsetY) override;
  void FillRect(const Rect& rect, const Color& color, int drawMode) override;
  void DrawRect(const Rect& rect, const Color& color, int drawMode) override;
  void ClearRect(const Rect& rect) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void FillScanLines(const Span* spans, int count, const Color& color, int drawMode) override;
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
  void BltTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int numTriangles, const Rect& clip,
                       const Color& color, int drawMode, float tx, float ty, bool blend) override;
  void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                        int drawMode, bool fast) override;

 private:
  class Hash;
  bool Noting() const { return mPass == Pass::kNote; }
  // Notes a draw touching area and records draw(target) (first pass), or
  // makes it now (second). A draw that is cut draws within the changed areas
  // (DamageTarget::Within), one that is not draws whole where it meets them.
  // A sprite's draw is replayed only while the sprite reads source.
  template <class Draw>
  void Route(const Rect& area, const Hash& hash, bool cut, const Image* source, Draw&& draw,
             const SoftwareTriangles::Sprite* sprite = nullptr);
  // Items passed for a draw only: kept in the record when there is one.
  template <class T>
  const T* Keep(const T* items, size_t count) {
    return Noting() && mRecord != nullptr ? mRecord->Keep(items, count) : items;
  }

  Pass mPass;
  FrameDamage& mDamage;
  Image& mScreen;
  DrawRecord* mRecord;
  Image* mGround;
  // Where the frame's images draw a sprite in parts as it is drawn whole, it
  // is cut like a blit: drawn only where the frame changed, and not spreading
  // the change to the rest of it.
  bool mCutsSprites;
  bool mOnGround = false;  // the second pass draws on the ground for now
  std::vector<StretchedCopy> mCopies;
  DamageTarget mScreenTarget{mDamage.Areas(), mScreen, mCopies};
  DamageTarget mGroundTarget{mDamage.GroundAreas(), mGround != nullptr ? *mGround : mScreen, mCopies};
  DamageTarget* mTarget = &mScreenTarget;
};

// The image drawing on img ends on: the screen of a damage image, else img.
Image* FinalImage(Image* img);

}  // namespace Kiln
