// The SDL window system: windows, the key table and the event translation.
#include "platform/sdl/SdlWindowSystem.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Threads.h"
#include "platform/posix/ProcessSignals.h"
#include "platform/sdl/SdlDesktop.h"

namespace platform {

namespace {

// Windows alive right now, so that a pointer to one already destroyed is
// recognised without being followed.
std::mutex gLiveMutex;
std::unordered_set<const void*> gLive;

// ---------------------------------------------------------------------------
// The key table: SDL keys to virtual-key numbers

int KeypadKey(int digit, bool numLock) {
  if (numLock) return kKeyPad0 + digit;
  // Without Num Lock the keypad is the cursor block, as the keys' second labels say.
  static constexpr int kNavigation[10] = {kKeyInsert, kKeyEnd,   kKeyDown, kKeyPageDown, kKeyLeft,
                                          kKeyClear,  kKeyRight, kKeyHome, kKeyUp,       kKeyPageUp};
  return kNavigation[digit];
}

int KeyFromScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return kKeyA + (code - SDL_SCANCODE_A);
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return kKey0 + 1 + (code - SDL_SCANCODE_1);
  switch (code) {
    case SDL_SCANCODE_0: return kKey0;
    case SDL_SCANCODE_SEMICOLON: return kKeySemicolon;
    case SDL_SCANCODE_EQUALS: return kKeyEquals;
    case SDL_SCANCODE_COMMA: return kKeyComma;
    case SDL_SCANCODE_MINUS: return kKeyMinus;
    case SDL_SCANCODE_PERIOD: return kKeyPeriod;
    case SDL_SCANCODE_SLASH: return kKeySlash;
    case SDL_SCANCODE_GRAVE: return kKeyBackquote;
    case SDL_SCANCODE_LEFTBRACKET: return kKeyLeftBracket;
    case SDL_SCANCODE_BACKSLASH: return kKeyBackslash;
    case SDL_SCANCODE_RIGHTBRACKET: return kKeyRightBracket;
    case SDL_SCANCODE_APOSTROPHE: return kKeyQuote;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
    default: return 0;
  }
}

// The virtual key of an SDL key; 0 for keys that have none.
int VirtualKeyOf(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  if (sym >= SDLK_a && sym <= SDLK_z) return kKeyA + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return kKey0 + (sym - SDLK_0);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return kKeyF1 + (sym - SDLK_F1);
  if (sym >= SDLK_F13 && sym <= SDLK_F24) return kKeyF1 + 12 + (sym - SDLK_F13);
  const bool numLock = (key.mod & KMOD_NUM) != 0;
  switch (sym) {
    case SDLK_BACKSPACE: return kKeyBackspace;
    case SDLK_TAB: return kKeyTab;
    case SDLK_CLEAR: return kKeyClear;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return kKeyEnter;
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_SPACE: return kKeySpace;
    case SDLK_PAGEUP: return kKeyPageUp;
    case SDLK_PAGEDOWN: return kKeyPageDown;
    case SDLK_END: return kKeyEnd;
    case SDLK_HOME: return kKeyHome;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_UP: return kKeyUp;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_INSERT: return kKeyInsert;
    case SDLK_DELETE: return kKeyDelete;
    case SDLK_PRINTSCREEN: return kKeyPrintScreen;
    case SDLK_PAUSE: return kKeyPause;
    case SDLK_CAPSLOCK: return kKeyCapsLock;
    case SDLK_NUMLOCKCLEAR: return kKeyNumLock;
    case SDLK_SCROLLLOCK: return kKeyScrollLock;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return kKeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return kKeyControl;
    case SDLK_LALT:
    case SDLK_RALT: return kKeyAlt;
    case SDLK_LGUI: return kKeyLeftSystem;
    case SDLK_RGUI: return kKeyRightSystem;
    case SDLK_APPLICATION: return kKeyMenu;
    case SDLK_KP_0: return KeypadKey(0, numLock);
    case SDLK_KP_1: return KeypadKey(1, numLock);
    case SDLK_KP_2: return KeypadKey(2, numLock);
    case SDLK_KP_3: return KeypadKey(3, numLock);
    case SDLK_KP_4: return KeypadKey(4, numLock);
    case SDLK_KP_5: return KeypadKey(5, numLock);
    case SDLK_KP_6: return KeypadKey(6, numLock);
    case SDLK_KP_7: return KeypadKey(7, numLock);
    case SDLK_KP_8: return KeypadKey(8, numLock);
    case SDLK_KP_9: return KeypadKey(9, numLock);
    case SDLK_KP_PERIOD: return numLock ? kKeyPadDecimal : kKeyDelete;
    case SDLK_KP_MULTIPLY: return kKeyPadMultiply;
    case SDLK_KP_PLUS: return kKeyPadAdd;
    case SDLK_KP_MINUS: return kKeyPadSubtract;
    case SDLK_KP_DIVIDE: return kKeyPadDivide;
    case SDLK_SEMICOLON: return kKeySemicolon;
    case SDLK_EQUALS: return kKeyEquals;
    case SDLK_COMMA: return kKeyComma;
    case SDLK_MINUS: return kKeyMinus;
    case SDLK_PERIOD: return kKeyPeriod;
    case SDLK_SLASH: return kKeySlash;
    case SDLK_BACKQUOTE: return kKeyBackquote;
    case SDLK_LEFTBRACKET: return kKeyLeftBracket;
    case SDLK_BACKSLASH: return kKeyBackslash;
    case SDLK_RIGHTBRACKET: return kKeyRightBracket;
    case SDLK_QUOTE: return kKeyQuote;
    default:
      // Keys a layout gives other characters (umlauts, accents) keep their place's number.
      return KeyFromScancode(key.scancode);
  }
}

// The control character a key down gives without Alt; 0 for none.
uint8_t ControlCharOf(int vk, bool ctrl) {
  switch (vk) {
    case kKeyBackspace: return ctrl ? 127 : 8;
    case kKeyTab: return ctrl ? 0 : 9;
    case kKeyEnter: return ctrl ? 10 : 13;
    case kKeyEscape: return 27;
    default: break;
  }
  if (ctrl && vk >= kKeyA && vk < kKeyA + 26) return static_cast<uint8_t>(vk - kKeyA + 1);
  return 0;
}

const char* SdlErrorText() {
  const char* text = SDL_GetError();
  return text && *text ? text : "unknown SDL error";
}

}  // namespace

