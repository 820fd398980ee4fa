#pragma once
// A font of fixed metrics for text layout tests: every character is mCharWidth
// pixels wide unless mWidths says otherwise, and every DrawString is recorded
// (and, on a memory image, painted as one filled box per character).
#include <map>
#include <string>
#include <vector>

#include "graphics/Font.h"

namespace testsupport {

struct DrawnText {
  int mX = 0;
  int mY = 0;
  std::string mText;
  Kiln::Color mColor;
};

class StubFont : public Kiln::Font {
 public:
  StubFont(int ascent = 8, int height = 10, int charWidth = 10);

  int StringWidth(const std::string& text) override;
  void DrawString(Kiln::Graphics* g, int x, int y, const std::string& text, const Kiln::Color& color,
                  const Kiln::Rect& clip) override;
  Kiln::Font* Duplicate() override { return new StubFont(*this); }

  // The drawn pieces joined, for quick checks of what reached the screen.
  std::string DrawnTextJoined(const std::string& separator = "|") const;

  int mCharWidth;
  std::map<char, int> mWidths;
  bool mPaint = false;  // fill a box per character in the text colour
  std::vector<DrawnText> mDrawn;
};

}  // namespace testsupport
