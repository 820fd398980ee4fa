/*
 * Draws a button as centred, underlined text whose colour follows the hover state, and repaints
 * fully whenever the pointer enters or leaves.
 */
#include "widgets/HyperlinkWidget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Kiln {

HyperlinkWidget::HyperlinkWidget(int id, ButtonListener* listener) : ButtonWidget(id, listener) {
  mShowHandCursor = true;
}

void HyperlinkWidget::Draw(Graphics* g) {
  // Must come first, as mFont is dereferenced right below.
  EnsureLabelFont(10);
  const int labelWidth = mFont->StringWidth(mLabel);
  const int x = (mWidth - labelWidth) / 2;
  const int y = (mFont->GetAscent() + mHeight) / 2 - 1;
  g->SetFont(mFont.get());
  g->SetColor(mIsOver ? mTextOverColor : mTextColor);
  g->DrawString(mLabel, x, y);
  // One-pixel rows below the baseline: y 14, gap 2 and thickness 2 fill rows 16 and 17.
  for (int i = 0; i < mUnderlineThickness; ++i) g->FillRect(x, y + mUnderlineGap + i, labelWidth, 1);
}

// The link has no face: what lies behind the text must be repainted too.
void HyperlinkWidget::MouseEnter() {
  ButtonWidget::MouseEnter();
  MarkDirtyFull();
}

void HyperlinkWidget::MouseLeave() {
  ButtonWidget::MouseLeave();
  MarkDirtyFull();
}

}  // namespace Kiln