// ---------------------------------------------------------------------------
// SdlWindow

SdlWindow::SdlWindow(SdlWindowSystem& system, SDL_Window* window, const WindowOptions& options)
    : mSystem(system),
      mWindow(window),
      mId(SDL_GetWindowID(window)),
      mFullScreen(options.fullScreen),
      mNormalPosition(options.position) {
  uint32_t flags = SDL_GetWindowFlags(window);
  mActive = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
  mMinimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
  mMaximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  mPointerInside = SDL_GetMouseFocus() == window;
  std::lock_guard lock(gLiveMutex);
  gLive.insert(this);
}

SdlWindow::~SdlWindow() {
  {
    std::lock_guard lock(gLiveMutex);
    gLive.erase(this);
  }
  if (mWatcher) mWatcher->WindowGoing(*this);
  auto& list = mSystem.mWindows;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  SDL_DestroyWindow(mWindow);
}

SdlWindow* SdlWindow::FromLive(Window* window) {
  std::lock_guard lock(gLiveMutex);
  if (gLive.count(static_cast<const void*>(window)) == 0) return nullptr;
  return static_cast<SdlWindow*>(window);
}

void SdlWindow::Show(ShowMode mode) {
  switch (mode) {
    case ShowMode::Hide: SDL_HideWindow(mWindow); break;
    case ShowMode::Show:
      SDL_ShowWindow(mWindow);
      SDL_RaiseWindow(mWindow);
      break;
    case ShowMode::Restore:
    case ShowMode::ShowNormal:
      SDL_ShowWindow(mWindow);
      if (SDL_GetWindowFlags(mWindow) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) {
        SDL_RestoreWindow(mWindow);
      }
      SDL_RaiseWindow(mWindow);
      break;
    case ShowMode::ShowNoActivate:
      // Shown without taking the focus from the program the user is in (a browser).
      SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
      SDL_ShowWindow(mWindow);
      if (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(mWindow);
      SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "0");
      break;
  }
}

void SdlWindow::Raise() { SDL_RaiseWindow(mWindow); }

Size SdlWindow::ClientSize() {
  Size size;
  SDL_GetWindowSize(mWindow, &size.width, &size.height);
  return size;
}

