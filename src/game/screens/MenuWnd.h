#pragma once
// PLACEHOLDER of the in-game menu (dialog 1005): a modal window over the level
// with one button that closes it and lets the level run on. Replace with the
// real menu.
#include "game/screens/PlaceholderDialog.h"

namespace Kiln {

class MenuWnd : public PlaceholderDialog {
 public:
  explicit MenuWnd(GameApp* app);
};

}  // namespace Kiln
