// A dish tray's life: its flight home, its cooking on the stove, its drawing
// and its pointer test.
#include "game/level/dining/DishTray.h"

#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/RunCatalogues.h"
#include "game/level/dining/DiningRoom.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/floating/FloatingItems.h"
#include "game/level/floating/FloatingLayer.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ParticleEmitter.h"

namespace Kiln {

namespace {

constexpr float kTrailMinDistance = 30.0f;
constexpr int kCoinFlightTicks = 70;
constexpr int kCoinArc = 200;

int Width(const Image* image) { return image ? image->GetWidth() : 0; }
int Height(const Image* image) { return image ? image->GetHeight() : 0; }

// Half the image size is cut to a whole number before it is subtracted: an image 25 wide centred
// at x 100 is drawn from 88. A null image draws nothing.
void DrawCentred(Graphics* g, Image* image, float x, float y) {
  if (image) {
    g->DrawImage(image, static_cast<int>(x - static_cast<float>(Width(image) / 2)),
                 static_cast<int>(y - static_cast<float>(Height(image) / 2)));
  }
}

// Gives the tray's place in the order counted from 0, or -1 when the order does not hold it.
// Bubble slots count from 1, so FinishCooking adds one to the result.
int PositionIn(const std::vector<PropagateConst<DishTray*>>& order, const DishTray* tray) {
  const auto found = std::find(order.begin(), order.end(), tray);
  return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

// Top-left corner of the shape box of a dish centred at (x, y).
struct ShapeBox {
  // With cells of 40, a dish 3 wide and 2 high centred at (100, 100) has its corner at (40, 60),
  // and CentreX(1) is 40 + 40 + 20 = 100.
  float mLeft, mTop;
  int mCell;
  float CellLeft(int column) const { return mLeft + static_cast<float>(column * mCell); }
  float CellTop(int row) const { return mTop + static_cast<float>(row * mCell); }
  float CentreX(int column) const { return CellLeft(column) + static_cast<float>(mCell / 2); }
  float CentreY(int row) const { return CellTop(row) + static_cast<float>(mCell / 2); }
};

ShapeBox BoxOf(const DishType& d, int cellSize, float x, float y) {
  return {x - static_cast<float>(d.mSizeX * cellSize / 2), y - static_cast<float>(d.mSizeY * cellSize / 2), cellSize};
}

// Visits every filled cell of the dish's shape as (column, row).
template <typename Visit>
void ForShapeCells(const DishType& d, const Visit& visit) {
  // The second bound keeps the indices inside the stored grid when a size is larger than
  // kDishShapeSize. The grid is indexed row first, but the visitor gets the column first.
  for (int i = 0; i < d.mSizeX && i < kDishShapeSize; ++i) {
    for (int j = 0; j < d.mSizeY && j < kDishShapeSize; ++j) {
      if (d.mShape[static_cast<size_t>(j)][static_cast<size_t>(i)] == 1) visit(i, j);
    }
  }
}

// n must be positive, since a remainder by 0 is undefined. The result runs from 0 to n - 1.
int RandBelowInt(int n) { return static_cast<int>(Rand() % static_cast<uint32_t>(n)); }

}  // namespace

// --- Moving ----------------------------------------------------------------------

void DishTray::SetPosition(float x, float y) {
  mX = mFieldX = x;
  mY = mFieldY = y;
  // The flight point mFlightX, mFlightY is left alone, so a flying tray goes on from there at its
  // next tick. UpdateFlight also sets the target back to mHomeX, mHomeY, so a lasting change of
  // destination has to go into those.
  if (IsMoving()) {
    mTargetX = x;
    mTargetY = y;
  }
}

void DishTray::FlyTo(float fromX, float fromY, float toX, float toY, float speed) {
  const double distance = std::hypot(static_cast<double>(toX - fromX), static_cast<double>(toY - fromY));
  // At kHomeSpeed a way of 300 pixels takes 300 * 100 / 1000 = 30 ticks. A very short way or a
  // speed of 0 or less gets 2 ticks, because with 0 steps IsMoving would be false and the arrival
  // code in UpdateFlight would never run.
  int ticks = speed > 0 ? static_cast<int>(distance * 100 / speed) : 0;
  if (ticks == 0) ticks = 2;
  mFlightX = mX = fromX;
  mFlightY = mY = fromY;
  mTargetX = toX;
  mTargetY = toY;
  mFlightSteps = ticks;
}

bool DishTray::CoversCell(int a, int b) const {
  return std::find(mCells.begin(), mCells.end(), std::make_pair(a, b)) != mCells.end();
}

// --- Tick ------------------------------------------------------------------------

std::vector<std::pair<int, int>> DishTray::Update(DiningRoom& room, bool stopped) {
  if (mFlightSteps > 0) {
    UpdateFlight(room);
    if (mFlightSteps == 0) return {};  // an arrival is all of its tick
  }
  // Reached both by a resting tray and by one whose flight still goes on. Outside LEVEL_NORMAL the
  // cooking clock stands still until stopped is true.
  if (mOnField && (room.mData.mLevelType == LEVEL_NORMAL || stopped)) return UpdateCooking(room);
  return {};
}

void DishTray::UpdateFlight(DiningRoom& room) {
  // The flight ends at the tray's current home, even when its table moves.
  mTargetX = mHomeX;
  mTargetY = mHomeY;
  // The last tick sets the position straight to the home, which removes any rounding left over
  // from the steps.
  if (--mFlightSteps == 0) {
    mX = mTargetX;
    mY = mTargetY;
    // Only a cooked dish is finished by arriving, and mArrivedOnce lets that happen a single time.
    // A tray that flies back uncooked just comes to rest.
    if (mReady && !mArrivedOnce) mFinished = mArrivedOnce = true;
    return;
  }
  const float n = static_cast<float>(mFlightSteps);
  // Each tick covers an equal share of what is left: with 4 steps remaining, a quarter of the
  // distance. The share is worked out anew, so a home that moves during the flight is still
  // reached in the same number of ticks. At 1 remaining step the whole rest is covered.
  mFlightX += (mTargetX - mFlightX) / n;
  mFlightY += (mTargetY - mFlightY) / n;
  mX = mFlightX;
  mY = mFlightY;
  // The star trail belongs to cooked dishes and stops within kTrailMinDistance of the home.
  if (!mCooked || std::hypot(mTargetX - mFlightX, mTargetY - mFlightY) <= kTrailMinDistance) return;
  const int update = room.mContext.mApp->UpdateCount();
  // A normal level may drop a star every tick, an Inlay level on every fourth update and a pixel
  // hunt on every third; other level types get no trail.
  const bool due = room.mData.mLevelType == LEVEL_NORMAL || (room.mData.mLevelType == LEVEL_INLAY && update % 4 == 0) ||
                   (room.mData.mLevelType == LEVEL_PIXEL_HUNT && update % 3 == 0);
  if (!due || room.mContext.Catalogues().EffectTemplate("effects/star.psi") == nullptr) return;
  const int r1 = RandBelowInt(40);
  const int r2 = RandBelowInt(40);
  // The offsets run from -20 to 19 across and from -10 to 29 down, so the stars lie mostly below
  // the tray's centre.
  room.mContext.SpawnEffect("effects/star.psi", mX + static_cast<float>(r2 - 20), mY + static_cast<float>(r1 - 10));
}

std::vector<std::pair<int, int>> DishTray::UpdateCooking(DiningRoom& room) {
  --mCookClock;
  // The clock is lowered before this test, so a dish with 1 tick left finishes in this very tick.
  if (mCookClock <= 0) return FinishCooking(room);
  const DishType* d = room.DishTypeAt(mDishType);
  if (d == nullptr || d->mSizeX < 1 || d->mSizeY < 1) return {};
  // Steam rises more often from a bigger dish.
  const int period = std::max(1, 70 - d->mSizeX * d->mSizeY);
  // A 3 by 2 dish gets its chance every 70 - 6 = 64 updates. The period never falls below 1, which
  // keeps this remainder defined for very large dishes.
  if (room.mContext.mApp->UpdateCount() % period != 0) return {};
  const int c = RandBelowInt(d->mSizeX);
  const int r = RandBelowInt(d->mSizeY);
  // A random cell that is a gap in the shape gives no steam this time. The size tests must stand
  // first, because they keep the index inside the grid.
  if (c >= kDishShapeSize || r >= kDishShapeSize || d->mShape[static_cast<size_t>(r)][static_cast<size_t>(c)] != 1) {
    return {};
  }
  const ShapeBox box = BoxOf(*d, room.mRun.mCellSize, mFieldX, mFieldY);
  if (ParticleEmitter* fog = room.mContext.SpawnEffect("effects/fog.psi", box.CentreX(c), box.CentreY(r))) {
    fog->mAdditive = false;
  }
  return {};
}

// Ends the cooking in one tick: sends the tray home or discards it, marks its table, frees its
// cells, and adds the sound, the steam and perhaps a coin. mReady is set here so that the later
// arrival in UpdateFlight finishes the tray.
std::vector<std::pair<int, int>> DishTray::FinishCooking(DiningRoom& room) {
  mOnField = false;
  mReady = true;
  if (GroupChair* table = room.FindTableOfTray(this)) {
    const int i = PositionIn(table->mOrder, this);
    // The slot given here sets the length of the flight; from the next tick on UpdateFlight steers
    // to mHomeX, mHomeY instead.
    FlyTo(mFieldX, mFieldY, static_cast<float>(table->BubbleSlotX(i + 1)),
          static_cast<float>(table->BubbleSlotY(i + 1)), kHomeSpeed);
    // The flags go to the table that mTableIndex names. The table found through its order stands
    // in only when that index gives none.
    GroupChair* own = room.TableAt(mTableIndex);
    if (own == nullptr) own = table;
    own->mDishCooked = true;
    own->mCheerPending = true;
    mBonusPending = true;
  } else {
    // Its table has gone: nobody waits for the dish, so it is thrown away.
    mFinished = true;
  }
  // The burners under the dish go cold: the level hands them to the stove.
  std::vector<std::pair<int, int>> cooled = std::move(mCells);
  // A moved-from vector is only promised to be valid, so it is emptied explicitly and CoversCell
  // finds nothing afterwards.
  ClearCells();
  mCooked = true;
  if (room.mData.mLevelType == LEVEL_NORMAL) room.mContext.mApp->PlaySample(SOUND_TOBREL_READY);
  if (const DishType* d = room.DishTypeAt(mDishType)) {
    const ShapeBox box = BoxOf(*d, room.mRun.mCellSize, mFieldX, mFieldY);
    // One puff rises from each filled cell at once, unlike the single random cell used while
    // cooking.
    ForShapeCells(*d, [&](int i, int j) {
      const int r1 = RandBelowInt(20);
      const int r2 = RandBelowInt(20);
      if (ParticleEmitter* fog =
              room.mContext.SpawnEffect("effects/fog.psi", box.CentreX(i) + static_cast<float>(r2 - 15),
                                        box.CentreY(j) + static_cast<float>(r1 - 15))) {
        fog->mAdditive = false;
      }
    });
  }
  // mInlayCoins counts for the whole room, so only the first kInlayStageCoins dishes done give a
  // coin, and only the first coin plays the sound.
  if (room.mData.mLevelType == LEVEL_INLAY && room.mInlayCoins < kInlayStageCoins) {
    if (room.mInlayCoins == 0) room.mContext.mApp->PlaySample(SOUND_GET_BONUS_COIN);
    ++room.mInlayCoins;
    // When a table was found, FlyTo has already put mX, mY on the field centre, so the coin starts
    // where the dish stood. The item's lifetime and its motion share kCoinFlightTicks and have to
    // stay equal for it to end at the counter.
    FloatingItem* coin = room.mContext.mFloating->AddFloatingItem(IMAGE_COIN1, mX, mY, 0, 0, kCoinFlightTicks);
    coin->SetMotion(static_cast<int>(mX), static_cast<int>(mY), room.mData.mCoinX, room.mData.mCoinY, kCoinArc,
                    kCoinFlightTicks);
    coin->mInFront = true;
    coin->mKind = FLOATING_INLAY_COIN;  // booked when it reaches the counter
  }
  return cooled;
}

// --- Drawing ---------------------------------------------------------------------

void DishTray::Draw(Graphics* g, const DiningRoom& room) const {
  const DishType* m = room.DishTypeAt(mDishType);
  if (m == nullptr) return;
  // Plate and icon come from the main dish, while the picture on the field and the cooking time
  // come from the dish itself. Without a main dish it serves as its own.
  const DishType* b = room.DishTypeAt(room.MainDishOf(mDishType));
  if (b == nullptr) b = m;
  const GroupChair* table = room.TableAt(mTableIndex);
  if ((mOnField || mCarried || mFlightSteps > 0) && b->mImagePlate && table != nullptr) {
    const int i = PositionIn(table->mOrder, this);
    if (i >= 0) {
      // In the bubble as drawn: a big bubble's slot would put a lone dish's
      // plate half outside the small one.
      const auto [sx, sy] = table->OrderSlot(i, static_cast<int>(table->mOrder.size()));
      if (IMAGE_TRAY_DISH_COOKING) {
        g->DrawImage(IMAGE_TRAY_DISH_COOKING, sx - Width(IMAGE_TRAY_DISH) / 2, sy - Height(IMAGE_TRAY_DISH) / 2);
      }
      DrawCentred(g, b->mImagePlate.get(), static_cast<float>(sx), static_cast<float>(sy));
    }
  }
  if (mOnField) {
    DrawCentred(g, m->mImageMain.get(), mFieldX, mFieldY);
    if (room.mData.mLevelType == LEVEL_INLAY || IMAGE_CLOCK_SMALL == nullptr) return;
    const int cels = std::max(1, IMAGE_CLOCK_SMALL->mNumCols);
    const int speed = (room.mCookSpeed + 10) * 10;
    // This is the full cooking time at the room's speed: mCookSpeed 0 gives speed 100 and leaves
    // mCookTime as it is, and 10 gives 200 and halves it.
    const int start = speed > 0 ? m->mCookTime * 100 / speed : 0;
    // A clock without a start value shows its last cel: the dish is as good as done.
    int cel = start < 1 ? cels - 1 : cels - ((cels - 1) * mCookClock / start + 1);
    // With 8 cels and a start of 700, a clock of 700 gives cel 0, 350 gives 4 and 0 gives 7. A
    // clock above the start value would give a negative cel, which the clamp turns into the first.
    cel = std::clamp(cel, 0, cels - 1);
    const float cx = mFieldX + static_cast<float>(m->mOffsetX != -1 ? m->mOffsetX : 5);
    const float cy = mFieldY + static_cast<float>(m->mOffsetY != -1 ? m->mOffsetY : -5);
    g->DrawImageCel(IMAGE_CLOCK_SMALL, static_cast<int>(cx - static_cast<float>(IMAGE_CLOCK_SMALL->GetCelWidth() / 2)),
                    static_cast<int>(cy - static_cast<float>(IMAGE_CLOCK_SMALL->GetHeight() / 2)), cel);
  } else if (mCarried) {
    DrawShape(g, room, 0, 0);
  } else if (b->mImageIcon && !mReady) {
    // A tray in flight shows its icon without the tray under it. A ready dish does not come here
    // at all; the placeholder above and the star trail stand for it on its way home.
    if (mFlightSteps <= 0) DrawCentred(g, IMAGE_TRAY_DISH, mX, mY);
    DrawCentred(g, b->mImageIcon.get(), mX, mY);
    g->ClearClipRect();
  }
}

void DishTray::DrawShape(Graphics* g, const DiningRoom& room, int dx, int dy) const {
  const DishType* m = room.DishTypeAt(mDishType);
  if (m == nullptr) return;
  const float fx = mFieldX - static_cast<float>(dx);
  const float fy = mFieldY - static_cast<float>(dy);
  const ShapeBox box = BoxOf(*m, room.mRun.mCellSize, fx, fy);
  ForShapeCells(*m, [&](int i, int j) {
    // For a carried tray mCells holds shape cells, so they compare directly with (i, j); for one
    // on the field they would be field cells.
    Image* cell = CoversCell(i, j) ? IMAGE_PODLOJKA_ON : IMAGE_PODLOJKA_OFF;
    if (cell) g->DrawImage(cell, static_cast<int>(box.CellLeft(i)), static_cast<int>(box.CellTop(j)));
  });
  DrawCentred(g, m->mImageMain.get(), fx, fy);
}

// --- Pointer ---------------------------------------------------------------------

bool DishTray::HitTest(int x, int y, const DiningRoom& room) {
  mHovered = false;
  if (mCarried || mOnField) {
    const DishType* m = room.DishTypeAt(mDishType);
    // On the pointer or the stove a tray can be hit only in an Inlay level, and there only on
    // filled cells, so gaps in the shape let the pointer through.
    if (room.mData.mLevelType != LEVEL_INLAY || m == nullptr) return false;
    const ShapeBox box = BoxOf(*m, room.mRun.mCellSize, mFieldX, mFieldY);
    ForShapeCells(*m, [&](int i, int j) {
      const int left = static_cast<int>(box.CellLeft(i));
      const int top = static_cast<int>(box.CellTop(j));
      if (x >= left && x < left + room.mRun.mCellSize && y >= top && y < top + room.mRun.mCellSize) mHovered = true;
    });
    return mHovered;
  }
  const int w = Width(IMAGE_TRAY_DISH), h = Height(IMAGE_TRAY_DISH);
  const int left = static_cast<int>(mX - static_cast<float>(w / 2));
  const int top = static_cast<int>(mY - static_cast<float>(h / 2));
  // Right and bottom edges are excluded. Without a tray image the width and height are 0 and no
  // point can match.
  mHovered = x >= left && x < left + w && y >= top && y < top + h;
  return mHovered;
}

}  // namespace Kiln
