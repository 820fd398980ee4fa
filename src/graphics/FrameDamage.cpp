/*
 * Works out which parts of a frame differ from the frame before, so that only those are drawn
 * again. Draws made on a DamageImage in its noting pass are hashed into the tiles they touch and,
 * where there is a record, stored in it. FrameDamage::Finish then compares the tiles with the last
 * frame's and turns the changed ones into rectangles. The draws run afterwards, by a second pass
 * or by DrawRecord::Replay, limited to those rectangles. The order is Begin, noting, Finish,
 * drawing. A frame may have a ground: its first draws, made on an image of their own and copied to
 * the screen.
 */
#include "graphics/FrameDamage.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "graphics/DrawSource.h"
#include "graphics/MemoryImage.h"
#include "graphics/SoftwareTriangles.h"

namespace Kiln {

namespace {

// The result depends on the order of the calls as well as on the values, so two overlapping draws
// that change places give their tiles another hash.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

// The whole pixels a shape between (minX, minY) and (maxX, maxY) may touch,
// with a margin for the pixels its edges reach, within clip. A shape at no
// finite place may touch any pixel of the clip.
Rect AreaAround(double minX, double minY, double maxX, double maxY, int margin, const Rect& clip) {
  if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY)) return clip;
  // Coordinates are clamped while still doubles, because converting a double outside int's range
  // to int is undefined.
  const double limit = 1 << 30;
  const double left = std::clamp(std::floor(minX) - margin, -limit, limit);
  const double top = std::clamp(std::floor(minY) - margin, -limit, limit);
  // The extra 1 makes the right edge exclusive. With minX 2.3, maxX 5.2 and a margin of 1, left is
  // 1 and right is 8: a width of 7 that covers pixels 1 to 7.
  const double right = std::clamp(std::ceil(maxX) + margin + 1, -limit, limit);
  const double bottom = std::clamp(std::ceil(maxY) + margin + 1, -limit, limit);
  // A shape wholly beyond the limit has both its edges clamped to the same value, which leaves no
  // width or height and so an empty area.
  if (right <= left || bottom <= top) return Rect();
  return Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
              static_cast<int>(bottom - top))
      .Intersection(clip);
}

// A bounding box that starts inside out, so that the first point sets both ends. With no point
// added it stays infinite, and Area then gives the whole clip.
struct Bounds {
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  void Add(double x, double y) {
    // A NaN corner leaves the bounds unknown: they become the whole clip.
    if (std::isnan(x) || std::isnan(y)) x = y = INFINITY;
    // std::min and std::max keep the old value when the new one is NaN, so without the replacement
    // above a NaN corner would leave no trace and the area could come out too small. Infinity
    // stays in the maximum and makes AreaAround return the clip.
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  Rect Area(int margin, const Rect& clip) const { return AreaAround(minX, minY, maxX, maxY, margin, clip); }
};

// The corners of a w x h rectangle centred on the origin, transformed by the
// 2 x 2 part of m and moved by (x, y).
Bounds CentredCorners(float w, float h, float m00, float m01, float m10, float m11, double x, double y) {
  Bounds b;
  // With an identity matrix, a 4 x 2 rectangle placed at (10, 10) has corners from (8, 9) to (12,
  // 11). All four are needed, since a turned rectangle can have its extremes at any of them.
  const float hw = w / 2, hh = h / 2;
  for (float cx : {-hw, hw})
    for (float cy : {-hh, hh}) b.Add(x + m00 * cx + m01 * cy, y + m10 * cx + m11 * cy);
  return b;
}

// Seeds the hash of each draw, so that two kinds of draw with the same arguments differ. The
// numbers only have to be distinct: a new kind of draw needs a value of its own.
enum Op : uint64_t {
  kPolyFill = 1,
  kFillRect,
  kDrawRect,
  kClearRect,
  kDrawLine,
  kDrawLineAA,
  kFillScanLines,
  kFillCoverage,
  kBlt,
  kBltF,
  kBltRotated,
  kStretchBlt,
  kStretchCopy,
  kBltMatrix,
  kBltSprite,
  kTriangles,
  kBltMirror,
  kStretchMirror,
};

}  // namespace

// ---- the tiles ------------------------------------------------------------------------------------

void FrameDamage::Begin(int width, int height) {
  // A new size makes the old hashes meaningless, since a tile's index depends on the number of
  // columns. All the arrays start afresh and mValid is cleared, which makes Finish mark every tile
  // as changed.
  if (width != mWidth || height != mHeight) {
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    // Rounded up, so that a frame one pixel wider than a whole number of tiles gets one more
    // column for that strip.
    mColumns = (mWidth + kTile - 1) / kTile;
    mRows = (mHeight + kTile - 1) / kTile;
    const size_t tiles = static_cast<size_t>(mColumns) * mRows;
    mHashes.assign(tiles, 0);
    mLast.assign(tiles, 0);
    mDirty.assign(tiles, 0);
    mGroundHashes.assign(tiles, 0);
    mGroundLast.assign(tiles, 0);
    mGroundDirty.assign(tiles, 0);
    mValid = false;
  }
  // After the swap in Finish this array holds the hashes of an older frame. Each tile must start
  // from the same value, or equal draws would not give equal hashes.
  std::fill(mHashes.begin(), mHashes.end(), 0);
  mUncut.clear();
  mGrounded = false;
  // The earlier frame's request is moved aside before the flag is cleared for this frame's noting;
  // the other order would lose it.
  mGroundAskedLast = mGroundAsked;
  mGroundAsked = false;
  mAreas.Clear();
  mGroundAreas.Clear();
}

