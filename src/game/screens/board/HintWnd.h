#pragma once
// The tutorial's speech bubble on the board. It fades in beside the thing it
// talks about, points at it with one of four arrows, and may offer a close
// button and a box that turns all hints off for the player. Pointer moves and
// drags over it go on to the level, so play goes on through the bubble.
#include <string>

#include "graphics/Rect.h"
#include "widgets/ButtonListener.h"
#include "widgets/CheckboxListener.h"
#include "widgets/Widget.h"

namespace Kiln {

class ButtonWidget;
class Checkbox;
class ScreenHost;

class HintWnd : public Widget, public ButtonListener, public CheckboxListener {
 public:
  static constexpr int kCloseId = 0;
  static constexpr int kShowHintsId = 11;
  static constexpr int kFadeTicks = 50;
  // Placements: the arrow on the bubble's left pointing down or up, or on its
  // right pointing down or up.
  enum { kLeftDown = 0, kLeftUp = 1, kRightDown = 2, kRightUp = 3 };

  explicit HintWnd(ScreenHost* app);
  ~HintWnd() override;

  // Moves the bubble so that its arrow points at (x, y) and restarts the fade.
  void Place(int placement, int x, int y);
  void SetText(const std::string& text) { mText = text; }
  // The box shows the player's choice each time the bubble appears.
  void SyncHintsBox();

  void Update() override;
  void Draw(Graphics* g) override;
  void KeyDown(int keyCode) override;
  void MouseMove(int x, int y) override;
  void MouseDrag(int x, int y) override;
  void MouseDown(int x, int y, int clickCode) override;
  void ButtonReleased(int id) override;
  void CheckboxToggled(int id, bool checked) override;

  // The arrow picture of the current placement and its place in the bubble.
  struct Arrow {
    Image* mImage;
    int mX, mY;
  };
  Arrow CurrentArrow() const;

  ScreenHost* mApp;
  std::string mText;
  int mPlacement = 0;
  Rect mTextRect;
  int mFadeTick = 0;
  int mArrowX = 43;
  ButtonWidget* mCloseButton;    // owned
  Checkbox* mShowHintsCheckbox;  // owned
  bool mCloseArmed = false;
};

}  // namespace Kiln
