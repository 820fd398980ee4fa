/*
 * Reaches the manager and application through the widget, with a fallback answer for a detached
 * one, and makes the controls' default font.
 */
#include "widgets/ControlSupport.h"

#include "graphics/SysFont.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

std::unique_ptr<Font> MakeDefaultControlFont(int pointSize) {
  return std::make_unique<SysFont>(kDefaultControlFace, pointSize);
}

void SetAppCursor(Widget* widget, int cursorId) {
  WidgetManager* manager = widget->mWidgetManager;
  if (manager != nullptr && manager->mApp != nullptr) manager->mApp->SetCursor(cursorId);
}

// True while detached lets ButtonWidget::MouseUpButton still report a click there.
bool AppHasFocus(Widget* widget) { return widget->mWidgetManager == nullptr || widget->mWidgetManager->mAppHasFocus; }

bool IsAppKeyHeld(Widget* widget, int keyCode) {
  return widget->mWidgetManager != nullptr && widget->mWidgetManager->IsKeyHeld(keyCode);
}

}  // namespace Kiln
