#pragma once
// One line of text drawn left-aligned at x, centred on x or ending at x.
#include <string>

namespace Kiln {

class Color;
class Font;
class Graphics;

// alignment -1 left at x, 0 centred on x, 1 ending at x (halves truncated);
// any other alignment, or no font, draws nothing. y is the baseline. The
// drawing state is left as it was.
void DrawAlignedText(Graphics* g, Font* font, const std::string& text, int x, int y, const Color& color, int alignment);

}  // namespace Kiln
