#include "widgets/Checkbox.h"

#include <utility>

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/CheckboxListener.h"

namespace Kiln {

Checkbox::DefaultImageHook& Checkbox::Hook() {
  static DefaultImageHook hook;
  return hook;
}

void Checkbox::SetDefaultImageHook(DefaultImageHook hook) { Hook() = std::move(hook); }

Checkbox::Checkbox(int id, CheckboxListener* listener) : mListener(listener), mId(id) {
  mShowHandCursor = true;
  Image* image = Hook() ? Hook()() : nullptr;
  mUncheckedImage = image;
  mCheckedImage = image;
}

void Checkbox::SetChecked(bool checked, bool notify) {
  mChecked = checked;
  if (notify && mListener != nullptr) mListener->CheckboxToggled(mId, checked);
  MarkDirty();
}

bool Checkbox::IsChecked() { return mChecked; }

void Checkbox::Draw(Graphics* g) {
  if (mCheckedCell.mWidth != 0 && mUncheckedImage != nullptr) {
    g->DrawImage(mUncheckedImage, 0, 0, mChecked ? mCheckedCell : mUncheckedCell);
    return;
  }
  // Each state shows its own image; a state without one is drawn as a box, so
  // that a check box given only one image still shows both states.
  Image* image = mChecked ? mCheckedImage : mUncheckedImage;
  if (image != nullptr) {
    g->DrawImage(image, 0, 0);
  } else {
    DrawBox(g, mChecked);
  }
}

void Checkbox::DrawBox(Graphics* g, bool checked) {
  g->SetColor(mFrameColor);
  g->FillRect(0, 0, mWidth, mHeight);
  g->SetColor(mFaceColor);
  g->FillRect(1, 1, mWidth - 2, mHeight - 2);
  if (!checked) return;
  // Both strokes run inside the frame, corner to corner, mirror images of each other.
  g->SetColor(mCheckColor);
  g->DrawLine(1, 1, mWidth - 2, mHeight - 2);
  g->DrawLine(mWidth - 2, 1, 1, mHeight - 2);
}

void Checkbox::MouseDownButton(int x, int y, int button, int clickCount) {
  (void)x;
  (void)y;
  (void)button;
  (void)clickCount;
  mChecked = !mChecked;
  MarkDirty();
  if (mListener != nullptr) mListener->CheckboxToggled(mId, mChecked);
}

}  // namespace Kiln