namespace {

// The tiles [c0, c1) x [r0, r1) the part of area within a frame of width x
// height touches; false when none.
bool TilesOf(const Rect& area, int width, int height, int* c0, int* r0, int* c1, int* r1) {
  constexpr int kTile = FrameDamage::kTile;
  const Rect a = area.Intersection(Rect(0, 0, width, height));
  // From here on the coordinates are not negative and the size is at least 1, so the divisions
  // round down as needed. The last tile is found from the last pixel inside the area, so an area
  // ending exactly at a tile's edge does not take in the next tile. On false the outputs are left
  // unset.
  if (IsEmptyRect(a)) return false;
  *c0 = a.mX / kTile;
  *r0 = a.mY / kTile;
  *c1 = (a.mX + a.mWidth - 1) / kTile + 1;
  *r1 = (a.mY + a.mHeight - 1) / kTile + 1;
  return true;
}

}  // namespace

bool FrameDamage::TileSpan(const Rect& area, int* c0, int* r0, int* c1, int* r1) const {
  return TilesOf(area, mWidth, mHeight, c0, r0, c1, r1);
}

bool DamageAreas::TileSpan(const Rect& area, int* c0, int* r0, int* c1, int* r1) const {
  return TilesOf(area, mWidth, mHeight, c0, r0, c1, r1);
}

// Mixes one draw into every tile its area touches. The hash must hold everything the draw's pixels
// depend on apart from the area itself; anything left out could change without its tiles being
// drawn again. An area wholly outside the frame leaves no trace.
void FrameDamage::Note(const Rect& area, uint64_t hash, bool cut) {
  int c0, r0, c1, r1;
  if (!TileSpan(area, &c0, &r0, &c1, &r1)) return;
  // The area's place is part of what a tile's pixels depend on.
  const uint64_t h = Mix(Mix(hash, (uint64_t(uint32_t(area.mX)) << 32) | uint32_t(area.mY)),
                         (uint64_t(uint32_t(area.mWidth)) << 32) | uint32_t(area.mHeight));
  MixIntoTiles(c0, r0, c1, r1, h);
  // The list stays in drawing order, so that the count taken by EndGround splits it into the
  // ground's draws and the later ones. It holds tiles, not pixels, because Spread works on whole
  // tiles.
  if (!cut) mUncut.push_back({c0, r0, c1, r1});
}

// Serves draws hashed by the image's base: each change since that base is mixed only into the
// tiles it lands on. The offsets lead from the source to the frame: a source rectangle starting at
// x 10 and drawn at x 100 gives dx 90, so a change at source x 30 lands at 120.
void FrameDamage::NotePlacedChanges(const Rect& area, const Image& source, int dx, int dy) {
  const Rect b = source.ChangedBounds();
  // One test on the bounds of all the changes spares the walk through the list when none of them
  // can lie in the drawn part.
  if (IsEmptyRect(Rect(b.mX + dx, b.mY + dy, b.mWidth, b.mHeight).Intersection(area))) return;
  for (const Image::PlacedChange& change : source.ChangesSinceBase()) {
    const Rect& p = change.mPlace;
    int c0, r0, c1, r1;
    if (TileSpan(Rect(p.mX + dx, p.mY + dy, p.mWidth, p.mHeight).Intersection(area), &c0, &r0, &c1, &r1))
      // Tagged, so that a change's id never stands for a base with the same id.
      MixIntoTiles(c0, r0, c1, r1, Mix(change.mId, 0x5043));
  }
}

void FrameDamage::MixIntoTiles(int c0, int r0, int c1, int r1, uint64_t h) {
  for (int r = r0; r < r1; ++r)
    for (int c = c0; c < c1; ++c) {
      uint64_t& tile = mHashes[static_cast<size_t>(r) * mColumns + c];
      tile = Mix(tile, h);
    }
}

// Takes the hashes and the number of uncut draws as they stand, so it has to come after the
// ground's last draw is noted and before the first one on top of it. Later calls in the same frame
// change nothing; Begin opens the way again.
void FrameDamage::EndGround() {
  if (mGrounded) return;
  mGrounded = true;
  mGroundHashes = mHashes;
  mGroundUncut = mUncut.size();
}

void FrameDamage::Spread(std::vector<uint8_t>& dirty, size_t first, size_t last) {
  // A draw that is never cut is drawn whole wherever it is drawn: all its
  // tiles, and so the tiles of uncut draws overlapping them, are drawn again.
  // A draw all of whose tiles are to be drawn needs no second look.
  mSettled.assign(last - first, 0);
  // Repeated because a draw already passed over may overlap a tile marked later. Say draw A covers
  // tiles 0 and 1, draw B tiles 1 and 2, and only tile 2 changed: the first round skips A and lets
  // B mark tile 1, the second finds A and marks tile 0. It ends because each round that marks
  // tiles also settles a draw for good.
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t i = first; i < last; ++i) {
      if (mSettled[i - first]) continue;
      const auto [c0, r0, c1, r1] = mUncut[i];
      bool any = false, all = true;
      for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
          const bool d = dirty[static_cast<size_t>(r) * mColumns + c] != 0;
          any |= d;
          all &= d;
        }
      if (!any) continue;
      mSettled[i - first] = 1;
      // With all its tiles marked already the draw adds none, so it gives no reason for another
      // round.
      if (all) continue;
      for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) dirty[static_cast<size_t>(r) * mColumns + c] = 1;
      grew = true;
    }
  }
}

