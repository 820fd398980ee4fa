// Message dialogs, dialog buttons, the application's focus, and the windows of
// higher floors that a lower screen opens.
#include "game/data/ResourceBindings.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/results/GameOverWnd.h"
#include "game/screens/results/LevelCompleteWnd.h"
#include "game/screens/shops/UpgradeFish.h"
#include "game/screens/shops/UpgradeWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "game/screens/windows/Cup.h"
#include "game/screens/windows/DemoDialog.h"
#include "game/screens/windows/HowDialog.h"
#include "graphics/Image.h"
#include "widgets/Checkbox.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
// Builds the game's message dialogs, answers their buttons, opens windows for screens that cannot
// create them themselves, and keeps the level paused when the application loses focus. A window
// made here is sized from its picture, registered under its dialog id and, for the two level
// results, given the keyboard focus; the trophy room and the shops leave all that to their own
// functions. The focus handlers share the board's pause-on-entry mark with the screen change code,
// which reads it when a change into the board ends.
constexpr int kDialogFirstButton = 1000;
}  // namespace

// Only builds the dialog; registering it is a separate step. Without the monitor picture the size
// falls back to 400 by 300, which puts the corner at 400 - 200 = 200 and 300 - 150 = 150, centred
// on an 800 by 600 screen.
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
  // The click sounds for any button, but only the first one acts here. Button 1001, for example,
  // leaves the dialog to whoever else handles it.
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

// ---- windows a lower screen opens -------------------------------------------------------------

void GameApp::OpenLevelCompleteWindow(Board& board) {
  // The map and the transition are dereferenced, so the screens must have been created first.
  auto* window = new LevelCompleteWnd(this, board, *mMapWnd, *mTransition);
  const int w = ImageWidth(IMAGE_W_LEVEL_COMPLETE), h = ImageHeight(IMAGE_W_LEVEL_COMPLETE);
  window->Resize(400 - w / 2, 0, w, h);
  AddDialog(DIALOG_LEVEL_COMPLETE, window);
  mWidgetManager->SetFocusWidget(window);
}

void GameApp::OpenGameOverWindow(Board& board) {
  auto* window = new GameOverWnd(this, board, *mMapWnd);
  const int w = ImageWidth(IMAGE_GAME_OVER_WND), h = ImageHeight(IMAGE_GAME_OVER_WND);
  // The top edge sits half the picture's height above 600: a picture 300 high is placed at 450.
  window->Resize(400 - w / 2, 600 - h / 2, w, h);
  AddDialog(DIALOG_LEVEL_FAILED, window);
  mWidgetManager->SetFocusWidget(window);
}

void GameApp::OpenOptionsWindow() { AddDialog(DIALOG_OPTIONS, new DemoDialog(this)); }

void GameApp::OpenHowToPlayWindow() { AddDialog(DIALOG_HOW_TO_PLAY, new HowDialog(this)); }

void GameApp::OpenTrophyRoomWindow() { OpenTrophyRoom(this); }

void GameApp::OpenEquipmentShop(MapWnd& map, int kind, int dish) { OpenUpgradeWnd(this, map, kind, dish); }

void GameApp::OpenDecorShop() { OpenUpgradeFish(this); }

bool GameApp::MapReplaying() const { return mMapWnd != nullptr && mMapWnd->Replaying(); }

void GameApp::UpdateMapPictures() {
  if (mMapWnd != nullptr) mMapWnd->UpdatePictures();
}

void GameApp::DropMapShopScene() {
  if (mMapWnd != nullptr) mMapWnd->DropShopScene();
}

// ---- focus ---------------------------------------------------------------------------------------

void GameApp::AppLostFocus() {
  KilnAppBase::AppLostFocus();
  // Before the screens are built there is no level to pause.
  if (mBoardInterface == nullptr) return;
  Widget* focus = mWidgetManager->mFocusWidget;
  if (focus == mBoardInterface.get()) {
    // The menu already pauses a board in play, so the mark for a later entry is cleared.
    mBoard->OpenMenu();
    mBoard->PauseOnEntry(false);
  } else if (focus == mMapWnd.get() && !mMapComicsFile.empty()) {
    // With a scene pending on the map the menu cannot open yet. The mark makes ScreenChangeEnded
    // open it once the board is reached.
    mBoard->PauseOnEntry(true);
  }
}

void GameApp::AppGotFocus() {
  KilnAppBase::AppGotFocus();
  Widget* focus = mWidgetManager->mFocusWidget;
  if (focus == nullptr || mBoard == nullptr) return;
  // Focus regained on one of these screens drops the mark. With any other widget focused, such as
  // a dialog's, it stays as it was.
  if (focus == mTitleWnd.get() || focus == mMapWnd.get() || focus == mTransition.get() ||
      focus == mBoardInterface.get()) {
    mBoard->PauseOnEntry(false);
  }
}

void GameApp::SwitchScreenModeAndSync(bool wantWindowed, bool want3D) {
  SwitchScreenMode(wantWindowed, want3D, false);
  // The options dialog's full-screen box follows the mode it now shows.
  auto* options = dynamic_cast<DemoDialog*>(GetDialog(DIALOG_OPTIONS));
  // The box means full screen, so it takes the opposite of the windowed flag. If the options
  // window is closed, the cast gives null and nothing is done.
  if (options != nullptr) options->mFullscreenCheckbox->SetChecked(!wantWindowed, false);
}

}  // namespace Kiln
