// The still layers behind a level: made, checked against what they show, and
// copied into each frame around the tables.
#include "game/level/StillLayers.h"

#include <algorithm>
#include <cmath>

#include "game/data/ResourceBindings.h"
#include "game/comics/Comics.h"
#include "game/level/LevelState.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

namespace {

bool Whole(float v) { return std::floor(v) == v && std::abs(v) < 1e6f; }

}  // namespace

StillLayers::StillLayers() = default;
StillLayers::~StillLayers() = default;

bool StillLayers::MakeKey(const Graphics& g, LevelState& level, MemoryImage& target, Key* key) {
  if (!Whole(g.mTransX) || !Whole(g.mTransY) || g.mScaleX != 1 || g.mScaleY != 1) return false;
  const std::optional<uint64_t> room = level.mComics->StillFingerprint();
  if (!room) return false;
  key->mTarget = &target;
  key->mTargetW = target.mWidth;
  key->mTargetH = target.mHeight;
  key->mTransX = static_cast<int>(g.mTransX);
  key->mTransY = static_cast<int>(g.mTransY);
  const Rect& c = g.mClipRect;
  key->mClip[0] = c.mX, key->mClip[1] = c.mY, key->mClip[2] = c.mWidth, key->mClip[3] = c.mHeight;
  key->mStove = level.mBackgroundImage;
  key->mRoom = *room;
  key->mCoin = IMAGE_COIN_SMALL;
  key->mCoinX = level.mCoinX;
  key->mCoinY = level.mCoinY;
  key->mBurner = IMAGE_BURNER_OFF;
  key->mField[0] = level.mFieldX, key->mField[1] = level.mFieldY, key->mField[2] = level.mCellSize;
  key->mField[3] = level.mColumns, key->mField[4] = level.mRows;
  for (int c2 = 0; c2 < level.mColumns && c2 < kFieldMaxColumns; ++c2)
    for (int r = 0; r < level.mRows && r < kFieldRows; ++r)
      key->mBurners[static_cast<size_t>(c2 * kFieldRows + r)] = level.BurnerStill(c2, r);
  return true;
}

void StillLayers::ReadStove(const MemoryImage& stove) {
  mShapeOf = &stove;
  mOpaqueFrom.clear();
  mRuns.clear();
  const uint32_t* bits = stove.mBits.get();
  const int w = stove.mWidth, h = stove.mHeight;
  mVisibleFrom = w;
  mAllOpaqueFrom = 0;
  if (bits == nullptr) return;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = bits + static_cast<size_t>(y) * w;
    int x = w;
    while (x > 0 && (row[x - 1] >> 24) == 0xFF) --x;
    int first = 0;
    while (first < w && (row[first] >> 24) == 0) ++first;
    mOpaqueFrom.push_back(x);
    mVisibleFrom = std::min(mVisibleFrom, first);
    mAllOpaqueFrom = std::max(mAllOpaqueFrom, x);
    if (mRuns.empty() || mRuns.back().mOpaqueFrom != x) mRuns.push_back({y, y, x});
    mRuns.back().mBottom = y + 1;
  }
}

// Whether a picture at rect (in the stove's place) lies wholly where the stove is opaque.
bool StillLayers::Inside(const Rect& rect) const {
  if (rect.mY < 0 || rect.mY + rect.mHeight > static_cast<int>(mOpaqueFrom.size())) return false;
  for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y)
    if (rect.mX < mOpaqueFrom[static_cast<size_t>(y)]) return false;
  return true;
}

