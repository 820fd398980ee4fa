#pragma once
// PLACEHOLDER windows: plain message windows that stand where the real windows
// of the title menu and the level will go (options, high scores, how to play,
// player list, continue, in-game menu). Each says what it is and
// closes with its button; the continue window's first button goes on to the map.
// Replace each class with the real window in its own file.
#include <string>

#include "widgets/Dialog.h"

namespace Kiln {

class Checkbox;
class GameApp;

class PlaceholderDialog : public Dialog {
 public:
  PlaceholderDialog(GameApp* app, int id, const std::string& header, const std::string& lines, int buttonMode);
  void ButtonReleased(int id) override;

  GameApp* mApp;
};

// Centred on (400, 300) at the size of the small monitor picture.
void PlaceOnSmallMonitor(Dialog& dialog, int y = -1);

class DemoDialog : public PlaceholderDialog {   // options, dialog 8
 public:
  explicit DemoDialog(GameApp* app);
  Checkbox* mFullScreenBox = nullptr;   // not owned
};
class HighscoresWnd : public PlaceholderDialog {   // dialog 1009
 public:
  HighscoresWnd(GameApp* app, int newRow);
  int mNewRow;
};
class HowDialog : public PlaceholderDialog {   // dialog 1025
 public:
  explicit HowDialog(GameApp* app);
};
class ChPlayerDialog : public PlaceholderDialog {   // player list, dialog 1005
 public:
  explicit ChPlayerDialog(GameApp* app);
};
class ContinueGameWnd : public PlaceholderDialog {   // dialog 1008
 public:
  explicit ContinueGameWnd(GameApp* app);
  void ButtonReleased(int id) override;
};

}  // namespace Kiln
