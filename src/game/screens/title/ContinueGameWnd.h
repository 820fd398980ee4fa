#pragma once
// Asked when the player starts a game that is under way: continue where it
// stands, start again at level 1, or close. The window slides up from below the
// screen over a darkening veil and slides away again on close.
#include "widgets/Dialog.h"

namespace Kiln {

class ButtonWidget;
class ScreenHost;

class ContinueGameWnd : public Dialog {
 public:
  enum { kContinueId = 0, kRestartId = 1, kCloseId = 2 };

  explicit ContinueGameWnd(ScreenHost* app);
  ~ContinueGameWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void KeyDown(int keyCode) override;
  void ButtonReleased(int id) override;

  ScreenHost* mApp;
  ButtonWidget* mRestartButton;  // owned, as the two below
  ButtonWidget* mContinueButton;
  ButtonWidget* mCloseButton;
  bool mClosing = false;
};

}  // namespace Kiln
