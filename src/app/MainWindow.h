#pragma once
// The application's main window: the platform window it owns, the input queue
// the window procedure fills, and what is tracked about the window between
// events: activation, minimising, the focus the widgets were last told of, the
// pointer being inside and the modifier keys held. The window keeps that state
// and says when it changed; what a change means (muting, the widgets, a
// recording) is the application's.
#include <mutex>
#include <optional>

#include "app/InputQueue.h"
#include "platform/Window.h"

namespace Kiln {

class MainWindow {
 public:
  // Where a framed window of the given client size goes on the desktop's work
  // area: at the preferred point kept 4 pixels inside it, or, with none
  // preferred (x of -1), centred across and at the golden section down.
  static platform::Point WindowedPosition(const platform::Rect& workArea, platform::Size size, int preferredX,
                                          int preferredY);

  // ---- the platform window ----
  // Makes the window anew; the one before is gone first. False, with no
  // window, when the window system refuses.
  bool Create(platform::WindowSystem& windows, const platform::WindowOptions& options);
  void Destroy();
  // Null while there is none. Main thread only: another thread asks LastPointer.
  platform::Window* Handle() const { return mHandle.get(); }
  // Where the pointer was last seen over the window; safe from any thread,
  // nothing while there is no window.
  std::optional<platform::Point> LastPointer();
  // The window as made: framed on the desktop (false: full screen).
  bool PhysWindowed() const { return mPhysWindowed; }

  InputQueue& Queue() { return mQueue; }
  const InputQueue& Queue() const { return mQueue; }

  // ---- activation, minimising and focus ----
  bool Active() const { return mActive; }
  void SetActive(bool active) { mActive = active; }
  // Minimised as the application took it from a size event or a replay.
  bool Minimized() const { return mMinimized; }
  // True when that changed.
  bool SetMinimized(bool minimized);
  // Minimised as the newest size event said, before the application took it.
  bool WindowMinimized() const { return mWindowMinimized; }
  void SetWindowMinimized(bool minimized) { mWindowMinimized = minimized; }
  // The widgets have the focus while the application is active and not
  // minimised; what they were last told.
  bool HasFocus() const { return mHasFocus; }
  enum class FocusChange { None, Gained, Lost };
  // Brings the focus in line with activation and minimising.
  FocusChange RehupFocus();

  // ---- pointer and keys ----
  bool MouseIn() const { return mMouseIn; }
  // True when that changed.
  bool SetMouseIn(bool inside);
  // Follows Ctrl and Alt through their key events.
  void NoteKey(const platform::InputEvent& event);
  bool CtrlDown() const { return mCtrlDown; }
  bool AltDown() const { return mAltDown; }
  void ClearModifiers() { mCtrlDown = mAltDown = false; }

 private:
  std::unique_ptr<platform::Window> mHandle;
  std::mutex mGuard;  // the handle against another thread's LastPointer
  bool mPhysWindowed = true;
  InputQueue mQueue;
  bool mActive = true;
  bool mMinimized = false;
  bool mWindowMinimized = false;
  bool mHasFocus = true;
  bool mMouseIn = false;
  bool mCtrlDown = false, mAltDown = false;
};

}  // namespace Kiln