void SdlWindow::SetCapture(bool capture) {
  // Not every video driver can capture; the drag then simply stops at the edge.
  SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

bool SdlWindow::PointerInClient(int width, int height) {
  Point p = LastPointer();
  return mPointerInside && p.x >= 0 && p.y >= 0 && p.x < width && p.y < height;
}

Point SdlWindow::LastPointer() { return mPointer.Load(); }

void SdlWindow::SetPointer(int x, int y) { mPointer.Store({x, y}); }

int SdlWindow::ScaledPicture::PixelUnder(int offset, int placeSize, int pictureSize) {
  const int64_t twice = (2 * int64_t{offset} + 1) * pictureSize, over = 2 * int64_t{placeSize};
  return static_cast<int>(twice >= 0 ? twice / over : -((-twice + over - 1) / over));
}

Point SdlWindow::OnPicture(int x, int y) const {
  if (!mScaled || mScaled->place.width <= 0 || mScaled->place.height <= 0) return {x, y};
  // The pixel the display shows there, as it scales the picture.
  const ScaledPicture& s = *mScaled;
  return {ScaledPicture::PixelUnder(x - s.place.x, s.place.width, s.picture.width),
          ScaledPicture::PixelUnder(y - s.place.y, s.place.height, s.picture.height)};
}

// ---------------------------------------------------------------------------
// SdlWindowSystem: start, windows, desktop facts

SdlWindowSystem::SdlWindowSystem(Clock& clock, MainThreadTasks& tasks, bool systemClock)
    : mClock(clock), mTasks(tasks), mSystemClock(systemClock) {}

struct SdlWindowSystem::WakePipe {
  int read = -1, write = -1;
  WakePipe() {
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
    read = ends[0];
    write = ends[1];
  }
  ~WakePipe() {
    for (int fd : {read, write})
      if (fd >= 0) close(fd);
  }
  void Wake() const {
    const char byte = 1;
    // A full pipe has a wake waiting already.
    [[maybe_unused]] const ssize_t written = ::write(write, &byte, 1);
  }
  void Drain() const {
    char bytes[64];
    while (::read(read, bytes, sizeof bytes) > 0) {}
  }
};

SdlWindowSystem::~SdlWindowSystem() {
  if (!mStarted) return;
  mTasks.SetWaker(nullptr);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowSystem::Start(std::string* error) {
  // Closing the window is the application's decision; SDL_QUIT then only means
  // that the session ends (log-out).
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  KeepEndSignalsFromSdl();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("Cannot start the video system: ") + SdlErrorText();
    return false;
  }
  mStarted = true;
  mNoticeEvent = SDL_RegisterEvents(2);
  if (mNoticeEvent == static_cast<uint32_t>(-1)) mNoticeEvent = 0;
  if (mNoticeEvent != 0) {
    mWakeEvent = mNoticeEvent + 1;
    auto wake = std::make_shared<WakePipe>();
    if (wake->read >= 0) mWake = wake;
    // SDL's queue is safe from any thread, and a push ends a blocking wait on
    // it; a wait on the X server's socket watches the pipe instead.
    mTasks.SetWaker([type = mWakeEvent, wake = mWake] {
      SDL_Event e{};
      e.type = type;
      SDL_PushEvent(&e);
      if (wake) wake->Wake();
    });
  }
  SDL_StartTextInput();
  return true;
}

std::unique_ptr<WindowSystem> CreateSdlWindowSystem(Clock& clock, MainThreadTasks& tasks, std::string* error) {
  auto system = std::make_unique<SdlWindowSystem>(clock, tasks, true);
  if (!system->Start(error)) return nullptr;
  return system;
}

namespace {
void SetIcon(SDL_Window* window, const WindowOptions& options) {
  const Size size = options.iconSize;
  if (size.width <= 0 || size.height <= 0 ||
      options.iconPixels.size() != static_cast<size_t>(size.width) * static_cast<size_t>(size.height)) {
    return;
  }
  // The surface only borrows the pixels; the window keeps its own copy.
  void* pixels = const_cast<uint32_t*>(options.iconPixels.data());
  SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(pixels, size.width, size.height, 32, size.width * 4, 0x00FF0000,
                                               0x0000FF00, 0x000000FF, 0xFF000000);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
}  // namespace

std::unique_ptr<Window> SdlWindowSystem::Create(const WindowOptions& options) {
  uint32_t flags = options.shown ? 0 : SDL_WINDOW_HIDDEN;
  int x = options.position.x, y = options.position.y;
  if (options.fullScreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    x = y = SDL_WINDOWPOS_UNDEFINED;
  } else if (options.allowMaximize) {
    flags |= SDL_WINDOW_RESIZABLE;  // the only way to offer the maximise button
  }
  int w = std::max(options.client.width, 1), h = std::max(options.client.height, 1);
  if (options.fullScreen) {
    // Made at the desktop's size from the start: some GL drivers keep drawing at
    // a window's first size after it grows to full screen.
    Size desktop = DesktopSize();
    w = desktop.width;
    h = desktop.height;
  }
  std::string title = CodePageToUtf8(options.title);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
  if (window == nullptr) {
    mLastError = std::string("Cannot create the window: ") + SdlErrorText();
    return nullptr;
  }
  SetIcon(window, options);
  // The server's connection lasts as long as SDL's video does.
  if (!mX11 && mSystemClock && mWake) mX11 = X11ConnectionOf(window);
  std::unique_ptr<SdlWindow> result(new SdlWindow(*this, window, options));
  mWindows.push_back(result.get());
  return result;
}

SdlWindow* SdlWindowSystem::Find(uint32_t windowId) {
  for (SdlWindow* w : mWindows) {
    if (w->Id() == windowId) return w;
  }
  return nullptr;
}

Size SdlWindowSystem::DesktopSize() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) return {mode.w, mode.h};
  return {640, 480};  // unknown: a size that keeps every ratio defined
}

