// The still layer behind a level: made, checked against what it shows, and
// copied into each frame around the tables.
#include "game/level/stove/StillLayer.h"

#include <algorithm>
#include <cmath>

#include "game/comics/Comics.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelRun.h"
#include "game/level/dining/DiningRoom.h"
#include "game/level/stove/Stove.h"
#include "graphics/FrameDamage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

namespace {

Rect RectOf(const Image* image, int x, int y) {
  return Rect(x, y, image ? image->GetWidth() : 0, image ? image->GetHeight() : 0);
}

}  // namespace

int OpaqueTail(const uint32_t* row, int width, int floor) {
  int x = width;
  while (x > floor && (row[x - 1] >> 24) == 0xFF) --x;
  return x;
}

void DrawRoomScene(Graphics* g, Comics& room, const Stove& stove, bool stoveWhole) {
  // Once the stove stands, its picture is drawn whole at the origin, untinted,
  // later in this frame: its opaque columns replace every pixel under them, so
  // the room drawn there could never be seen. It is left out there, which
  // spares the full-screen room most of its cost and changes no pixel.
  // The picture covers its columns only in its own rows: every row that can be
  // drawn must be one of them.
  const Rect clip = g->mClipRect;
  const int top = clip.mY - static_cast<int>(g->mTransY), left = clip.mX - static_cast<int>(g->mTransX);
  const int opaqueFrom = stove.mBackgroundOpaqueFrom;
  const bool cull = stove.mRun.mCullRoomUnderStove && stoveWhole && opaqueFrom > left &&
                    opaqueFrom < left + clip.mWidth && top >= 0 &&
                    top + clip.mHeight <= stove.mBackgroundImage->GetHeight();
  g->PushState();
  if (cull) g->ClipRect(left, top, opaqueFrom - left, clip.mHeight);
  // The room goes onto black, not onto what the last frame left: a picture
  // placed between pixels keeps a 256th of what lies under it even where it is
  // opaque, and its edges let more through. Drawn on a known ground, the room
  // is the same in every frame, and the same as the still layer's copy of it.
  g->SetColor(Color::Black);
  g->FillRect(left, top, clip.mWidth, clip.mHeight);
  room.Draw(g);
  g->PopState();
}

StillLayer::StillLayer() = default;
StillLayer::~StillLayer() = default;

bool StillLayer::MakeKey(const Graphics& g, const StillScene& scene, MemoryImage& target, Key* key) const {
  // The layer is drawn at the frame's origin, one pixel for one.
  if (g.mTransX != 0 || g.mTransY != 0 || g.mScaleX != 1 || g.mScaleY != 1) return false;
  const Stove& stove = scene.mStove;
  const std::optional<uint64_t> room = scene.mRoom->StillFingerprint();
  if (!room) return false;
  key->mTarget = &target;
  key->mTargetW = target.mWidth;
  key->mTargetH = target.mHeight;
  key->mClip = g.mClipRect;
  key->mStove = stove.mBackgroundImage;
  key->mRoom = *room;
  key->mCoin = IMAGE_COIN_SMALL;
  key->mCoinX = scene.mCoinX;
  key->mCoinY = scene.mCoinY;
  key->mField[0] = stove.FieldX(), key->mField[1] = stove.mData.mFieldY, key->mField[2] = stove.mRun.mCellSize;
  key->mField[3] = stove.Columns(), key->mField[4] = stove.mRun.mRows;
  for (int c = 0; c < stove.Columns() && c < kFieldMaxColumns; ++c)
    for (int r = 0; r < stove.mRun.mRows && r < kFieldRows; ++r)
      key->mBurners[Slot(c, r)] = stove.StillBurner(c, r, scene.mCarrying);
  return true;
}

