/*
 * Places, makes and destroys the main window, and turns raw state changes into answers the caller
 * can act on. The setters report a change only once, so callers can react without comparing states
 * themselves. One mutex covers replacing the handle and reading the pointer through it.
 */
#include "app/MainWindow.h"

namespace Kiln {

platform::Point MainWindow::WindowedPosition(const platform::Rect& work, platform::Size size, int preferredX,
                                             int preferredY) {
  if (preferredX == -1) {
    // With 440 pixels of spare height, the top lands 168 below the work area's.
    return {work.x + (work.width - size.width) / 2, work.y + static_cast<int>(0.382 * (work.height - size.height))};
  }
  constexpr int kMargin = 4;
  const int right = work.x + work.width, bottom = work.y + work.height;
  platform::Point p{preferredX, preferredY};
  if (p.x < work.x + kMargin) p.x = work.x + kMargin;
  if (p.y < work.y + kMargin) p.y = work.y + kMargin;
  // On a work area from 0 to 1920, an 800 wide window preferred at 1500 moves to 1116.
  if (p.x + size.width >= right - kMargin) p.x = right - kMargin - size.width;
  if (p.y + size.height >= bottom - kMargin) p.y = bottom - kMargin - size.height;
  return p;
}

bool MainWindow::Create(platform::WindowSystem& windows, const platform::WindowOptions& options) {
  Destroy();
  std::unique_ptr<platform::Window> window = windows.Create(options);
  if (!window) return false;
  std::lock_guard lock(mGuard);
  mHandle = std::move(window);
  mPhysWindowed = !options.fullScreen;
  return true;
}

void MainWindow::Destroy() {
  std::lock_guard lock(mGuard);
  mHandle.reset();
}

std::optional<platform::Point> MainWindow::LastPointer() {
  // Held through the call below, so Destroy cannot free the window midway.
  std::lock_guard lock(mGuard);
  if (!mHandle) return std::nullopt;
  return mHandle->LastPointer();
}

bool MainWindow::SetMinimized(bool minimized) {
  if (minimized == mMinimized) return false;
  mMinimized = minimized;
  return true;
}

MainWindow::FocusChange MainWindow::RehupFocus() {
  const bool want = mActive && !mMinimized;
  // Compared with the last reported focus: minimising an active window gives Lost, deactivating it
  // afterwards gives None.
  if (want == mHasFocus) return FocusChange::None;
  mHasFocus = want;
  return want ? FocusChange::Gained : FocusChange::Lost;
}

bool MainWindow::SetMouseIn(bool inside) {
  if (inside == mMouseIn) return false;
  mMouseIn = inside;
  return true;
}

void MainWindow::NoteKey(const platform::InputEvent& event) {
  const bool down = event.kind == platform::EventKind::KeyDown;
  if (!down && event.kind != platform::EventKind::KeyUp) return;
  if (event.key == platform::kKeyControl) mCtrlDown = down;
  if (event.key == platform::kKeyAlt) mAltDown = down;
}

}  // namespace Kiln