// Turns the noted hashes into the areas to draw. It belongs once after the noting of each frame:
// it swaps this frame's hashes into the place of the last ones, so a second call would compare the
// wrong pair.
void FrameDamage::Finish() {
  const size_t tiles = mHashes.size();
  size_t firstUncut = 0;
  if (mGrounded) {
    // The ground is drawn again where its own draws changed. The screen is
    // drawn again wherever any draw changed (its tiles' hashes hold the
    // ground's draws too); the ground it copies is right everywhere, so only
    // the later uncut draws spread there.
    const bool groundValid = mValid && mGroundValid;
    // Compared before the swap below. Afterwards mGroundLast holds this frame's hashes, and the
    // old ones left in mGroundHashes are overwritten by the next EndGround.
    for (size_t t = 0; t < tiles; ++t) mGroundDirty[t] = !groundValid || mGroundHashes[t] != mGroundLast[t];
    mGroundHashes.swap(mGroundLast);
    mGroundValid = true;
    Spread(mGroundDirty, 0, mGroundUncut);
    mGroundAreas.Build(mGroundDirty, mColumns, mRows, mWidth, mHeight);
    firstUncut = mGroundUncut;
  } else {
    // The ground image is not kept up while frames have none.
    mGroundValid = false;
  }
  // A tile whose draw has gone is found as well: it lacks that draw's part of the hash, or is back
  // at 0 when nothing else touches it.
  for (size_t t = 0; t < tiles; ++t) mDirty[t] = !mValid || mHashes[t] != mLast[t];
  mHashes.swap(mLast);
  // From here on this frame's hashes stand for what the screen shows. The areas built below must
  // really be drawn before the next frame is compared, or tiles left out would keep old pixels and
  // count as unchanged.
  mValid = true;
  Spread(mDirty, firstUncut, mUncut.size());
  mAreas.Build(mDirty, mColumns, mRows, mWidth, mHeight);
}

// The tile table mRectOf keeps its old indices, which is why Meets looks at the list of rectangles
// first.
void DamageAreas::Clear() {
  mRects.clear();
  mBounds = Rect();
}

// Each changed tile ends up in exactly one rectangle, so the rectangles do not overlap. A
// translucent draw cut to them would otherwise be blended twice where two of them met.
void DamageAreas::Build(const std::vector<uint8_t>& dirty, int columns, int rows, int width, int height) {
  constexpr int kTile = FrameDamage::kTile;
  mWidth = width;
  mHeight = height;
  mColumns = columns;
  // Runs of changed tiles along each row of tiles; a run with the same ends as
  // one just above extends that one's rectangle down.
  mRectOf.assign(dirty.size(), -1);
  mRects.clear();
  int left = width, top = height, right = 0, bottom = 0;
  // Indexed by the column where a run starts: the rectangle that a run in the row above left open
  // there, or -1.
  mOpenAt.assign(static_cast<size_t>(columns) + 1, -1);
  mNowOpen.resize(mOpenAt.size());
  for (int r = 0; r < rows; ++r) {
    // Cleared for each row, so a rectangle that is not extended in this row is closed: the same
    // run further down, after a gap, starts a new one.
    std::fill(mNowOpen.begin(), mNowOpen.end(), -1);
    for (int c = 0; c < columns;) {
      if (!dirty[static_cast<size_t>(r) * columns + c]) {
        ++c;
        continue;
      }
      int end = c;
      while (end < columns && dirty[static_cast<size_t>(r) * columns + end]) ++end;
      // The last column and row may be cut off by the frame's edge, so their rectangles end at the
      // frame and not at the tile.
      const int x = c * kTile, w = std::min(end * kTile, width) - x;
      const int y = r * kTile, h = std::min((r + 1) * kTile, height) - y;
      int index = mOpenAt[static_cast<size_t>(c)];
      // Runs must agree in both ends. Columns 2 to 4 changed in two rows give one rectangle two
      // tiles high; if the second row's run is 2 to 5, it becomes a rectangle of its own.
      if (index >= 0 && mRects[index].mX == x && mRects[index].mWidth == w) {
        mRects[index].mHeight += h;
      } else {
        index = static_cast<int>(mRects.size());
        mRects.emplace_back(x, y, w, h);
      }
      mNowOpen[static_cast<size_t>(c)] = index;
      // Lets Meets answer from the tiles of an area instead of searching the rectangles.
      for (int t = c; t < end; ++t) mRectOf[static_cast<size_t>(r) * columns + t] = index;
      left = std::min(left, x);
      right = std::max(right, x + w);
      top = std::min(top, y);
      bottom = std::max(bottom, y + h);
      c = end;
    }
    mOpenAt.swap(mNowOpen);
  }
  mBounds = mRects.empty() ? Rect() : Rect(left, top, right - left, bottom - top);
  // There is one mark for each rectangle, so the marks are sized and reset along with the list.
  mSeen.assign(mRects.size(), 0);
  mStamp = 0;
}

bool DamageAreas::Meets(const Rect& area) const {
  int c0, r0, c1, r1;
  if (mRects.empty() || !TileSpan(area, &c0, &r0, &c1, &r1)) return false;
  // The rectangles cover whole tiles (but at the frame's edge, where the area
  // ends too): a tile of the area in one means the area meets it.
  for (int r = r0; r < r1; ++r)
    for (int c = c0; c < c1; ++c)
      if (mRectOf[static_cast<size_t>(r) * mColumns + c] >= 0) return true;
  return false;
}

