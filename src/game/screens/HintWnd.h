#pragma once
// PLACEHOLDER of the tutorial hint bubble: it is placed beside its anchor and
// draws its text on the hint picture; Escape or a click hides it. Replace with
// the real hint window.
#include <string>

#include "widgets/Widget.h"

namespace Kiln {

class GameApp;

class HintWnd : public Widget {
 public:
  explicit HintWnd(GameApp* app);

  // placement 0 right of, 1 left of, 2 below, 3 above the anchor (x, y).
  void Place(int placement, int x, int y);
  void SetText(const std::string& text) { mText = text; }
  void Draw(Graphics* g) override;
  void MouseDown(int x, int y, int clickCode) override;
  void KeyDown(int keyCode) override;

  GameApp* mApp;
  std::string mText;
};

}  // namespace Kiln
