// The stove on screen: the field picture sliding in, the burners with their
// fading glow, the cells, and the fire under the dishes that cook.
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

// Picture format bit for 32-bit textures with alpha.
constexpr int kTextureFormatA8R8G8B8 = 8;

// The first column from which every row of the picture is opaque to its right
// edge (its width when no column is). A picture whose pixels are not held as
// plain words is not read: it counts as covering nothing.
int OpaqueFromColumn(const MemoryImage& picture) {
  const uint32_t* bits = picture.mBits.get();
  const int width = picture.mWidth, height = picture.mHeight;
  // INT_MAX lies beyond any real column, so no part of the picture is taken as opaque.
  if (bits == nullptr || width <= 0 || height <= 0) return INT_MAX;
  int from = 0;
  // Each row starts from the result of the rows before it, so one value ends up holding for the
  // whole picture. Rows are taken to follow each other without padding.
  for (int y = 0; y < height; ++y) from = OpaqueTail(bits + static_cast<size_t>(y) * width, width, from);
  return from;
}

// A missing picture counts as size 0, so the centring sums in DrawStove work without a check.
int Width(Image* image) { return image ? image->GetWidth() : 0; }
int Height(Image* image) { return image ? image->GetHeight() : 0; }

void DrawAt(Graphics* g, Image* image, int x, int y) {
  if (image) g->DrawImage(image, x, y);
}

// A picture laid over at the given glow: white at that alpha, colourised.
void DrawGlowing(Graphics* g, Image* image, int x, int y, int glow) {
  g->SetColor(Color(255, 255, 255, glow));
  g->SetColorizeImages(true);
  DrawAt(g, image, x, y);
  g->SetColorizeImages(false);
}

// A lit burner shows brighter while a tray is carried.
Image* LitBurner(bool carrying, int state) { return carrying && state == 1 ? IMAGE_BURNER_ONON : IMAGE_BURNER_ON; }

}  // namespace

// Draws nothing up to the start tick, then the sliding picture with the coin alone, and the full
// stove once the frame says it is standing.
void Stove::DrawStove(Graphics* g, const StoveFrame& frame) {
  const int start = mRun.mIntroStartTick, tick = frame.mTick;
  if (tick <= start) return;
  if (!frame.mStanding) {
    const int span = mRun.mIntroEndTick - start;
    // Alpha runs from 50 to 255 and x from 600 to 0 over the intro. Halfway through a span of 100
    // ticks that is 50 * 205 / 100 + 50 = 152 and -300 + 600 = 300. Multiplying first keeps the
    // integer steps fine; the end tick must differ from the start tick.
    const int a = (tick - start) * 205 / span + 50;
    const int x = (start - tick) * 600 / span + 600;
    g->SetColor(Color(255, 255, 255, a));
    g->SetColorizeImages(true);
    if (mBackgroundImage) g->DrawImageF(mBackgroundImage, static_cast<float>(x), 0.0f);
    if (IMAGE_COIN_SMALL) {
      g->DrawImageF(IMAGE_COIN_SMALL, static_cast<float>(mData.mCoinX + x - Width(IMAGE_COIN_SMALL) / 2),
                    static_cast<float>(mData.mCoinY - Height(IMAGE_COIN_SMALL) / 2));
    }
    g->SetColorizeImages(false);
    g->SetColor(Color(0, 0, 0, a));
    return;
  }
  const StillLayer* still = frame.mStill;
  // The picture and the burners are drawn here only where the still layer does not already hold
  // them.
  if (still == nullptr || !still->Active()) DrawStovePicture(g);
  DrawAt(g, IMAGE_COIN_SMALL, mData.mCoinX - Width(IMAGE_COIN_SMALL) / 2, mData.mCoinY - Height(IMAGE_COIN_SMALL) / 2);
  g->SetColor(Color(0, 0, 0));
  for (int c = 0; c < Columns() && c < kFieldMaxColumns; ++c) {
    for (int r = 0; r < mRun.mRows && r < kFieldRows; ++r) {
      if (still == nullptr || !still->HoldsBurner(c, r)) DrawBurner(g, c, r, frame.mCarrying);
    }
  }

  // Refilled cells start above the field, and the clip keeps them out of sight until they fall
  // into it.
  const auto clipToField = [&] {
    g->SetClipRect(FieldX(), mData.mFieldY, Columns() * mRun.mCellSize, mRun.mRows * mRun.mCellSize);
  };
  clipToField();
  for (FieldColumn& cells : mGridColumns) {
    for (auto& owned : cells) {
      FieldCell& cell = *owned;
      bool drawn = true;
      if (IsCellUnderTray(cell)) {
        // A resting cell under a tray is replaced by the fire; one still moving is drawn with the
        // fire over it.
        drawn = !cell.mAtRest;
        if (drawn) cell.Draw(g, frame.mActiveHint);
        DrawAt(g, IMAGE_KOMFORKA_FIRE, FieldX() + mRun.mCellSize * cell.mColumn,
               mData.mFieldY + mRun.mCellSize * (mRun.mRows - cell.mRow - 1));
      } else {
        cell.Draw(g, frame.mActiveHint);
      }
      // A bomb cell's own drawing may leave another clip behind, so the field's clip is set again
      // for the cells that follow.
      if (drawn && cell.mBomb > 0) clipToField();
    }
  }
  // Goes by position instead of by cell, so a covered place gets its fire even where the columns
  // hold no cell.
  if (mData.mLevelType == LEVEL_INLAY) {
    for (int c = 0; c < 8; ++c) {
      for (int r = 0; r < 8; ++r) {
        if (IsCellUnderTray(c, r))
          DrawAt(g, IMAGE_KOMFORKA_FIRE, FieldX() + mRun.mCellSize * c,
                 mData.mFieldY + mRun.mCellSize * (mRun.mRows - r - 1));
      }
    }
  }
  g->ClearClipRect();
}

