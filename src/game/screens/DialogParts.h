#pragma once
// Pieces every menu window builds the same way: image sizes that stand in when
// a picture is missing, the keys the windows answer, the small orange button,
// the check box cut from one picture and the message-dialog look.
#include <string>

namespace Kiln {

class ButtonListener;
class ButtonWidget;
class Checkbox;
class CheckboxListener;
class Dialog;
class Image;

constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;

int ImageWidth(const Image* image, int fallback);
int ImageHeight(const Image* image, int fallback);

// The small button in its three looks, blue label, white text colours.
ButtonWidget* MakeSmallButton(int id, const std::string& label, ButtonListener* listener);
// A check box whose picture holds the clear look on its left half and the
// ticked look on its right; sized to one half.
Checkbox* MakeHalfCheckbox(int id, CheckboxListener* listener);
// The message-dialog look, centred on the small monitor.
void ApplyMessageStyle(Dialog& dialog);

}  // namespace Kiln
