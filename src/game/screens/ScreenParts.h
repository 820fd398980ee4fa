#pragma once
// Small pieces the game's windows share: picture sizes that tolerate a missing
// picture, the standard picture button, and the backdrop that darkens the
// screen behind a window as it comes in.
#include <memory>
#include <string>

#include "graphics/Rect.h"
#include "widgets/ButtonWidget.h"

namespace Kiln {

class Dialog;
class Font;
class Graphics;
class Image;
class Widget;

// A picture's size, 0 for a picture that is missing.
int ImageWidth(const Image* image);
int ImageHeight(const Image* image);

// A button with the small button pictures (and the disabled one when asked),
// white labels and the hand cursor, at (x, y) with the small button's size.
std::unique_ptr<ButtonWidget> MakeSmallButton(int id, ButtonListener* listener, const std::string& label, Font* font,
                                              int x, int y, bool withDisabledLook);
int SmallButtonWidth();
int SmallButtonHeight();

// The game's windows over the level and the map: lines and header in the
// default font, buttons in the blue one, white text, redrawn every update.
void DressGameDialog(Dialog& dialog);

// The inner panel of a level result window's picture, in the window's own
// coordinates: the picture's outer margin and wooden frame take the same room
// on every side.
Rect ResultPanel(int windowWidth, int windowHeight);
// Where a paragraph wraps inside such a panel: its width less a margin on each
// side, from top down, height tall.
Rect PanelTextArea(const Rect& panel, int top, int height);

// Black of that alpha over the whole 800 x 600 screen, from a window at (x, y).
void DrawBackdrop(Graphics* g, const Widget& window, int alpha);

}  // namespace Kiln
