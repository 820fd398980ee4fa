/*
 * Shows a message with up to two buttons and can hold its caller until one is chosen. The dialog
 * owns its buttons, but they sit beside it in the manager, so it adds, removes, places and
 * restacks them itself. Their presses and releases come back to it and go on to the dialog
 * listener; a release also stores mResult, which WaitForResult watches while it pumps the host.
 * The shared life record outlasts the dialog and carries the result to a wait still running when
 * it is deleted.
 */
#include "widgets/Dialog.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ControlSupport.h"
#include "widgets/DialogButton.h"
#include "widgets/DialogListener.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {

const char* const kYesLabel = "YES";
const char* const kNoLabel = "NO";
const char* const kOkLabel = "OK";
const char* const kCancelLabel = "CANCEL";

}  // namespace

// ---- construction and teardown -------------------------------------------------------

Dialog::Dialog(Image* backgroundImage, Image* buttonImage, int id, bool isModal, const std::string& header,
               const std::string& lines, const std::string& footer, int buttonMode)
    : mBackgroundImage(backgroundImage),
      mHeader(header),
      mFooter(footer),
      mLines(lines),
      mButtonMode(buttonMode),
      mButtonHeight(buttonImage != nullptr ? buttonImage->GetHeight() : 24),
      mId(id),
      mIsModal(isModal) {
  mHasTransparentParts = true;
  mNotOpaque = true;
  mDrawPriority = 1;

  // The two pairs share ids: OK reports as ID_YES and CANCEL as ID_NO. In a mode that makes no
  // buttons both pointers stay null, hence the null tests throughout.
  if (buttonMode == BUTTONS_YES_NO || buttonMode == BUTTONS_OK_CANCEL) {
    mButton1 = new DialogButton(ID_YES, buttonImage, this);
    mButton1->mLabel = buttonMode == BUTTONS_YES_NO ? kYesLabel : kOkLabel;
    mButton2 = new DialogButton(ID_NO, buttonImage, this);
    mButton2->mLabel = buttonMode == BUTTONS_YES_NO ? kNoLabel : kCancelLabel;
  } else if (buttonMode == BUTTONS_FOOTER) {
    mButton1 = new DialogButton(ID_FOOTER, buttonImage, this);
    mButton1->mLabel = mFooter;
  }

  // A table of this dialog's own: drawn buttons (no image) get black labels on
  // their light face, and that choice must not leak into later dialogs.
  int colors[][3] = {
      {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {80, 80, 80}, {255, 255, 255},
  };
  if (buttonImage == nullptr) {
    for (int row : {COLOR_BUTTON_TEXT, COLOR_BUTTON_TEXT_HILITE}) {
      colors[row][0] = colors[row][1] = colors[row][2] = 0;
    }
  }
  SetColorsRGB(colors, 7);
}

Dialog::~Dialog() {
  // Written first, while mResult is still readable: a WaitForResult further up the stack may hold
  // this record and reads it after the dialog is gone.
  mLife->mAlive = false;
  mLife->mResult = mResult;
  // Leave the tree while the buttons still exist, so that they leave with it.
  if (mParent != nullptr) mParent->RemoveChild(this);
  delete mButton1;
  delete mButton2;
}

// ---- own operations -------------------------------------------------------------------

void Dialog::SetButtonFont(Font* font) {
  if (mButton1 != nullptr) mButton1->SetFont(font);
  if (mButton2 != nullptr) mButton2->SetFont(font);
}

void Dialog::SetHeaderFont(Font* font) {
  mHeaderFont.reset(font != nullptr ? font->Duplicate() : nullptr);
  MarkDirty();
}

void Dialog::SetLinesFont(Font* font) {
  mLinesFont.reset(font != nullptr ? font->Duplicate() : nullptr);
  MarkDirty();
}

void Dialog::EnsureFonts() {
  if (mHeaderFont == nullptr) mHeaderFont = MakeDefaultControlFont(14);
  if (mLinesFont == nullptr) mLinesFont = MakeDefaultControlFont(12);
}

// Adds up the insets and the parts that are present; counted keeps a gap from opening above the
// first of them. With no insets, a header of 20 and buttons of 24 give 20 + 8 + 24 + 8 = 60, and
// buttons alone 24 + 8 = 32.
int Dialog::GetPreferredHeight(int width) {
  EnsureFonts();
  int height = mBackgroundInsets.mBottom + mBackgroundInsets.mTop + mContentInsets.mBottom + mContentInsets.mTop;
  bool counted = false;
  if (!mHeader.empty()) {
    height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
    counted = true;
  }
  if (!mLines.empty()) {
    if (counted) height += mSpaceAfterHeader;
    Graphics measure;
    measure.SetFont(mLinesFont.get());
    // Has to match the text width in Draw, or the lines would wrap differently from what was
    // measured. With width 300 and the four insets at 10 each it is 256; the 4 is two pixels on
    // either side.
    const int textWidth =
        width - mContentInsets.mRight - mBackgroundInsets.mRight - mContentInsets.mLeft - mBackgroundInsets.mLeft - 4;
    height += MeasureWrappedHeight(&measure, textWidth, mLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset);
    counted = true;
  }
  if (!mFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
    if (counted) height += 8;
    height += mHeaderFont->GetLineSpacing();
    counted = true;
  }
  if (mButton1 != nullptr) {
    if (counted) height += 8;
    // LayoutButtons sets the buttons on the bottom insets, so the last 8 ends up as space above
    // them.
    height += mButtonHeight + 8;
  }
  return height;
}

bool Dialog::IsModal() { return mIsModal; }

DialogHost* Dialog::FindHost() {
  if (mWidgetManager == nullptr || mWidgetManager->mApp == nullptr) return nullptr;
  return dynamic_cast<DialogHost*>(mWidgetManager->mApp);
}

int Dialog::WaitForResult(bool autoKill) {
  // The nested pump runs the whole application: the dialog may be closed and
  // deleted inside it, so every look at it after a pump step goes through the
  // life record first.
  const std::shared_ptr<Life> life = mLife;
  DialogHost* host = FindHost();
  if (host != nullptr) {
    // Life is tested first because the next tests read members. The wait also ends when the dialog
    // leaves its manager or the host stops pumping, and then kNoResult can be returned.
    while (life->mAlive && mWidgetManager != nullptr && mResult == kNoResult && host->PumpOnce()) {}
  }
  if (!life->mAlive) return life->mResult;
  if (autoKill && host != nullptr) host->KillDialogObject(this);
  return life->mAlive ? mResult : life->mResult;
}

void Dialog::NoteClosed() {
  // An answer already given by a button survives the closing.
  if (mResult == kNoResult) mResult = kClosedResult;
}

// ---- widget overrides -----------------------------------------------------------------

void Dialog::SetColor(int index, const Color& color) {
  Widget::SetColor(index, color);
  // Only the two button text rows concern the buttons; -1 marks the rest, as 0 is a valid button
  // row.
  const int buttonIndex = index == COLOR_BUTTON_TEXT          ? ButtonWidget::COLOR_LABEL
                          : index == COLOR_BUTTON_TEXT_HILITE ? ButtonWidget::COLOR_LABEL_HILITE
                                                              : -1;
  if (buttonIndex < 0) return;
  if (mButton1 != nullptr) mButton1->SetColor(buttonIndex, color);
  if (mButton2 != nullptr) mButton2->SetColor(buttonIndex, color);
}

void Dialog::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  LayoutButtons();
}

