#pragma once
// A text link: the label, underlined, in one colour and another while the
// mouse is over it. No face, bevel or image.
#include "graphics/Color.h"
#include "widgets/ButtonWidget.h"

namespace Kiln {

class HyperlinkWidget : public ButtonWidget {
 public:
  HyperlinkWidget(int id, ButtonListener* listener);

  void Draw(Graphics* g) override;
  void MouseEnter() override;
  void MouseLeave() override;

  Color mTextColor{255, 255, 255, 255};
  Color mTextOverColor{255, 255, 255, 255};
  int mUnderlineThickness = 1;
  int mUnderlineGap = 3;  // below the baseline
};

}  // namespace Kiln