bool StillLayer::ReadStove(Image* stove) {
  if (mShapeOf == stove) return mShapeW > 0;
  mShapeOf = stove;
  mShapeW = mShapeH = 0;
  // The loaded picture keeps its pixels in memory; one that does not is not read back for this.
  auto* picture = dynamic_cast<MemoryImage*>(stove);
  const uint32_t* bits = picture ? picture->mBits.get() : nullptr;
  if (bits == nullptr || picture->mWidth <= 0 || picture->mHeight <= 0) return false;
  const int w = picture->mWidth, h = picture->mHeight;
  mShowsFrom = w;
  mOpaqueFrom = 0;
  mRuns.clear();
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = bits + static_cast<size_t>(y) * w;
    const int opaque = OpaqueTail(row, w, 0);
    int shows = 0;
    while (shows < opaque && (row[shows] >> 24) == 0) ++shows;
    mShowsFrom = std::min(mShowsFrom, shows);
    mOpaqueFrom = std::max(mOpaqueFrom, opaque);
    if (mRuns.empty() || mRuns.back().mOpaqueFrom != opaque) mRuns.push_back({y, y, opaque});
    mRuns.back().mBottom = y + 1;
  }
  mShapeW = w, mShapeH = h;
  return true;
}

bool StillLayer::OnOpaque(const Rect& rect) const {
  for (const Run& run : mRuns) {
    const bool meets = run.mTop < rect.mY + rect.mHeight && rect.mY < run.mBottom;
    if (meets && rect.mX < run.mOpaqueFrom) return false;
  }
  return rect.mY >= 0 && rect.mY + rect.mHeight <= mShapeH;
}

bool StillLayer::MayHold(const StillScene& scene, int column, int row, const Image* picture) const {
  const Rect burner = RectOf(picture, scene.mStove.BurnerX(column), scene.mStove.BurnerY(row));
  const Rect coin = RectOf(IMAGE_COIN_SMALL, scene.mCoinX - RectOf(IMAGE_COIN_SMALL, 0, 0).mWidth / 2,
                           scene.mCoinY - RectOf(IMAGE_COIN_SMALL, 0, 0).mHeight / 2);
  return IsEmptyRect(burner) || (OnOpaque(burner) && IsEmptyRect(coin.Intersection(burner)));
}

bool StillLayer::RedrawBurners(const Graphics& g, const StillScene& scene, const Key& was) {
  Key same = was;
  same.mBurners = mKey.mBurners;
  if (!(same == mKey)) return false;
  for (int c = 0; c < kFieldMaxColumns; ++c)
    for (int r = 0; r < kFieldRows; ++r)
      if (!MayHold(scene, c, r, mKey.mBurners[Slot(c, r)])) return false;
  // Every burner held, before or now, lies where the stove is opaque: the
  // stove drawn again over its place gives the pixels the whole layer had
  // there before the burner, whatever lay under.
  ++mBurnerRedraws;
  Graphics onLayer(g);
  onLayer.mDestImage = mLayer.get();
  Stove& stove = scene.mStove;
  for (int c = 0; c < stove.Columns() && c < kFieldMaxColumns; ++c) {
    for (int r = 0; r < stove.mRun.mRows && r < kFieldRows; ++r) {
      const Image *before = was.mBurners[Slot(c, r)], *now = mKey.mBurners[Slot(c, r)];
      if (before == now) continue;
      const int x = stove.BurnerX(c), y = stove.BurnerY(r);
      onLayer.PushState();
      onLayer.ClipRect(Bounding(RectOf(before, x, y), RectOf(now, x, y)));
      {
        // Frames copying the layer draw again only the burner's place.
        Image::PlacedChangeScope placed(*mLayer, onLayer.mClipRect);
        stove.DrawStovePicture(&onLayer);
        if (now != nullptr) stove.DrawBurner(&onLayer, c, r, scene.mCarrying);
      }
      onLayer.PopState();
    }
  }
  return true;
}

