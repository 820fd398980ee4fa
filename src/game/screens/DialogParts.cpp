/*
 * Builds the parts that message windows share: small buttons, a two-state checkbox, and yes/no
 * questions with a common style and place. AskYesNo creates a Question, styles it, labels its
 * buttons and hands it to the host; it does not wait, and the answer arrives later through the
 * callback. Sizes come from the loaded pictures, with fixed fallbacks when one is missing.
 */
#include "game/screens/DialogParts.h"

#include "game/data/LanguageTable.h"
#include "game/data/ResourceBindings.h"
#include "game/screens/ScreenHost.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"

namespace Kiln {

namespace {

// A yes/no question whose answer goes to a callback; it closes itself first,
// so the callback may open the next window.
class Question : public Dialog {
 public:
  Question(ScreenHost* app, int id, const std::string& header, const std::string& lines,
           std::function<void(bool)> onAnswer)
      : Dialog(IMAGE_MONITOR_SMALL, IMAGE_SMBUTTON, id, true, header, lines, "", BUTTONS_YES_NO),
        mApp(app),
        mOnAnswer(std::move(onAnswer)) {}
  void ButtonReleased(int id) override {
    if (id != ID_YES && id != ID_NO) return;
    mResult = id;
    mApp->PlaySample(SOUND_CLICK);
    // The callback is moved to a local because KillDialog may destroy this object; after that call
    // only the local and the id parameter are used.
    auto onAnswer = std::move(mOnAnswer);
    mApp->KillDialog(mId);
    if (onAnswer) onAnswer(id == ID_YES);
  }
  ScreenHost* mApp;
  std::function<void(bool)> mOnAnswer;
};

}  // namespace

std::string Money(const ScreenHost* app, int amount) { return MoneyText(app->GetText(kCurrencyText), amount); }

int ImageWidth(const Image* image, int fallback) { return image != nullptr ? image->GetWidth() : fallback; }
int ImageHeight(const Image* image, int fallback) { return image != nullptr ? image->GetHeight() : fallback; }

ButtonWidget* MakeSmallButton(int id, const std::string& label, ButtonListener* listener) {
  auto* button = new ButtonWidget(id, listener);
  button->mLabel = label;
  button->mButtonImage = IMAGE_SMBUTTON;
  button->mOverImage = IMAGE_SMBUTTON_OVER;
  button->mDownImage = IMAGE_SMBUTTON_DOWN;
  button->SetFont(FONT_DEFAULT_BLUE);
  for (int colour : {0, 1, 2}) button->SetColor(colour, Color::White);
  button->Resize(0, 0, ImageWidth(IMAGE_SMBUTTON, 150), ImageHeight(IMAGE_SMBUTTON, 40));
  return button;
}

// One picture holds both states side by side: at 40 pixels wide, the unchecked cell covers 0 to 19
// and the checked cell 20 to 39. The widget itself is only half the picture's width.
Checkbox* MakeHalfCheckbox(int id, CheckboxListener* listener) {
  auto* box = new Checkbox(id, listener);
  box->mUncheckedImage = box->mCheckedImage = IMAGE_CHECKBOX;
  const int w = ImageWidth(IMAGE_CHECKBOX, 40), h = ImageHeight(IMAGE_CHECKBOX, 20);
  box->mUncheckedCell = Rect(0, 0, w / 2, h);
  box->mCheckedCell = Rect(w / 2, 0, w / 2, h);
  box->Resize(0, 0, w / 2, h);
  return box;
}

void PlaceOnSmallMonitor(Dialog& dialog, int y) {
  const int w = ImageWidth(IMAGE_MONITOR_SMALL, 400);
  const int h = ImageHeight(IMAGE_MONITOR_SMALL, 300);
  // A negative y asks for vertical centring: a height of 300 gives a top edge at 150. The
  // horizontal place is always centred.
  dialog.Resize(400 - w / 2, y < 0 ? 300 - h / 2 : y, w, h);
}

void ApplyMessageStyle(Dialog& dialog) {
  dialog.mBackgroundInsets = {30, 30, 30, 50};
  dialog.SetButtonFont(FONT_DEFAULT_BLUE);
  dialog.SetLinesFont(FONT_DEFAULT);
  dialog.SetHeaderFont(FONT_BUTTON_SMALL);
  for (int colour : {1, 3, 4}) dialog.SetColor(colour, Color::White);
  PlaceOnSmallMonitor(dialog);
}

Dialog* AskYesNo(ScreenHost* app, int id, const std::string& header, const std::string& lines,
                 std::function<void(bool)> onAnswer) {
  auto* question = new Question(app, id, header, lines, std::move(onAnswer));
  ApplyMessageStyle(*question);
  // These labels replace the ones the dialog was built with, and a button that does not exist is
  // skipped.
  if (question->mButton1 != nullptr) question->mButton1->mLabel = app->GetText(14);
  if (question->mButton2 != nullptr) question->mButton2->mLabel = app->GetText(15);
  // The id must be the one given to the Question, since it closes itself by that number.
  app->AddDialog(id, question);
  return question;
}

}  // namespace Kiln