bool StillLayers::Build(const Graphics& g, LevelState& level, MemoryImage& target) {
  ++mBuilds;
  auto* stove = dynamic_cast<MemoryImage*>(level.mBackgroundImage);
  if (stove == nullptr) return false;
  if (mShapeOf != stove) ReadStove(*stove);
  if (mRuns.empty()) return false;
  // What goes onto the stove must lie where it is opaque: there the layer
  // stands for the frame whatever the tables drew under it.
  const auto rectOf = [](Image* image, int x, int y) {
    return Rect(x, y, image ? image->GetWidth() : 0, image ? image->GetHeight() : 0);
  };
  if (IMAGE_COIN_SMALL && !Inside(rectOf(IMAGE_COIN_SMALL, level.mCoinX - IMAGE_COIN_SMALL->GetWidth() / 2,
                                         level.mCoinY - IMAGE_COIN_SMALL->GetHeight() / 2)))
    return false;
  if (IMAGE_BURNER_OFF &&
      (IMAGE_BURNER_OFF->GetWidth() > level.mCellSize || IMAGE_BURNER_OFF->GetHeight() > level.mCellSize))
    return false;
  for (int c = 0; c < kFieldMaxColumns; ++c)
    for (int r = 0; r < kFieldRows; ++r)
      if (mKey.mBurners[static_cast<size_t>(c * kFieldRows + r)] &&
          !Inside(rectOf(IMAGE_BURNER_OFF, level.BurnerX(c), level.BurnerY(r))))
        return false;

  if (!mRoom || mRoom->mWidth != target.mWidth || mRoom->mHeight != target.mHeight) {
    mRoom = target.MakeOpaqueLike(target.mWidth, target.mHeight);
    mStove = target.MakeOpaqueLike(target.mWidth, target.mHeight);
  }
  if (!mRoom || !mStove) return false;
  // Both drawn with the frame's state as it stands where the room is drawn.
  Graphics room(g);
  room.mDestImage = mRoom.get();
  level.mComics->Draw(&room);
  mStove->Blt(mRoom.get(), 0, 0, Rect(0, 0, mRoom->mWidth, mRoom->mHeight), Color::White, DRAWMODE_NORMAL);
  Graphics onStove(g);
  onStove.mDestImage = mStove.get();
  level.DrawStovePicture(&onStove);
  for (int c = 0; c < level.mColumns && c < kFieldMaxColumns; ++c)
    for (int r = 0; r < level.mRows && r < kFieldRows; ++r)
      if (mKey.mBurners[static_cast<size_t>(c * kFieldRows + r)]) level.DrawBurner(&onStove, c, r);
  return true;
}

// The room left of where each row of the stove turns opaque, or the stove from there on.
void StillLayers::Copy(MemoryImage& target, MemoryImage& layer, const Rect& clip, bool left) const {
  const int tx = mKey.mTransX, ty = mKey.mTransY;
  const auto copy = [&](const Rect& area) {
    const Rect shown = area.Intersection(clip).Intersection(Rect(0, 0, target.mWidth, target.mHeight));
    if (shown.mWidth > 0 && shown.mHeight > 0)
      target.Blt(&layer, shown.mX, shown.mY, shown, Color::White, DRAWMODE_NORMAL);
  };
  const int top = ty, bottom = ty + static_cast<int>(mOpaqueFrom.size());
  if (left) {
    // Rows above and below the stove's picture are the room's.
    copy(Rect(clip.mX, clip.mY, clip.mWidth, top - clip.mY));
    copy(Rect(clip.mX, bottom, clip.mWidth, clip.mY + clip.mHeight - bottom));
  }
  for (const Run& run : mRuns) {
    const int from = tx + run.mOpaqueFrom;
    const int y = ty + run.mTop, h = run.mBottom - run.mTop;
    copy(left ? Rect(clip.mX, y, from - clip.mX, h) : Rect(from, y, clip.mX + clip.mWidth - from, h));
  }
}

bool StillLayers::DrawUnder(Graphics* g, LevelState& level) {
  mActive = false;
  if (!level.mUseStillLayers || !level.StoveDrawnWhole() || !level.mComics) return false;
  auto* target = dynamic_cast<MemoryImage*>(g->mDestImage);
  if (target == nullptr) return false;
  Key key;
  if (!MakeKey(*g, level, *target, &key)) return false;
  // A key the layers could not be made for is not tried again until it changes.
  if (!mTried || !(key == mKey)) {
    mKey = key;
    mTried = true;
    mBuilt = Build(*g, level, *target);
  }
  if (!mBuilt) return false;
  const Rect clip = g->mClipRect;
  Copy(*target, *mRoom, clip, true);
  level.DrawTables(g);
  // The stove's soft edge over the room and the tables, as the whole picture would blend it there.
  g->PushState();
  g->ClipRect(mVisibleFrom, 0, mAllOpaqueFrom - mVisibleFrom, static_cast<int>(mOpaqueFrom.size()));
  g->DrawImage(level.mBackgroundImage, 0, 0);
  g->PopState();
  Copy(*target, *mStove, clip, false);
  mActive = true;
  return true;
}

}  // namespace Kiln
