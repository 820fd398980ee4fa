// Screen modes: the fall-back chain of MakeWindow, SwitchScreenMode and the 3-D switch.
#include <gtest/gtest.h>

#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "support/AppFixture.h"
#include "widgets/WidgetManager.h"

namespace {

using testsupport::AppFixture;

// Starts the application and switches its modes on a fake display whose steps can be made to fail,
// then checks which mode it ends in. A refused window leads to full screen and a refused full
// screen to a window, and a flag keeps the refused mode from being tried again. InitApp gives -1
// when a mode was found, even by falling back, and 1 when the run must end, with the reason in a
// message box. The desktop format goes in through the configuration because it must be set before
// the application exists.
platform::FakeConfig WithDesktop(platform::PixelFormat format) {
  platform::FakeConfig config;
  config.display.desktopFormat = format;
  return config;
}

// Does not start the application itself, so a test can choose the mode or plant a failure before
// InitApp.
class AppScreenModeTest : public AppFixture {
 protected:
  using AppFixture::AppFixture;
  // With no box shown the result is empty, so a missing message fails the comparison instead of
  // reading the back of an empty list.
  std::string LastBox() {
    auto boxes = Desktop().MessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
  }
};

TEST_F(AppScreenModeTest, FullScreenIsTheWholeDesktopWithTheLogicalPicture) {
  // Chosen before InitApp, which picks its first mode from this flag.
  App().mIsWindowed = false;
  ASSERT_EQ(InitApp(), -1);
  EXPECT_FALSE(App().Window().PhysWindowed());
  EXPECT_TRUE(Windows().Current()->IsFullScreen());
  // The first log entry is already the full-screen window: no ordinary window is made on the way.
  EXPECT_EQ(Windows().Log()[0], "Create fullscreen 640x480 \"KilnApp\"");
  EXPECT_EQ(App().mDisplay->mDisplayWidth, 640);
  EXPECT_EQ(App().mDisplay->mPresentationRect, Kiln::Rect(0, 0, 640, 480));
  // Shutting down in full screen gives the desktop its mode back.
  App().Shutdown();
  EXPECT_FALSE(Windows().Current()->Visible());
}

// Starts on an RGB888 desktop, a depth the windowed mode cannot use, so every attempt at a window
// fails here.
class AppColorDepthTest : public AppScreenModeTest {
 protected:
  AppColorDepthTest() : AppScreenModeTest(WithDesktop(platform::PixelFormat::RGB888())) {}
};

TEST_F(AppColorDepthTest, AWindowOnAnUnusableDesktopDepthFallsBackToFullScreen) {
  ASSERT_EQ(InitApp(), -1);
  EXPECT_TRUE(App().WindowedFailed());
  EXPECT_FALSE(App().mIsWindowed);
  EXPECT_TRUE(App().mDisplay->mInitialized);
  EXPECT_EQ(App().mDisplay->mRGBBits, 16);  // the full-screen mode asked for 16 bits
  // Windowed mode is not tried again in this run.
  App().SwitchScreenMode(true, false, false);
  // The switch asked for a window, but the earlier failure is remembered and full screen stays.
  EXPECT_FALSE(App().mIsWindowed);
}

TEST_F(AppColorDepthTest, FullScreenRefusedThenAWindowOfTheWrongDepthEndsTheRun) {
  App().mIsWindowed = false;
  Display().FailStep("SetMode", platform::DDERR_INVALIDMODE);
  EXPECT_EQ(InitApp(), 1);
  EXPECT_TRUE(App().mFullScreenFailed);
  // The window was the last mode tried, so the message is about the desktop depth, which the user
  // can change.
  EXPECT_EQ(LastBox(), "Please set your desktop color depth to 16 bit.");
}

TEST_F(AppColorDepthTest, AWindowOfTheWrongDepthThenFullScreenRefusedEndsTheRun) {
  // With both modes failed there is nothing left to show the game on.
  Display().FailStep("SetMode", platform::DDERR_INVALIDMODE);
  EXPECT_EQ(InitApp(), 1);
  EXPECT_TRUE(App().WindowedFailed());
  EXPECT_TRUE(App().mFullScreenFailed);
  // Same two failures in the other order: full screen came last, so the box names its failing step
  // instead.
  EXPECT_EQ(LastBox(),
            "Failed to initialize DirectDraw: RESULT_DISPCHANGE_FAIL "
            "SetDisplayMode FullScreen: DDERR_INVALIDMODE");
}

TEST_F(AppScreenModeTest, FullScreenRefusedFallsBackToAWindow) {
  // The call of SetCooperation before the full-screen one leaves the old window.
  struct Case {
    // The display call that is made to fail.
    const char* step;
    // How many calls of that step succeed first. SetCooperation needs 1, so that the failure hits
    // the call for full screen and not the one before it.
    int skip;
  } cases[] = {{"SetCooperation", 1}, {"SetMode", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // Taken anew in each round, because the application it refers to is destroyed at the end of
    // the round.
    testsupport::TestApp& app = App();
    ASSERT_EQ(InitApp(), -1);
    // Planted only after InitApp, so that the application starts properly in a window and has
    // something to fall back to.
    Display().FailStep(c.step, platform::DDERR_GENERIC, c.skip, 1);
    app.SetWindowed(false);
    EXPECT_TRUE(app.mFullScreenFailed);
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_TRUE(app.Window().PhysWindowed());
    EXPECT_TRUE(app.mDisplay->mInitialized);
    // The display was set up again, so the widgets must draw into its present image and not into
    // the one from before the switch.
    EXPECT_EQ(app.mWidgetManager->mScreenImage, app.mDisplay->GetDrawImage());
    // Alt+Enter does nothing any more.
    Windows().Push(platform::InputEvent::KeyDown(Kiln::VK_RETURN, true));
    DrainMessages();
    EXPECT_TRUE(app.mIsWindowed);
    Display().ClearFailures();
    // A fresh application for the next case.
    mApp.reset();
    mApp = std::make_unique<testsupport::TestApp>(Platform());
    mApp->mCursorThreadEnabled = false;
    mApp->mOnlyAllowOneCopyToRun = false;  // the first one still holds the name
  }
}

TEST_F(AppScreenModeTest, AnyOtherDisplayFailureIsFatalWithItsName) {
  // A surface that cannot be made is not a refused mode, so full screen is not tried and the run
  // ends.
  Display().FailStep("CreateSurface", platform::DDERR_OUTOFMEMORY);
  EXPECT_EQ(InitApp(), 1);
  // The text joins the result, the failed step and the error name. DDERR_OUTOFMEMORY has the same
  // value as E_OUTOFMEMORY, which is the name printed.
  EXPECT_EQ(LastBox(),
            "Failed to initialize DirectDraw: RESULT_SURFACE_FAIL "
            "CreateSurface Windowed DrawSurface: E_OUTOFMEMORY");
}

TEST_F(AppScreenModeTest, AskingFor3DFallsBackTo2D) {
  ASSERT_EQ(InitApp(), -1);
  App().Set3DAcceleration(true, true);
  // The change is noted even though the result is still 2-D.
  EXPECT_TRUE(App().AccelerationChanged());
  EXPECT_FALSE(App().Is3DAccelerated());
  EXPECT_TRUE(App().mDisplay->mInitialized);
  EXPECT_FALSE(App().Is3DAccelerationSupported());
  EXPECT_FALSE(App().Is3DAccelerationRecommended());
  // The same through a mode switch.
  App().SwitchScreenMode(false, true, false);
  // Refusing 3-D does not undo the rest of the request: the switch to full screen goes through.
  EXPECT_FALSE(App().mIsWindowed);
  EXPECT_FALSE(App().Is3DAccelerated());
  EXPECT_TRUE(App().mDisplay->mInitialized);
}

TEST_F(AppScreenModeTest, SwitchingToTheCurrentModeWithoutForceOnlyChanges3D) {
  ASSERT_EQ(InitApp(), -1);
  Windows().ClearLog();
  App().SwitchScreenMode(true, false, false);
  EXPECT_TRUE(Windows().Log().empty());  // no new window
  // The last argument forces the switch, so the window is remade although the mode is the same,
  // the old one being destroyed first.
  App().SwitchScreenMode(true, false, true);
  std::vector<std::string> log = Windows().Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "Destroy");
  // A result of 0 means the line starts with this text; size and position are left open.
  EXPECT_EQ(log[1].rfind("Create windowed", 0), 0u);
  EXPECT_NE(std::find(log.begin(), log.end(), "Show ShowNormal"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Raise"), log.end());
}

TEST_F(AppScreenModeTest, WhileAPageIsOpeningTheSwitchDoesNotTakeTheFocus) {
  ASSERT_EQ(InitApp(), -1);
  App().mUrlPending = true;
  Windows().ClearLog();
  App().SetWindowed(false);
  std::vector<std::string> log = Windows().Log();
  // An ordinary switch shows the window with ShowNormal and raises it; here it appears without
  // being activated, so the page being opened keeps the front.
  EXPECT_NE(std::find(log.begin(), log.end(), "Show ShowNoActivate"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "Raise"), log.end());
}

TEST_F(AppScreenModeTest, DrawingInVideoMemoryRemakesTheDrawImage) {
  ASSERT_EQ(InitApp(), -1);
  App().SetDrawInVideoMemory(true);
  EXPECT_TRUE(App().DrawsInVideoMemory());
  EXPECT_TRUE(App().mDisplay->mDrawSurface->InVideoMemory());
  // The image must wrap the new surface, and the widget manager must be handed that image, or
  // widgets would go on drawing into the replaced one.
  EXPECT_EQ(App().mDisplay->GetDrawImage()->mSurface, App().mDisplay->mDrawSurface);
  EXPECT_EQ(App().mWidgetManager->mScreenImage, App().mDisplay->GetDrawImage());
}

}  // namespace
