#include "game/screens/windows/DialogWithEdit.h"

#include <string_view>

#include "base/Common.h"
#include "game/data/ResourceBindings.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/ScreenParts.h"
#include "widgets/DialogButton.h"
#include "widgets/DialogListener.h"
#include "widgets/EditWidget.h"

namespace Kiln {

namespace {
constexpr int kNameLength = 12;
constexpr int kButtonOk = 1000;
constexpr int kButtonSecond = 1001;
constexpr int kEditHeight = 26;
constexpr int kButtonGap = 30;   // from the middle to each button
constexpr int kButtonsUp = 100;  // from the bottom edge to the buttons' top
}  // namespace

DialogWithEdit::DialogWithEdit(ScreenHost* app, const std::string& header, const std::string& prompt,
                               const std::string& text)
    : Dialog(IMAGE_MONITOR_SMALL, IMAGE_SMBUTTON, DIALOG_NAME_ENTRY, true, header, prompt, "", 2),
      mApp(app),
      mEdit(new EditWidget(kEditId, this)) {
  // The header stands well inside the board's wooden rim, not on it.
  mBackgroundInsets = {30, 44, 30, 50};
  // The game's fonts and white words from the start, so that no prompt shows
  // the plain fallback font; the message look changes the header's font.
  DressGameDialog(*this);
  for (int colour : {COLOR_BUTTON_TEXT, COLOR_BUTTON_TEXT_HILITE}) SetColor(colour, Color::White);
  if (mButton1 != nullptr) mButton1->mLabel = app->GetText(10);
  if (mButton2 != nullptr) mButton2->mLabel = app->GetText(11);
  mEdit->SetFont(FONT_DEFAULT);
  // The game's fonts carry a dark outline and shadow and are made to be drawn
  // light: tinted black they clot. White on the dialog's dark slate, as elsewhere.
  mEdit->SetColor(EditWidget::COLOR_BKG, Color(22, 48, 47));
  mEdit->SetColor(EditWidget::COLOR_OUTLINE, Color(229, 181, 70));
  mEdit->SetColor(EditWidget::COLOR_TEXT, Color(255, 255, 255));
  mEdit->SetColor(EditWidget::COLOR_HILITE, Color(229, 181, 70));
  mEdit->SetColor(EditWidget::COLOR_HILITE_TEXT, Color(22, 48, 47));
  mEdit->mMaxChars = kNameLength;
  mEdit->SetText(text, false);
  AddChild(mEdit);
}

DialogWithEdit::~DialogWithEdit() {
  RemoveChild(mEdit);
  delete mEdit;
}

void DialogWithEdit::Resize(int x, int y, int width, int height) {
  Dialog::Resize(x, y, width, height);
  const int left = mBackgroundInsets.mLeft + 10;
  // Just above the middle: under the prompt, clear of the buttons along the bottom.
  mEdit->Resize(left, height / 2 - kEditHeight / 2 - 6, width - 2 * left, kEditHeight);
  // Two plain buttons either side of the middle, rather than the base dialog's
  // pair stretched from inset to inset, which ran into the board's frame. The
  // buttons belong to the widget manager: their places are on the screen.
  const int bw = ImageWidth(IMAGE_SMBUTTON, 150), bh = ImageHeight(IMAGE_SMBUTTON, 40);
  if (mButton1 != nullptr) mButton1->Resize(x + width / 2 - bw - kButtonGap, y + height - kButtonsUp, bw, bh);
  if (mButton2 != nullptr) mButton2->Resize(x + width / 2 + kButtonGap, y + height - kButtonsUp, bw, bh);
}

void DialogWithEdit::Confirm() {
  // A name keeps no blanks at its ends: "Ann " is Ann, and a name of blanks is none.
  const std::string text = mFilterOn ? Trim(mEdit->mText) : mEdit->mText;
  if (text.empty()) return;  // OK on an empty text does nothing
  mApp->SetEnteredText(text);
  mResult = kConfirmed;
  // Taken out first: the answer may close, and so delete, this dialog.
  auto onConfirm = std::move(mOnConfirm);
  mOnConfirm = nullptr;
  if (onConfirm) onConfirm(text);
}

void DialogWithEdit::ButtonReleased(int id) {
  if (id == kButtonOk) {
    if (mDialogListener != nullptr) mDialogListener->DialogButtonReleased(mId, id);
    Confirm();
    return;
  }
  if (id != kButtonSecond || mButton2 == nullptr || mButton2->mDisabled) return;
  Dialog::ButtonReleased(id);
  mResult = 0;
  mApp->SetEnteredText("");
  mApp->KillDialog(mId);
}

void DialogWithEdit::EditTextEntered(int id, const std::string& text) {
  (void)id;
  (void)text;
  Confirm();
}

bool DialogWithEdit::EditAllowChar(int id, char c) {
  (void)id;
  if (!mFilterOn) return true;
  return IsNameCharAllowed(c);
}

bool IsNameCharAllowed(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Signs that read badly in a name, and everything that could make a name
  // step out of the save folder when it becomes a file name.
  static constexpr std::string_view kRefused = "#$%&()*+-.:@^/\\";
  if (byte < 32 || byte == 127) return false;
  return kRefused.find(c) == std::string_view::npos;
}

}  // namespace Kiln
