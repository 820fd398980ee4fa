#pragma once
// The transparent widget over the board for the whole run. It owns the pause
// button and the animation editor's buttons and hands every mouse and key event
// of the level to the level state.
#include <array>
#include <memory>

#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Kiln {

class Board;
class ButtonWidget;
class ScreenHost;
class LevelDoor;

class BoardInterface : public Widget, public ButtonListener {
 public:
  static constexpr int kPauseButtonId = 0;
  static constexpr int kFirstEditorButtonId = 4;
  static constexpr int kNumEditorButtons = 12;

  BoardInterface(ScreenHost* app, Board& board);
  ~BoardInterface() override;

  void Draw(Graphics* g) override;
  void KeyDown(int keyCode) override;
  void KeyUp(int keyCode) override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int clickCode) override;
  void MouseUp(int x, int y, int clickCode) override;
  void MouseDrag(int x, int y) override;
  void MouseWheel(int delta) override;
  void ButtonReleased(int id) override;

  // The editor's buttons act only while the animation editor runs.
  void ShowEditorButtons(bool show);
  // Where the pause button goes this frame: in a pixel hunt it stays bottom
  // right; otherwise it slides in from the right during the level's intro.
  void PlacePauseButton();

  ScreenHost* mApp;
  std::unique_ptr<ButtonWidget> mPauseButton;
  std::array<std::unique_ptr<ButtonWidget>, kNumEditorButtons> mEditorButtons;
  bool mShiftDown = false;

 private:
  Board& mBoard;
  LevelDoor& Door() const;
  bool EditorOn() const;
  void EditorButton(int id);
};

}  // namespace Kiln
