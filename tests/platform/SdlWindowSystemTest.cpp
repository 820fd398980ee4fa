// The SDL window system under SDL's dummy video driver: SDL events pushed into
// its queue come out as the application's events. The wait on an X server's
// socket runs under a virtual X server.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "X11Pointer.h"
#include "platform/CodePage.h"
#include "platform/Threads.h"
#include "platform/headless/VirtualClock.h"
#include "platform/posix/PosixClock.h"
#include "platform/sdl/SdlWindowSystem.h"
#include "support/VirtualXServer.h"

namespace platform {
namespace {

// Feeds hand-made SDL events to an SdlWindowSystem and checks the application events that
// PollEvent returns. Nearly all tests share this fixture: it starts the system on the dummy driver
// with a virtual clock, makes a 640 x 480 window and empties the queue; a test then pushes events
// carrying that window's id, drains them and compares kinds, codes and order. SDL has one event
// queue per process, so whatever one step leaves behind shows up in the next, and exact event
// counts depend on draining first. The two waits on the real clock build a window system of their
// own, one of them over a virtual X server.
class SdlWindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    system = std::make_unique<SdlWindowSystem>(clock, tasks);
    ASSERT_TRUE(system->Start(&error)) << error;
    WindowOptions options;
    options.title = "KilnApp";
    options.position = {64, 64};
    options.client = {640, 480};
    auto made = system->Create(options);
    ASSERT_NE(made, nullptr) << system->LastError();
    // Create hands back the general Window, but the tests need SdlWindow's own members such as Id
    // and LastPointer. The release passes ownership on, so the window is still deleted exactly
    // once.
    window.reset(static_cast<SdlWindow*>(made.release()));
    Drain();  // whatever creating the window said
  }

  // The window goes before the system that made it. The member order below gives the same sequence
  // should a test end without coming here.
  void TearDown() override {
    window.reset();
    system.reset();
  }

  // Polls until nothing is left. A frame timer that has fallen due comes out here as well, after
  // the queued input.
  std::vector<InputEvent> Drain() {
    std::vector<InputEvent> events;
    InputEvent e;
    while (system->PollEvent(&e)) events.push_back(e);
    return events;
  }

