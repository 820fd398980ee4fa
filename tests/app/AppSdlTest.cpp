// The application on the real SDL backend, with SDL's dummy video and audio drivers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/KilnAppBase.h"
#include "display/DDInterface.h"
#include "graphics/SysFont.h"
#include "platform/sdl/SdlDisplayDevice.h"
#include "platform/sdl/SdlWindowSystem.h"
#include "support/RecordingWidget.h"
#include "widgets/ButtonListener.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/CheckboxListener.h"
#include "widgets/EditListener.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"

namespace {

// Ends itself after a number of updates; runs a script step on every update.
class ScriptedApp : public Kiln::KilnAppBase {
 public:
  using Kiln::KilnAppBase::KilnAppBase;
  // The base update runs first, so the script step gets mUpdateCount as the base left it. The stop
  // test comes last: with mStopAfter at 130, a step registered for 130 would still run before
  // Shutdown() ends the loop.
  void DoUpdate() override {
    Kiln::KilnAppBase::DoUpdate();
    if (mOnUpdate) mOnUpdate(mUpdateCount);
    if (mUpdateCount >= mStopAfter) Shutdown();
  }
  // Ends the run even when no script is set.
  int mStopAfter = 300;
  std::function<void(int)> mOnUpdate;
};

class AppSdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads these variables when its video and audio parts start, so they are set before the
    // platform is created. The final 1 replaces a value already in the environment, which could
    // otherwise select a real driver.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string problem;
    mBundle = platform::CreateLinux("v. 1.0.8", &problem);
    // A fatal failure here skips the test body, but TearDown() still runs; resetting an mApp that
    // was never made does nothing.
    ASSERT_NE(mBundle->windows, nullptr) << problem;
    ASSERT_NE(mBundle->display, nullptr) << problem;
    mSdlDisplay = dynamic_cast<platform::SdlDisplayDevice*>(mBundle->display.get());
    ASSERT_NE(mSdlDisplay, nullptr);
    mSdlDisplay->SetCaptureFrames(true);
    platform::SetCurrent(mBundle.get());
    mApp = std::make_unique<ScriptedApp>(*mBundle);
    mApp->mCommandLineParsed = true;
    // The process id keeps test processes that run at the same time from sharing a product name.
    mApp->mProductName = "SpineSdlTest" + std::to_string(getpid());
    mApp->Init();
    ASSERT_TRUE(mApp->mDisplay->mInitialized);
  }
  void TearDown() override {
    // The application goes first, while the platform it was built on is still alive and current.
    // The current pointer is then cleared because mBundle dies with the fixture.
    mApp.reset();
    platform::SetCurrent(nullptr);
  }

  std::unique_ptr<platform::Platform> mBundle;
  // Borrowed from mBundle->display, so it is valid only as long as mBundle holds that device.
  platform::SdlDisplayDevice* mSdlDisplay = nullptr;
  std::unique_ptr<ScriptedApp> mApp;
};

TEST_F(AppSdlTest, TheBareApplicationRunsOnTheRealBackend) {
  ScriptedApp& app = *mApp;
  EXPECT_EQ(app.mDisplay->mWidth, 640);
  EXPECT_EQ(app.mDisplay->mRGBBits, 32);

  testsupport::EventLog log;
  testsupport::RecordingWidget widget("w", &log, 0, 0, 640, 480);
  widget.mFill = Kiln::Color(30, 140, 60);
  // Marking the widget dirty on every update gives the loop something to draw. An unchanged screen
  // is drawn only about once a second, too seldom for the draw count expected below.
  widget.mOnUpdate = [&] { widget.MarkDirty(); };
  app.mWidgetManager->AddChild(&widget);

  // Timed around the whole run: 300 updates of 10 ms come to about 3000 ms, so the lower bound of
  // 2500 leaves some slack.
  const uint32_t start = mBundle->clock->NowMs();
  app.Start();
  const uint32_t took = mBundle->clock->NowMs() - start;
  // The widget lives on this test's stack while the manager lives until TearDown(), so it has to
  // be taken out here.
  app.mWidgetManager->RemoveChild(&widget);

  EXPECT_GE(app.mUpdateCount, 300);
  EXPECT_GT(app.mDrawCount, 10);
  // A hundred updates a second, give or take a slow machine.
  EXPECT_GE(took, 2500u);
  std::vector<platform::CapturedFrame> frames = mSdlDisplay->TakeFrames();
  ASSERT_FALSE(frames.empty());
  const platform::CapturedFrame& last = frames.back();
  // The fill (30, 140, 60) is 1E, 8C, 3C in hexadecimal, under an opaque alpha of FF.
  EXPECT_EQ(last.RgbAt(last.size.width / 2, last.size.height / 2), 0xFF1E8C3Cu);
}

