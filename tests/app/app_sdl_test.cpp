// The application on the real SDL backend, with SDL's dummy video and audio drivers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/KilnAppBase.h"
#include "display/DDInterface.h"
#include "platform/sdl/SdlDisplayDevice.h"
#include "support/RecordingWidget.h"
#include "widgets/WidgetManager.h"

namespace {

// Ends itself after a number of updates, and paints a widget on every one.
class CountingApp : public Kiln::KilnAppBase {
 public:
  using Kiln::KilnAppBase::KilnAppBase;
  // The base class runs first so that mUpdateCount already includes this update. Once it reaches
  // mStopAfter, Shutdown ends the loop, which is what lets Start return to the test.
  void DoUpdate() override {
    Kiln::KilnAppBase::DoUpdate();
    if (mUpdateCount >= mStopAfter) Shutdown();
  }
  int mStopAfter = 300;
};

TEST(AppSdlTest, TheBareApplicationRunsOnTheRealBackend) {
  // Both drivers are chosen before the backend is created, since SDL looks at these variables when
  // it starts video and audio. No screen or sound device is needed.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string problem;
  auto bundle = platform::CreateLinux("v. 1.0.8", &problem);
  ASSERT_NE(bundle->windows, nullptr) << problem;
  ASSERT_NE(bundle->display, nullptr) << problem;
  auto* sdlDisplay = dynamic_cast<platform::SdlDisplayDevice*>(bundle->display.get());
  ASSERT_NE(sdlDisplay, nullptr);
  // Capturing is turned on before the application draws, or TakeFrames would have nothing to
  // return at the end.
  sdlDisplay->SetCaptureFrames(true);
  platform::SetCurrent(bundle.get());
  {
    // The inner block destroys the application while the bundle is still alive and still the
    // current platform.
    CountingApp app(*bundle);
    app.mCommandLineParsed = true;
    // The process id keeps the product names of test runs going on at the same time apart.
    app.mProductName = "SpineSdlTest" + std::to_string(getpid());
    app.Init();
    ASSERT_TRUE(app.mDisplay->mInitialized);
    EXPECT_EQ(app.mDisplay->mWidth, 640);
    EXPECT_EQ(app.mDisplay->mRGBBits, 32);

    testsupport::EventLog log;
    testsupport::RecordingWidget widget("w", &log, 0, 0, 640, 480);
    widget.mFill = Kiln::Color(30, 140, 60);
    widget.mOnUpdate = [&] { widget.MarkDirty(); };
    app.mWidgetManager->AddChild(&widget);

    const uint32_t start = bundle->clock->NowMs();
    app.Start();
    const uint32_t took = bundle->clock->NowMs() - start;
    // The widget is a local declared after the application and so is destroyed first; it has to
    // leave the manager before that.
    app.mWidgetManager->RemoveChild(&widget);

    EXPECT_GE(app.mUpdateCount, 300);
    EXPECT_GT(app.mDrawCount, 10);
    // A hundred updates a second, give or take a slow machine.
    EXPECT_GE(took, 2500u);
    std::vector<platform::CapturedFrame> frames = sdlDisplay->TakeFrames();
    ASSERT_FALSE(frames.empty());
    const platform::CapturedFrame& last = frames.back();
    // The fill colour 30, 140, 60 is 1E, 8C, 3C in hexadecimal, with an opaque alpha byte in
    // front.
    EXPECT_EQ(last.RgbAt(last.size.width / 2, last.size.height / 2), 0xFF1E8C3Cu);
  }
  platform::SetCurrent(nullptr);
}

}  // namespace