void Stove::DrawStovePicture(Graphics* g) { DrawAt(g, mBackgroundImage, 0, 0); }

void Stove::DrawMoveHint(Graphics* g) {
  if (mHintCell) mHintCell->DrawHintArrows(g);
}

// Gives the single picture that shows this burner completely, or null when it needs blending or
// has another state. The conditions mirror the one-picture cases of DrawBurner, and the two must
// change together.
Image* Stove::StillBurner(int column, int row, bool carrying) const {
  const int s = BurnerAt(column, row), glow = GlowAt(column, row);
  if (s == 0 && glow <= 0) return IMAGE_BURNER_OFF;
  if (s == 1 && glow >= 255) return LitBurner(carrying, s);
  return nullptr;
}

void Stove::DrawBurner(Graphics* g, int column, int row, bool carrying) {
  const int x = BurnerX(column), y = BurnerY(row);
  const int s = BurnerAt(column, row);
  const int glow = GlowAt(column, row);
  // For state 0 this is the plain lit picture even while a tray is carried, so a burner going out
  // never fades from the brighter one.
  Image* lit = LitBurner(carrying, s);
  // States other than 0 and 1 draw nothing and leave the field picture visible.
  if (s == 0) {
    DrawAt(g, IMAGE_BURNER_OFF, x, y);
    if (glow > 0) DrawGlowing(g, lit, x, y, glow);
  } else if (s == 1) {
    if (glow >= 255) {
      DrawAt(g, lit, x, y);
    } else {
      // The unlit picture lies beneath so that the lit one can blend in over it as the glow rises
      // to 255.
      DrawAt(g, IMAGE_BURNER_OFF, x, y);
      DrawGlowing(g, lit, x, y, glow);
    }
  }
}

// --- The field picture -------------------------------------------------------------

std::optional<std::string> Stove::PlaceForWidth() {
  // An inlay level keeps the standard place and picture whatever its width. Widths 9 and 10 move
  // the field before their picture is named; any other width gives nothing.
  if (Columns() == 8 || mData.mLevelType == LEVEL_INLAY) return mData.mGameField;
  if (Columns() == 9) {
    PlaceFieldAt(mData.mFieldX9);
    return mData.mGameField1;
  }
  if (Columns() == 10) {
    PlaceFieldAt(mData.mFieldX10);
    return mData.mGameField2;
  }
  return std::nullopt;
}

void Stove::LoadPicture(const std::string& file) {
  // This pointer does not own the picture, mLoadedBackground does. Clearing it before the old
  // picture is replaced keeps it from dangling when the load fails.
  mBackgroundImage = nullptr;
  mBackgroundOpaqueFrom = INT_MAX;
  mLoadedBackground = mContext.mApp->LoadLevelPicture(file);
  if (mLoadedBackground) {
    mLoadedBackground->mD3DFlags |= kTextureFormatA8R8G8B8;
    mBackgroundImage = mLoadedBackground.get();
    mBackgroundOpaqueFrom = OpaqueFromColumn(*mLoadedBackground);
  }
}

}  // namespace Kiln
