// Drawing and pointer tests of the dining room's tables and chairs.
#include "game/data/ResourceBindings.h"
#include "game/level/dining/DiningRoom.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/dining/Person.h"
#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Transform.h"

namespace Kiln {

namespace {

// The tinted copy goes over the plain picture, so the alpha of 90 lets the picture show through
// the green.
const Color kHighlight(0, 255, 0, 90);

// A null image measures 0 by 0, and since InRect excludes its right and bottom edges, such an
// image can never be hit.
int Width(const Image* image) { return image ? image->GetWidth() : 0; }
int Height(const Image* image) { return image ? image->GetHeight() : 0; }

// Halves are integer quotients; the subtraction is done in floating point and
// truncated toward zero.
int CentredLeft(const Image* image, float x) { return static_cast<int>(x - static_cast<float>(Width(image) / 2)); }
// An image 51 high at y 100.5 gives 100.5 - 25 = 75.5, so 75; at y 10.5 the -14.5 becomes -14, not
// -15.
int CentredTop(const Image* image, float y) { return static_cast<int>(y - static_cast<float>(Height(image) / 2)); }

void DrawCentred(Graphics* g, Image* image, float x, float y) {
  if (image) g->DrawImage(image, CentredLeft(image, x), CentredTop(image, y));
}

// Left and top inclusive, right and bottom exclusive.
bool InRect(int left, int top, int width, int height, int px, int py) {
  return px >= left && px < left + width && py >= top && py < top + height;
}

// Takes the same corner as DrawCentred, so the tested rectangle is the drawn one, with see-through
// pixels counted as hits.
bool InCentred(const Image* image, float x, float y, int px, int py) {
  return InRect(CentredLeft(image, x), CentredTop(image, y), Width(image), Height(image), px, py);
}

// Colour and tinting stay set on the Graphics object, so each call needs an EndHighlight before
// anything else is drawn.
void BeginHighlight(Graphics* g) {
  g->SetColor(kHighlight);
  g->SetColorizeImages(true);
}

void EndHighlight(Graphics* g) {
  g->SetColor(Color::White);
  g->SetColorizeImages(false);
}

}  // namespace

// --- Table -------------------------------------------------------------------

bool Table::Highlighted(const DiningRoom& room, bool coffeeCarried) const {
  // HitTest sets mHovered table by table, so the flag alone does not say which table the room has
  // picked; both must agree.
  return mHovered && room.HoveredTable() == this && coffeeCarried;
}

// The clip's left and top are offsets from the table's centre. The whole picture is drawn at its
// usual place and merely cut, so the top and bottom strips line up.
void Table::DrawClipped(Graphics* g, const TableClip& clip) const {
  g->SetClipRect(static_cast<int>(mX + static_cast<float>(clip.mLeft)),
                 static_cast<int>(mY + static_cast<float>(clip.mTop)), clip.mWidth, clip.mHeight);
  DrawCentred(g, mImage, mX, mY);
  g->ClearClipRect();
}

void Table::DrawPicture(Graphics* g) const {
  if (mImage == nullptr) return;
  // A height of -1 in both clips means an undivided picture. Otherwise only the top strip is drawn
  // here, and GroupChair::Draw adds the bottom strip once the customers are drawn.
  if (mClipTop.mHeight == -1 && mClipBottom.mHeight == -1) {
    DrawCentred(g, mImage, mX, mY);
  } else if (Clipped()) {
    DrawClipped(g, mClipTop);
  }
}

void Table::Draw(Graphics* g, const DiningRoom& room, bool coffeeCarried) {
  DrawPicture(g);
  if (!Highlighted(room, coffeeCarried)) return;
  BeginHighlight(g);
  DrawPicture(g);
  EndHighlight(g);
}

void Table::DrawHearts(Graphics* g) const {
  if (!mShowHearts) return;
  // With 5 half hearts, places 0 and 1 get IMAGE_HEART1, place 2 gets IMAGE_HEART2 and the rest
  // IMAGE_HEART3. Clearing odd keeps the half heart to one place.
  int odd = mHalfHearts % 2;
  for (int i = 0; i < kTableHearts; ++i) {
    Image* heart = IMAGE_HEART3;
    if (i < mHalfHearts / 2) {
      heart = IMAGE_HEART1;
    } else if (odd == 1) {
      heart = IMAGE_HEART2;
      odd = 0;
    }
    const TableOffset& at = mHeartOffsets[static_cast<size_t>(i)];
    DrawCentred(g, heart, mX + static_cast<float>(at.mDx), mY + static_cast<float>(at.mDy));
  }
}

// --- Chair -------------------------------------------------------------------

void Chair::DrawPlain(Graphics* g) const {
  // The negative x scale mirrors the picture left to right.
  if (mFlip) {
    Transform mirror;
    mirror.Scale(-1.0f, 1.0f);
    g->DrawImageTransform(mImage, mirror, mX, mY);
  } else {
    DrawCentred(g, mImage, mX, mY);
  }
}

void Chair::Draw(Graphics* g, const DiningRoom& room, bool coffeeCarried) {
  if (mImage == nullptr) return;
  // No pointer test marks a chair itself: a chair lights up with its table,
  // for the first two chairs, while the cup is carried over it.
  const GroupChair* hovered = room.HoveredTable();
  bool highlighted = false;
  if (hovered != nullptr && hovered->mHovered && coffeeCarried) {
    // The chair learns that it belongs to the hovered table by finding its own address in that
    // table's list.
    for (size_t i = 0; i < hovered->mChairs.size() && i < 2; ++i) {
      if (hovered->mChairs[i].get() == this) highlighted = true;
    }
  }
  DrawPlain(g);
  if (highlighted) {
    BeginHighlight(g);
    DrawPlain(g);
    EndHighlight(g);
  }
  // Drawn after the tint is switched off, so the customer covers the chair and keeps normal
  // colours.
  if (mPerson) mPerson->Draw(g, coffeeCarried);
}

// --- GroupChair --------------------------------------------------------------

bool GroupChair::AllChairsFree() const {
  // Goes by mFree, not by mPerson. A group without chairs counts as free, so HitTest turns it
  // down.
  for (const auto& chair : mChairs) {
    if (!chair->mFree) return false;
  }
  return true;
}

// Works from back to front: table, then plate, chair and customer for each chair, then the front
// strip. mVisible governs only the first of these.
void GroupChair::Draw(Graphics* g, const DiningRoom& room, bool coffeeCarried) {
  if (mVisible) Table::Draw(g, room, coffeeCarried);
  for (auto& chair : mChairs) {
    if (room.mData.mLevelType == LEVEL_NORMAL && mDishCooked && chair->mPerson) {
      // Plate place 0 belongs to a mirrored chair and place 1 to an unmirrored one, whatever their
      // order in mChairs.
      const size_t k = chair->mFlip ? 0 : 1;
      DrawCentred(g, mPlateImage, mX + static_cast<float>(mPlateDx[k]), mY + static_cast<float>(mPlateDy[k]));
    }
    chair->Draw(g, room, coffeeCarried);
  }
  // The front of the table goes over the customers.
  const bool front = mImage != nullptr && Clipped();
  if (front) DrawClipped(g, mClipBottom);
  // The plain front strip has just covered part of the tinted table, so the tint is laid over the
  // strip as well.
  if (Highlighted(room, coffeeCarried)) {
    if (front) {
      BeginHighlight(g);
      DrawClipped(g, mClipBottom);
    }
    EndHighlight(g);
  }
}

bool GroupChair::HitsBand(int px, int py, const DiningRoom& room) const {
  // The band spans the row from the left edge of the (last) mirrored chair; a
  // table without a mirrored chair, or a room with one table, has no band.
  if (room.mTables.size() < 2 || mChairs.empty()) return false;
  bool haveLeft = false;
  int left = 0;
  for (const auto& chair : mChairs) {
    if (chair->mFlip) {
      left = CentredLeft(chair->mImage, chair->mX);
      haveLeft = true;
    }
  }
  if (!haveLeft) return false;
  // Row height is the distance between the first two tables. With them at y 400 and 250 it is 150,
  // and a table at 400 has a band from 325 up to but not including 475.
  const int rowH = static_cast<int>(room.mTables[0]->mY - room.mTables[1]->mY);
  const int top = static_cast<int>(mY - static_cast<float>(rowH / 2));
  return InRect(left, top, Width(mImage) + 2 * Width(mChairs[0]->mImage), rowH, px, py);
}

bool GroupChair::HitsCustomers(int px, int py) const {
  for (size_t i = 0; i < mChairs.size() && i < 2; ++i) {
    const Person* person = mChairs[i]->mPerson;
    if (person == nullptr) continue;
    // Tests the frame showing now, so the area changes with the animation.
    Image* frame = person->FrameImage();
    if (frame && InCentred(frame, static_cast<float>(person->mX), static_cast<float>(person->mY), px, py)) {
      return true;
    }
  }
  return false;
}

// Clears the old flag before testing, so a table loses its hover only when it is tested again.
bool GroupChair::HitTest(int px, int py, const DiningRoom& room) {
  mHovered = false;
  if (AllChairsFree() || !mShowHearts) return false;
  if (InCentred(mImage, mX, mY, px, py)) return mHovered = true;
  // Two or more open dishes use the larger bubble, which has its own offset. The offset is
  // subtracted, so it runs from the bubble's top left corner to the table's position.
  const bool big = mOpenDishes >= 2;
  const TableOffset& offset = big ? mBigBubbleOffset : mBubbleOffset;
  const Image* bubble = big ? IMAGE_CLOUDLET_BIG : IMAGE_CLOUDLET_NORMAL;
  if (InRect(static_cast<int>(mX - static_cast<float>(offset.mDx)),
             static_cast<int>(mY - static_cast<float>(offset.mDy)), Width(bubble), Height(bubble), px, py)) {
    return mHovered = true;
  }
  for (const auto& chair : mChairs) {
    if (InCentred(chair->mImage, chair->mX, chair->mY, px, py)) return mHovered = true;
  }
  mHovered = HitsBand(px, py, room) || HitsCustomers(px, py);
  return mHovered;
}

}  // namespace Kiln
