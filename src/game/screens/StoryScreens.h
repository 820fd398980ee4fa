#pragma once
// PLACEHOLDERS of the game-mode and story windows, which the flow builds but
// never shows. Replace with the real windows if they come back into the flow.
#include "widgets/Widget.h"

namespace Kiln {

class GameApp;

class GameModeWnd : public Widget {
 public:
  explicit GameModeWnd(GameApp* app) : mApp(app) {}
  GameApp* mApp;
};

class HistoryWnd : public Widget {
 public:
  explicit HistoryWnd(GameApp* app) : mApp(app) {}
  GameApp* mApp;
};

}  // namespace Kiln