  // The modifiers are whatever the caller states in mod: pushing an event does not change SDL's
  // own keyboard state, so a test for Ctrl+A needs no press of Ctrl first. With the scancode left
  // unknown, only sym can decide the key.
  void PushKey(bool down, SDL_Keycode sym, uint16_t mod = KMOD_NONE, uint8_t repeat = 0,
               SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window->Id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure, so a lost event fails here and not as a puzzling count later.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  // Text travels apart from key events, as in SDL itself: a test that wants both pushes both.
  // SDL's text field is a small fixed array and SDL_strlcpy cuts longer input short, so keep the
  // strings brief.
  void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window->Id();
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  // clicks is SDL's running count of quick presses, 1 for the first and 2 for the second; the
  // double-click codes are derived from it.
  void PushButton(bool down, uint8_t button, uint8_t clicks, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window->Id();
    e.button.button = button;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  // Whole notches and the precise amount are given separately, so a test can push what a touchpad
  // sends: y of 0 with a fraction in precise.
  void PushWheel(int y, float precise) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = window->Id();
    e.wheel.y = y;
    e.wheel.preciseY = precise;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  // The meaning of data1 and data2 depends on the event: for a move they are the new x and y, and
  // the events that carry nothing leave them 0.
  void PushWindowEvent(uint8_t what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window->Id();
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  // Time stands still unless a wait or Advance moves it, so the sleep test can demand exact times
  // counted from 1000.
  VirtualClock clock{1000};
  MainThreadTasks tasks;
  std::unique_ptr<SdlWindowSystem> system;
  std::unique_ptr<SdlWindow> window;
};

// One key press and the number expected in InputEvent::key. Letters and digits use their ASCII
// code, with letters as capitals whether or not Shift is held.
struct KeyCase {
  SDL_Keycode sym;
  uint16_t mod;
  int vk;
};

// The keypad rows depend on Num Lock: keypad 7 is 0x67 with KMOD_NUM but 0x24, the number of Home,
// without it. Left and right Shift share one number, as do both Ctrl keys and both Enter keys.
TEST_F(SdlWindowSystemTest, KeysGetTheirVirtualKeyNumbers) {
  const KeyCase cases[] = {
      {SDLK_a, KMOD_NONE, 'A'},          {SDLK_z, KMOD_SHIFT, 'Z'},         {SDLK_0, KMOD_NONE, '0'},
      {SDLK_9, KMOD_NONE, '9'},          {SDLK_F1, KMOD_NONE, 0x70},        {SDLK_F12, KMOD_NONE, 0x7B},
      {SDLK_LEFT, KMOD_NONE, 0x25},      {SDLK_UP, KMOD_NONE, 0x26},        {SDLK_RIGHT, KMOD_NONE, 0x27},
      {SDLK_DOWN, KMOD_NONE, 0x28},      {SDLK_HOME, KMOD_NONE, 0x24},      {SDLK_END, KMOD_NONE, 0x23},
      {SDLK_PAGEUP, KMOD_NONE, 0x21},    {SDLK_PAGEDOWN, KMOD_NONE, 0x22},  {SDLK_INSERT, KMOD_NONE, 0x2D},
      {SDLK_DELETE, KMOD_NONE, 0x2E},    {SDLK_RETURN, KMOD_NONE, 0x0D},    {SDLK_KP_ENTER, KMOD_NONE, 0x0D},
      {SDLK_ESCAPE, KMOD_NONE, 0x1B},    {SDLK_TAB, KMOD_NONE, 0x09},       {SDLK_SPACE, KMOD_NONE, 0x20},
      {SDLK_BACKSPACE, KMOD_NONE, 0x08}, {SDLK_LSHIFT, KMOD_LSHIFT, 0x10},  {SDLK_RSHIFT, KMOD_RSHIFT, 0x10},
      {SDLK_LCTRL, KMOD_LCTRL, 0x11},    {SDLK_RCTRL, KMOD_RCTRL, 0x11},    {SDLK_KP_0, KMOD_NUM, 0x60},
      {SDLK_KP_7, KMOD_NUM, 0x67},       {SDLK_KP_7, KMOD_NONE, 0x24},      {SDLK_KP_2, KMOD_NONE, 0x28},
      {SDLK_KP_PERIOD, KMOD_NUM, 0x6E},  {SDLK_KP_PERIOD, KMOD_NONE, 0x2E}, {SDLK_KP_MULTIPLY, KMOD_NONE, 0x6A},
      {SDLK_KP_PLUS, KMOD_NONE, 0x6B},   {SDLK_KP_MINUS, KMOD_NONE, 0x6D},  {SDLK_KP_DIVIDE, KMOD_NONE, 0x6F},
      {SDLK_SEMICOLON, KMOD_NONE, 0xBA}, {SDLK_QUOTE, KMOD_NONE, 0xDE},
  };
  for (const KeyCase& c : cases) {
    PushKey(true, c.sym, c.mod);
    PushKey(false, c.sym, c.mod);
    std::vector<InputEvent> events;
    // Backspace, Tab, Enter and Escape also type a control character between the press and the
    // release. Dropping characters leaves two events for every key in the table.
    for (const InputEvent& e : Drain()) {
      if (e.kind != EventKind::Char) events.push_back(e);
    }
    ASSERT_EQ(events.size(), 2u) << SDL_GetKeyName(c.sym);
    EXPECT_EQ(events[0].kind, EventKind::KeyDown);
    EXPECT_EQ(events[0].key, c.vk) << SDL_GetKeyName(c.sym);
    EXPECT_FALSE(events[0].sys) << SDL_GetKeyName(c.sym);
    EXPECT_EQ(events[1].kind, EventKind::KeyUp);
    EXPECT_EQ(events[1].key, c.vk);
  }
}

// 0xF6 is the keycode of o with two dots, which has no number in the table above, so the scancode
// settles it. Only one event is expected, since the letter itself would arrive as a text event and
// none is pushed.
TEST_F(SdlWindowSystemTest, KeysOfOtherLayoutsFallBackToTheirPlace) {
  // An umlaut key where US keyboards have the semicolon.
  PushKey(true, 0xF6, KMOD_NONE, 0, SDL_SCANCODE_SEMICOLON);
  auto events = Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].key, kKeySemicolon);
}

TEST_F(SdlWindowSystemTest, AltMakesSystemKeysAndAltF4Closes) {
  PushKey(true, SDLK_LALT, KMOD_LALT);
  PushKey(true, SDLK_RETURN, KMOD_LALT);
  PushKey(false, SDLK_RETURN, KMOD_LALT);
  PushKey(true, SDLK_F4, KMOD_LALT);
  PushKey(false, SDLK_LALT, KMOD_NONE);  // Alt's release no longer carries Alt
  PushKey(true, SDLK_F10, KMOD_NONE);
  PushKey(true, SDLK_r, KMOD_LCTRL | KMOD_LALT);  // Ctrl+Alt is no system key
  auto events = Drain();
  // Seven pushes give eight events because Alt+F4 yields both its key press and a Close. The count
  // also shows that neither Alt+Enter nor Ctrl+Alt+R types a character.
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].key, kKeyAlt);
  EXPECT_TRUE(events[0].sys);
  EXPECT_EQ(events[1].key, kKeyEnter);
  EXPECT_TRUE(events[1].sys);
  EXPECT_EQ(events[2].kind, EventKind::KeyUp);
  EXPECT_TRUE(events[2].sys);
  EXPECT_EQ(events[3].key, kKeyF4);
  EXPECT_TRUE(events[3].sys);
  EXPECT_EQ(events[4].kind, EventKind::Close);
  EXPECT_EQ(events[5].kind, EventKind::KeyUp);
  EXPECT_EQ(events[5].key, kKeyAlt);
  // Alt's own release counts as a system key although its modifiers are already clear, so the key
  // must be recognised and not just the modifier. F10 below is likewise a system key with no Alt
  // held.
  EXPECT_TRUE(events[5].sys);
  EXPECT_EQ(events[6].key, kKeyF10);
  EXPECT_TRUE(events[6].sys);
  EXPECT_EQ(events[7].key, 'R');
  EXPECT_FALSE(events[7].sys);
}

