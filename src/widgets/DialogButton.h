#pragma once
// The button of dialogs: a stretchable image box (a strip of cells or one whole
// image) with a centred label; while pressed, look and label shift by a few
// pixels. Without a box image it is an ordinary button.
#include "widgets/ButtonWidget.h"

namespace Kiln {

class DialogButton : public ButtonWidget {
 public:
  DialogButton(int id, Image* boxImage, ButtonListener* listener);

  void Draw(Graphics* g) override;

  Image* mBoxImage;  // not owned; may be null
  int mPressShiftX = 1;
  int mPressShiftY = 1;
  int mLabelOffsetX = 0;
  int mLabelOffsetY = 0;
};

}  // namespace Kiln
