#pragma once
// A track with a draggable thumb holding a value from 0 to 1. A press on the
// thumb grabs it; a press elsewhere on the track makes the value jump there.
// Drags report every real change, and every release reports the final value.
#include "widgets/Widget.h"

namespace Kiln {

class Image;
class SliderListener;

class Slider : public Widget {
 public:
  Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);

  // Clamped to 0..1; reports nothing.
  virtual void SetValue(double value);
  virtual bool QueryTrue();

  void Draw(Graphics* g) override;
  void MouseDown(int x, int y, int clickCode) override;
  void MouseMove(int x, int y) override;
  void MouseDrag(int x, int y) override;
  void MouseUpAt(int x, int y) override;
  void MouseLeave() override;

  SliderListener* mListener;  // may be null
  double mValue = 0;
  int mId;
  Image* mTrackImage;  // not owned: three cells across (or down): start cap, middle, end cap
  Image* mThumbImage;  // not owned; may be null
  bool mDragging = false;
  int mDragOffsetX = 0;
  int mDragOffsetY = 0;
  bool mHorizontal = true;

 private:
  int ThumbWidth() const;
  int ThumbHeight() const;
  int ThumbX() const;
  int ThumbY() const;
  bool IsOverThumb(int x, int y) const;
  void DrawTrack(Graphics* g);
};

}  // namespace Kiln