void Dialog::LayoutButtons() {
  // The buttons are siblings of the dialog: their positions are the dialog's
  // plus offsets.
  const int left = mContentInsets.mLeft + mBackgroundInsets.mLeft;
  const int right = mContentInsets.mRight + mBackgroundInsets.mRight;
  const int y = mY + mHeight - mBackgroundInsets.mBottom - mContentInsets.mBottom - mButtonHeight;
  if (mButton1 != nullptr && mButton2 != nullptr) {
    // With mWidth 300, left and right 20, side padding 10 and spacing 20, the width is (300 - 20 -
    // 40 - 20) / 2 = 110, and the buttons start 30 and 160 from the dialog's left edge.
    const int width = (mWidth - 2 * mButtonSidePadding - right - left - mButtonSpacing) / 2;
    const int x = mX + left + mButtonSidePadding;
    mButton1->Resize(x, y, width, mButtonHeight);
    mButton2->Resize(x + width + mButtonSpacing, y, width, mButtonHeight);
  } else if (mButton1 != nullptr) {
    mButton1->Resize(mX + left, y, mWidth - right - left, mButtonHeight);
  }
}

void Dialog::AddedToManager(WidgetManager* manager) {
  Widget::AddedToManager(manager);
  // A listener set beforehand is kept; otherwise the application serves, if it is a
  // DialogListener.
  if (mDialogListener == nullptr && manager->mApp != nullptr) {
    mDialogListener = dynamic_cast<DialogListener*>(manager->mApp);
  }
  // Top-level widgets added after the dialog: they lie above it.
  if (mButton1 != nullptr) manager->AddChild(mButton1);
  if (mButton2 != nullptr) manager->AddChild(mButton2);
}

