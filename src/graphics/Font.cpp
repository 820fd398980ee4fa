/*
 * Gives fonts defaults that measure zero and draw nothing; both character widths end in
 * StringWidth, so overriding that one serves all three.
 */
#include "graphics/Font.h"

namespace Kiln {

int Font::StringWidth(const std::string& text) {
  (void)text;
  return 0;
}

int Font::CharWidth(char c) { return StringWidth(std::string(1, c)); }

int Font::CharWidthKern(char c, char previous) {
  (void)previous;
  return CharWidth(c);
}

void Font::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) {
  (void)g, (void)x, (void)y, (void)text, (void)color, (void)clip;
}

}  // namespace Kiln
