#pragma once
// The main window and the events that reach the application from the desktop.
// Events carry the numbers the application and its demo files already speak:
// virtual-key codes, code-page character bytes, click codes 1/2/-1/-2/3 and
// wheel deltas in multiples of 120.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace platform {

// The pointer position one thread writes and another (the cursor thread) reads,
// kept as one word so that x and y always belong together.
class AtomicPoint {
 public:
  void Store(Point p) {
    mPacked.store(static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32 | static_cast<uint32_t>(p.y),
                  std::memory_order_release);
  }
  Point Load() const {
    const uint64_t v = mPacked.load(std::memory_order_acquire);
    return {static_cast<int32_t>(static_cast<uint32_t>(v >> 32)), static_cast<int32_t>(static_cast<uint32_t>(v))};
  }

 private:
  std::atomic<uint64_t> mPacked{0};
};

class Clock;
class MainThreadTasks;

// ---------------------------------------------------------------------------
// Virtual-key numbers (the keyboard numbering recorded in demos)

enum VirtualKey : int {
  kKeyBackspace = 0x08,
  kKeyTab = 0x09,
  kKeyClear = 0x0C,
  kKeyEnter = 0x0D,
  kKeyShift = 0x10,
  kKeyControl = 0x11,
  kKeyAlt = 0x12,
  kKeyPause = 0x13,
  kKeyCapsLock = 0x14,
  kKeyEscape = 0x1B,
  kKeySpace = 0x20,
  kKeyPageUp = 0x21,
  kKeyPageDown = 0x22,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyPrintScreen = 0x2C,
  kKeyInsert = 0x2D,
  kKeyDelete = 0x2E,
  kKey0 = 0x30,  // '0'..'9' are 0x30..0x39
  kKeyA = 0x41,  // 'A'..'Z' are 0x41..0x5A
  kKeyLeftSystem = 0x5B,
  kKeyRightSystem = 0x5C,
  kKeyMenu = 0x5D,
  kKeyPad0 = 0x60,  // keypad digits 0x60..0x69
  kKeyPadMultiply = 0x6A,
  kKeyPadAdd = 0x6B,
  kKeyPadSubtract = 0x6D,
  kKeyPadDecimal = 0x6E,
  kKeyPadDivide = 0x6F,
  kKeyF1 = 0x70,  // F1..F24 are 0x70..0x87
  kKeyF4 = 0x73,
  kKeyF10 = 0x79,
  kKeyF12 = 0x7B,
  kKeyNumLock = 0x90,
  kKeyScrollLock = 0x91,
  kKeySemicolon = 0xBA,
  kKeyEquals = 0xBB,
  kKeyComma = 0xBC,
  kKeyMinus = 0xBD,
  kKeyPeriod = 0xBE,
  kKeySlash = 0xBF,
  kKeyBackquote = 0xC0,
  kKeyLeftBracket = 0xDB,
  kKeyBackslash = 0xDC,
  kKeyRightBracket = 0xDD,
  kKeyQuote = 0xDE,
};

// Click codes of button events.
enum ClickCode : int {
  kClickLeft = 1,
  kClickLeftDouble = 2,
  kClickRight = -1,
  kClickRightDouble = -2,
  kClickMiddle = 3,
};

constexpr int kWheelNotch = 120;

// ---------------------------------------------------------------------------
// Events

enum class EventKind : uint8_t {
  Move,            // x, y: new client position on the desktop
  Size,            // sizeKind; width, height: client size
  Close,           // the user asked to close the window (also Alt+F4)
  DisplayChange,   // the desktop's screens changed
  ActivateApp,     // active: focus gained or lost
  KeyDown,         // key, sys; auto-repeat gives further downs
  KeyUp,           // key, sys
  Char,            // ch: one byte in the code page (control characters too)
  CharRefused,     // key: a typed character (code point) the code page cannot hold
  MouseMove,       // x, y
  ButtonDown,      // button (click code), x, y
  ButtonUp,        // button (1, -1 or 3), x, y
  Wheel,           // wheelDelta, positive away from the user; x, y
  Timer,           // the frame timer's period passed
  Paint,           // the window needs its picture again
  EndSession,      // the session ends (SIGTERM, SIGINT, log-out)
  InstanceNotice,  // a second copy of the program was started
};

enum class SizeKind : int { Restored = 0, Minimized = 1, Maximized = 2 };

struct InputEvent {
  EventKind kind = EventKind::Timer;
  bool sys = false;  // a system key: pressed with Alt held (not with Ctrl), or F10
  int key = 0;       // virtual-key number
  uint8_t ch = 0;    // Char byte
  int x = 0, y = 0;  // client coordinates (signed: captured drags go negative)
  int width = 0, height = 0;
  int button = 0;      // ClickCode
  int wheelDelta = 0;  // multiples of kWheelNotch
  SizeKind sizeKind = SizeKind::Restored;
  bool active = false;

