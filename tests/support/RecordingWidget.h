#pragma once
// Widgets that write every call they get into a shared log, for the widget tree
// and manager tests; and an application stand-in that records cursor requests
// and screen locks.
#include <functional>
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "widgets/Widget.h"
#include "widgets/WidgetAppHost.h"

namespace testsupport {

class EventLog {
 public:
  void Add(std::string line) { mLines.push_back(std::move(line)); }
  void Clear() { mLines.clear(); }
  // The lines so far, and the log emptied.
  std::vector<std::string> Take();
  // The lines that start with the prefix, in order.
  std::vector<std::string> Matching(const std::string& prefix) const;
  const std::vector<std::string>& Lines() const { return mLines; }

 private:
  std::vector<std::string> mLines;
};

// Logs lines such as "button MouseDown 3,4,1". Draw fills the widget with
// mFill (when its alpha is not 0) and logs "name Draw".
class RecordingWidget : public Kiln::Widget {
 public:
  RecordingWidget(std::string name, EventLog* log, int x = 0, int y = 0, int width = 0, int height = 0);

  void Update() override;
  void Draw(Kiln::Graphics* g) override;
  void DrawOverlayAtPriority(Kiln::Graphics* g, int priority) override;
  void OrderChanged() override;
  void AddedToManager(Kiln::WidgetManager* manager) override;
  void RemovedFromManager(Kiln::WidgetManager* manager) override;
  void GotFocus() override;
  void LostFocus() override;
  void KeyChar(char c) override;
  void KeyDown(int keyCode) override;
  void KeyUp(int keyCode) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseDownButton(int x, int y, int button, int clickCount) override;
  void MouseDown(int x, int y, int clickCode) override;
  void MouseUp(int x, int y, int clickCode) override;
  void MouseDrag(int x, int y) override;
  void MouseWheel(int delta) override;
  bool IsPointOpaque(int x, int y) override;

  std::string mName;
  EventLog* mLog;
  Kiln::Color mFill{0, 0, 0, 0};
  std::function<void()> mOnUpdate;               // runs inside Update
  std::function<void(Kiln::Graphics*)> mOnDraw;  // runs inside Draw, after the fill
  std::function<bool(int, int)> mOpaque;         // IsPointOpaque; true when unset
  int mUpdates = 0;
  int mDraws = 0;
};

class RecordingAppHost : public Kiln::WidgetAppHost {
 public:
  void SetCursor(int cursorId) override { mCursors.push_back(cursorId); }
  bool Is3DAccelerated() const override { return mIs3D; }
  bool LockScreenImage(Kiln::Image* image) override;
  void UnlockScreenImage(Kiln::Image* image) override;

  std::vector<int> mCursors;
  bool mIs3D = false;
  bool mLockSucceeds = false;
  int mLocks = 0;
  int mUnlocks = 0;
};

}  // namespace testsupport
