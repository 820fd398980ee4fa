// Message dialogs, dialog buttons and the application's focus.
#include "game/data/ResourceBindings.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/DialogParts.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "game/screens/windows/DemoDialog.h"
#include "graphics/Image.h"
#include "widgets/Checkbox.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
constexpr int kDialogFirstButton = 1000;
}  // namespace

Dialog* GameApp::MakeDialog(int id, bool isModal, const std::string& header, const std::string& lines,
                            const std::string& footer, int buttonMode) {
  auto* dialog = new Dialog(IMAGE_MONITOR_SMALL, IMAGE_SMBUTTON, id, isModal, header, lines, footer, buttonMode);
  dialog->SetButtonFont(FONT_DEFAULT_BLUE);
  dialog->SetLinesFont(FONT_DEFAULT_BLUE);
  dialog->SetHeaderFont(FONT_DEFAULT);
  dialog->mBackgroundInsets = {30, 30, 30, 50};
  for (int colour : {0, 1, 3, 4}) dialog->SetColor(colour, Color::White);
  dialog->mSpaceAfterHeader = 20;
  const int w = IMAGE_MONITOR_SMALL != nullptr ? IMAGE_MONITOR_SMALL->GetWidth() : 400;
  const int h = IMAGE_MONITOR_SMALL != nullptr ? IMAGE_MONITOR_SMALL->GetHeight() : 300;
  dialog->Resize(400 - w / 2, 300 - h / 2, w, h);
  return dialog;
}

void GameApp::ButtonPressed(int id) {
  if (id == 2007) KillDialog(7);
}

void GameApp::DialogButtonReleased(int dialogId, int buttonId) {
  PlaySample(SOUND_CLICK);
  if (buttonId != kDialogFirstButton) return;
  switch (dialogId) {
    case 100:
    case 111:
    case 182: KillDialog(dialogId); break;
    case 101:
      KillDialog(dialogId);
      ShowMap();
      break;
    default: break;
  }
}

void GameApp::FocusBoardInterface() {
  if (mBoardInterface != nullptr) mWidgetManager->SetFocusWidget(mBoardInterface.get());
}

void GameApp::AppLostFocus() {
  KilnAppBase::AppLostFocus();
  if (mBoardInterface == nullptr) return;
  Widget* focus = mWidgetManager->mFocusWidget;
  if (focus == mBoardInterface.get()) {
    mBoard->OpenMenu();
    mBoard->PauseOnEntry(false);
  } else if (focus == mMapWnd.get() && !mMapComicsFile.empty()) {
    mBoard->PauseOnEntry(true);
  }
}

void GameApp::AppGotFocus() {
  KilnAppBase::AppGotFocus();
  Widget* focus = mWidgetManager->mFocusWidget;
  if (focus == nullptr || mBoard == nullptr) return;
  if (focus == mTitleWnd.get() || focus == mMapWnd.get() || focus == mTransition.get() ||
      focus == mBoardInterface.get()) {
    mBoard->PauseOnEntry(false);
  }
}

void GameApp::SwitchScreenModeAndSync(bool wantWindowed, bool want3D) {
  SwitchScreenMode(wantWindowed, want3D, false);
  // The options dialog's full-screen box follows the mode it now shows.
  auto* options = dynamic_cast<DemoDialog*>(GetDialog(DIALOG_OPTIONS));
  if (options != nullptr) options->mFullscreenCheckbox->SetChecked(!wantWindowed, false);
}

}  // namespace Kiln