TEST_F(SdlWindowSystemTest, AutoRepeatGivesFurtherDownsWithTheirCharacters) {
  PushKey(true, SDLK_BACKSPACE);
  PushKey(true, SDLK_BACKSPACE, KMOD_NONE, 1);
  PushKey(true, SDLK_BACKSPACE, KMOD_NONE, 1);
  PushKey(false, SDLK_BACKSPACE);
  auto events = Drain();
  // Three presses, each followed by its character, fill places 0 to 5, and the single release
  // comes last at 6.
  ASSERT_EQ(events.size(), 7u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[2 * i].kind, EventKind::KeyDown);
    EXPECT_EQ(events[2 * i + 1].kind, EventKind::Char);
    EXPECT_EQ(events[2 * i + 1].ch, 8);
  }
  EXPECT_EQ(events[6].kind, EventKind::KeyUp);
}

// Ctrl with a letter types the letter's place in the alphabet: V is the 22nd, so 22, and Shift
// makes no difference, as Ctrl+Shift+Z shows with 26. A ch of -1 marks a press that must produce
// no character.
TEST_F(SdlWindowSystemTest, ControlKeysTypeTheirControlCharacters) {
  struct Case {
    SDL_Keycode sym;
    uint16_t mod;
    int ch;
  };
  const Case cases[] = {
      {SDLK_BACKSPACE, KMOD_NONE, 8}, {SDLK_TAB, KMOD_SHIFT, 9},         {SDLK_RETURN, KMOD_NONE, 13},
      {SDLK_KP_ENTER, KMOD_NONE, 13}, {SDLK_ESCAPE, KMOD_NONE, 27},      {SDLK_a, KMOD_LCTRL, 1},
      {SDLK_c, KMOD_RCTRL, 3},        {SDLK_v, KMOD_LCTRL, 22},          {SDLK_z, KMOD_LCTRL | KMOD_SHIFT, 26},
      {SDLK_RETURN, KMOD_LCTRL, 10},  {SDLK_BACKSPACE, KMOD_LCTRL, 127}, {SDLK_a, KMOD_NONE, -1},
      {SDLK_TAB, KMOD_LCTRL, -1},     {SDLK_RETURN, KMOD_LALT, -1},
  };
  for (const Case& c : cases) {
    // No release is pushed, so the whole batch stems from this one press: the KeyDown and, where
    // expected, one Char.
    PushKey(true, c.sym, c.mod);
    auto events = Drain();
    ASSERT_FALSE(events.empty());
    if (c.ch < 0) {
      EXPECT_EQ(events.size(), 1u) << SDL_GetKeyName(c.sym) << " types nothing by itself";
      continue;
    }
    ASSERT_EQ(events.size(), 2u) << SDL_GetKeyName(c.sym);
    EXPECT_EQ(events[1].kind, EventKind::Char);
    EXPECT_EQ(events[1].ch, c.ch) << SDL_GetKeyName(c.sym);
  }
}

