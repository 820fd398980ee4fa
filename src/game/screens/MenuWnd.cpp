#include "game/screens/MenuWnd.h"

#include "game/app/GameApp.h"

namespace Kiln {

MenuWnd::MenuWnd(GameApp* app) : PlaceholderDialog(app, DIALOG_MENU, app->GetText(48), "", 3) {
  // The menu is the pause: the application no longer waits to show it.
  app->mPauseOnBoardEntry = false;
}

}  // namespace Kiln
