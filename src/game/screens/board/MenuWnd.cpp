/*
 * Runs the in-level menu, which slides up from below the screen, rests in the middle and slides
 * out again. Resume and Escape only set mClosing; Update does the moving and, once the slide out
 * is over, removes the dialog and returns focus to the board interface. Restart and a confirmed
 * exit remove the menu at once, without the slide. The remaining buttons open further windows and
 * leave the menu in place.
 */
#include "game/screens/board/MenuWnd.h"

#include "app/AppCursor.h"
#include "game/data/AlignedText.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/screens/DialogMotion.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/board/Board.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {

constexpr int kRedrawEveryUpdate = 2;
constexpr auto Width = ImageWidth;
constexpr auto Height = ImageHeight;

// Returns a raw pointer that the menu owns and its destructor deletes. In a dialog 400 wide, a
// button 100 wide lands at x = 200 - 50 = 150.
ButtonWidget* MakeMenuButton(int id, const std::string& label, int dialogWidth, int y, ButtonListener* listener) {
  ButtonWidget* button = MakeSmallButton(id, label, listener);
  button->Move(dialogWidth / 2 - button->mWidth / 2, y);
  return button;
}

}  // namespace

MenuWnd::MenuWnd(ScreenHost* app, Board& board)
    : Dialog(IMAGE_W_LEVEL_REPLAY, nullptr, DIALOG_MENU, true, "", "", "", BUTTONS_NONE), mApp(app), mBoard(board) {
  // The menu is the pause: the board no longer waits to show it.
  board.PauseOnEntry(false);
  mFlagsAdd |= kRedrawEveryUpdate;
  const int w = Width(IMAGE_W_LEVEL_REPLAY, 400), h = Height(IMAGE_W_LEVEL_REPLAY, 560);
  mResumeButton = MakeMenuButton(kResumeId, app->GetText(39), w, 160, this);
  mRestartButton = MakeMenuButton(kRestartId, app->GetText(42), w, 225, this);
  mOptionsButton = MakeMenuButton(kOptionsId, app->GetText(22), w, 290, this);
  mTrophyButton = MakeMenuButton(kTrophyId, app->GetTextByMarker("Marker_trophy_room"), w, 355, this);
  mHowToPlayButton = MakeMenuButton(kHowToPlayId, app->GetText(41), w, 420, this);
  mExitButton = MakeMenuButton(kExitId, app->GetText(40), w, 485, this);
  for (ButtonWidget* button :
       {mResumeButton, mRestartButton, mOptionsButton, mTrophyButton, mHowToPlayButton, mExitButton}) {
    AddChild(button);
  }
  Resize(400 - w / 2, 600, w, h);  // below the screen; it slides up
}

MenuWnd::~MenuWnd() {
  // This list must match the constructor's, or a button left out would never be deleted.
  for (ButtonWidget* button :
       {mResumeButton, mRestartButton, mOptionsButton, mTrophyButton, mHowToPlayButton, mExitButton}) {
    RemoveChild(button);
    delete button;
  }
}

// Centres the menu on the 600-pixel screen height: a menu 560 tall rests at 300 - 280 = 20.
int MenuWnd::RestY() const { return 300 - mHeight / 2; }

void MenuWnd::Update() {
  Dialog::Update();
  mApp->KeepMusicPlaying();
  if (!mClosing && mY > RestY()) mApp->SetCursor(CURSOR_ARROW);
  bool gone = false;
  mY = SlideStep(mY, RestY(), mClosing, &gone);
  MarkDirty();
  if (!gone) return;
  const LevelDoor* level = mApp->Door();
  // The slide in set the arrow cursor, so the hand is put back for a player still carrying coffee.
  if (level != nullptr && level->View().mCarryingCoffee) mApp->SetCursor(CURSOR_POINTING_HAND);
  SetVisible(false);
  mApp->KillDialogObject(this);
  mApp->FocusBoardInterface();
}

void MenuWnd::Draw(Graphics* g) {
  // The veil goes first so that the dialog is painted over it, and its strength follows the slide
  // position.
  DrawScreenVeil(g, mX, mY, SlideVeilAlpha(mY, mHeight));
  Dialog::Draw(g);
  DrawAlignedText(g, FONT_BUTTON_SMALL, mApp->GetText(92), mWidth / 2, 130, Color::White, 0);
}

void MenuWnd::KeyDown(int keyCode) {
  Dialog::KeyDown(keyCode);
  if (keyCode == KEYCODE_ESCAPE) mClosing = true;
}

void MenuWnd::Restart() {
  mApp->KillDialogObject(this);
  const LevelDoor* level = mApp->Door();
  // In level 3 the roster is restored to progress 2 before the new start. The restore precedes
  // PrepareLevel, which may reset the economy for level 1, and both must precede StartLevel. A
  // level already stopped skips both and just starts.
  if (level != nullptr && !level->View().mStopped) {
    // The attempt is abandoned: the economy goes back to where the level began.
    if (PlayerProfile* player = mApp->CurrentPlayer()) mApp->Roster().RestoreProgressAtLevel(player->mLevel - 1);
    mBoard.PrepareLevel();
  }
  mBoard.StartLevel();
  mApp->FocusBoardInterface();
}

void MenuWnd::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  // While the menu slides out its buttons do nothing, so a late click cannot restart or exit.
  if (mClosing) return;
  mApp->PlaySample(SOUND_CLICK);
  switch (id) {
    case kResumeId: mClosing = true; break;
    case kRestartId: Restart(); break;
    case kExitId:
      // If the exit is not confirmed, the menu stays open.
      if (mApp->ConfirmExitToTitle()) mApp->KillDialogObject(this);
      break;
    case kOptionsId: mApp->OpenOptionsWindow(); break;
    case kHowToPlayId: mApp->OpenHowToPlayWindow(); break;
    case kTrophyId: mApp->OpenTrophyRoomWindow(); break;
    default: break;
  }
}

}  // namespace Kiln