TEST_F(SdlWindowSystemTest, TypedTextArrivesAsCodePageBytes) {
  PushText("a\xC3\xA9\xE2\x82\xAC");  // "aé€"
  PushText("\xE4\xB8\x80");           // a character the code page lacks
  auto events = Drain();
  // One text event can hold several characters, and each becomes an event of its own: three from
  // the first push, one from the second.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].ch, 'a');
  EXPECT_EQ(events[1].ch, 0xE9);
  EXPECT_EQ(events[2].ch, UnicodeToByte(0x20AC));
  // Refused, not typed as something else: the application shows the refusal.
  EXPECT_EQ(events[3].kind, EventKind::CharRefused);
  // The refusal carries the Unicode code point, not a byte: the UTF-8 bytes E4 B8 80 decode to
  // 0x4E00.
  EXPECT_EQ(events[3].key, 0x4E00);

  // Left Alt with a letter is a system key: no character reaches the application.
  PushKey(true, SDLK_x, KMOD_LALT);
  PushText("x");
  PushKey(false, SDLK_x, KMOD_NONE);
  PushKey(true, SDLK_q, KMOD_RALT);  // AltGr types what the layout puts there
  PushText("@");
  events = Drain();
  // The four are X down, X up, Q down and the @ character. The text "x" pushed between the first
  // two is swallowed because left Alt was held.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, EventKind::KeyDown);
  EXPECT_EQ(events[1].kind, EventKind::KeyUp);
  EXPECT_EQ(events[3].kind, EventKind::Char);
  EXPECT_EQ(events[3].ch, '@');
}

// For the left button every second press is a double click: counts 1 to 4 give single, double,
// single, double. A release reports the plain code even at a count of 2, and the middle button has
// no double code at all.
TEST_F(SdlWindowSystemTest, ButtonsCarryClickCodesWithDoubleClicks) {
  struct Case {
    bool down;
    uint8_t button;
    uint8_t clicks;
    int code;
  };
  const Case cases[] = {
      {true, SDL_BUTTON_LEFT, 1, kClickLeft},       {false, SDL_BUTTON_LEFT, 1, kClickLeft},
      {true, SDL_BUTTON_LEFT, 2, kClickLeftDouble}, {false, SDL_BUTTON_LEFT, 2, kClickLeft},
      {true, SDL_BUTTON_LEFT, 3, kClickLeft},       {true, SDL_BUTTON_LEFT, 4, kClickLeftDouble},
      {true, SDL_BUTTON_RIGHT, 1, kClickRight},     {true, SDL_BUTTON_RIGHT, 2, kClickRightDouble},
      {false, SDL_BUTTON_RIGHT, 2, kClickRight},    {true, SDL_BUTTON_MIDDLE, 1, kClickMiddle},
      {true, SDL_BUTTON_MIDDLE, 2, kClickMiddle},   {false, SDL_BUTTON_MIDDLE, 2, kClickMiddle},
  };
  // Each click gets its own x, so event i must lie at 10 + i and a swapped or lost event is
  // noticed.
  int x = 10;
  for (const Case& c : cases) PushButton(c.down, c.button, c.clicks, x++, 20);
  PushButton(true, SDL_BUTTON_X1, 1, 0, 0);  // no code for side buttons
  auto events = Drain();
  ASSERT_EQ(events.size(), std::size(cases));
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, cases[i].down ? EventKind::ButtonDown : EventKind::ButtonUp) << i;
    EXPECT_EQ(events[i].button, cases[i].code) << i;
    EXPECT_EQ(events[i].x, 10 + static_cast<int>(i));
    EXPECT_EQ(events[i].y, 20);
  }
  // With 12 cases the last click was at x 21. The side button pushed afterwards at 0, 0 gave no
  // event and must not have moved the remembered pointer either.
  EXPECT_EQ(window->LastPointer().x, 10 + static_cast<int>(std::size(cases)) - 1);
}

