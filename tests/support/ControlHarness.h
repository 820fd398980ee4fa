#pragma once
// Fixtures for the standard controls: a listener that writes every call of
// every control interface into a log, and a widget manager that draws into a
// memory screen and takes mouse input, with an application stand-in that
// records the cursors asked for.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "graphics/MemoryImage.h"
#include "support/FakeImageHost.h"
#include "support/Pixels.h"
#include "support/RecordingWidget.h"
#include "widgets/ButtonListener.h"
#include "widgets/CheckboxListener.h"
#include "widgets/DialogListener.h"
#include "widgets/EditListener.h"
#include "widgets/ListListener.h"
#include "widgets/SliderListener.h"
#include "widgets/WidgetManager.h"

namespace testsupport {

// Lines such as "ButtonReleased 5" or "ListHiliteChanged 3,2,3".
class ControlEvents : public Kiln::ButtonListener,
                      public Kiln::CheckboxListener,
                      public Kiln::DialogListener,
                      public Kiln::SliderListener,
                      public Kiln::ListListener,
                      public Kiln::EditListener {
 public:
  void ButtonPressedWithClicks(int id, int clickCount) override;
  void ButtonPressed(int id) override;
  void ButtonReleased(int id) override;
  void ButtonHeldTick(int id) override;
  void ButtonHoverBegin(int id) override;
  void ButtonHoverEnd(int id) override;
  void ButtonHoverMove(int id, int x, int y) override;
  void CheckboxToggled(int id, bool checked) override;
  void DialogButtonPressed(int dialogId, int buttonId) override;
  void DialogButtonReleased(int dialogId, int buttonId) override;
  void SliderValueChanged(int id, double value) override;
  void ListItemClicked(int id, int lineIndex, int clickCount) override;
  void ListClosed(int id) override;
  void ListHiliteChanged(int id, int oldIndex, int newIndex) override;
  void EditTextEntered(int id, const std::string& text) override;
  bool EditAllowKey(int id, int keyCode) override;
  bool EditAllowChar(int id, char c) override;
  bool EditAllowText(int id, const std::string& text) override;

  EventLog mLog;
  // Vetoes of the edit field; unset allows everything. Asking is not logged.
  std::function<bool(int)> mAllowKey;
  std::function<bool(char)> mAllowChar;
  std::function<bool(const std::string&)> mAllowText;
};

// Solid cells side by side, one per colour: a strip of looks.
std::unique_ptr<Kiln::MemoryImage> MakeStrip(int cellWidth, int height, std::initializer_list<uint32_t> colors);

class ControlHarness {
 public:
  static constexpr uint32_t kBackdrop = 0xFF102030;

  explicit ControlHarness(int width = 200, int height = 100, Kiln::WidgetAppHost* app = nullptr);

  // Draws every widget afresh on a screen cleared to kBackdrop.
  Kiln::MemoryImage& Frame();
  uint32_t At(int x, int y) { return PixelAt(*mScreen, x, y); }

  // Input in screen coordinates through the manager, as the application gives it.
  void Move(int x, int y) { mManager.MousePosition(x, y); }
  void Press(int x, int y, int clickCode = 1) { mManager.MouseDown(x, y, clickCode); }
  void Release(int x, int y, int clickCode = 1) { mManager.MouseUp(x, y, clickCode); }
  void Click(int x, int y, int clickCode = 1) {
    Move(x, y);
    Press(x, y, clickCode);
    Release(x, y, clickCode);
  }
  void Updates(int count);

  FakeImageHost mHost;
  RecordingAppHost mRecordingApp;
  Kiln::WidgetManager mManager;
  std::unique_ptr<Kiln::MemoryImage> mScreen;
};

}  // namespace testsupport