void Dialog::RemovedFromManager(WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  // Being siblings, the buttons do not leave with the dialog by themselves.
  if (mButton1 != nullptr) manager->RemoveChild(mButton1);
  if (mButton2 != nullptr) manager->RemoveChild(mButton2);
}

void Dialog::OrderChanged() {
  if (mWidgetManager == nullptr) return;
  // The buttons follow the dialog through the z-order, in their own order.
  if (mButton1 != nullptr) mWidgetManager->PlaceChildInFront(mButton1, this);
  if (mButton2 != nullptr) {
    Widget* below = mButton1 != nullptr ? static_cast<Widget*>(mButton1) : this;
    mWidgetManager->PlaceChildInFront(mButton2, below);
  }
}

void Dialog::Update() { Widget::Update(); }

void Dialog::Draw(Graphics* g) {
  EnsureFonts();
  // The background is inset by the content insets only; the text lies further in, by the
  // background insets as well.
  const Rect box(mContentInsets.mLeft, mContentInsets.mTop, mWidth - mContentInsets.mRight - mContentInsets.mLeft,
                 mHeight - mContentInsets.mBottom - mContentInsets.mTop);
  if (mBackgroundImage != nullptr) g->DrawImageBox(box, mBackgroundImage);

  int y = mBackgroundInsets.mTop + mContentInsets.mTop;
  if (!mHeader.empty()) {
    // The padding above the letters is taken out, as in GetPreferredHeight. With y 20, padding 3,
    // ascent 15, height 22 and a space of 10, the header is drawn at 32 and the lines start at 49.
    const int top = y - mHeaderFont->GetAscentPadding();
    g->SetFont(mHeaderFont.get());
    g->SetColor(GetColor(COLOR_HEADER));
    DrawCenteredLine(g, top + mHeaderFont->GetAscent(), mHeader);
    y = top + mHeaderFont->GetHeight() + mSpaceAfterHeader;
  }

  g->SetFont(mLinesFont.get());
  g->SetColor(GetColor(COLOR_LINES));
  const int left = mContentInsets.mLeft + mBackgroundInsets.mLeft + 2;
  const int width =
      mWidth - mContentInsets.mRight - mBackgroundInsets.mRight - mContentInsets.mLeft - mBackgroundInsets.mLeft - 4;
  const int linesHeight = DrawWrappedText(g, Rect(left, y, width, 0), mLines,
                                          mLinesFont->GetLineSpacing() + mLineSpacingOffset, mLinesJustify);

  if (!mFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
    g->SetFont(mHeaderFont.get());
    g->SetColor(GetColor(COLOR_FOOTER));
    DrawCenteredLine(g, y + linesHeight + mHeaderFont->GetLineSpacing() + 8, mFooter);
  }
}

void Dialog::MouseUpButton(int x, int y, int button, int clickCount) {
  (void)x;
  (void)y;
  (void)button;
  (void)clickCount;
}

void Dialog::MouseDrag(int x, int y) {
  (void)x;
  (void)y;
}

// ---- its buttons ----------------------------------------------------------------------

void Dialog::ButtonPressed(int id) {
  // A press is only passed on; the answer counts on release.
  if (id != ID_YES && id != ID_NO) return;
  if (mDialogListener != nullptr) mDialogListener->DialogButtonPressed(mId, id);
}

void Dialog::ButtonReleased(int id) {
  if (id != ID_YES && id != ID_NO) return;
  // Stored before the listener is told: the listener may close or delete the dialog, and
  // NoteClosed or the destructor then finds the answer in place.
  mResult = id;
  if (mDialogListener != nullptr) mDialogListener->DialogButtonReleased(mId, id);
}

}  // namespace Kiln