// When every tile changed, each row is one run with the same ends and Build joins them into a
// single rectangle of the frame's size. A frame without any pixels has no rectangle and is not
// whole.
bool FrameDamage::Whole() const {
  const auto& rects = mAreas.Rects();
  return rects.size() == 1 && rects[0].mWidth == mWidth && rects[0].mHeight == mHeight;
}

// The same rectangle serves as source and destination, so both images must share one coordinate
// system. The ground has to be fully drawn first, as its pixels are read here.
void CopyGround(Image& ground, Image& screen, const DamageAreas& areas) {
  for (const Rect& r : areas.Rects()) screen.Blt(&ground, r.mX, r.mY, r, Color::White, DRAWMODE_NORMAL);
}

// ---- the screen's stand-in --------------------------------------------------------------------------

// What a draw's pixels depend on besides what lies under them.
class DamageImage::Hash {
 public:
  // Only the first pass needs the hash: in the second it adds nothing.
  Hash(Op op, bool on) : mValue(Mix(0, op)), mOn(on) {}
  Hash& Add(uint64_t v) {
    if (mOn) mValue = Mix(mValue, v);
    return *this;
  }
  // Goes through 32 unsigned bits, so a negative number is mixed without sign extension: -1
  // becomes 0xFFFFFFFF.
  Hash& Add(int v) { return Add(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
  Hash& Add(bool v) { return Add(static_cast<uint64_t>(v)); }
  // Floating-point values count by their bits. 0.0 and -0.0 are different, which at worst draws
  // something needlessly, while a NaN with the same bits matches itself from frame to frame, as a
  // comparison with == would not.
  Hash& Add(float v) { return Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
  Hash& Add(double v) { return Add(std::bit_cast<uint64_t>(v)); }
  Hash& Add(const Rect& r) { return Add(r.mX).Add(r.mY).Add(r.mWidth).Add(r.mHeight); }
  Hash& Add(const Color& c) { return Add(static_cast<uint64_t>(c.ToInt())); }
  // An image by its content: another picture, or the same one changed, is
  // another draw.
  Hash& Add(const Image* image) { return Add(image != nullptr ? image->ContentId() : 0); }
  // An image by its base, for a draw whose tiles also note its placed changes.
  Hash& AddBase(const Image* image) { return Add(image != nullptr ? image->BaseId() : 0); }
  uint64_t Value() const { return mValue; }

 private:
  uint64_t mValue;
  bool mOn;
};

// The record is taken up only in the noting pass, so that drawing adds nothing to it. Sprites are
// cut only if the screen, and the ground where there is one, can both do it, because that is
// settled while noting, for draws that may go to either image.
DamageImage::DamageImage(Pass pass, FrameDamage& damage, Image& screen, DrawRecord* record, Image* ground)
    : mPass(pass),
      mDamage(damage),
      mScreen(screen),
      mRecord(pass == Pass::kNote ? record : nullptr),
      mGround(ground),
      mCutsSprites(screen.DrawsSpritesCut() && (ground == nullptr || ground->DrawsSpritesCut())) {
  mWidth = screen.mWidth;
  mHeight = screen.mHeight;
  // The second pass draws the ground first, on its own image.
  mOnGround = !Noting() && mGround != nullptr && mDamage.Grounded();
  if (mOnGround) mTarget = &mGroundTarget;
}

void DamageImage::EndGround() {
  // Asked for before the test for a ground image, so that the wish is noted even when there is
  // none.
  if (Noting()) mDamage.AskGround();
  if (mGround == nullptr) return;
  if (Noting()) {
    // The first end of a frame's ground counts, for the damage and the record alike.
    if (mDamage.Grounded()) return;
    mDamage.EndGround();
    if (mRecord != nullptr) mRecord->EndGround();
    return;
  }
  FinishDrawing();
}

// Ends the drawing on the ground: the screen's changed areas are filled from it, and later draws
// go to the screen on top of them. Once the screen is the target a further call does nothing.
void DamageImage::FinishDrawing() {
  if (!mOnGround) return;
  mOnGround = false;
  CopyGround(*mGround, mScreen, mDamage.Areas());
  mTarget = &mScreenTarget;
}

// Looks through a DamageImage to the screen it stands for. Any other image comes back as it is,
// and so does null.
Image* FinalImage(Image* img) {
  auto* damage = dynamic_cast<DamageImage*>(img);
  return damage != nullptr ? &damage->Screen() : img;
}

// The way of nearly all draws: run at once in the drawing pass, noted and recorded in the other. A
// recorded draw runs after the caller has returned, so the function passed in must capture values,
// not references, and reach arrays through Keep. The source and sprite go along so that Replayable
// can check them later.
template <class Draw>
void DamageImage::Route(const Rect& area, const Hash& hash, bool cut, const Image* source, Draw&& draw,
                        const SoftwareTriangles::Sprite* sprite) {
  if (!Noting()) {
    draw(*mTarget);
    return;
  }
  mDamage.Note(area, hash.Value(), cut);
  if (mRecord != nullptr) mRecord->Add(source, sprite, std::forward<Draw>(draw));
}

bool DamageImage::PolyFill(const Point* points, int count, const Rect& clip, const Color& color, int drawMode,
                           int offsetX, int offsetY) {
  if (points == nullptr || count <= 0) return false;
  Bounds b;
  Hash hash(kPolyFill, Noting());
  hash.Add(clip).Add(color).Add(drawMode).Add(offsetX).Add(offsetY);
  for (int i = 0; i < count; ++i) {
    b.Add(double(points[i].mX) + offsetX, double(points[i].mY) + offsetY);
    hash.Add(points[i].mX).Add(points[i].mY);
  }
  // The area comes from the moved points, with one pixel to spare, and is confined to the clip.
  const Rect area = b.Area(1, clip);
  // Drawn now, the screen's answer is the caller's.
  if (!Noting())
    return !mTarget->Meets(area) || mTarget->screen.PolyFill(points, count, clip, color, drawMode, offsetX, offsetY);
  // The caller's array may be gone by the time a recorded draw runs, so the draw reads the kept
  // points.
  const Point* kept = Keep(points, static_cast<size_t>(count));
  Route(area, hash, false, nullptr, [=](DamageTarget& t) {
    if (t.Meets(area)) t.screen.PolyFill(kept, count, clip, color, drawMode, offsetX, offsetY);
  });
  // Nothing has been drawn yet while noting, so this says only that the points were accepted, not
  // what the screen would answer.
  return true;
}

// A plain fill gives the same pixels whole or in pieces, so it is noted as cut and drawn only
// inside the changed rectangles. It therefore never makes Spread mark further tiles.
void DamageImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
  Route(rect, Hash(kFillRect, Noting()).Add(color).Add(drawMode), true, nullptr, [=](DamageTarget& t) {
    t.Within(rect, rect, [&](const Rect& within) { t.screen.FillRect(within, color, drawMode); });
  });
}

void DamageImage::DrawRect(const Rect& rect, const Color& color, int drawMode) {
  // The outline may reach the column and row just past the rectangle's size, so one of 10 x 5 is
  // noted as 11 x 6.
  const Rect area(rect.mX, rect.mY, rect.mWidth + 1, rect.mHeight + 1);
  Route(area, Hash(kDrawRect, Noting()).Add(rect).Add(color).Add(drawMode), false, nullptr, [=](DamageTarget& t) {
    if (t.Meets(area)) t.screen.DrawRect(rect, color, drawMode);
  });
}

void DamageImage::ClearRect(const Rect& rect) {
  Route(rect, Hash(kClearRect, Noting()), true, nullptr,
        [=](DamageTarget& t) { t.Within(rect, rect, [&](const Rect& within) { t.screen.ClearRect(within); }); });
}

void DamageImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  Bounds b;
  b.Add(x1, y1);
  b.Add(x2, y2);
  const Rect area = b.Area(1, Rect(0, 0, mWidth, mHeight));
  Route(area, Hash(kDrawLine, Noting()).Add(x1).Add(y1).Add(x2).Add(y2).Add(color).Add(drawMode), false, nullptr,
        [=](DamageTarget& t) {
          if (t.Meets(area)) t.screen.DrawLine(x1, y1, x2, y2, color, drawMode);
        });
}

void DamageImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  Bounds b;
  b.Add(x1, y1);
  b.Add(x2, y2);
  // The softened edge of this line can reach further to the side than a plain line, hence a margin
  // of 2 where DrawLine has 1.
  const Rect area = b.Area(2, Rect(0, 0, mWidth, mHeight));
  Route(area, Hash(kDrawLineAA, Noting()).Add(x1).Add(y1).Add(x2).Add(y2).Add(color).Add(drawMode), false, nullptr,
        [=](DamageTarget& t) {
          if (t.Meets(area)) t.screen.DrawLineAA(x1, y1, x2, y2, color, drawMode);
        });
}

