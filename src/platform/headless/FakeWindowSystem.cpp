// The scripted window system of the tests.
#include "platform/headless/FakeWindowSystem.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Threads.h"

namespace platform {

namespace {

// Wrap-safe: true when time a is at or after time b on the 32-bit millisecond clock.
bool AtOrAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }

const char* ModeName(ShowMode mode) {
  switch (mode) {
    case ShowMode::Show: return "Show";
    case ShowMode::Hide: return "Hide";
    case ShowMode::Restore: return "Restore";
    case ShowMode::ShowNormal: return "ShowNormal";
    case ShowMode::ShowNoActivate: return "ShowNoActivate";
  }
  return "?";
}

}  // namespace

// ---------------------------------------------------------------------------
// FakeWindow

FakeWindow::FakeWindow(FakeWindowSystem& system, const WindowOptions& options)
    : mSystem(system),
      mOptions(options),
      mVisible(options.shown),
      mActive(options.shown && system.mConfig.activeOnCreate),
      mNormalPosition(options.position) {}

FakeWindow::~FakeWindow() {
  // The window reports to its system here, so the system must outlive its windows.
  mSystem.Note("Destroy");
  mSystem.Forget(this);
}

// State changes at once, and the matching event is queued for the program to poll later. Because
// mActive is already set, a second Show before that poll queues no second activation.
void FakeWindow::Show(ShowMode mode) {
  mSystem.Note(std::string("Show ") + ModeName(mode));
  if (mode == ShowMode::Hide) {
    mVisible = false;
    if (mActive) {
      mActive = false;
      mSystem.Queue(InputEvent::Activate(false));
    }
    return;
  }
  mVisible = true;
  // ShowNoActivate restores a minimised window but leaves a maximised one as it is. Plain Show
  // restores neither.
  bool restores =
      mode == ShowMode::Restore || mode == ShowMode::ShowNormal || (mode == ShowMode::ShowNoActivate && mMinimized);
  if (restores && (mMinimized || mMaximized)) {
    mMinimized = mMaximized = false;
    mSystem.Queue(InputEvent::Sized(SizeKind::Restored, mOptions.client.width, mOptions.client.height));
  }
  if (mode != ShowMode::ShowNoActivate && !mActive) {
    mActive = true;
    mSystem.Queue(InputEvent::Activate(true));
  }
}

void FakeWindow::Raise() {
  mSystem.Note("Raise");
  if (!mActive) {
    mActive = true;
    mSystem.Queue(InputEvent::Activate(true));
  }
}

void FakeWindow::SetCapture(bool capture) {
  mSystem.Note(capture ? "Capture on" : "Capture off");
  mCaptured = capture;
}

bool FakeWindow::PointerInClient(int width, int height) {
  Point p = LastPointer();
  // The far edges are outside: at width 640, x 639 is in the client area and 640 is not.
  return mPointerOver && p.x >= 0 && p.y >= 0 && p.x < width && p.y < height;
}

Point FakeWindow::LastPointer() { return mPointer.Load(); }

void FakeWindow::SetPointer(int x, int y, bool overWindow) {
  mPointer.Store({x, y});
  mPointerOver = overWindow;
}

