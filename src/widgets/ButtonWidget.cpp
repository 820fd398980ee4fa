/*
 * Runs a push button from mouse events to pixels. The press, release, enter and leave handlers
 * settle the repaint before they call the listener, if there is one. Update moves mOverAlpha, the
 * strength of the hover look, from the starting value that MouseEnter and MouseLeave prepare. Draw
 * decides from the down, over and disabled flags whether the button looks pressed, places the
 * label, and hands over to the image look or the bevelled box.
 */
#include "widgets/ButtonWidget.h"

#include <algorithm>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonListener.h"
#include "widgets/ControlSupport.h"

namespace Kiln {

namespace {

// Rows in the order of the COLOR_ constants. Both label rows are black, so with these defaults
// hovering changes nothing on a button without an over look, and MarkDirtyForHover skips the
// repaint.
const int kButtonColors[][3] = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

}  // namespace

// ---- construction --------------------------------------------------------------------

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mListener(listener) {
  mHasTransparentParts = true;
  SetColorsRGB(kButtonColors, 6);
}

ButtonWidget::~ButtonWidget() = default;

void ButtonWidget::SetFont(Font* font) {
  mFont.reset(font != nullptr ? font->Duplicate() : nullptr);
  MarkDirty();
}

void ButtonWidget::EnsureLabelFont(int pointSize) {
  if (mFont == nullptr) mFont = MakeDefaultControlFont(pointSize);
}

// Leaves mInverted out, unlike Draw: an inverted button at rest is drawn pressed but answers false
// here.
bool ButtonWidget::IsShowingPressed() { return mIsDown && mIsOver && !mDisabled; }

// ---- per-tick work -------------------------------------------------------------------

void ButtonWidget::Update() {
  Widget::Update();
  if (mIsDown && mIsOver && mListener != nullptr) mListener->ButtonHeldTick(mId);

  // At a fade-in speed of 0.25 the strength goes 0, 0.25, 0.5, 0.75, 1 and stops there, and the
  // repaints stop with it. While the button is held and the mouse has left it, the strength stays
  // as it is.
  if (mIsOver) {
    if (mOverAlphaFadeInSpeed > 0 && mOverAlpha < 1) {
      mOverAlpha = std::min(1.0, mOverAlpha + mOverAlphaFadeInSpeed);
      MarkDirty();
    }
  } else if (!mIsDown && mOverAlpha > 0) {
    mOverAlpha = mOverAlphaFadeOutSpeed > 0 ? std::max(0.0, mOverAlpha - mOverAlphaFadeOutSpeed) : 0;
    MarkDirty();
  }
}

// ---- drawing -------------------------------------------------------------------------

void ButtonWidget::DrawImageCell(Graphics* g, Image* image, const Rect& cell, int x, int y) {
  // A cell is cut from mButtonImage whichever image was passed, since that is the strip; the image
  // argument counts only for width 0.
  if (cell.mWidth != 0) {
    g->DrawImage(mButtonImage, x, y, cell);
  } else {
    g->DrawImage(image, x, y);
  }
}

void ButtonWidget::Draw(Graphics* g) {
  if (mNoDraw) return;
  if (!mLabel.empty()) EnsureLabelFont(10);

  bool pressed = mIsDown && mIsOver && !mDisabled;
  if (mInverted) pressed = !pressed;

  int labelX = 0;
  int labelY = 0;
  if (mFont != nullptr) {
    const int labelWidth = mFont->StringWidth(mLabel);
    // With a button 100 wide and a label 40 wide, centred gives 30, right gives 60, anything else
    // 0.
    labelX = mLabelJustify == 0 ? (mWidth - labelWidth) / 2 : mLabelJustify == 1 ? mWidth - labelWidth : 0;
    const int ascent = mFont->GetAscent();
    labelY = (ascent + mHeight - ascent / 6 - 1) / 2;
  }
  g->SetFont(mFont.get());

  if (mButtonImage != nullptr || mDownImage != nullptr) {
    DrawImageLook(g, pressed, labelX, labelY);
  } else {
    DrawBevelLook(g, pressed, labelX, labelY);
  }
}

void ButtonWidget::DrawImageLook(Graphics* g, bool pressed, int labelX, int labelY) {
  // A real down look is drawn in place; an over or normal look standing in for it is moved one
  // pixel right and down to seem pushed in. The label moves by one in either case.
  if (pressed) {
    if (HasDownLook()) {
      DrawImageCell(g, mDownImage, mDownRect, 0, 0);
    } else if (HasOverLook()) {
      DrawImageCell(g, mOverImage, mOverRect, 1, 1);
    } else if (HasNormalLook()) {
      DrawImageCell(g, mButtonImage, mNormalRect, 1, 1);
    }
    DrawLabel(g, COLOR_LABEL_HILITE, labelX + 1, labelY + 1);
    return;
  }

  if (mDisabled && HasDisabledLook()) {
    DrawImageCell(g, mDisabledImage, mDisabledRect, 0, 0);
  } else if (mOverAlpha > 0 && HasOverLook()) {
    // During a fade the normal look lies beneath and the over look is blended on top: strength 0.5
    // gives alpha 127. At full strength the normal look is left out.
    if (HasNormalLook() && mOverAlpha < 1) DrawImageCell(g, mButtonImage, mNormalRect, 0, 0);
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
    DrawImageCell(g, mOverImage, mOverRect, 0, 0);
    g->SetColorizeImages(false);
  } else if ((mIsOver || mIsDown) && HasOverLook()) {
    // Reached with strength 0, as when fading in is off: the look shows in full, also on a held
    // button that the mouse has left.
    DrawImageCell(g, mOverImage, mOverRect, 0, 0);
  } else if (HasNormalLook()) {
    DrawImageCell(g, mButtonImage, mNormalRect, 0, 0);
  }
  DrawLabel(g, mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL, labelX, labelY);
}

void ButtonWidget::DrawBevelLook(Graphics* g, bool pressed, int labelX, int labelY) {
  if (!mLabelOnly) {
    g->SetColor(GetColor(COLOR_BKG));
    g->FillRect(0, 0, mWidth, mHeight);
    // Light above and left with a dark rim below and right looks raised; the
    // same edges swapped look pushed in.
    const int topLeft = pressed ? COLOR_DARK_OUTLINE : COLOR_LIGHT_OUTLINE;
    const int bottomRight = pressed ? COLOR_LIGHT_OUTLINE : COLOR_DARK_OUTLINE;
    g->SetColor(GetColor(topLeft));
    g->FillRect(0, 0, mWidth - 1, 1);
    g->FillRect(0, 0, 1, mHeight - 1);
    g->SetColor(GetColor(bottomRight));
    g->FillRect(0, mHeight - 1, mWidth, 1);
    g->FillRect(mWidth - 1, 0, 1, mHeight);
    g->SetColor(GetColor(COLOR_MEDIUM_OUTLINE));
    // The medium shade lies just inside the dark edge: top and left when pressed, bottom and right
    // when raised.
    if (pressed) {
      g->FillRect(1, 1, mWidth - 3, 1);
      g->FillRect(1, 1, 1, mHeight - 3);
    } else {
      g->FillRect(1, mHeight - 2, mWidth - 2, 1);
      g->FillRect(mWidth - 2, 1, 1, mHeight - 2);
    }
  }
  const int shift = pressed ? 1 : 0;
  DrawLabel(g, mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL, labelX + shift, labelY + shift);
}

void ButtonWidget::DrawLabel(Graphics* g, int colorIndex, int x, int y) {
  if (mFont == nullptr || mLabel.empty()) return;
  g->SetColor(GetColor(colorIndex));
  g->DrawString(mLabel, x, y);
}

// ---- state and input -----------------------------------------------------------------

void ButtonWidget::SetDisabled(bool disabled) {
  Widget::SetDisabled(disabled);
  if (HasDisabledLook()) MarkDirty();
}

void ButtonWidget::MarkDirtyForHover() {
  // Crossing the edge of a held button switches its pressed look, so mIsDown alone is reason
  // enough to repaint.
  if (mIsDown || HasOverLook() || GetColor(COLOR_LABEL) != GetColor(COLOR_LABEL_HILITE)) MarkDirty();
}

void ButtonWidget::MouseEnter() {
  // Strength left over from a fade-out, say 0.4, would draw the over look half transparent; 0
  // makes DrawImageLook show it in full.
  if (mOverAlphaFadeInSpeed == 0 && mOverAlpha > 0) mOverAlpha = 0;
  MarkDirtyForHover();
  if (mListener != nullptr) mListener->ButtonHoverBegin(mId);
}

void ButtonWidget::MouseLeave() {
  if (mOverAlphaFadeOutSpeed == 0 && mOverAlpha > 0) mOverAlpha = 0;
  // The hover look then fades out from full strength.
  if (mOverAlphaFadeOutSpeed > 0 && mOverAlpha == 0) mOverAlpha = 1;
  MarkDirtyForHover();
  if (mListener != nullptr) mListener->ButtonHoverEnd(mId);
}

void ButtonWidget::MouseMove(int x, int y) {
  if (mListener != nullptr) mListener->ButtonHoverMove(mId, x, y);
}

void ButtonWidget::MouseDownButton(int x, int y, int button, int clickCount) {
  (void)x;
  (void)y;
  (void)button;
  // Repaint first: a listener may delete the button.
  MarkDirty();
  if (mListener != nullptr) mListener->ButtonPressedWithClicks(mId, clickCount);
}

void ButtonWidget::MouseUpButton(int x, int y, int button, int clickCount) {
  (void)x;
  (void)y;
  (void)button;
  (void)clickCount;
  MarkDirty();
  // Only a release over the button is a click; a release that ends a press
  // after the window lost the focus is not.
  if (mIsOver && AppHasFocus(this) && mListener != nullptr) mListener->ButtonReleased(mId);
}

}  // namespace Kiln
