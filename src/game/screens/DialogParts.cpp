#include "game/screens/DialogParts.h"

#include "game/app/ResourceBindings.h"
#include "game/screens/PlaceholderDialog.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/Dialog.h"

namespace Kiln {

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

Checkbox* MakeHalfCheckbox(int id, CheckboxListener* listener) {
  auto* box = new Checkbox(id, listener);
  box->mUncheckedImage = box->mCheckedImage = IMAGE_CHECKBOX;
  const int w = ImageWidth(IMAGE_CHECKBOX, 40), h = ImageHeight(IMAGE_CHECKBOX, 20);
  box->mUncheckedCell = Rect(0, 0, w / 2, h);
  box->mCheckedCell = Rect(w / 2, 0, w / 2, h);
  box->Resize(0, 0, w / 2, h);
  return box;
}

void ApplyMessageStyle(Dialog& dialog) {
  dialog.mBackgroundInsets = {30, 30, 30, 50};
  dialog.SetButtonFont(FONT_DEFAULT_BLUE);
  dialog.SetLinesFont(FONT_DEFAULT);
  dialog.SetHeaderFont(FONT_BUTTON_SMALL);
  for (int colour : {1, 3, 4}) dialog.SetColor(colour, Color::White);
  PlaceOnSmallMonitor(dialog);
}

}  // namespace Kiln
