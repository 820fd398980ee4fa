/*
 * Gives simple message windows a shared look, size and closing behaviour. The derived windows
 * supply only an id, a header text and a button mode.
 */
#include "game/screens/PlaceholderDialog.h"

#include "game/app/GameApp.h"
#include "game/app/ResourceBindings.h"
#include "graphics/Image.h"

namespace Kiln {

PlaceholderDialog::PlaceholderDialog(GameApp* app, int id, const std::string& header, const std::string& lines,
                                     int buttonMode)
    : Dialog(IMAGE_MONITOR_SMALL, IMAGE_SMBUTTON, id, true, header, lines, "", buttonMode), mApp(app) {
  mBackgroundInsets = {30, 30, 30, 50};
  SetHeaderFont(FONT_DEFAULT);
  SetLinesFont(FONT_DEFAULT_BLUE);
  SetButtonFont(FONT_DEFAULT_BLUE);
  // Colour 2 is left as Dialog set it.
  for (int colour : {0, 1, 3, 4}) SetColor(colour, Color::White);
  PlaceOnSmallMonitor(*this);
}

// The base class handles the click first; KillDialog comes last, and nothing of the window is used
// after it.
void PlaceholderDialog::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  mApp->KillDialog(mId);
}

// A negative y means centred. With no picture the size is 400 by 300, which puts the corner at
// (200, 150); a y of 20 gives (200, 20).
void PlaceOnSmallMonitor(Dialog& dialog, int y) {
  const int w = IMAGE_MONITOR_SMALL != nullptr ? IMAGE_MONITOR_SMALL->GetWidth() : 400;
  const int h = IMAGE_MONITOR_SMALL != nullptr ? IMAGE_MONITOR_SMALL->GetHeight() : 300;
  dialog.Resize(400 - w / 2, y < 0 ? 300 - h / 2 : y, w, h);
}

HighscoresWnd::HighscoresWnd(GameApp* app, int newRow)
    : PlaceholderDialog(app, DIALOG_HIGH_SCORES, app->GetText(24), "", 3), mNewRow(newRow) {}

HowDialog::HowDialog(GameApp* app) : PlaceholderDialog(app, DIALOG_HOW_TO_PLAY, app->GetText(41), "", 3) {}

}  // namespace Kiln
