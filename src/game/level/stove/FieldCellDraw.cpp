// A cell on screen: its product, item or coin, the highlight of the cell
// selected or hovered, and the move hint's arrows.
#include <cmath>
#include <numbers>

#include "game/data/ResourceBindings.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelRun.h"
#include "game/level/stove/StillLayer.h"
#include "game/level/stove/Stove.h"
#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

namespace {

// Paints one field cell in layers: highlight, lightning, the item's picture, the coin's or bomb's
// own effect, and the selection frame on top. Blinking, shaking and swinging follow the
// application's update count, but the coin's turning is counted in the cell by Draw itself, so
// drawing changes state. The arrows of a suggested move are drawn by a separate call.
int Width(Image* image) { return image ? image->GetWidth() : 0; }
int Height(Image* image) { return image ? image->GetHeight() : 0; }

void DrawCentred(Graphics* g, Image* image, float x, float y) {
  // Half sizes are whole numbers: a picture 51 wide centred at x 100 starts at 75.
  if (image) g->DrawImage(image, static_cast<int>(x - Width(image) / 2), static_cast<int>(y - Height(image) / 2));
}

void HighlightCell(Graphics* g, const FieldCell& cell, int alpha) {
  g->SetColor(Color(255, 255, 255, alpha));
  g->FillRect(static_cast<int>(cell.mX - 24), static_cast<int>(cell.mY - 24), 48, 48);
}

}  // namespace

void FieldCell::Draw(Graphics* g, int hint) {
  // A cell whose countdown has ended is no longer shown, though it may still await removal.
  if (mDying && mDyingTicks < 1) return;
  const int t = mStove->mContext.mApp->UpdateCount();
  if (mHovered && mAtRest && hint == -1) {
    // Hints 0 and 1 blink their cell instead, lit for 50 of every 100 updates.
    HighlightCell(g, *this, 30);
  } else if (t % 100 < 50 && ((hint == 0 && mColumn == 4 && mRow == 3) || (hint == 1 && mColumn == 4 && mRow == 4))) {
    HighlightCell(g, *this, 50);
  }
  if (mElectrified && mEffect) mEffect->Render(g);
  if (hint == 31 && mRunLength == 4) HighlightCell(g, *this, 50);

  if (mCharge) {
    DrawCentred(g, IMAGE_LM_ON, mX, mY);
  } else if (mBonusCoin) {
    // With a phase of 20, COIN1 shows on counts 1 to 19, COIN2 on 20 to 39, COIN1 again to 59 and
    // COIN3 to 79; 80 sets the count back to 0.
    ++mCoinTicks;
    const int p = mCoinPhase;
    Image* picture = nullptr;
    if (mCoinTicks < p) {
      picture = IMAGE_COIN1;
    } else if (mCoinTicks < 2 * p) {
      picture = IMAGE_COIN2;
    } else if (mCoinTicks < 3 * p) {
      picture = IMAGE_COIN1;
    } else if (mCoinTicks < 4 * p) {
      picture = IMAGE_COIN3;
    } else {
      mCoinTicks = 0;
    }
    DrawCentred(g, picture, mX, mY);
  } else if (mBomb > 0) {
    g->ClearClipRect();
    float x = mX, y = mY;
    if (mDying || mHovered) {
      // DrawCentred cuts to whole pixels, so a swing of half a pixel shows as a one-pixel shake.
      x += static_cast<float>(0.5 * std::sin(t * std::numbers::pi / 5));
      y += static_cast<float>(0.5 * std::cos(t * std::numbers::pi / 7));
    }
    // The product index is -1 for special items, so it is checked before it picks a picture.
    DrawCentred(g, IMAGE_BOMB, x, y);
  } else if (!mRepair && mProduct >= 0 && mProduct < static_cast<int>(mStove->mData.mProductImages.size())) {
    DrawCentred(g, mStove->mData.mProductImages[static_cast<size_t>(mProduct)], mX, mY);
  }
  g->SetColorizeImages(false);
  if ((mBonusCoin || mBomb > 0) && mEffect && !mStove->mFieldSettling) mEffect->Render(g);
  if (mStove->mSelectedCell == this) DrawCentred(g, IMAGE_SELECT, mX, mY);
}

void FieldCell::DrawHintArrows(Graphics* g) {
  const int t = mStove->mContext.mApp->UpdateCount();
  // The swing runs from -3 to 3 pixels and repeats every 100 updates; the paired arrows use
  // opposite signs and so move against each other.
  const float s = static_cast<float>(3 * std::sin(t * std::numbers::pi / 50));
  if (mHintDY == 0 && (mHintDX == -1 || mHintDX == 1)) {
    const float wL = static_cast<float>(Width(IMAGE_ARROW_LEFT)), hL = static_cast<float>(Height(IMAGE_ARROW_LEFT));
    // Half a cell towards the neighbour is their shared border: x 100 with a step of 1 gives 125.
    const float x = mX + 25.0f * static_cast<float>(mHintDX);
    if (IMAGE_ARROW_LEFT)
      g->DrawImageF(IMAGE_ARROW_LEFT, x + s - static_cast<float>(static_cast<int>(wL) / 2) + 1, mY - hL + 3);
    if (IMAGE_ARROW_RIGHT)
      g->DrawImageF(IMAGE_ARROW_RIGHT, x - s - static_cast<float>(static_cast<int>(wL) / 2) - 1, mY);
  } else if (mHintDX == 0 && (mHintDY == -1 || mHintDY == 1)) {
    const float wU = static_cast<float>(Width(IMAGE_ARROW_UP)), hU = static_cast<float>(Height(IMAGE_ARROW_UP));
    const float y = mY + 25.0f * static_cast<float>(mHintDY);
    if (IMAGE_ARROW_UP)
      g->DrawImageF(IMAGE_ARROW_UP, mX - wU + 3, y + s - static_cast<float>(static_cast<int>(hU) / 2) + 1);
    if (IMAGE_ARROW_DOWN) g->DrawImageF(IMAGE_ARROW_DOWN, mX, y - s - static_cast<float>(static_cast<int>(hU) / 2) - 1);
  }
}

}  // namespace Kiln
