#pragma once
// Small services the standard controls share: asking the application for a
// cursor, reading the manager's focus and key state, and the system font the
// controls fall back to when they were given none.
#include <memory>
#include <string>

namespace Kiln {

class Font;
class Widget;

// The face every standard control uses when no font was set.
inline constexpr const char* kDefaultControlFace = "Arial Unicode MS";

// A new system font of the default face.
std::unique_ptr<Font> MakeDefaultControlFont(int pointSize);
// Asks the application for a cursor (0 arrow, 1 hand, 2 dragging, 3 text);
// nothing while the widget is detached or the manager has no application.
void SetAppCursor(Widget* widget, int cursorId);
// Whether the application window has the focus; true while detached.
bool AppHasFocus(Widget* widget);
// Whether the manager records the key as held; false while detached.
bool IsAppKeyHeld(Widget* widget, int keyCode);

}  // namespace Kiln