Rect SdlWindowSystem::WorkArea() {
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) return {r.x, r.y, r.w, r.h};
  Size d = DesktopSize();
  return {0, 0, d.width, d.height};
}

Size SdlWindowSystem::FullScreenClientLimit() {
  Rect work = WorkArea();
  Size limit{work.width, work.height};
  // A framed window loses its borders and title bar; they are known once a framed
  // window exists.
  for (SdlWindow* w : mWindows) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!w->IsFullScreen() && SDL_GetWindowBordersSize(w->Handle(), &top, &left, &bottom, &right) == 0) {
      limit.width -= left + right;
      limit.height -= top + bottom;
      break;
    }
  }
  return {std::max(limit.width, 1), std::max(limit.height, 1)};
}

// ---------------------------------------------------------------------------
// Events

bool SdlWindowSystem::TimerDue(uint32_t now) const { return mTimerPeriod != 0 && now - mTimerLast >= mTimerPeriod; }

void SdlWindowSystem::StartFrameTimer(uint32_t periodMs) {
  mTimerPeriod = periodMs;
  mTimerLast = mClock.NowMs();
}

void SdlWindowSystem::PostInstanceNotice() {
  SDL_Event e{};
  e.type = mNoticeEvent;
  SDL_PushEvent(&e);  // SDL's queue is safe from any thread
  if (mWake) mWake->Wake();
}

bool SdlWindowSystem::NothingArrived() {
  if (!mX11 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || X11HeldEvents(*mX11) > 0) return false;
  pollfd server{mX11->fd, POLLIN, 0};
  return poll(&server, 1, 0) == 0;
}

bool SdlWindowSystem::WaitForServer(uint32_t ms) {
  if (!NothingArrived()) return true;
  pollfd watched[2] = {{mX11->fd, POLLIN, 0}, {mWake->read, POLLIN, 0}};
  const int ready = poll(watched, 2, static_cast<int>(ms));
  if (ready > 0 && (watched[1].revents & POLLIN) != 0) mWake->Drain();
  return ready > 0;
}

void SdlWindowSystem::Pump() {
  // Each look into SDL's queue asks the X server for news, a dozen reads of
  // its socket; while nothing has arrived, one look in a while is enough.
  const uint32_t now = mClock.NowMs();
  if (!NothingArrived() || !mAskedAt || now - *mAskedAt >= kQuietLookMs) {
    mAskedAt = now;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
  }
  // SIGTERM and SIGINT are ours, not SDL's (a box must end with them too):
  // the request reaches the application once, as the end of the session.
  if (TerminationRequested() && !mEndSessionSent) {
    mEndSessionSent = true;
    Add(InputEvent::Of(EventKind::EndSession));
  }
}