bool StillLayer::Build(const Graphics& g, const StillScene& scene, MemoryImage& target) {
  ++mBuilds;
  Stove& stove = scene.mStove;
  if (!ReadStove(stove.mBackgroundImage)) return false;
  // The stove's picture must cover the whole frame: the tables show only
  // left of where it turns opaque on each row.
  if (mShapeW < target.mWidth || mShapeH < target.mHeight || mOpaqueFrom >= target.mWidth) return false;
  // The burners held go wholly onto the opaque part, where the layer stands
  // for the frame whatever the tables drew under it. The purse's coin is drawn
  // over the stove every frame, so it must not lie over one of them.
  for (int c = 0; c < kFieldMaxColumns; ++c)
    for (int r = 0; r < kFieldRows; ++r)
      if (!MayHold(scene, c, r, mKey.mBurners[Slot(c, r)])) return false;

  const int stripW = mOpaqueFrom - mShowsFrom;
  if (!mLayer || mLayer->mWidth != target.mWidth || mLayer->mHeight != target.mHeight)
    mLayer = target.MakeOpaqueLike(target.mWidth, target.mHeight);
  if (stripW > 0 && (!mStrip || mStrip->mWidth != stripW || mStrip->mHeight != target.mHeight))
    mStrip = target.MakeOpaqueLike(stripW, target.mHeight);
  if (!mLayer || (stripW > 0 && !mStrip)) return false;

  // Drawn with the frame's state as it stands where the room is drawn.
  Graphics onLayer(g);
  onLayer.mDestImage = mLayer.get();
  DrawRoomScene(&onLayer, *scene.mRoom, stove, scene.mStoveWhole);
  if (stripW > 0) {
    mStrip->Blt(mLayer.get(), 0, 0, Rect(mShowsFrom, 0, stripW, target.mHeight), Color::White, DRAWMODE_NORMAL);
    mStrip->ContentChanged();
  }
  stove.DrawStovePicture(&onLayer);
  for (int c = 0; c < stove.Columns() && c < kFieldMaxColumns; ++c)
    for (int r = 0; r < stove.mRun.mRows && r < kFieldRows; ++r)
      if (mKey.mBurners[Slot(c, r)]) stove.DrawBurner(&onLayer, c, r, scene.mCarrying);
  return true;
}

void StillLayer::CopyOut(Image& target, const Rect& area, bool strip) const {
  const Rect shown = area.Intersection(mKey.mClip).Intersection(Rect(0, 0, target.mWidth, target.mHeight));
  if (IsEmptyRect(shown)) return;
  const Rect source = strip ? Rect(shown.mX - mShowsFrom, shown.mY, shown.mWidth, shown.mHeight) : shown;
  target.Blt(strip ? mStrip.get() : mLayer.get(), shown.mX, shown.mY, source, Color::White, DRAWMODE_NORMAL);
}

bool StillLayer::DrawUnder(Graphics* g, const StillScene& scene) {
  mActive = false;
  if (!mEnabled || !scene.mStoveWhole || scene.mRoom == nullptr) return false;
  // The frame itself, even while it is drawn through a stand-in that draws
  // only what changed; the layer's copies go through the stand-in.
  auto* target = dynamic_cast<MemoryImage*>(FinalImage(g->mDestImage));
  if (target == nullptr) return false;
  Key key;
  if (!MakeKey(*g, scene, *target, &key)) return false;
  // A key the layer could not be made for is not tried again until it changes.
  if (!mTried || !(key == mKey)) {
    const Key was = mKey;
    const bool built = mTried && mBuilt;
    mKey = key;
    mTried = true;
    // A burner lighting or going out is drawn again alone.
    mBuilt = (built && RedrawBurners(*g, scene, was)) || Build(*g, scene, *target);
  }
  if (!mBuilt) return false;
  const int h = target->mHeight;
  Image& frame = *g->mDestImage;
  CopyOut(frame, Rect(0, 0, mShowsFrom, h), false);
  CopyOut(frame, Rect(mShowsFrom, 0, mOpaqueFrom - mShowsFrom, h), true);
  scene.mDining.DrawTables(g, scene.mCarryingCoffee);
  // The stove's soft edge over the room and the tables, as the whole picture
  // would blend it there; then the stove where it is opaque, with its burners.
  if (mOpaqueFrom > mShowsFrom) {
    g->PushState();
    g->ClipRect(mShowsFrom, 0, mOpaqueFrom - mShowsFrom, h);
    g->DrawImage(scene.mStove.mBackgroundImage, 0, 0);
    g->PopState();
  }
  for (const Run& run : mRuns)
    CopyOut(frame, Rect(run.mOpaqueFrom, run.mTop, target->mWidth - run.mOpaqueFrom, run.mBottom - run.mTop), false);
  mActive = true;
  ++mHits;
  return true;
}

}  // namespace Kiln
