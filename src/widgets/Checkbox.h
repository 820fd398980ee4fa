#pragma once
// A check box: two images (or two cells of one strip), or a drawn box with a
// cross when it has no images. Any mouse button toggles it.
#include <functional>

#include "graphics/Color.h"
#include "graphics/Rect.h"
#include "widgets/Widget.h"

namespace Kiln {

class CheckboxListener;
class Image;

class Checkbox : public Widget {
 public:
  // Where a new check box takes its default image from. The game sets it to
  // its bound check-box image; without a hook, or while the hook gives null,
  // new check boxes start without images.
  using DefaultImageHook = std::function<Image*()>;
  static void SetDefaultImageHook(DefaultImageHook hook);

  Checkbox(int id, CheckboxListener* listener);

  virtual void SetChecked(bool checked, bool notify = true);
  virtual bool IsChecked();

  void Draw(Graphics* g) override;
  void MouseDownButton(int x, int y, int button, int clickCount) override;

  CheckboxListener* mListener;  // may be null
  int mId;
  bool mChecked = false;
  Image* mUncheckedImage = nullptr;  // not owned; also the strip the cells are cut from
  Image* mCheckedImage = nullptr;    // not owned
  Rect mCheckedCell;                 // width 0: no cells
  Rect mUncheckedCell;
  Color mFrameColor{255, 255, 255, 255};
  Color mFaceColor{80, 80, 80, 255};
  Color mCheckColor{255, 255, 0, 255};

 private:
  void DrawBox(Graphics* g, bool checked);
  static DefaultImageHook& Hook();
};

}  // namespace Kiln