bool SdlWindowSystem::PollEvent(InputEvent* event) {
  // On the system's clock one look a millisecond is enough: the main loop
  // drains the queue several times between two updates, and every look asks
  // the display server.
  if (mPending.empty()) {
    const uint32_t now = mClock.NowMs();
    if (!mSystemClock || !mPumpedAt || *mPumpedAt != now) {
      mPumpedAt = now;
      Pump();
    }
  }
  while (!mPending.empty()) {
    Pending next = mPending.front();
    mPending.pop_front();
    Apply(next);
    if (next.pointerOver != 0) continue;
    *event = next.event;
    return true;
  }
  uint32_t now = mClock.NowMs();
  if (TimerDue(now)) {
    mTimerLast = now;
    *event = InputEvent::Of(EventKind::Timer);
    return true;
  }
  return false;
}

void SdlWindowSystem::WaitEvents(uint32_t ms) {
  const uint32_t start = mClock.NowMs();
  auto waitingEvents = [this] {
    return std::count_if(mPending.begin(), mPending.end(), [](const Pending& p) { return p.pointerOver == 0; });
  };
  // Only what comes during the wait ends it: an event already waiting was
  // there when the caller chose to wait, and ending at once for it would only
  // have the caller wait again, and again.
  const auto waitingBefore = waitingEvents();
  // A blocking wait that ended without an event leaves nothing to pump: each
  // look into SDL's queue asks the display server too.
  bool look = true;
  for (;;) {
    mTasks.RunPending();
    if (look) Pump();
    uint32_t now = mClock.NowMs();
    uint32_t elapsed = now - start;
    if (waitingEvents() > waitingBefore || elapsed >= ms) return;
    const uint32_t rest = ms - elapsed;
    if (!mSystemClock || mWakeEvent == 0) {
      // Short slices keep the cursor thread's present requests prompt.
      mClock.SleepMs(std::min(rest, kWaitSliceMs));
      continue;
    }
    // A task posted since the look above has pushed its wake already.
    if (mTasks.HasPending()) continue;
    if (mX11) {
      look = WaitForServer(std::min(rest, kLongestBlockMs));
      continue;
    }
    SDL_Event e;
    look = SDL_WaitEventTimeout(&e, static_cast<int>(std::min(rest, kLongestBlockMs))) != 0;
    if (look) Translate(e);
  }
}

void SdlWindowSystem::Apply(const Pending& pending) {
  SdlWindow* w = pending.windowId ? Find(pending.windowId) : nullptr;
  if (w == nullptr) return;
  if (pending.pointerOver != 0) {
    w->mPointerInside = pending.pointerOver > 0;
    return;
  }
  const InputEvent& e = pending.event;
  switch (e.kind) {
    case EventKind::ActivateApp: w->mActive = e.active; break;
    case EventKind::Size:
      w->mMinimized = e.sizeKind == SizeKind::Minimized;
      w->mMaximized = e.sizeKind == SizeKind::Maximized;
      break;
    case EventKind::Move:
      if (!w->mMinimized && !w->mMaximized && !w->mFullScreen) w->mNormalPosition = {e.x, e.y};
      break;
    case EventKind::MouseMove:
    case EventKind::ButtonDown:
    case EventKind::ButtonUp:
      w->SetPointer(e.x, e.y);
      w->mPointerInside = true;
      break;
    default: break;
  }
}