// Fractions add up until they make a whole notch: 0.5 waits, and 0.75 more makes 1.25, which sends
// 120 and keeps 0.25. The turn to -0.5 drops that 0.25, so the second -0.5 completes a notch and
// sends -120. Had the rest been kept, the sum would be only -0.75 and the fourth event would be
// missing.
TEST_F(SdlWindowSystemTest, WheelComesInWholeNotchesOf120) {
  PushWheel(1, 1.0f);
  PushWheel(-2, -2.0f);
  PushWheel(0, 0.5f);  // a touchpad's half notch waits for the other half
  PushWheel(0, 0.75f);
  PushWheel(0, -0.5f);  // turning round drops the rest
  PushWheel(0, -0.5f);
  auto events = Drain();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].wheelDelta, 120);
  EXPECT_EQ(events[1].wheelDelta, -240);
  EXPECT_EQ(events[2].wheelDelta, 120);
  EXPECT_EQ(events[3].wheelDelta, -120);
}

TEST_F(SdlWindowSystemTest, WindowEventsBecomeFocusSizeMovePaintAndClose) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_MOVED, 200, 150);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PushWindowEvent(SDL_WINDOWEVENT_MOVED, -32000, -32000);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  PushWindowEvent(SDL_WINDOWEVENT_SHOWN);  // nothing the application needs

  // Events are taken one at a time, not drained, because the window's state is checked after each
  // one; draining would leave only the final state to look at.
  InputEvent e;
  ASSERT_TRUE(system->PollEvent(&e));
  EXPECT_EQ(e.kind, EventKind::ActivateApp);
  EXPECT_TRUE(e.active);
  EXPECT_TRUE(window->IsActive());
  ASSERT_TRUE(system->PollEvent(&e));
  EXPECT_EQ(e.kind, EventKind::Move);
  EXPECT_EQ(window->NormalPosition().x, 200);
  ASSERT_TRUE(system->PollEvent(&e));
  EXPECT_FALSE(e.active);
  EXPECT_FALSE(window->IsActive());
  ASSERT_TRUE(system->PollEvent(&e));
  EXPECT_EQ(e.kind, EventKind::Size);
  EXPECT_EQ(e.sizeKind, SizeKind::Minimized);
  EXPECT_TRUE(window->IsMinimized());
  ASSERT_TRUE(system->PollEvent(&e));
  // The move is still delivered while minimised, but its far-off place must not replace the normal
  // position of 200.
  EXPECT_EQ(e.kind, EventKind::Move);
  EXPECT_EQ(window->NormalPosition().x, 200) << "a minimised window keeps its normal place";
  ASSERT_TRUE(system->PollEvent(&e));
  EXPECT_EQ(e.sizeKind, SizeKind::Restored);
  // The pushed event carried 0 in both data fields, so the 640 has to come from the window's
  // actual size.
  EXPECT_EQ(e.width, 640);
  EXPECT_FALSE(window->IsMinimized());
  ASSERT_TRUE(system->PollEvent(&e));
  EXPECT_EQ(e.sizeKind, SizeKind::Maximized);
  EXPECT_TRUE(window->IsMaximized());
  ASSERT_TRUE(system->PollEvent(&e));
  EXPECT_EQ(e.kind, EventKind::Paint);
  ASSERT_TRUE(system->PollEvent(&e));
  EXPECT_EQ(e.kind, EventKind::Close);
  EXPECT_FALSE(system->PollEvent(&e));
}

TEST_F(SdlWindowSystemTest, PointerInClientNeedsThePointerOverTheWindow) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window->Id();
  e.motion.x = 639;
  e.motion.y = 0;
  SDL_PushEvent(&e);
  auto events = Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::MouseMove);
  // The pointer at x 639 is inside a width of 640 but outside one of 600: the right edge itself is
  // not part of the area.
  EXPECT_TRUE(window->PointerInClient(640, 480));
  EXPECT_FALSE(window->PointerInClient(600, 480));
  PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
  EXPECT_TRUE(Drain().empty());
  EXPECT_FALSE(window->PointerInClient(640, 480));
  // Leaving produces no event and only marks the pointer as gone; the last position stays
  // readable.
  EXPECT_EQ(window->LastPointer().x, 639);
}