namespace {

// Returns the box around the spans and mixes all of them into the hash in the same walk. Spans
// without width are hashed but do not widen the box; if there are no others the area is empty and
// the draw leaves no trace.
Rect SpansArea(const Span* spans, int count, uint64_t* hash) {
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (int i = 0; i < count; ++i) {
    const Span& s = spans[i];
    *hash = Mix(Mix(Mix(*hash, uint32_t(s.mY)), uint32_t(s.mX)), uint32_t(s.mWidth));
    if (s.mWidth <= 0) continue;
    left = std::min(left, s.mX);
    // Added in 64 bits and capped, because a span's start plus its width may exceed an int.
    right = std::max<int64_t>(right, std::min<int64_t>(int64_t{s.mX} + s.mWidth, INT32_MAX));
    top = std::min(top, s.mY);
    bottom = std::max(bottom, s.mY == INT32_MAX ? s.mY : s.mY + 1);
  }
  if (right <= left || bottom <= top) return Rect();
  // The difference may not fit an int either: from -2000000000 to 2000000000 is 4000000000, which
  // is capped at 2147483647.
  return Rect(left, top, static_cast<int>(std::min<int64_t>(int64_t{right} - left, INT32_MAX)),
              static_cast<int>(std::min<int64_t>(int64_t{bottom} - top, INT32_MAX)));
}

}  // namespace

void DamageImage::FillScanLines(const Span* spans, int count, const Color& color, int drawMode) {
  if (spans == nullptr || count <= 0) return;
  Hash hash(kFillScanLines, Noting());
  hash.Add(color).Add(drawMode);
  uint64_t spansHash = 0;
  const Rect area = SpansArea(spans, count, &spansHash);
  const Span* kept = Keep(spans, static_cast<size_t>(count));
  Route(area, hash.Add(spansHash), false, nullptr, [=](DamageTarget& t) {
    if (t.Meets(area)) t.screen.FillScanLines(kept, count, color, drawMode);
  });
}

void DamageImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                            const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                            int coverHeight) {
  if (spans == nullptr || count <= 0) return;
  Hash hash(kFillCoverage, Noting());
  hash.Add(color).Add(drawMode).Add(coverX).Add(coverY).Add(coverWidth).Add(coverHeight);
  // The coverage's values, not only where they lie, shape the pixels.
  size_t values = 0;
  if (coverage != nullptr && coverWidth > 0 && coverHeight > 0) {
    values = static_cast<size_t>(coverWidth) * static_cast<size_t>(coverHeight);
    uint64_t sum = 0;
    // The multiplication before each addition makes the order of the bytes count: 1, 2 and 2, 1
    // give different sums. The unsigned arithmetic simply wraps around.
    for (size_t i = 0; i < values; ++i) sum = sum * 0x100000001B3ull + coverage[i];
    hash.Add(sum);
  }
  uint64_t spansHash = 0;
  const Rect area = SpansArea(spans, count, &spansHash);
  const Span* keptSpans = Keep(spans, static_cast<size_t>(count));
  const uint8_t* keptCoverage = Keep(coverage, values);
  Route(area, hash.Add(spansHash), false, nullptr, [=](DamageTarget& t) {
    if (t.Meets(area))
      t.screen.FillScanLinesWithCoverage(keptSpans, count, color, drawMode, keptCoverage, coverX, coverY, coverWidth,
                                         coverHeight);
  });
}

void DamageImage::Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  // Marked here as well as by any real draw, since the screen's own method may not run for this
  // image when none of its area changed.
  if (image != nullptr) image->mDrawn = true;
  // A cut piece takes its source from the same distance into the picture. For a source starting at
  // x 10 drawn at x 100, a piece starting at 120 reads from source x 30.
  const Rect area(x, y, srcRect.mWidth, srcRect.mHeight);
  // A picture changed in places (a layer with a part drawn again) has only
  // the tiles over those places drawn again.
  Route(area, Hash(kBlt, Noting()).AddBase(image).Add(srcRect).Add(color).Add(drawMode), true, image,
        [=](DamageTarget& t) {
          t.Within(area, area, [&](const Rect& within) {
            t.screen.Blt(image, within.mX, within.mY,
                         Rect(srcRect.mX + within.mX - x, srcRect.mY + within.mY - y, within.mWidth, within.mHeight),
                         color, drawMode);
          });
        });
  // The hash above holds only the image's base, so without this step a part drawn again since then
  // would leave the tiles unchanged.
  if (Noting() && image != nullptr) mDamage.NotePlacedChanges(area, *image, x - srcRect.mX, y - srcRect.mY);
}

void DamageImage::BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  if (image != nullptr) image->mDrawn = true;
  // For a source of 10 columns starting at 0 and drawn at x 100, a piece 3 wide at 100 reads
  // columns 7 to 9. The image is hashed by its full content, because the plain shift of
  // NotePlacedChanges does not fit a mirrored picture.
  const Rect area(x, y, srcRect.mWidth, srcRect.mHeight);
  // Cutting the destination's left removes the source's right.
  Route(area, Hash(kBltMirror, Noting()).Add(image).Add(srcRect).Add(color).Add(drawMode), true, image,
        [=](DamageTarget& t) {
          t.Within(area, area, [&](const Rect& within) {
            t.screen.BltMirror(image, within.mX, within.mY,
                               Rect(srcRect.mX + srcRect.mWidth - (within.mX - x) - within.mWidth,
                                    srcRect.mY + within.mY - y, within.mWidth, within.mHeight),
                               color, drawMode);
          });
        });
}

void DamageImage::BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                       int drawMode) {
  if (image != nullptr) image->mDrawn = true;
  // A picture at a fractional place reaches parts of pixels at its edges, hence the margin. The
  // draw is not cut: it is made with its own clip wherever its area meets a changed tile.
  const Rect area = AreaAround(x, y, double(x) + srcRect.mWidth, double(y) + srcRect.mHeight, 1, clip);
  Route(area, Hash(kBltF, Noting()).Add(image).Add(x).Add(y).Add(srcRect).Add(clip).Add(color).Add(drawMode), false,
        image, [=](DamageTarget& t) {
          if (t.Meets(area)) t.screen.BltF(image, x, y, srcRect, clip, color, drawMode);
        });
}

void DamageImage::BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                             int drawMode, double angle, float centerX, float centerY) {
  if (image != nullptr) image->mDrawn = true;
  const double c = std::cos(angle), s = std::sin(angle);
  Bounds b;
  for (double cx : {0.0, double(srcRect.mWidth)})
    for (double cy : {0.0, double(srcRect.mHeight)}) {
      const double dx = cx - centerX, dy = cy - centerY;
      // Turns each corner about the centre. At a quarter turn the cosine is 0 and the sine 1, so a
      // corner 10 to the right of the centre moves to 10 less in y.
      b.Add(x + centerX + dx * c + dy * s, y + centerY + dy * c - dx * s);
    }
  Hash hash(kBltRotated, Noting());
  hash.Add(image).Add(x).Add(y).Add(srcRect).Add(clip).Add(color).Add(drawMode).Add(angle).Add(centerX).Add(centerY);
  const Rect area = b.Area(2, clip);
  Route(area, hash, true, image, [=](DamageTarget& t) {
    // Cut by passing a smaller clip only. The position, source and angle stay the same, so that
    // the pieces fit together.
    t.Within(area, clip, [&](const Rect& within) {
      t.screen.BltRotated(image, x, y, srcRect, within, color, drawMode, angle, centerX, centerY);
    });
  });
}