// A small screen of standard controls that writes down what they report.
class ControlScreen : public testsupport::RecordingWidget,
                      public Kiln::ButtonListener,
                      public Kiln::CheckboxListener,
                      public Kiln::EditListener {
 public:
  explicit ControlScreen(testsupport::EventLog* log)
      : RecordingWidget("screen", log, 0, 0, 640, 480), mOk(1, this), mBox(2, this), mName(3, this) {
    mFill = Kiln::Color(10, 80, 30);
    mOk.mLabel = "OK";
    mOk.SetFont(&mFont);
    mOk.SetColor(Kiln::ButtonWidget::COLOR_LABEL_HILITE, Kiln::Color(200, 0, 0));
    mOk.Resize(100, 200, 120, 40);
    mBox.Resize(300, 210, 20, 20);
    mName.SetFont(&mFont);
    mName.Resize(380, 205, 200, 30);
    AddChild(&mOk);
    AddChild(&mBox);
    AddChild(&mName);
  }
  // The controls are members, so they are detached here, before their own destructors and the
  // base's run.
  ~ControlScreen() override { RemoveAllChildren(false, false); }
  void ButtonPressed(int id) override { mLog->Add("pressed " + std::to_string(id)); }
  void ButtonReleased(int id) override { mLog->Add("released " + std::to_string(id)); }
  void ButtonHoverBegin(int id) override { mLog->Add("hover " + std::to_string(id)); }
  void ButtonHoverEnd(int id) override { mLog->Add("unhover " + std::to_string(id)); }
  void CheckboxToggled(int id, bool checked) override {
    mLog->Add("toggled " + std::to_string(id) + (checked ? " on" : " off"));
  }
  void EditTextEntered(int id, const std::string& text) override {
    mLog->Add("entered " + std::to_string(id) + " " + text);
  }

  // Declared before the controls that point to it, so it is built before them and destroyed after
  // them.
  Kiln::SysFont mFont{"Arial", 12};
  Kiln::ButtonWidget mOk;
  Kiln::Checkbox mBox;
  Kiln::EditWidget mName;
};

