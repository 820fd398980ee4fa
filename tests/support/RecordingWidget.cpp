/*
 * Turns calls on a widget into text lines of the form "name Event arguments", appended to a log
 * that several widgets can share, so one list shows the order of calls across them. Some handlers
 * also pass the call on to the base widget, while others, such as Draw and KeyUp, end at the log.
 * The host half counts screen locks and unlocks instead and writes no lines.
 */
#include "support/RecordingWidget.h"

#include "graphics/Graphics.h"

namespace testsupport {

std::vector<std::string> EventLog::Take() {
  std::vector<std::string> lines;
  // The swap leaves the log empty, so a second Take with no events between returns nothing.
  lines.swap(mLines);
  return lines;
}

std::vector<std::string> EventLog::Matching(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const std::string& line : mLines) {
    // A line shorter than the prefix compares unequal, and an empty prefix matches every line. "a"
    // also finds lines of a widget named "ab"; "a " with the space does not.
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  }
  return lines;
}

// The log is borrowed and used without a null check, so it must outlive the widget's last call.
RecordingWidget::RecordingWidget(std::string name, EventLog* log, int x, int y, int width, int height)
    : mName(std::move(name)), mLog(log) {
  mX = x;
  mY = y;
  mWidth = width;
  mHeight = height;
}

namespace {

std::string Args(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
std::string Args(int a, int b, int c) { return Args(a, b) + "," + std::to_string(c); }

}  // namespace

void RecordingWidget::Update() {
  Widget::Update();
  ++mUpdates;
  mLog->Add(mName + " Update");
  // Runs after the line is logged, so whatever the hook logs follows this widget's Update.
  if (mOnUpdate) mOnUpdate();
}

void RecordingWidget::Draw(Kiln::Graphics* g) {
  ++mDraws;
  mLog->Add(mName + " Draw");
  if (mFill.mAlpha != 0) {
    g->SetColor(mFill);
    // The rectangle starts at 0,0 rather than mX,mY, so g must already be moved to the widget's
    // corner.
    g->FillRect(0, 0, mWidth, mHeight);
  }
  if (mOnDraw) mOnDraw(g);
}

void RecordingWidget::DrawOverlayAtPriority(Kiln::Graphics* g, int priority) {
  mLog->Add(mName + " Overlay " + std::to_string(priority));
  Widget::DrawOverlayAtPriority(g, priority);
}

void RecordingWidget::OrderChanged() { mLog->Add(mName + " OrderChanged"); }

void RecordingWidget::AddedToManager(Kiln::WidgetManager* manager) {
  mLog->Add(mName + " AddedToManager");
  Widget::AddedToManager(manager);
}

void RecordingWidget::RemovedFromManager(Kiln::WidgetManager* manager) {
  mLog->Add(mName + " RemovedFromManager");
  Widget::RemovedFromManager(manager);
}

void RecordingWidget::GotFocus() {
  Widget::GotFocus();
  // Logged after the base call, unlike MouseDown, which logs first.
  mLog->Add(mName + " GotFocus");
}

void RecordingWidget::LostFocus() {
  Widget::LostFocus();
  mLog->Add(mName + " LostFocus");
}

// The char is promoted to int, so 'A' is logged as "KeyChar 65".
void RecordingWidget::KeyChar(char c) { mLog->Add(mName + " KeyChar " + std::to_string(c)); }

void RecordingWidget::KeyDown(int keyCode) {
  mLog->Add(mName + " KeyDown " + std::to_string(keyCode));
  Widget::KeyDown(keyCode);
}

void RecordingWidget::KeyUp(int keyCode) { mLog->Add(mName + " KeyUp " + std::to_string(keyCode)); }

void RecordingWidget::MouseEnter() { mLog->Add(mName + " MouseEnter"); }

void RecordingWidget::MouseLeave() { mLog->Add(mName + " MouseLeave"); }

void RecordingWidget::MouseMove(int x, int y) { mLog->Add(mName + " MouseMove " + Args(x, y)); }

void RecordingWidget::MouseDownButton(int x, int y, int button, int clickCount) {
  mLog->Add(mName + " MouseDownButton " + Args(x, y) + "," + Args(button, clickCount));
}

void RecordingWidget::MouseDown(int x, int y, int clickCode) {
  mLog->Add(mName + " MouseDown " + Args(x, y, clickCode));
  Widget::MouseDown(x, y, clickCode);
}

void RecordingWidget::MouseUp(int x, int y, int clickCode) {
  mLog->Add(mName + " MouseUp " + Args(x, y, clickCode));
  Widget::MouseUp(x, y, clickCode);
}

void RecordingWidget::MouseDrag(int x, int y) { mLog->Add(mName + " MouseDrag " + Args(x, y)); }

void RecordingWidget::MouseWheel(int delta) { mLog->Add(mName + " MouseWheel " + std::to_string(delta)); }

bool RecordingWidget::IsPointOpaque(int x, int y) { return mOpaque ? mOpaque(x, y) : true; }

bool RecordingAppHost::LockScreenImage(Kiln::Image* image) {
  (void)image;
  // Counts attempts, including those that mLockSucceeds makes fail.
  ++mLocks;
  return mLockSucceeds;
}

void RecordingAppHost::UnlockScreenImage(Kiln::Image* image) {
  (void)image;
  ++mUnlocks;
}

}  // namespace testsupport
