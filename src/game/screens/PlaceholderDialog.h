#pragma once
// PLACEHOLDER windows: plain message windows that stand where the real windows
// of the level's end will go. Each says what it is and closes with its button.
// Replace each with the real window in its own file.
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

}  // namespace Kiln