  static InputEvent Of(EventKind kind) {
    InputEvent e;
    e.kind = kind;
    return e;
  }
  static InputEvent KeyDown(int key, bool sys = false) {
    auto e = Of(EventKind::KeyDown);
    e.key = key;
    e.sys = sys;
    return e;
  }
  static InputEvent KeyUp(int key, bool sys = false) {
    auto e = Of(EventKind::KeyUp);
    e.key = key;
    e.sys = sys;
    return e;
  }
  static InputEvent Char(uint8_t ch) {
    auto e = Of(EventKind::Char);
    e.ch = ch;
    return e;
  }
  static InputEvent MouseMove(int x, int y) {
    auto e = Of(EventKind::MouseMove);
    e.x = x;
    e.y = y;
    return e;
  }
  static InputEvent ButtonDown(int click, int x, int y) {
    auto e = MouseMove(x, y);
    e.kind = EventKind::ButtonDown;
    e.button = click;
    return e;
  }
  static InputEvent ButtonUp(int click, int x, int y) {
    auto e = MouseMove(x, y);
    e.kind = EventKind::ButtonUp;
    e.button = click;
    return e;
  }
  static InputEvent Wheel(int delta) {
    auto e = Of(EventKind::Wheel);
    e.wheelDelta = delta;
    return e;
  }
  static InputEvent Activate(bool active) {
    auto e = Of(EventKind::ActivateApp);
    e.active = active;
    return e;
  }
  static InputEvent Sized(SizeKind kind, int width = 0, int height = 0) {
    auto e = Of(EventKind::Size);
    e.sizeKind = kind;
    e.width = width;
    e.height = height;
    return e;
  }
  static InputEvent Moved(int x, int y) {
    auto e = Of(EventKind::Move);
    e.x = x;
    e.y = y;
    return e;
  }
  static InputEvent Refused(char32_t codePoint) {
    auto e = Of(EventKind::CharRefused);
    e.key = static_cast<int>(codePoint);
    return e;
  }
};

// Typed text (UTF-8, as the desktop delivers it) as the events the application
// takes: a Char per character the code page holds, a CharRefused per one it
// cannot. Control characters come with their keys instead and are left out.
std::vector<InputEvent> TextInputEvents(const std::string& utf8);

// ---------------------------------------------------------------------------
// The main window

struct WindowOptions {
  std::string title;           // code-page bytes
  bool fullScreen = false;     // the whole desktop, no frame
  bool allowMaximize = false;  // windowed: offer the maximise button
  bool shown = true;           // false: made hidden, shown later with Show
  Point position;              // windowed: top-left of the client area on the desktop
  Size client;                 // windowed: client size; full screen: the logical picture size
  // The window's icon for the desktop's task bar and switcher: 0xAARRGGBB
  // pixels, rows from the top; none when empty.
  Size iconSize;
  std::vector<uint32_t> iconPixels;
};

enum class ShowMode { Show, Hide, Restore, ShowNormal, ShowNoActivate };

class Window {
 public:
  virtual ~Window() = default;  // destroys the window

  virtual void Show(ShowMode mode) = 0;
  virtual void Raise() = 0;     // bring to the front and take the focus
  virtual bool IsActive() = 0;  // has the keyboard focus
  virtual bool IsMinimized() = 0;
  virtual bool IsMaximized() = 0;
  virtual bool IsFullScreen() = 0;
  // Where the client area sits when the window is neither minimised nor maximised.
  virtual Point NormalPosition() = 0;
  // The client area on the desktop; in full screen, the whole desktop (the
  // picture is scaled onto it, and mouse positions stay in the picture's size).
  virtual Size ClientSize() = 0;
  // Keeps mouse events coming while a button is held outside the window.
  virtual void SetCapture(bool capture) = 0;
  // The pointer is over this window and inside [0, width) x [0, height) of its
  // client area (in the logical picture's coordinates).
  virtual bool PointerInClient(int width, int height) = 0;
  // The pointer as last reported by an event, in client coordinates. Safe to call
  // from any thread (the cursor thread reads it).
  virtual Point LastPointer() = 0;
};

// ---------------------------------------------------------------------------
// The window system and event source

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // The main window; null when it cannot be made (LastError says why).
  virtual std::unique_ptr<Window> Create(const WindowOptions& options) = 0;
  virtual std::string LastError() = 0;

  virtual Rect WorkArea() = 0;               // the desktop less panels and docks
  virtual Size FullScreenClientLimit() = 0;  // the largest client area a framed window can have
  virtual Size DesktopSize() = 0;            // never 0 x 0

  // Takes the next event without waiting; false when there is none. Input comes
  // first; a due frame timer gives one Timer event once nothing else waits.
  virtual bool PollEvent(InputEvent* event) = 0;
  // The main thread's sleep: waits up to ms on the clock, returning early when an
  // event arrives while it waits (it may also return at once for one that
  // waited already). Work posted to the main-thread tasks runs while it waits.
  // The frame timer does not end it: its Timer event is there for the first
  // look after the wait, and a wake of its own would change nothing sooner.
  virtual void WaitEvents(uint32_t ms) = 0;
  // A Timer event each time periodMs has passed on the clock (one waiting at most);
  // 0 stops it. Restarting counts the period from now.
  virtual void StartFrameTimer(uint32_t periodMs) = 0;

  // Queues InstanceNotice; any thread may call it.
  virtual void PostInstanceNotice() = 0;
};

// The real window system over SDL (platform/sdl); null with a reason in error
// when the video system cannot start.
std::unique_ptr<WindowSystem> CreateSdlWindowSystem(Clock& clock, MainThreadTasks& tasks, std::string* error = nullptr);

}  // namespace platform
