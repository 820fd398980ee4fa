#pragma once
// PLACEHOLDER windows: plain message windows that stand where the real windows
// of the title menu and the level will go (high scores, credits, how to play).
// Each says what it is and closes with its button.
// Replace each class with the real window in its own file.
#include <string>

#include "widgets/Dialog.h"

namespace Kiln {

class GameApp;

class PlaceholderDialog : public Dialog {
 public:
  PlaceholderDialog(GameApp* app, int id, const std::string& header, const std::string& lines, int buttonMode);
  void ButtonReleased(int id) override;

  GameApp* mApp;
};

// Centred on (400, 300) at the size of the small monitor picture.
void PlaceOnSmallMonitor(Dialog& dialog, int y = -1);

class HighscoresWnd : public PlaceholderDialog {   // dialog 1009
 public:
  HighscoresWnd(GameApp* app, int newRow);
  int mNewRow;
};
class HowDialog : public PlaceholderDialog {   // dialog 1025
 public:
  explicit HowDialog(GameApp* app);
};

}  // namespace Kiln
