/*
 * Paints a dialog button in two layers, a stretched box and then a centred label, choosing the box
 * cell from the disabled, pressed and hover state. Without a box image, drawing falls to
 * ButtonWidget.
 */
#include "widgets/DialogButton.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Kiln {

namespace {

const int kDialogButtonColors[][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

}  // namespace

DialogButton::DialogButton(int id, Image* boxImage, ButtonListener* listener)
    : ButtonWidget(id, listener), mBoxImage(boxImage) {
  mShowHandCursor = true;
  SetColorsRGB(kDialogButtonColors, 6);
}

void DialogButton::Draw(Graphics* g) {
  if (mNoDraw) return;
  if (mBoxImage == nullptr) {
    ButtonWidget::Draw(g);
    return;
  }
  if (!mLabel.empty()) EnsureLabelFont(12);

  const bool pressed = IsShowingPressed();
  const Rect dest(0, 0, mWidth, mHeight);

  // A normal cell of zero width means the image is one whole box without separate state cells.
  if (mNormalRect.mWidth != 0) {
    if (mDisabled && mDisabledRect.mWidth > 0 && mDisabledRect.mHeight > 0) {
      g->DrawImageBox(dest, mDisabledRect, mBoxImage);
    } else if (pressed) {
      g->DrawImageBox(dest, mDownRect, mBoxImage);
    } else if (mOverAlpha > 0) {
      // During a fade the normal cell lies under the translucent hover cell: at mOverAlpha 0.5 the
      // latter gets alpha 127. At 1 it needs no underlay.
      if (mOverAlpha < 1) g->DrawImageBox(dest, mNormalRect, mBoxImage);
      g->SetColorizeImages(true);
      g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
      g->DrawImageBox(dest, mOverRect, mBoxImage);
      g->SetColorizeImages(false);
    } else if (mIsOver) {
      g->DrawImageBox(dest, mOverRect, mBoxImage);
    } else {
      g->DrawImageBox(dest, mNormalRect, mBoxImage);
    }
    // Shifting after the box moves only the label; the whole-image branch shifts first, so box and
    // label move together.
    if (pressed) g->Translate(mPressShiftX, mPressShiftY);
  } else {
    if (pressed) g->Translate(mPressShiftX, mPressShiftY);
    g->DrawImageBox(dest, mBoxImage);
  }

  if (mFont != nullptr && !mLabel.empty()) {
    g->SetFont(mFont.get());
    g->SetColor(GetColor(mIsOver ? COLOR_LABEL_HILITE : COLOR_LABEL));
    const int ascent = mFont->GetAscent();
    const int x = (mWidth - mFont->StringWidth(mLabel)) / 2 + mLabelOffsetX;
    // Baseline: ascent 12, height 30 and no padding give (12 + 30 - 2 - 0 - 1) / 2 = 19.
    const int y = mLabelOffsetY + (ascent + mHeight - ascent / 6 - mFont->GetAscentPadding() - 1) / 2;
    g->DrawString(mLabel, x, y);
  }

  // Undoes the press shift, since the caller's Graphics was moved.
  if (pressed) g->Translate(-mPressShiftX, -mPressShiftY);
}

}  // namespace Kiln
