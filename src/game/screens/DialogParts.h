#pragma once
// Pieces every menu window builds the same way: image sizes that stand in when
// a picture is missing, the keys the windows answer, the small orange button,
// the check box cut from one picture and the message-dialog look.
#include <functional>
#include <string>

namespace Kiln {

class ButtonListener;
class ButtonWidget;
class Checkbox;
class CheckboxListener;
class Dialog;
class ScreenHost;
class Image;

// An amount of money (the day's takings) as every window writes it ("$45"); a
// label goes before it with a blank. Coins are written with CoinText.
std::string Money(const ScreenHost* app, int amount);

int ImageWidth(const Image* image, int fallback);
int ImageHeight(const Image* image, int fallback);

// The small button in its three looks, blue label, white text colours.
ButtonWidget* MakeSmallButton(int id, const std::string& label, ButtonListener* listener);
// A check box whose picture holds the clear look on its left half and the
// ticked look on its right; sized to one half.
Checkbox* MakeHalfCheckbox(int id, CheckboxListener* listener);
// Centred on (400, 300), or at the given top, at the size of the small monitor picture.
void PlaceOnSmallMonitor(Dialog& dialog, int y = -1);
// The message-dialog look, centred on the small monitor.
void ApplyMessageStyle(Dialog& dialog);
// A yes/no question in the message look, its buttons labelled yes and no,
// added under id over whatever is open. It closes itself and then hands the
// answer to onAnswer. Returns the question so the caller may adjust its look.
Dialog* AskYesNo(ScreenHost* app, int id, const std::string& header, const std::string& lines,
                 std::function<void(bool)> onAnswer);

}  // namespace Kiln
