#pragma once
// Small drawing helpers the shop pages share: sizes that tolerate a missing
// picture or font, and the "label, number, coin" group.
#include <string>

namespace Kiln {

class Color;
class Font;
class Graphics;
class Image;

int ImageWidth(const Image* image);
int ImageHeight(const Image* image);
int TextWidth(Font* font, const std::string& text);
int FontHeight(Font* font);

// Draws `label` and `number` followed by the small coin as one group centred on
// x, measuring in measureFont and drawing in drawFont, base line y.
void DrawPriceGroup(Graphics* g, Font* measureFont, Font* drawFont, const std::string& label, int number, int x,
                    int y, const Color& color);

}  // namespace Kiln
