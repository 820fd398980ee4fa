#pragma once
// A window system for tests: a scripted queue of events, a fixed desktop, a
// frame timer that runs on the clock it is given (a VirtualClock in tests), and
// a log of the calls made on it and its windows.
//
// Like a real window system it reacts to its own calls: restoring a minimised
// window queues Size(Restored); showing or raising an inactive window activates
// it (ActivateApp(true)); hiding the active window deactivates it. Events taken
// from the queue update the window's state (focus, minimised, position, pointer).
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace platform {

class FakeWindowSystem;

struct FakeWindowConfig {
  Rect workArea{0, 0, 1920, 1040};
  Size desktopSize{1920, 1080};
  Size fullScreenClientLimit{1920, 1017};
  bool activeOnCreate = true;  // a shown new window takes the focus
};

class FakeWindow : public Window {
 public:
  ~FakeWindow() override;

  void Show(ShowMode mode) override;
  void Raise() override;
  bool IsActive() override { return mActive; }
  bool IsMinimized() override { return mMinimized; }
  bool IsMaximized() override { return mMaximized; }
  bool IsFullScreen() override { return mOptions.fullScreen; }
  Point NormalPosition() override { return mNormalPosition; }
  Size ClientSize() override { return mOptions.client; }
  void SetCapture(bool capture) override;
  bool PointerInClient(int width, int height) override;
  Point LastPointer() override;

  // --- test controls
  const WindowOptions& Options() const { return mOptions; }
  bool Visible() const { return mVisible; }
  bool Captured() const { return mCaptured; }
  // Puts the pointer somewhere without an event (over this window or elsewhere).
  void SetPointer(int x, int y, bool overWindow);

 private:
  friend class FakeWindowSystem;
  FakeWindow(FakeWindowSystem& system, const WindowOptions& options);
  void Apply(const InputEvent& event);

  FakeWindowSystem& mSystem;
  WindowOptions mOptions;
  bool mVisible = false;
  bool mActive = false;
  bool mMinimized = false;
  bool mMaximized = false;
  bool mCaptured = false;
  bool mPointerOver = false;
  Point mNormalPosition;
  AtomicPoint mPointer;
};

class FakeWindowSystem : public WindowSystem {
 public:
  FakeWindowSystem(Clock& clock, MainThreadTasks& tasks, FakeWindowConfig config = {});
  ~FakeWindowSystem() override;

  std::unique_ptr<Window> Create(const WindowOptions& options) override;
  std::string LastError() override { return mLastError; }
  Rect WorkArea() override { return mConfig.workArea; }
  Size FullScreenClientLimit() override { return mConfig.fullScreenClientLimit; }
  Size DesktopSize() override { return mConfig.desktopSize; }
  bool PollEvent(InputEvent* event) override;
  // Runs the posted tasks and advances the clock to whichever comes first: the end
  // of the wait, the next scripted event, or the frame timer.
  void WaitEvents(uint32_t ms) override;
  void StartFrameTimer(uint32_t periodMs) override;
  void PostInstanceNotice() override;

  // --- test controls
  void Push(const InputEvent& event);
  // Typed text as the desktop delivers it (UTF-8), made into events as the
  // real window system makes them.
  void PushText(const std::string& utf8);
  // Becomes available once the clock reads atMs (or later).
  void PushAt(uint32_t atMs, const InputEvent& event);
  // The next Create fails with this reason.
  void FailNextCreate(const std::string& reason);
  size_t PendingCount();
  uint32_t TimerPeriod() const { return mTimerPeriod; }
  // The newest window still alive, or null.
  FakeWindow* Current() { return mWindows.empty() ? nullptr : mWindows.back(); }
  // "Create windowed 640x480 at 64,64 \"KilnApp\"", "Show ShowNormal", "Raise",
  // "Capture on", "Destroy", "Timer 10" ...
  std::vector<std::string> Log();
  void ClearLog();

 private:
  friend class FakeWindow;
  // immediate: due at once whatever the clock says (notices from other threads).
  struct Scripted {
    uint32_t atMs;
    bool immediate;
    InputEvent event;
  };

  void Note(std::string line);
  void Queue(const InputEvent& event);  // available now
  bool TimerDue(uint32_t now) const;
  bool ReadyEvent(uint32_t now);
  std::deque<Scripted>::iterator FirstDue(uint32_t now);
  void Forget(FakeWindow* window);

  Clock& mClock;
  MainThreadTasks& mTasks;
  FakeWindowConfig mConfig;
  std::mutex mMutex;  // the queue and log: notices may come from any thread
  std::deque<Scripted> mQueue;
  std::vector<std::string> mLog;
  std::vector<FakeWindow*> mWindows;
  std::string mLastError;
  std::string mFailNextCreate;
  uint32_t mTimerPeriod = 0;
  uint32_t mTimerLast = 0;
};

}  // namespace platform