void SdlWindowSystem::Translate(const SDL_Event& e) {
  if (e.type == mWakeEvent && mWakeEvent != 0) return;
  if (e.type == mNoticeEvent && mNoticeEvent != 0) {
    Add(InputEvent::Of(EventKind::InstanceNotice));
    return;
  }
  switch (e.type) {
    case SDL_QUIT: Add(InputEvent::Of(EventKind::EndSession)); return;
    case SDL_DISPLAYEVENT: Add(InputEvent::Of(EventKind::DisplayChange)); return;
    case SDL_WINDOWEVENT:
      if (SdlWindow* w = Find(e.window.windowID)) TranslateWindowEvent(e, w);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (SdlWindow* w = Find(e.key.windowID)) TranslateKey(e, w);
      return;
    case SDL_TEXTINPUT: {
      if (Find(e.text.windowID) == nullptr) return;
      // Left Alt with a letter is a system key, whose character the application
      // never sees; Right Alt may be AltGr, which types characters.
      if ((mLastKeyMod & KMOD_LALT) && !(mLastKeyMod & KMOD_CTRL)) return;
      for (const InputEvent& typed : TextInputEvents(e.text.text)) Add(typed, e.text.windowID);
      return;
    }
    case SDL_MOUSEMOTION: {
      SdlWindow* w = Find(e.motion.windowID);
      if (w == nullptr) return;
      const Point p = w->OnPicture(e.motion.x, e.motion.y);
      Add(InputEvent::MouseMove(p.x, p.y), w->Id());
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      SdlWindow* w = Find(e.button.windowID);
      if (w == nullptr) return;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // An even count is a double click: the system starts counting again after one.
      bool twice = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
      int click = 0;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT: click = twice ? kClickLeftDouble : kClickLeft; break;
        case SDL_BUTTON_RIGHT: click = twice ? kClickRightDouble : kClickRight; break;
        // A middle double click is a second press, not a click that goes missing.
        case SDL_BUTTON_MIDDLE: click = kClickMiddle; break;
        default: return;
      }
      const Point p = w->OnPicture(e.button.x, e.button.y);
      Add(down ? InputEvent::ButtonDown(click, p.x, p.y) : InputEvent::ButtonUp(click, p.x, p.y), w->Id());
      return;
    }
    case SDL_MOUSEWHEEL: {
      SdlWindow* w = Find(e.wheel.windowID);
      if (w == nullptr) return;
      float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
      // Touchpads scroll in fractions: report whole notches and keep the rest,
      // dropping it when the direction turns.
      if ((notches > 0 && mWheelRest < 0) || (notches < 0 && mWheelRest > 0)) mWheelRest = 0;
      mWheelRest += notches;
      int whole = static_cast<int>(std::trunc(mWheelRest));
      if (whole == 0) return;
      mWheelRest -= static_cast<float>(whole);
      InputEvent wheel = InputEvent::Wheel(whole * kWheelNotch);
      Point p = w->LastPointer();
      wheel.x = p.x;
      wheel.y = p.y;
      Add(wheel, w->Id());
      return;
    }
    default: return;
  }
}

void SdlWindowSystem::TranslateKey(const SDL_Event& e, SdlWindow* window) {
  const SDL_Keysym& key = e.key.keysym;
  mLastKeyMod = key.mod;
  const bool down = e.type == SDL_KEYDOWN;
  const int vk = VirtualKeyOf(key);
  if (vk == 0) return;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool alt = (key.mod & KMOD_ALT) != 0;
  // Alt's own release no longer shows Alt in the modifiers; it is a system key all the same.
  bool sys = vk == kKeyAlt ? !ctrl : (alt && !ctrl) || vk == kKeyF10;
  Add(down ? InputEvent::KeyDown(vk, sys) : InputEvent::KeyUp(vk, sys), window->Id());
  if (!down) return;
  if (sys && vk == kKeyF4 && e.key.repeat == 0) {
    Add(InputEvent::Of(EventKind::Close), window->Id());  // what the system does with Alt+F4
    return;
  }
  if (!alt) {
    if (uint8_t ch = ControlCharOf(vk, ctrl)) Add(InputEvent::Char(ch), window->Id());
  }
}

void SdlWindowSystem::TranslateWindowEvent(const SDL_Event& e, SdlWindow* w) {
  const uint32_t id = w->Id();
  switch (e.window.event) {
    case SDL_WINDOWEVENT_EXPOSED: Add(InputEvent::Of(EventKind::Paint), id); break;
    case SDL_WINDOWEVENT_MOVED: Add(InputEvent::Moved(e.window.data1, e.window.data2), id); break;
    case SDL_WINDOWEVENT_MINIMIZED: Add(InputEvent::Sized(SizeKind::Minimized), id); break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      Size s = w->ClientSize();
      SizeKind kind = e.window.event == SDL_WINDOWEVENT_MAXIMIZED ? SizeKind::Maximized : SizeKind::Restored;
      Add(InputEvent::Sized(kind, s.width, s.height), id);
      break;
    }
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_LEAVE:
      mPending.push_back({InputEvent{}, id, e.window.event == SDL_WINDOWEVENT_ENTER ? 1 : -1});
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Add(InputEvent::Activate(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED), id);
      break;
    case SDL_WINDOWEVENT_CLOSE: Add(InputEvent::Of(EventKind::Close), id); break;
    default: break;
  }
}

}  // namespace platform
