#pragma once
// The in-game menu: it pauses the level, slides up over the darkened board and
// offers to resume, restart, change the options, visit the trophy room, read
// how to play or go back to the title. Escape or resume slides it away again.
// Its windows (options, how to play, the trophy room) stand on higher floors:
// the screen host opens them.
#include "widgets/Dialog.h"

namespace Kiln {

class Board;
class ButtonWidget;
class ScreenHost;

class MenuWnd : public Dialog {
 public:
  enum ButtonId { kExitId = 0, kHowToPlayId = 1, kOptionsId = 2, kRestartId = 3, kResumeId = 4, kTrophyId = 5 };

  // The board it pauses and restarts.
  MenuWnd(ScreenHost* app, Board& board);
  ~MenuWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void KeyDown(int keyCode) override;
  void ButtonReleased(int id) override;

  ScreenHost* mApp;
  ButtonWidget* mExitButton;  // owned, as the five below
  ButtonWidget* mHowToPlayButton;
  ButtonWidget* mOptionsButton;
  ButtonWidget* mRestartButton;
  ButtonWidget* mResumeButton;
  ButtonWidget* mTrophyButton;
  bool mClosing = false;

 private:
  Board& mBoard;
  void Restart();
  int RestY() const;
};

}  // namespace Kiln