// A stretch cut by a smaller clip may start its steps elsewhere: stretches
// are never cut.
void DamageImage::StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                             const Color& color, int drawMode, bool fast) {
  if (image != nullptr) image->mDrawn = true;
  Hash hash(kStretchBlt, Noting());
  hash.Add(image).Add(destRect).Add(srcRect).Add(clip).Add(color).Add(drawMode).Add(fast);
  const Rect area = destRect.Intersection(clip);
  Route(area, hash, false, image, [=](DamageTarget& t) {
    if (t.Meets(area)) t.screen.StretchBlt(image, destRect, srcRect, clip, color, drawMode, fast);
  });
}

void DamageImage::StretchBltMirror(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                   const Color& color, int drawMode, bool fast) {
  if (image != nullptr) image->mDrawn = true;
  Hash hash(kStretchMirror, Noting());
  hash.Add(image).Add(destRect).Add(srcRect).Add(clip).Add(color).Add(drawMode).Add(fast);
  // Only the visible part is noted, while the full destination is in the hash, since it sets the
  // scale of the stretch.
  const Rect area = destRect.Intersection(clip);
  Route(area, hash, false, image, [=](DamageTarget& t) {
    if (t.Meets(area)) t.screen.StretchBltMirror(image, destRect, srcRect, clip, color, drawMode, fast);
  });
}

void DamageImage::StretchBltCopies(Image* image, const StretchedCopy* copies, int count, const Rect& clip, int drawMode,
                                   bool fast) {
  if (image == nullptr || copies == nullptr || count <= 0) return;
  image->mDrawn = true;
  // A stretched copy cut by a smaller clip may start its steps elsewhere: each
  // copy is a draw of its own, never cut, drawn whole where any of it changed;
  // those that are go to the screen together.
  const StretchedCopy* kept = Keep(copies, static_cast<size_t>(count));
  // Gathers the copies that meet a changed area into a list reused between draws, which is why it
  // is emptied first. With none left the screen is not called at all.
  auto draw = [=](DamageTarget& t) {
    t.copies.clear();
    for (int i = 0; i < count; ++i)
      if (t.Meets(kept[i].mDest.Intersection(clip))) t.copies.push_back(kept[i]);
    if (!t.copies.empty())
      t.screen.StretchBltCopies(image, t.copies.data(), static_cast<int>(t.copies.size()), clip, drawMode, fast);
  };
  if (!Noting()) {
    draw(*mTarget);
    return;
  }
  // What all the copies share is hashed once; the damage adds each one's place.
  Hash shared(kStretchCopy, true);
  shared.Add(image).Add(clip).Add(drawMode).Add(fast);
  for (int i = 0; i < count; ++i) {
    const Rect& dest = copies[i].mDest;
    // The whole destination is hashed because Note sees only the part inside the clip: two copies
    // with the same visible part can be stretched differently.
    const uint64_t hash = Mix(Mix(Mix(shared.Value(), uint64_t(uint32_t(dest.mX)) << 32 | uint32_t(dest.mY)),
                                  uint64_t(uint32_t(dest.mWidth)) << 32 | uint32_t(dest.mHeight)),
                              copies[i].mColor.ToInt());
    // Each copy has its own entry among the uncut draws, so a change under one does not make
    // Spread mark the tiles of another far away. The record below still holds them as a single
    // draw.
    mDamage.Note(dest.Intersection(clip), hash, false);
  }
  if (mRecord != nullptr) mRecord->Add(image, nullptr, draw);
}

void DamageImage::BltMatrix(Image* image, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                            int drawMode, const Rect& srcRect, bool blend) {
  if (image != nullptr) image->mDrawn = true;
  // The centre is the matrix's translation plus (x, y), less half a pixel. With an identity
  // matrix, x 100 and a source 4 wide, the corners lie at 97.5 and 101.5.
  const Bounds b = CentredCorners(static_cast<float>(srcRect.mWidth), static_cast<float>(srcRect.mHeight),
                                  matrix.m[0][0], matrix.m[0][1], matrix.m[1][0], matrix.m[1][1],
                                  double(matrix.m[0][2]) + x - 0.5, double(matrix.m[1][2]) + y - 0.5);
  Hash hash(kBltMatrix, Noting());
  hash.Add(image).Add(x).Add(y).Add(clip).Add(color).Add(drawMode).Add(srcRect).Add(blend);
  for (const auto& row : matrix.m)
    for (float v : row) hash.Add(v);
  const Rect area = b.Area(2, clip);
  Route(area, hash, false, image, [=](DamageTarget& t) {
    if (t.Meets(area)) t.screen.BltMatrix(image, x, y, matrix, clip, color, drawMode, srcRect, blend);
  });
}