// Runs as an event leaves the queue, so a scripted event changes the window's state only when the
// program polls it.
void FakeWindow::Apply(const InputEvent& event) {
  switch (event.kind) {
    case EventKind::ActivateApp: mActive = event.active; break;
    case EventKind::Size:
      mMinimized = event.sizeKind == SizeKind::Minimized;
      mMaximized = event.sizeKind == SizeKind::Maximized;
      break;
    case EventKind::Move:
      // The normal position is where the window returns to after a restore, so moves made while
      // minimised or maximised must not overwrite it.
      if (!mMinimized && !mMaximized) mNormalPosition = {event.x, event.y};
      break;
    case EventKind::MouseMove:
    case EventKind::ButtonDown:
    case EventKind::ButtonUp: SetPointer(event.x, event.y, true); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// FakeWindowSystem

FakeWindowSystem::FakeWindowSystem(Clock& clock, MainThreadTasks& tasks, FakeWindowConfig config)
    : mClock(clock), mTasks(tasks), mConfig(config) {}

FakeWindowSystem::~FakeWindowSystem() = default;

std::unique_ptr<Window> FakeWindowSystem::Create(const WindowOptions& options) {
  // An empty string means no failure is planned. The reason is cleared once used, so only one
  // Create fails, while mLastError keeps the text afterwards.
  if (!mFailNextCreate.empty()) {
    mLastError = mFailNextCreate;
    mFailNextCreate.clear();
    Note("Create failed");
    return nullptr;
  }
  std::string line = "Create ";
  if (options.fullScreen) {
    line += "fullscreen " + std::to_string(options.client.width) + "x" + std::to_string(options.client.height);
  } else {
    line += "windowed " + std::to_string(options.client.width) + "x" + std::to_string(options.client.height) + " at " +
            std::to_string(options.position.x) + "," + std::to_string(options.position.y);
  }
  line += " \"" + options.title + "\"";
  if (!options.shown) line += " hidden";
  if (options.allowMaximize) line += " maximizable";
  Note(line);
  // The constructor is private, so make_unique could not reach it. The caller owns the window;
  // mWindows keeps a plain pointer that the destructor removes through Forget.
  std::unique_ptr<FakeWindow> window(new FakeWindow(*this, options));
  mWindows.push_back(window.get());
  return window;
}

void FakeWindowSystem::Forget(FakeWindow* window) {
  // Removal may be from the middle; Current() then gives the newest of those left.
  mWindows.erase(std::remove(mWindows.begin(), mWindows.end(), window), mWindows.end());
}

// Due scripted events go before the frame timer, which is reported only when none is due.
bool FakeWindowSystem::PollEvent(InputEvent* event) {
  uint32_t now = mClock.NowMs();
  {
    std::lock_guard lock(mMutex);
    if (auto due = FirstDue(now); due != mQueue.end()) {
      *event = due->event;
      mQueue.erase(due);
    } else if (TimerDue(now)) {
      // Counting restarts from now, so missed periods merge into one event. With period 10 and
      // last tick 1000, a poll at 1035 gives one Timer and the next is due at 1045.
      mTimerLast = now;
      *event = InputEvent::Of(EventKind::Timer);
      return true;
    } else {
      return false;
    }
  }
  if (FakeWindow* window = Current()) window->Apply(*event);
  return true;
}

// Returns when a scripted event is ready or ms has passed, leaving the event in the queue for
// PollEvent. With ms 0 it still runs the pending tasks once.
void FakeWindowSystem::WaitEvents(uint32_t ms) {
  const uint32_t start = mClock.NowMs();
  mTasks.RunPending();
  for (;;) {
    uint32_t now = mClock.NowMs();
    uint32_t elapsed = now - start;
    if (ReadyEvent(now) || elapsed >= ms) return;
    uint32_t wake = ms - elapsed;
    {
      std::lock_guard lock(mMutex);
      for (const Scripted& s : mQueue) {
        if (!s.immediate) {
          // The queue is in time order, so the first timed entry is the nearest. At 1000 with ms
          // 50 and an event at 1020, wake becomes 20 and the next pass returns.
          wake = std::min(wake, s.atMs - now);
          break;
        }
      }
    }
    mClock.SleepMs(wake);
    // Tasks may have been posted during the sleep, and they may push events that the next check
    // must see.
    mTasks.RunPending();
  }
}

void FakeWindowSystem::StartFrameTimer(uint32_t periodMs) {
  Note("Timer " + std::to_string(periodMs));
  // A period of 0 turns the timer off, as TimerDue shows. Calling again starts a fresh period from
  // now.
  mTimerPeriod = periodMs;
  mTimerLast = mClock.NowMs();
}

void FakeWindowSystem::PostInstanceNotice() {
  // Any thread may post: no clock reading here.
  std::lock_guard lock(mMutex);
  // Goes to the back with atMs unused. FirstDue still finds it behind entries whose time has not
  // come.
  mQueue.push_back(Scripted{0, true, InputEvent::Of(EventKind::InstanceNotice)});
}

void FakeWindowSystem::Push(const InputEvent& event) { PushAt(mClock.NowMs(), event); }

void FakeWindowSystem::PushText(const std::string& utf8) {
  for (const InputEvent& event : TextInputEvents(utf8)) Push(event);
}

void FakeWindowSystem::PushAt(uint32_t atMs, const InputEvent& event) {
  std::lock_guard lock(mMutex);
  // Keep the script in time order; events of one time stay in the order given.
  auto later = std::find_if(mQueue.begin(), mQueue.end(),
                            [&](const Scripted& s) { return !s.immediate && !AtOrAfter(atMs, s.atMs); });
  mQueue.insert(later, Scripted{atMs, false, event});
}

void FakeWindowSystem::Queue(const InputEvent& event) { Push(event); }

void FakeWindowSystem::FailNextCreate(const std::string& reason) {
  // An empty reason would read as no failure planned, so a stock text takes its place.
  mFailNextCreate = reason.empty() ? "window refused" : reason;
}

size_t FakeWindowSystem::PendingCount() {
  std::lock_guard lock(mMutex);
  // Counts events not yet due as well; timer ticks are never queued and so are not included.
  return mQueue.size();
}

// Unsigned subtraction keeps this right when the clock wraps: last 4294967291 and now 5 give 10 ms
// passed.
bool FakeWindowSystem::TimerDue(uint32_t now) const { return mTimerPeriod != 0 && now - mTimerLast >= mTimerPeriod; }

// The caller must hold mMutex, and keep it for as long as it uses the iterator, since a push from
// another thread could invalidate it.
std::deque<FakeWindowSystem::Scripted>::iterator FakeWindowSystem::FirstDue(uint32_t now) {
  return std::find_if(mQueue.begin(), mQueue.end(),
                      [&](const Scripted& s) { return s.immediate || AtOrAfter(now, s.atMs); });
}

bool FakeWindowSystem::ReadyEvent(uint32_t now) {
  std::lock_guard lock(mMutex);
  return FirstDue(now) != mQueue.end();
}

void FakeWindowSystem::Note(std::string line) {
  // Takes the same non-recursive mutex as the queue, so it must not be called with that lock held.
  std::lock_guard lock(mMutex);
  mLog.push_back(std::move(line));
}

std::vector<std::string> FakeWindowSystem::Log() {
  std::lock_guard lock(mMutex);
  return mLog;
}

void FakeWindowSystem::ClearLog() {
  std::lock_guard lock(mMutex);
  mLog.clear();
}

}  // namespace platform
