#pragma once
// Small drawing helpers the shop pages share: text sizes that tolerate a
// missing font, and the "label, number, coin" group.
#include <memory>
#include <string>

#include "game/screens/ScreenParts.h"  // ImageWidth, ImageHeight

namespace Kiln {

class ButtonListener;
class ButtonWidget;
class Color;
class Dialog;
class ScreenHost;
class Font;
class Graphics;
class Image;

int TextWidth(Font* font, const std::string& text);
int FontHeight(Font* font);

// The green of descriptions and of what the next level gives: light enough to
// read on the shops' dark board, at the page's alpha.
Color ShopNoteColor(int alpha);

// Draws `label`, a blank and the amount of money followed by the small coin as
// one group centred on x, measuring in measureFont and drawing in drawFont,
// base line y.
void DrawPriceGroup(Graphics* g, Font* measureFont, Font* drawFont, const std::string& label, int amount, int x, int y,
                    const Color& color);

// A shop button: the small button pictures (and the disabled one when the
// button can be disabled), blue font, white labels, hand cursor.
std::unique_ptr<ButtonWidget> MakeShopButton(int id, ButtonListener* listener, const std::string& label,
                                             bool canDisable);
// Registers a shop over the map, at the top of the screen with the monitor's
// size, gives it the keyboard and plays the click.
void ShowShop(ScreenHost* app, int dialogId, Dialog* shop);
// After a purchase: the till's sound, and what the player owns now becomes
// what a restart returns to.
void RingUpPurchase(ScreenHost* app);

}  // namespace Kiln