void DamageImage::BltSprite(const SoftwareTriangles::Sprite& sprite, float x, float y, const Matrix3& matrix,
                            const Rect& clip, const Color& color, int drawMode) {
  if (sprite.image != nullptr) sprite.image->mDrawn = true;
  // A sprite without an image counts as a point, so its area is just the margin around its place.
  const float w = sprite.image != nullptr ? static_cast<float>(sprite.image->mWidth) : 0;
  const float h = sprite.image != nullptr ? static_cast<float>(sprite.image->mHeight) : 0;
  // Unlike in BltMatrix, only the 2 x 2 part of the matrix bears on the area here; the place is
  // (x, y) alone. The whole matrix still goes into the hash.
  const Bounds b = CentredCorners(w, h, matrix.m[0][0], matrix.m[0][1], matrix.m[1][0], matrix.m[1][1], x, y);
  Hash hash(kBltSprite, Noting());
  hash.Add(static_cast<const Image*>(sprite.image)).Add(sprite.valid).Add(sprite.blended);
  hash.Add(x).Add(y).Add(clip).Add(color).Add(drawMode);
  for (const auto& row : matrix.m)
    for (float v : row) hash.Add(v);
  const Rect area = b.Area(2, clip);
  // The recorded draw holds the sprite's address, not a copy, so the sprite object has to outlive
  // the record's use.
  const SoftwareTriangles::Sprite* drawn = &sprite;
  // Copied to a local, because using the member inside the function would capture this
  // DamageImage, which may be gone when the draw is replayed.
  const bool cut = mCutsSprites;
  // Replayed only while the sprite still reads the same picture.
  Route(
      area, hash, cut, sprite.image,
      [=](DamageTarget& t) {
        if (cut)
          t.Within(area, clip,
                   [&](const Rect& within) { t.screen.BltSprite(*drawn, x, y, matrix, within, color, drawMode); });
        else if (t.Meets(area))
          t.screen.BltSprite(*drawn, x, y, matrix, clip, color, drawMode);
      },
      drawn);
}

void DamageImage::BltTrianglesTex(Image* texture, const TriVertex (*vertices)[3], int numTriangles, const Rect& clip,
                                  const Color& color, int drawMode, float tx, float ty, bool blend) {
  if (texture != nullptr) texture->mDrawn = true;
  if (vertices == nullptr || numTriangles <= 0) return;
  Bounds b;
  Hash hash(kTriangles, Noting());
  hash.Add(texture).Add(clip).Add(color).Add(drawMode).Add(tx).Add(ty).Add(blend);
  for (int i = 0; i < numTriangles; ++i)
    for (const TriVertex& v : vertices[i]) {
      b.Add(double(v.x) + tx, double(v.y) + ty);
      // Texture coordinates and colours are hashed along with the places, so a texture sliding
      // over triangles that stand still is seen as a change.
      hash.Add(v.x).Add(v.y).Add(v.u).Add(v.v).Add(static_cast<uint64_t>(v.color));
    }
  const Rect area = b.Area(2, clip);
  using Triangle = TriVertex[3];
  // Counted in triangles, each element being an array of three vertices.
  const Triangle* kept = Keep(vertices, static_cast<size_t>(numTriangles));
  Route(area, hash, false, texture, [=](DamageTarget& t) {
    if (t.Meets(area)) t.screen.BltTrianglesTex(texture, kept, numTriangles, clip, color, drawMode, tx, ty, blend);
  });
}

// ---- the record ---------------------------------------------------------------------------------

void DrawRecord::Begin() {
  // Only the entries and the positions are reset; the memory blocks stay for the next frame.
  // Whatever Allocate gave out before is about to be overwritten, so no recorded draw may be run
  // after this.
  mEntries.clear();
  mGroundEnd = 0;
  mBlock = 0;
  mUsed = 0;
  mGoneAtBegin = DrawSourcesGone();
}

// Hands out memory from a row of blocks that live until the record goes. A block does not move
// when the list of blocks grows, so pointers given out earlier stay good until Begin.
void* DrawRecord::Allocate(size_t size, size_t align) {
  constexpr size_t kBlockSize = 64 * 1024;
  for (;;) {
    if (mBlock < mBlocks.size()) {
      // Rounds the position up to the alignment: with 13 bytes used and an alignment of 8, (13 +
      // 7) / 8 * 8 gives 16.
      const size_t at = (mUsed + align - 1) / align * align;
      if (at + size <= mBlocks[mBlock].size) {
        mUsed = at + size;
        return mBlocks[mBlock].bytes.get() + at;
      }
      // What is left of this block stays unused until the next Begin, even if a later, smaller
      // request would fit.
      ++mBlock;
      mUsed = 0;
      continue;
    }
    // A request larger than the usual block gets one of its own size. The new block becomes the
    // current one with nothing used, so the next turn of the loop finds room.
    const size_t blockSize = std::max(kBlockSize, size);
    mBlocks.push_back(Block{std::make_unique<std::byte[]>(blockSize), blockSize});
  }
}

bool DrawRecord::Replayable() const {
  // Has to come first: the entries hold plain pointers, and the checks below read through them.
  // Any source gone since Begin rules out the replay, whether or not a recorded draw used it.
  if (DrawSourcesGone() != mGoneAtBegin) return false;
  for (const Entry& e : mEntries) {
    // The recorded draws read their pictures when they run, so a picture with new content would
    // not match the hashes noted for it.
    if (e.source != nullptr && e.source->ContentId() != e.content) return false;
    if (e.sprite != nullptr && e.sprite->image != e.source) return false;
  }
  return true;
}

// Runs the recorded draws in place of a second pass, in the same order: the ground's on their own
// image, the copy to the screen, then the rest. Replayable must have said yes and Finish must have
// built the areas.
void DrawRecord::Replay(FrameDamage& damage, Image& screen, Image* ground) {
  size_t first = 0;
  if (ground != nullptr && damage.Grounded()) {
    DamageTarget onGround{damage.GroundAreas(), *ground, mCopies};
    for (; first < mGroundEnd && first < mEntries.size(); ++first) mEntries[first].run(mEntries[first].draw, onGround);
    CopyGround(*ground, screen, damage.Areas());
  }
  // Without a ground, first is still 0 and all the entries are drawn on the screen.
  DamageTarget target{damage.Areas(), screen, mCopies};
  for (size_t i = first; i < mEntries.size(); ++i) mEntries[i].run(mEntries[i].draw, target);
}

}  // namespace Kiln
