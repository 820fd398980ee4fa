/*
 * Draws a slider from pictures, or leaves it to Slider when the track or thumb picture is absent.
 */
#include "game/screens/windows/SliderTesto.h"

#include "game/data/ResourceBindings.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Kiln {

void SliderTesto::Draw(Graphics* g) {
  if (mTrackImage == nullptr || mThumbImage == nullptr) {
    Slider::Draw(g);
    return;
  }
  const int s = mTrackImage->GetWidth() / 3, c = mTrackImage->GetHeight();
  const int tw = mThumbImage->GetWidth(), th = mThumbImage->GetHeight();
  const int trackY = (mHeight - c) / 2;
  g->DrawImage(mTrackImage, 0, trackY, Rect(0, 0, s, c));
  g->PushState();
  g->ClipRect(s, trackY, mWidth - 2 * s, c);
  // The middle third is tiled and the clip cuts the last tile; s is 0 for a track under 3 wide,
  // and the loop would then never advance.
  for (int x = s; s > 0 && x < mWidth - s; x += s) g->DrawImage(mTrackImage, x, trackY, Rect(s, 0, s, c));
  g->PopState();
  g->DrawImage(mTrackImage, mWidth - s, trackY, Rect(2 * s, 0, s, c));

  // The on and off pictures meet at the thumb's middle: width 200, thumb 20 and value 0.5 give p =
  // 90 and a seam at 100.
  const int p = static_cast<int>((mWidth - tw) * mValue);
  if (IMAGE_SLIDER_ON != nullptr) {
    g->PushState();
    g->ClipRect(0, 0, p + tw / 2, th);
    g->DrawImage(IMAGE_SLIDER_ON, 0, trackY);
    g->PopState();
  }
  if (IMAGE_SLIDER_OFF != nullptr) {
    // The empty part runs on to the track's end, so no gap shows after it.
    g->PushState();
    g->ClipRect(p + tw / 2, 0, mWidth - p - tw / 2, th);
    g->DrawImage(IMAGE_SLIDER_OFF, 0, trackY);
    g->PopState();
  }
  g->DrawImage(mThumbImage, p, (mHeight - th) / 2);
}

}  // namespace Kiln
