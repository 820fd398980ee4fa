/*
 * Gives the game's windows their shared measurements, styling and backdrop. The picture sizes run
 * down a chain: the image functions feed the small button's size, which MakeSmallButton uses for
 * its Resize. The two panel functions work in window coordinates, the rectangle from the first
 * serving as input to the second. Pictures and fonts are globals that may be null; a missing
 * picture counts as size 0 and a missing font leaves the widget's own in place.
 */
#include "game/screens/ScreenParts.h"

#include <algorithm>

#include "game/data/ResourceBindings.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetFlags.h"

namespace Kiln {

int ImageWidth(const Image* image) { return image != nullptr ? image->GetWidth() : 0; }
int ImageHeight(const Image* image) { return image != nullptr ? image->GetHeight() : 0; }

int SmallButtonWidth() { return ImageWidth(IMAGE_SMBUTTON); }
int SmallButtonHeight() { return ImageHeight(IMAGE_SMBUTTON); }

namespace {
constexpr int kResultFrame = 34;  // the pictures' 8-pixel margin and 26-pixel frame
constexpr int kPanelTextMargin = 16;
}  // namespace

Rect ResultPanel(int windowWidth, int windowHeight) {
  // The frame comes off both sides: a window 400 wide leaves 400 - 68 = 332, and one narrower than
  // 68 gives 0 instead of a negative width.
  return Rect(kResultFrame, kResultFrame, std::max(0, windowWidth - 2 * kResultFrame),
              std::max(0, windowHeight - 2 * kResultFrame));
}

Rect PanelTextArea(const Rect& panel, int top, int height) {
  return Rect(panel.mX + kPanelTextMargin, top, std::max(0, panel.mWidth - 2 * kPanelTextMargin), height);
}

void DressGameDialog(Dialog& dialog) {
  if (FONT_DEFAULT != nullptr) {
    dialog.SetHeaderFont(FONT_DEFAULT);
    dialog.SetLinesFont(FONT_DEFAULT);
  }
  if (FONT_DEFAULT_BLUE != nullptr) dialog.SetButtonFont(FONT_DEFAULT_BLUE);
  dialog.SetColor(0, Color::White);
  dialog.SetColor(1, Color::White);
  dialog.mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
}

std::unique_ptr<ButtonWidget> MakeSmallButton(int id, ButtonListener* listener, const std::string& label, Font* font,
                                              int x, int y, bool withDisabledLook) {
  auto button = std::make_unique<ButtonWidget>(id, listener);
  button->mLabel = label;
  button->mButtonImage = IMAGE_SMBUTTON;
  button->mOverImage = IMAGE_SMBUTTON_OVER;
  button->mDownImage = IMAGE_SMBUTTON_DOWN;
  if (withDisabledLook) button->mDisabledImage = IMAGE_SMBUTTON_DISABLED;
  if (font != nullptr) button->SetFont(font);
  button->SetColor(0, Color::White);
  button->SetColor(1, Color::White);
  button->ShowHandCursor(true);
  button->Resize(x, y, SmallButtonWidth(), SmallButtonHeight());
  return button;
}

void DrawBackdrop(Graphics* g, const Widget& window, int alpha) {
  g->SetColorizeImages(false);
  g->SetColor(Color(0, 0, 0, std::clamp(alpha, 0, 255)));
  // Drawing is relative to the window's corner, so a window at (200, 100) must fill from (-200,
  // -100) to start at the screen's origin.
  g->FillRect(-window.mX, -window.mY, 800, 600);
}

}  // namespace Kiln