// SDL events pushed into SDL's own queue, as the system would send them to the window.
class SdlInput {
 public:
  explicit SdlInput(uint32_t windowId) : mId(windowId) {}
  void Window(uint8_t what) {
    // The braces zero all fields not set below. SDL_PushEvent() copies the event into the queue,
    // so a local is enough.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = mId;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  void Move(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = mId;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  // Sends one edge only: a click takes a call with true and then one with false.
  void Button(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = mId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  void Key(bool down, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = mId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
  }
  // Typed characters travel as text events apart from key events, so Key() alone enters no text. A
  // string too long for the event's array is cut to fit and stays terminated.
  void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = mId;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
  }

 private:
  uint32_t mId;
};

TEST_F(AppSdlTest, SyntheticSdlEventsClickAndTypeIntoAScreenOfControls) {
  ScriptedApp& app = *mApp;
  auto* window = dynamic_cast<platform::SdlWindow*>(app.Window().Handle());
  ASSERT_NE(window, nullptr);
  SdlInput input(window->Id());

  testsupport::EventLog log;
  ControlScreen screen(&log);
  app.mWidgetManager->AddChild(&screen);

  // The OK button's pixels in the newest presented frame, at each step.
  std::map<std::string, std::vector<uint32_t>> okLook;
  // Copies the button's 120 by 40 rectangle, without alpha. With no frame to read it adds no
  // entry, which the later check for three entries catches.
  auto lookAtOk = [&](const std::string& when) {
    std::vector<platform::CapturedFrame> frames = mSdlDisplay->TakeFrames();
    if (frames.empty()) return;
    std::vector<uint32_t>& pixels = okLook[when];
    for (int y = 200; y < 240; ++y) {
      for (int x = 100; x < 220; ++x) pixels.push_back(frames.back().RgbAt(x, y) & 0xFFFFFF);
    }
  };
  Kiln::Widget* focusAtEnd = nullptr;
  // Keys are update counts. The gaps leave time for queued input to be handled and drawn, so each
  // look shows the effect of the step before: the move at 20 is seen at 40.
  std::map<int, std::function<void()>> script = {
      {10,
       [&] {
         input.Window(SDL_WINDOWEVENT_ENTER);
         input.Window(SDL_WINDOWEVENT_FOCUS_GAINED);
       }},
      {20,
       [&] {
         lookAtOk("idle");
         input.Move(160, 220);
       }},
      {40,
       [&] {
         lookAtOk("hover");
         input.Button(true, 160, 220);
       }},
      {60,
       [&] {
         lookAtOk("pressed");
         input.Button(false, 160, 220);
       }},
      // Pressed on OK, dragged off and released elsewhere: no click.
      {70,
       [&] {
         input.Button(true, 160, 220);
         input.Move(250, 100);
         input.Button(false, 250, 100);
       }},
      {80,
       [&] {
         // The middle of the checkbox: 300 + 10 across, 210 + 10 down.
         input.Move(310, 220);
         input.Button(true, 310, 220);
         input.Button(false, 310, 220);
       }},
      {90,
       [&] {
         input.Move(400, 220);
         input.Button(true, 400, 220);
         input.Button(false, 400, 220);
       }},
      {100,
       [&] {
         // The field selects nothing on a click; a typed character goes in at the caret.
         input.Text("Hi");
         input.Key(true, SDLK_RETURN);
         input.Key(false, SDLK_RETURN);
       }},
      {120, [&] { focusAtEnd = app.mWidgetManager->mFocusWidget; }},
  };
  app.mStopAfter = 130;
  // The lambda refers to locals of this test, so it may run only during the Start() below. Counts
  // without a script entry do nothing.
  app.mOnUpdate = [&](int update) {
    auto step = script.find(update);
    if (step != script.end()) step->second();
  };
  app.Start();
  app.mWidgetManager->RemoveChild(&screen);

  EXPECT_EQ(log.Matching("hover 1").size(), 1u);
  EXPECT_EQ(log.Matching("unhover 1").size(), 1u) << "left while dragged off";
  // Presses at updates 40 and 70, but only the release at 60 happens over the button.
  EXPECT_EQ(log.Matching("pressed 1").size(), 2u);
  EXPECT_EQ(log.Matching("released 1").size(), 1u) << "the dragged-off release is no click";
  EXPECT_EQ(log.Matching("toggled 2").size(), 1u);
  EXPECT_TRUE(screen.mBox.IsChecked());
  EXPECT_EQ(focusAtEnd, &screen.mName);
  EXPECT_EQ(screen.mName.mText, "Hi");
  EXPECT_EQ(log.Matching("entered 3 Hi").size(), 1u);

  // What the presented frames showed of the button: its label lit under the
  // mouse, and it looked pushed in while held.
  ASSERT_EQ(okLook.size(), 3u);
  // The size check has to come first, since operator[] would quietly insert an empty picture for a
  // missing name.
  EXPECT_NE(okLook["idle"], okLook["hover"]);
  EXPECT_NE(okLook["hover"], okLook["pressed"]);
}

}  // namespace
