/*
 * Turns an anchor x and the measured width of the text into a left edge, then draws there.
 */
#include "game/data/AlignedText.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Kiln {

void DrawAlignedText(Graphics* g, Font* font, const std::string& text, int x, int y, const Color& color,
                     int alignment) {
  if (!font || alignment < -1 || alignment > 1) return;
  const int width = font->StringWidth(text);
  // A text 7 wide centred on x 100 starts at 97, since 7 / 2 truncates to 3.
  const int left = alignment == -1 ? x : alignment == 0 ? x - width / 2 : x - width;
  g->PushState();
  g->SetFont(font);
  g->SetColor(color);
  g->DrawString(text, left, y);
  g->PopState();
}

}  // namespace Kiln
