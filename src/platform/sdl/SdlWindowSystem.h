#pragma once
// The window system over SDL: one SDL window per Window, SDL's events turned
// into the application's events. Main thread only, except LastPointer and
// PostInstanceNotice.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/Window.h"
#include "platform/sdl/SdlX11Connection.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class SdlWindow;
class SdlWindowSystem;

// Told just before an SDL window is destroyed, so that what was made on it (the
// display's renderer and textures) can go first.
class SdlWindowWatcher {
 public:
  virtual void WindowGoing(SdlWindow& window) = 0;

 protected:
  ~SdlWindowWatcher() = default;
};

class SdlWindow final : public Window {
 public:
  ~SdlWindow() override;

  void Show(ShowMode mode) override;
  void Raise() override;
  bool IsActive() override { return mActive; }
  bool IsMinimized() override { return mMinimized; }
  bool IsMaximized() override { return mMaximized; }
  bool IsFullScreen() override { return mFullScreen; }
  Point NormalPosition() override { return mNormalPosition; }
  // The client area on the desktop; in full screen, the whole desktop.
  Size ClientSize() override;
  void SetCapture(bool capture) override;
  bool PointerInClient(int width, int height) override;
  Point LastPointer() override;

  // Where the display shows its picture scaled in this window (full screen,
  // or a window of another size, without a renderer to scale it): from then
  // on pointer positions are given on the picture, as they are when the
  // picture is one to one. None: one to one again.
  struct ScaledPicture {
    Size picture;
    Rect place;  // in the window
    // Along one side: the picture's pixel under the middle of the window pixel
    // `offset` pixels into the place (rounded down beyond its start too).
    static int PixelUnder(int offset, int placeSize, int pictureSize);
  };
  void ShowsPictureScaled(const std::optional<ScaledPicture>& scaled) { mScaled = scaled; }

  SDL_Window* Handle() const { return mWindow; }
  uint32_t Id() const { return mId; }
  void SetWatcher(SdlWindowWatcher* watcher) { mWatcher = watcher; }
  // The SDL window behind a Window pointer, or null when it is none of ours or no
  // longer alive. The pointer is only compared, never followed, until it is known.
  static SdlWindow* FromLive(Window* window);

 private:
  friend class SdlWindowSystem;
  SdlWindow(SdlWindowSystem& system, SDL_Window* window, const WindowOptions& options);
  void SetPointer(int x, int y);
  // A point of the window on the picture: the picture's pixel it shows.
  Point OnPicture(int x, int y) const;

  SdlWindowSystem& mSystem;
  SDL_Window* mWindow = nullptr;
  uint32_t mId = 0;
  SdlWindowWatcher* mWatcher = nullptr;
  bool mFullScreen = false;
  // Tracked from the events as the application takes them, so that a test's
  // injected events and the desktop's real ones count alike.
  bool mActive = false;
  bool mMinimized = false;
  bool mMaximized = false;
  bool mPointerInside = false;
  Point mNormalPosition;
  AtomicPoint mPointer;
  std::optional<ScaledPicture> mScaled;
};

class SdlWindowSystem final : public WindowSystem {
 public:
  // With the system's own clock (systemClock) a wait blocks on SDL's queue, and
  // an event or a posted task ends it; with any other clock (a test's) it
  // sleeps on that clock in slices, looking at the queue between them.
  SdlWindowSystem(Clock& clock, MainThreadTasks& tasks, bool systemClock = false);
  ~SdlWindowSystem() override;
  // Starts SDL's video; false with the reason when it cannot.
  bool Start(std::string* error);

  std::unique_ptr<Window> Create(const WindowOptions& options) override;
  std::string LastError() override { return mLastError; }
  Rect WorkArea() override;
  Size FullScreenClientLimit() override;
  Size DesktopSize() override;
  bool PollEvent(InputEvent* event) override;
  void WaitEvents(uint32_t ms) override;
  void StartFrameTimer(uint32_t periodMs) override;
  void PostInstanceNotice() override;

  // How long one slice of WaitEvents sleeps between looks at the tasks and events.
  static constexpr uint32_t kWaitSliceMs = 2;
  // The longest a blocking wait goes without a look: a termination signal
  // cannot wake it, and is heard within this.
  static constexpr uint32_t kLongestBlockMs = 20;
  // Over X11, SDL is asked for its events only when something arrived, and
  // otherwise once in this long, for its own timed chores (a focus change it
  // holds back, the screen saver kept off).
  static constexpr uint32_t kQuietLookMs = 50;

 private:
  friend class SdlWindow;
  // A translated event and the window it belongs to. The window's state (focus,
  // minimised, position, pointer) changes when the application takes the event,
  // so that state and events agree. Entering and leaving only change state.
  struct Pending {
    InputEvent event;
    uint32_t windowId = 0;
    int pointerOver = 0;  // +1 entered, -1 left: nothing for the application
  };

  void Pump();  // SDL's queue into mPending, translated
  // Over X11: whether SDL has nothing new to give, with nothing in its queue,
  // nothing held by Xlib and nothing to read from the server.
  bool NothingArrived();
  // Over X11: waits up to ms for the server or a posted task; whether either came.
  bool WaitForServer(uint32_t ms);
  void Add(const InputEvent& event, uint32_t windowId = 0) { mPending.push_back({event, windowId, 0}); }
  void Apply(const Pending& pending);
  void Translate(const SDL_Event& event);
  void TranslateKey(const SDL_Event& event, SdlWindow* window);
  void TranslateWindowEvent(const SDL_Event& event, SdlWindow* window);
  SdlWindow* Find(uint32_t windowId);
  bool TimerDue(uint32_t now) const;

  Clock& mClock;
  MainThreadTasks& mTasks;
  const bool mSystemClock;
  bool mStarted = false;
  uint32_t mNoticeEvent = 0;
  uint32_t mWakeEvent = 0;  // pushed when a task is posted; says nothing itself
  bool mEndSessionSent = false;
  std::deque<Pending> mPending;
  std::deque<SdlWindow*> mWindows;
  std::string mLastError;
  uint16_t mLastKeyMod = 0;  // modifiers of the last key event, for the text that follows it
  float mWheelRest = 0;      // part of a notch not yet reported
  uint32_t mTimerPeriod = 0;
  uint32_t mTimerLast = 0;
  std::optional<uint32_t> mPumpedAt;  // when PollEvent last looked into SDL's queue
  std::optional<uint32_t> mAskedAt;   // when SDL was last asked for its events
  std::optional<X11Connection> mX11;  // found with the first window
  // A posted task's wake, for a wait on the server's socket. Shared with the
  // waker, which another thread may still be calling as this system goes.
  struct WakePipe;
  std::shared_ptr<WakePipe> mWake;
};

}  // namespace platform
