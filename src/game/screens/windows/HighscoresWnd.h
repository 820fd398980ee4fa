#pragma once
// The machine's ten best games on a paper scroll that unrolls like the player
// list. One row may stand out (the game just finished); the reset button puts
// the default table back after a question.
#include "game/screens/windows/PaperScroll.h"
#include "widgets/Dialog.h"

namespace Kiln {

class ButtonWidget;
class ScreenHost;

class HighscoresWnd : public Dialog {
 public:
  static constexpr int kCloseId = 0;
  static constexpr int kResetId = 2;
  static constexpr int kResetQuestionId = 108;

  // highlightRow: the row drawn in yellow, -1 for none.
  HighscoresWnd(ScreenHost* app, int highlightRow = -1);
  ~HighscoresWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void KeyDown(int keyCode) override;
  void ButtonReleased(int id) override;

  // Asks before the table goes back to its defaults.
  void AskReset();
  // The answer: yes clears the table, refills it with the defaults and saves it.
  void Reset(bool confirmed);
  // Left edge of the names, clear of the widest rank.
  static int NameColumnX();
  static constexpr int kRankX = 200, kNameX = 230;

  ScreenHost* mApp;
  ButtonWidget* mCloseButton;  // owned
  ButtonWidget* mResetButton;  // owned
  int mHighlightRow;
  PaperScroll mScroll;
  bool mControlsShown = false;

 private:
  void ShowControls(bool shown);
  void StartClosing();
  void DrawTable(Graphics* g);
};

}  // namespace Kiln
