/*
 * Holds one value and converts it to a thumb position and back. ThumbX and ThumbY place the thumb
 * for both drawing and hit testing, so the two agree. A press on the thumb records where it was
 * grabbed, drags turn the pointer position into a value, and the release ends the drag. A press
 * beside the thumb sets the value without starting a drag, so moves before its release change
 * nothing.
 */
#include "widgets/Slider.h"

#include <algorithm>

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ControlSupport.h"
#include "widgets/SliderListener.h"

namespace Kiln {

namespace {

double Clamp01(double value) { return value < 0 ? 0 : value > 1 ? 1 : value; }

}  // namespace

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage) {}

void Slider::SetValue(double value) {
  // NaN compares false both ways and would stay NaN: it counts as 0.
  mValue = value == value ? Clamp01(value) : 0;
  MarkDirtyFull();
}

bool Slider::QueryTrue() { return true; }

// ---- geometry --------------------------------------------------------------------------

// Without a thumb image the thumb has no size: the value still moves, nothing is grabbed.
int Slider::ThumbWidth() const { return mThumbImage != nullptr ? mThumbImage->GetWidth() : 0; }
int Slider::ThumbHeight() const { return mThumbImage != nullptr ? mThumbImage->GetHeight() : 0; }

int Slider::ThumbX() const {
  // The thumb travels the length left over beside it: width 200, thumb width 20 and value 0.5 put
  // it at 90, and value 1 at 180, flush with the end.
  if (mHorizontal) return static_cast<int>((mWidth - ThumbWidth()) * mValue);
  return (mWidth - ThumbWidth()) / 2;
}

int Slider::ThumbY() const {
  if (mHorizontal) return (mHeight - ThumbHeight()) / 2;
  return static_cast<int>((mHeight - ThumbHeight()) * mValue);
}

bool Slider::IsOverThumb(int x, int y) const {
  // Along the track only: the thumb may be taller than the track.
  if (mHorizontal) return x >= ThumbX() && x < ThumbX() + ThumbWidth();
  return y >= ThumbY() && y < ThumbY() + ThumbHeight();
}

// ---- drawing ---------------------------------------------------------------------------

void Slider::Draw(Graphics* g) {
  if (mTrackImage != nullptr) DrawTrack(g);
  if (mThumbImage != nullptr) g->DrawImage(mThumbImage, ThumbX(), ThumbY());
}

void Slider::DrawTrack(Graphics* g) {
  if (mHorizontal) {
    const int cw = mTrackImage->GetWidth() / 3;
    const int ch = mTrackImage->GetHeight();
    // An image less than three pixels across gives a cell width of 0, which the division below
    // could not take.
    if (cw <= 0 || ch <= 0) return;
    const int y = (mHeight - ch) / 2;
    g->DrawImage(mTrackImage, 0, y, Rect(0, 0, cw, ch));
    Graphics middle(*g);
    // The clip stops the last middle cell from running under the end cap, whose transparent parts
    // would otherwise show it.
    middle.ClipRect(cw, y, mWidth - 2 * cw, ch);
    // Rounds the number of middle cells up. Width 100 with 16 pixel cells gives 83 / 16 = 5 cells,
    // covering 16 to 96, and the clip ends them at 84.
    const int count = (mWidth - cw - 1) / cw;
    for (int i = 1; i <= count; ++i) middle.DrawImage(mTrackImage, i * cw, y, Rect(cw, 0, cw, ch));
    g->DrawImage(mTrackImage, mWidth - cw, y, Rect(2 * cw, 0, cw, ch));
  } else {
    const int cw = mTrackImage->GetWidth();
    const int ch = mTrackImage->GetHeight() / 3;
    if (cw <= 0 || ch <= 0) return;
    g->DrawImage(mTrackImage, 0, 0, Rect(0, 0, cw, ch));
    Graphics middle(*g);
    middle.ClipRect(0, ch, cw, mHeight - 2 * ch);
    const int count = (mHeight - ch - 1) / ch;
    for (int i = 1; i <= count; ++i) middle.DrawImage(mTrackImage, 0, i * ch, Rect(0, ch, cw, ch));
    g->DrawImage(mTrackImage, 0, mHeight - ch, Rect(0, 2 * ch, cw, ch));
  }
}

// ---- input -----------------------------------------------------------------------------

void Slider::MouseDown(int x, int y, int clickCode) {
  (void)clickCode;
  if (IsOverThumb(x, y)) {
    SetAppCursor(this, CURSOR_DRAGGING);
    mDragging = true;
    // Remembering the grab point within the thumb keeps it from jumping to the pointer on the
    // first drag.
    mDragOffsetX = x - ThumbX();
    mDragOffsetY = y - ThumbY();
    return;
  }
  // The value jumps to the clicked fraction of the whole length; the release reports it.
  const int length = mHorizontal ? mWidth : mHeight;
  // Without a length there is no fraction to take. SetValue clamps, so a coordinate outside the
  // slider gives 0 or 1.
  if (length > 0) SetValue(static_cast<double>(mHorizontal ? x : y) / length);
}

void Slider::MouseMove(int x, int y) { SetAppCursor(this, IsOverThumb(x, y) ? CURSOR_DRAGGING : CURSOR_POINTER); }

void Slider::MouseDrag(int x, int y) {
  if (!mDragging) return;
  // A thumb that fills the track has no travel: the value stays.
  const int travel = mHorizontal ? mWidth - ThumbWidth() : mHeight - ThumbHeight();
  if (travel <= 0) return;
  const int along = mHorizontal ? x - mDragOffsetX : y - mDragOffsetY;
  // With width 200 and a 20 pixel thumb grabbed 5 pixels in, dragging to x = 131 gives 126 / 180 =
  // 0.7.
  const double value = Clamp01(static_cast<double>(along) / travel);
  // Dragging on past either end clamps to the same value and is not reported again.
  if (value == mValue) return;
  mValue = value;
  MarkDirtyFull();
  if (mListener != nullptr) mListener->SliderValueChanged(mId, mValue);
}

void Slider::MouseUpAt(int x, int y) {
  (void)x;
  (void)y;
  mDragging = false;
  SetAppCursor(this, CURSOR_POINTER);
  if (mListener != nullptr) mListener->SliderValueChanged(mId, mValue);
}

void Slider::MouseLeave() {
  // During a drag the pointer may leave the widget while still moving the thumb, so the dragging
  // cursor stays until the release.
  if (!mDragging) SetAppCursor(this, CURSOR_POINTER);
}

}  // namespace Kiln