TEST_F(SdlWindowSystemTest, EventsOfOtherWindowsAreIgnored) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  // An id the fixture's window does not have. A Close is used because delivering it by mistake
  // would be the most costly.
  e.window.windowID = window->Id() + 1000;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(SdlWindowSystemTest, QuitEndsTheSessionAndNoticesComeFromAnyThread) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Joining before the drain fixes the order: the notice is surely queued, and queued after the
  // quit.
  std::thread([this] { system->PostInstanceNotice(); }).join();
  auto events = Drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, EventKind::EndSession);
  EXPECT_EQ(events[1].kind, EventKind::InstanceNotice);
}

TEST_F(SdlWindowSystemTest, TerminationSignalEndsTheSession) {
  struct sigaction current {};
  // With a null new action, sigaction only reads the handler in place. Raising SIGTERM under the
  // default handler would kill the whole test program, and an ignored one would bring no event, so
  // both cases are skipped.
  sigaction(SIGTERM, nullptr, &current);
  if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) {
    GTEST_SKIP() << "SDL did not take SIGTERM here";
  }
  std::raise(SIGTERM);
  auto events = Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::EndSession);
}

TEST_F(SdlWindowSystemTest, SleepServesTasksAndEndsForEventsNotTheTimer) {
  int ran = 0;
  // The join guarantees the task is waiting before WaitEvents starts. It runs inside the wait
  // without shortening it: 1000 + 30 = 1030.
  std::thread([&] { tasks.Post([&] { ++ran; }); }).join();
  system->WaitEvents(30);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(clock.NowMs(), 1030u);

  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  system->WaitEvents(30);
  EXPECT_EQ(clock.NowMs(), 1030u) << "an event came";
  // The exposure is still unpolled here, yet the full 30 ms pass. A caller must therefore poll its
  // events before waiting, as older ones will not wake it.
  system->WaitEvents(30);
  EXPECT_EQ(clock.NowMs(), 1060u) << "one that waited already does not end the wait";
  Drain();

  // Started at 1060 with a period of 10, the timer is many periods overdue when the wait ends at
  // 1160, yet a single Timer event comes out. Missed ticks are not made up.
  system->StartFrameTimer(10);
  system->WaitEvents(100);
  EXPECT_EQ(clock.NowMs(), 1160u) << "the timer falling due does not end it";
  auto events = Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::Timer);
  clock.Advance(35);
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  events = Drain();
  ASSERT_EQ(events.size(), 2u) << "input first, then one timer however late";
  EXPECT_EQ(events[0].kind, EventKind::Paint);
  EXPECT_EQ(events[1].kind, EventKind::Timer);
}

// On the system's clock the wait blocks on SDL's queue: a task posted from
// another thread pushes a wake that ends the block, runs there, and is no
// event of the application's; the wait still lasts as long as asked.
TEST_F(SdlWindowSystemTest, ABlockingWaitIsWokenByPostedTasks) {
  PosixClock real;
  MainThreadTasks own;
  SdlWindowSystem blocking(real, own, true);
  std::string error;
  ASSERT_TRUE(blocking.Start(&error)) << error;
  InputEvent e;
  while (blocking.PollEvent(&e)) {}  // what earlier tests left (a termination signal is heard once)
  std::atomic<bool> ran{false};
  const uint32_t start = real.NowMs();
  std::thread poster([&] {
    // The pause gives the main thread time to be blocked already when the task is posted, which is
    // the case under test.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    own.Post([&] { ran = true; });
  });
  blocking.WaitEvents(150);
  poster.join();
  EXPECT_TRUE(ran);
  // The wake comes after about 30 ms, so the wait has to go back to sleep for the rest. Unsigned
  // subtraction stays right even if the millisecond count wraps.
  EXPECT_GE(real.NowMs() - start, 150u);
  EXPECT_FALSE(blocking.PollEvent(&e)) << "the wake itself says nothing";
}

