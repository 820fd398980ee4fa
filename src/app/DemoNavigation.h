#pragma once
// The demo navigation: times shown and typed as time before the end of the
// recording, and the two small windows ("Marker List", "Jump To Time") that the
// playback keys open. While either is up the replay holds: no update runs, no
// recorded event is taken, and the live mouse and keys reach the window.
#include <memory>
#include <string>
#include <vector>

#include "widgets/Dialog.h"
#include "widgets/DialogListener.h"
#include "widgets/EditListener.h"
#include "widgets/ListListener.h"

namespace Kiln {

class EditWidget;
class Font;
class KilnAppBase;
class ListWidget;

// "name (hh:mm:ss)" with the time from update to the end of the recording.
std::string FormatDemoMarker(const std::string& name, int update, int demoLength, int frameTime);
// "1:30" -> 90, "2:00:00" -> 7200; each ':'-separated part read as a decimal
// number (not a number reads as 0).
int ParseDemoJumpSeconds(const std::string& text);
// The update to seek to for a typed time before the end.
int DemoJumpTarget(const std::string& text, int demoLength, int frameTime);

// Dialog ids of the two windows, far from any a game uses.
enum { DIALOG_DEMO_MARKER_LIST = 0x7D000001, DIALOG_DEMO_JUMP_TO_TIME = 0x7D000002 };
// Their controls: the list or the edit box, and the jump window's buttons.
enum { DEMO_NAV_CONTROL = 100 };
// The value that keeps the last confirmed jump text.
inline constexpr const char* kDemoJumpTimeValue = "DemoJumpTime";

// The frame both windows share: a plain panel with a caption line, closed by
// Escape; its content sits 10 pixels inside the area below the caption.
class DemoNavigationWindow : public Dialog, public DialogListener {
 public:
  DemoNavigationWindow(KilnAppBase* app, int id, const std::string& caption, const std::string& footer, int buttonMode);
  ~DemoNavigationWindow() override;

  void Draw(Graphics* g) override;
  bool WantsFocus() override { return true; }
  void KeyDown(int keyCode) override;

 protected:
  // The client area below the caption, in the window's own coordinates.
  int ClientTop();
  void Close();

  KilnAppBase* mApp;
  std::unique_ptr<Font> mFont;
};

class DemoMarkerListWindow : public DemoNavigationWindow, public ListListener {
 public:
  explicit DemoMarkerListWindow(KilnAppBase* app);
  ~DemoMarkerListWindow() override;

  void Resize(int x, int y, int width, int height) override;
  void ListItemClicked(int id, int lineIndex, int clickCount) override;
  void DialogButtonReleased(int dialogId, int buttonId) override;

  ListWidget* mList;
  std::vector<int> mUpdates;  // the update number of each line
};

class DemoJumpToTimeWindow : public DemoNavigationWindow, public EditListener {
 public:
  explicit DemoJumpToTimeWindow(KilnAppBase* app);
  ~DemoJumpToTimeWindow() override;

  void Resize(int x, int y, int width, int height) override;
  void GotFocus() override;
  void DialogButtonReleased(int dialogId, int buttonId) override;
  void EditTextEntered(int id, const std::string& text) override;
  bool EditAllowKey(int id, int keyCode) override;

  // The typed time: stored for next time, then the replay seeks to it.
  void Confirm();

  EditWidget* mEdit;
};

}  // namespace Kiln
