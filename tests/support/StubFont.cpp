/*
 * Text width is a plain sum over chars, and drawing logs the call before it looks at mPaint, so
 * the log fills even when nothing is painted.
 */
#include "support/StubFont.h"

#include "graphics/Graphics.h"

namespace testsupport {

StubFont::StubFont(int ascent, int height, int charWidth) : mCharWidth(charWidth) {
  mAscent = ascent;
  mHeight = height;
}

int StubFont::StringWidth(const std::string& text) {
  int width = 0;
  // Goes byte by byte: with mCharWidth 10 and mWidths['i'] = 4, "hi" gives 10 + 4 = 14.
  for (char c : text) {
    auto known = mWidths.find(c);
    width += known == mWidths.end() ? mCharWidth : known->second;
  }
  return width;
}

void StubFont::DrawString(Kiln::Graphics* g, int x, int y, const std::string& text, const Kiln::Color& color,
                          const Kiln::Rect& clip) {
  (void)clip;
  mDrawn.push_back(DrawnText{x, y, text, color});
  // Up to here g is untouched, so it may be null while mPaint is off.
  if (!mPaint) return;
  g->PushState();
  g->SetColor(color);
  int at = x;
  for (char c : text) {
    const int width = StringWidth(std::string(1, c));
    if (c != ' ') g->FillRect(at, y - mAscent, width, mHeight);
    at += width;
  }
  g->PopState();
}

std::string StubFont::DrawnTextJoined(const std::string& separator) const {
  std::string joined;
  for (size_t i = 0; i < mDrawn.size(); ++i) {
    if (i) joined += separator;
    joined += mDrawn[i].mText;
  }
  return joined;
}

}  // namespace testsupport