// Over an X server the wait is on the server's socket, and SDL is asked for
// its events only when something came: with nothing coming a wait lasts as
// long as asked, asleep; an event the server sends meanwhile ends it and is
// delivered.
TEST(SdlWindowSystemOnAServerTest, AWaitOnTheServersSocketEndsWhenAnEventComes) {
  std::string why;
  if (!testsupport::StartVirtualXServer(&why)) GTEST_SKIP() << testsupport::NoVirtualXServer(why);
  // This must be set before Start brings up SDL's video, and it replaces the dummy driver that an
  // earlier test may have left in the environment.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  PosixClock real;
  MainThreadTasks tasks;
  SdlWindowSystem system(real, tasks, true);
  ASSERT_TRUE(system.Start(&why)) << why;
  WindowOptions options;
  options.title = "KilnApp";
  options.position = {0, 0};
  options.client = {320, 240};
  std::unique_ptr<Window> window = system.Create(options);
  ASSERT_NE(window, nullptr) << system.LastError();
  const unsigned long xWindow = X11WindowOf(static_cast<SdlWindow*>(window.get())->Handle());
  ASSERT_NE(xWindow, 0u) << "shown through X11";
  InputEvent e;
  // The window is mapped, exposed and focused first.
  for (int i = 0; i < 10; ++i) {
    // About 200 ms for the window to settle. An event from its first appearance arriving late
    // would end the timed wait below too early.
    system.WaitEvents(20);
    while (system.PollEvent(&e)) {}
  }

  // The wait sleeps: a loop asking again and again would spend it all.
  uint32_t start = real.NowMs();
  // Processor time of this thread alone, so work done by other threads does not count against the
  // wait.
  const auto spent = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  };
  const auto cpuBefore = spent();
  system.WaitEvents(200);
  EXPECT_GE(real.NowMs() - start, 200u);
  // A spinning wait would use close to the full 200 ms of processor time and a sleeping one almost
  // none; 100 ms lies well between.
  EXPECT_LT(spent() - cpuBefore, std::chrono::milliseconds(100)) << "the wait spun";

  // The point 100, 80 lies inside the 320 x 240 client area, and the delay lets the wait begin
  // first.
  std::thread mover = MovePointerLater(xWindow, 100, 80, std::chrono::milliseconds(30));
  start = real.NowMs();
  system.WaitEvents(3000);
  const uint32_t waited = real.NowMs() - start;
  mover.join();
  // The move is due after 30 ms and the wait would run out at 3000, so 2000 tells the two apart
  // even on a slow machine.
  EXPECT_LT(waited, 2000u) << "the server's event ended the wait";
  bool moved = false;
  while (system.PollEvent(&e)) moved |= e.kind == EventKind::MouseMove && e.x == 100 && e.y == 80;
  EXPECT_TRUE(moved);
}

TEST_F(SdlWindowSystemTest, DesktopFactsAreNeverEmpty) {
  Size desktop = system->DesktopSize();
  EXPECT_GT(desktop.width, 0);
  EXPECT_GT(desktop.height, 0);
  Rect work = system->WorkArea();
  EXPECT_GT(work.width, 0);
  Size limit = system->FullScreenClientLimit();
  EXPECT_GT(limit.width, 0);
  // A full-screen client may not be wider than the area left for windows.
  EXPECT_LE(limit.width, work.width);
}

TEST_F(SdlWindowSystemTest, WindowsAreMadeAgainAndTheOldPointerIsKnownDead) {
  Window* old = window.get();
  EXPECT_EQ(SdlWindow::FromLive(old), window.get());
  window.reset();
  // Asked before another window is made: a new one could be allocated at the same address, and the
  // old pointer would then seem alive.
  EXPECT_EQ(SdlWindow::FromLive(old), nullptr);

  WindowOptions options;
  options.title = "KilnApp";
  options.fullScreen = true;
  options.client = {800, 600};
  auto full = system->Create(options);
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(full->IsFullScreen());
  // Nothing is checked after these calls; they only have to run through on a driver without a real
  // screen.
  full->SetCapture(true);
  full->SetCapture(false);
  full->Show(ShowMode::Hide);
  full->Show(ShowMode::ShowNormal);
  full->Raise();
}

}  // namespace
}  // namespace platform
