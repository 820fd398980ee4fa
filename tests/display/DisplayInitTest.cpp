// The display: making its surfaces in every format, the result codes, the
// refresh rate, presenting, and the pixel-format facts it publishes.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "graphics/Graphics.h"

namespace {

using displaytest::DisplayFixture;
using displaytest::FormatCase;
using Kiln::DDInterface;

// Takes DDInterface through initialising, presenting, losing its surfaces and cleaning up on the
// in-memory device. The tests of this class run once per pixel format and use the shared fixture's
// Open; those of DisplayResultTest run once, with an Open of their own. Failures, refresh rate and
// desktop format are set on the device before Open, because initialising is what meets them. The
// tests then check the result code, the error text and the display's fields. A display is
// destroyed before the window it presents into.
class DisplayInitTest : public DisplayFixture {};

TEST_P(DisplayInitTest, WindowedInitPublishesTheFormat) {
  ASSERT_EQ(Open(true), DDInterface::RESULT_OK);
  const FormatCase& c = GetParam();
  DDInterface& d = *mDisplay;
  EXPECT_TRUE(d.mInitialized);
  EXPECT_EQ(d.mRGBBits, c.format.bits);
  EXPECT_EQ(d.mRedMask, c.format.r);
  EXPECT_EQ(d.mGreenMask, c.format.g);
  EXPECT_EQ(d.mBlueMask, c.format.b);
  // Compared as vectors, so a failure prints all three channels together.
  EXPECT_EQ((std::vector<int>{d.mRedShift, d.mGreenShift, d.mBlueShift}),
            (std::vector<int>{c.shifts[0], c.shifts[1], c.shifts[2]}));
  EXPECT_EQ((std::vector<int>{d.mRedBits, d.mGreenBits, d.mBlueBits}),
            (std::vector<int>{c.widths[0], c.widths[1], c.widths[2]}));
  EXPECT_EQ(Kiln::gDisplayRGBOrder, c.rgbOrder);
  // Saturation tables: 2 x max + 1 entries, clamped at max.
  const int greenMax = (1 << c.widths[1]) - 1;
  // The sum of two channel values is the index, so no comparison is needed when adding. Six bits
  // of green give max 63 and 127 entries: index 62 holds 62, index 64 holds 63, and the last index
  // is 63 + 63 = 126.
  ASSERT_EQ(d.mGreenAddTable.size(), static_cast<size_t>(2 * greenMax + 1));
  EXPECT_EQ(d.mGreenAddTable[greenMax - 1], greenMax - 1);
  EXPECT_EQ(d.mGreenAddTable[greenMax + 1], greenMax);
  // Each channel's table follows its own width: 5 bits of red give 63 entries.
  EXPECT_EQ(d.mRedAddTable.size(), static_cast<size_t>(2 * ((1 << c.widths[0]) - 1) + 1));

  EXPECT_EQ(d.mWidth, 640);
  EXPECT_EQ(d.mHeight, 480);
  EXPECT_EQ(d.mDisplayWidth, 640);
  EXPECT_EQ(d.mPresentationRect, Kiln::Rect(0, 0, 640, 480));
  EXPECT_EQ(d.mAspect, Kiln::Ratio(4, 3));
  EXPECT_EQ(d.mDesktopAspect, Kiln::Ratio(4, 3));  // 1024 x 768
  ASSERT_NE(d.GetDrawImage(), nullptr);
  EXPECT_EQ(d.GetDrawImage()->mWidth, 640);
  // The frame image is handed the display's draw surface instead of making one from pixels.
  EXPECT_TRUE(d.GetDrawImage()->mSurfaceSupplied);
  // A window is presented by copying, so there is no back buffer.
  EXPECT_EQ(d.mSecondarySurface, nullptr);
  ASSERT_NE(d.mOldCursorAreaImage, nullptr);
  EXPECT_EQ(d.mOldCursorAreaImage->mWidth, 64);
  // The images the display made run through the application's registry.
  EXPECT_EQ(App().Images().count(d.GetDrawImage()), 1u);
}

// Full screen draws in the primary's own memory where the device allows it,
// and on a flip chain where it does not.
TEST_P(DisplayInitTest, FullScreenInitShowsTheDrawSurfaceOrHasAFlipChain) {
  ASSERT_EQ(Open(false), DDInterface::RESULT_OK);
  EXPECT_TRUE(mDisplay->mShowsDrawSurface);
  EXPECT_EQ(mDisplay->mSecondarySurface, nullptr);
  // The display goes before the window it was initialised on.
  mDisplay.reset();
  mWindow.reset();

  // Refusing this one step sends the same full-screen initialisation down the flip chain path.
  Display().FailStep("CreateShownSurface", platform::DDERR_UNSUPPORTED);
  ASSERT_EQ(Open(false), DDInterface::RESULT_OK);
  EXPECT_FALSE(mDisplay->mIsWindowed);
  EXPECT_FALSE(mDisplay->mShowsDrawSurface);
  EXPECT_NE(mDisplay->mSecondarySurface, nullptr);
  EXPECT_EQ(mDisplay->mRGBBits, Format().bits);
  // A 32-bit mode is the usual XRGB order whatever the desktop's.
  platform::PixelFormat expected = Format().bits == 32 ? platform::PixelFormat::XRGB8888() : Format();
  // On an XBGR8888 desktop this expects a red mask of 0xFF0000, where windowed mode publishes
  // 0xFF.
  EXPECT_EQ(mDisplay->mRedMask, expected.r);
  EXPECT_EQ(mDisplay->mPrimarySurface->GetSize().width, 640);
}

TEST_P(DisplayInitTest, RedrawPresentsTheDrawnFrameAtTheClientArea) {
  // Open drops the previous display and window itself, so the second pass starts afresh.
  for (bool windowed : {true, false}) {
    SCOPED_TRACE(windowed ? "windowed" : "full screen");
    ASSERT_EQ(Open(windowed), DDInterface::RESULT_OK);
    Kiln::Graphics g(mDisplay->GetDrawImage());
    g.SetColor(Kiln::Color(0x20, 0x80, 0xF0));
    g.FillRect(0, 0, 640, 480);
    g.SetColor(Kiln::Color(0xF0, 0x10, 0x40));
    g.FillRect(600, 470, 40, 10);
    // Emptied so that the count below covers this Redraw alone, which must present exactly once.
    Display().ClearFrames();
    ASSERT_TRUE(mDisplay->Redraw());
    ASSERT_EQ(Display().Frames().size(), 1u);
    const platform::CapturedFrame frame = Display().Frames()[0];
    // The captured frame is the client area, not the larger desktop. Fatal, because the pixel
    // checks below rely on the size.
    ASSERT_EQ(frame.size.width, 640);
    EXPECT_EQ(frame.RgbAt(0, 0), FilledShown(0x2080F0));
    // The second rectangle covers x 600 to 639 and y 470 to 479, so this is its last pixel and
    // (599, 479) lies just outside its left edge. An error in origin or pitch would move one of
    // them.
    EXPECT_EQ(frame.RgbAt(639, 479), FilledShown(0xF01040));
    EXPECT_EQ(frame.RgbAt(599, 479), FilledShown(0x2080F0));
    // The primary's rows carry extra bytes at the end, which a copy that ignores the pitch would
    // overwrite.
    EXPECT_TRUE(Display().Primary()->PaddingIntact());
  }
}

TEST_P(DisplayInitTest, ALostSurfaceFailsTheRedrawUntilInitAgain) {
  ASSERT_EQ(Open(true), DDInterface::RESULT_OK);
  Display().LoseSurfaces();
  // Redraw reports the loss and does not restore anything itself; the caller has to initialise
  // again.
  EXPECT_FALSE(mDisplay->Redraw());
  EXPECT_EQ(mDisplay->mErrorString, "Redraw Windowed: DDERR_SURFACELOST");
  // The same display object and window are used again; neither has to be rebuilt after a loss.
  ASSERT_EQ(testsupport::InitDisplay(*mDisplay, App(), mWindow.get(), true), DDInterface::RESULT_OK);
  EXPECT_TRUE(mDisplay->Redraw());
}

INSTANTIATE_TEST_SUITE_P(Formats, DisplayInitTest, ::testing::ValuesIn(displaytest::kFormats), displaytest::FormatName);

// ---- result codes --------------------------------------------------------------------------------

class DisplayResultTest : public testsupport::AppFixture {
 protected:
  // Unlike the shared fixture's Open, this does not reset first. A test that opens again must drop
  // mDisplay and then mWindow, or the new window would replace the old one under a live display.
  int Open(bool windowed) {
    platform::WindowOptions options;
    options.fullScreen = !windowed;
    options.client = {640, 480};
    mWindow = Windows().Create(options);
    mDisplay = std::make_unique<DDInterface>(&App());
    return testsupport::InitDisplay(*mDisplay, App(), mWindow.get(), windowed);
  }
  // Both go here, display first, while the application that the display points to still exists.
  ~DisplayResultTest() override {
    mDisplay.reset();
    mWindow.reset();
  }
  std::unique_ptr<platform::Window> mWindow;
  std::unique_ptr<DDInterface> mDisplay;
};

// One step made to fail, with the code and text that initialising must then give.
struct FailureCase {
  bool windowed;
  const char* step;
  // How many calls of the step succeed first. It tells apart steps of the same name: in a window,
  // CreateSurface makes the draw surface at 0, the old cursor area at 1 and the new one at 2.
  int skip;
  // Written as plain numbers, so that renumbering the result codes shows up here.
  int result;
  const char* error;
};

TEST_F(DisplayResultTest, EachFailingStepHasItsCodeAndText) {
  const FailureCase cases[] = {
      {true, "CreatePrimary", 0, 3, "CreateSurface Windowed Primary: DDERR_INVALIDOBJECT"},
      {true, "CreateSurface", 0, 3, "CreateSurface Windowed DrawSurface: DDERR_INVALIDOBJECT"},
      {true, "AttachClipper", 0, 1, "CreateClipper Windowed: DDERR_INVALIDOBJECT"},
      {true, "CreateSurface", 1, 3, "CreateSurface OldCursorArea: DDERR_INVALIDOBJECT"},
      {true, "CreateSurface", 2, 3, "CreateSurface NewCursorArea: DDERR_INVALIDOBJECT"},
      {false, "SetCooperation", 0, 4, "SetCooperativeLevel FullScreen: DDERR_INVALIDOBJECT"},
      {false, "SetMode", 0, 5, "SetDisplayMode FullScreen: DDERR_INVALIDOBJECT"},
      {false, "CreatePrimary", 0, 3, "CreateSurface FullScreen Primary: DDERR_INVALIDOBJECT"},
      {false, "BackBuffer", 0, 3, "GetAttachedSurface: DDERR_INVALIDOBJECT"},
      {false, "CreateSurface", 0, 3, "CreateSurface FullScreen DrawSurface: DDERR_INVALIDOBJECT"},
      {false, "AttachClipper", 0, 1, "CreateClipper FullScreen: DDERR_INVALIDOBJECT"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.skip));
    // The device outlives each case, so failures set for the one before must not leak into this
    // one.
    Display().ClearFailures();
    // Full screen's steps on a flip chain: a device that cannot show the draw surface.
    if (!c.windowed) Display().FailStep("CreateShownSurface", platform::DDERR_UNSUPPORTED);
    Display().FailStep(c.step, platform::DDERR_INVALIDOBJECT, c.skip, 1);
    EXPECT_EQ(Open(c.windowed), c.result);
    EXPECT_EQ(mDisplay->mErrorString, c.error);
    EXPECT_FALSE(mDisplay->mInitialized);
    // A display that stopped halfway has some of its surfaces, yet Redraw must refuse it.
    EXPECT_FALSE(mDisplay->Redraw());
    mDisplay.reset();
    mWindow.reset();
  }
}

TEST_F(DisplayResultTest, NoDeviceAndAskingFor3DHaveTheirCodes) {
  // Taken out of the platform to leave it without a device, and held here so that it can be put
  // back below.
  std::unique_ptr<platform::DisplayDevice> device = std::move(Platform().display);
  EXPECT_EQ(Open(true), DDInterface::RESULT_DD_CREATE_FAIL);
  EXPECT_EQ(mDisplay->mErrorString, "DirectDrawCreateEx: DDERR_NODIRECTDRAWHW");
  mDisplay.reset();
  Platform().display = std::move(device);

  // Open makes its own display and initialises it at once, so the 3D flag could not be set in
  // time. The window from the failed Open is used again.
  mDisplay = std::make_unique<DDInterface>(&App());
  mDisplay->mIs3D = true;
  EXPECT_EQ(testsupport::InitDisplay(*mDisplay, App(), mWindow.get(), true), DDInterface::RESULT_3D_FAIL);
  // This platform has no render system: the step that finds none names it.
  EXPECT_EQ(mDisplay->mErrorString, "3D init error: QueryInterface IID_IDirect3D7: " +
                                        Kiln::GetDirectXErrorName(platform::MakeHResult(0x80004002)));
  // A number without a code gets a fixed text.
  EXPECT_EQ(DDInterface::ResultToString(7), "RESULT_UNKNOWN");
  EXPECT_EQ(DDInterface::ResultToString(6), "RESULT_INVALID_COLORDEPTH");
  EXPECT_EQ(DDInterface::ResultToString(0), "RESULT_OK");
}

TEST_F(DisplayResultTest, UnusableDesktopDepthsAreRefused) {
  // 24-bit and 8-bit desktops: a display needs 16 or 32 bits.
  for (platform::PixelFormat format : {platform::PixelFormat::RGB888(), platform::PixelFormat::Indexed8()}) {
    SCOPED_TRACE(format.bits);
    Display().SetDesktopFormat(format);
    ASSERT_EQ(Open(true), DDInterface::RESULT_INVALID_COLORDEPTH);
    // The text says nothing in this case, so callers have to go by the result code.
    EXPECT_TRUE(mDisplay->mErrorString.empty());  // left untouched
    mDisplay.reset();
    mWindow.reset();
    // In full screen the mode's own depth is what counts.
    App().mFullScreenBits = format.bits;
    // The same depth fails differently here: the device refuses the primary surface, so there is
    // an error text as well.
    EXPECT_EQ(Open(false), DDInterface::RESULT_SURFACE_FAIL);
    EXPECT_EQ(mDisplay->mErrorString, "CreateSurface FullScreen Primary: DDERR_INVALIDPIXELFORMAT");
    mDisplay.reset();
    mWindow.reset();
    // Back to a usable depth before the next format's windowed pass.
    App().mFullScreenBits = 16;
  }
}

TEST_F(DisplayResultTest, TheRefreshRateIsKeptBetweenSixtyAndAHundred) {
  // The frame time is 1000 / rate with the fraction dropped: 60 gives 16, 75 gives 13 and 100
  // gives 10. Rates of 0 and -1 count as too low and become 60. The upper limit itself is in
  // range, so 100 does not set the flag.
  struct Case {
    int hz, rate, millis;
    bool clamped;
  } cases[] = {{0, 60, 16, true}, {120, 100, 10, true}, {75, 75, 13, false}, {-1, 60, 16, true}, {100, 100, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    Display().SetRefreshHz(c.hz);
    // The flag lives in the application, which outlasts each display, so a clamped case would
    // otherwise leave it set for the next.
    App().mRefreshRateClamped = false;
    ASSERT_EQ(Open(true), DDInterface::RESULT_OK);
    EXPECT_EQ(mDisplay->mRefreshRate, c.rate);
    EXPECT_EQ(mDisplay->mMillisPerFrame, c.millis);
    EXPECT_EQ(App().mRefreshRateClamped, c.clamped);
    mDisplay.reset();
    mWindow.reset();
  }
}

TEST_F(DisplayResultTest, RedrawBeforeInitTouchesNothing) {
  DDInterface display(&App());
  Display().ClearCalls();
  EXPECT_FALSE(display.Redraw());
  // The refusal comes before any call to the device, not from a call that failed.
  EXPECT_TRUE(Display().Calls().empty());
  EXPECT_EQ(display.GetDrawImage(), nullptr);
}

TEST_F(DisplayResultTest, InitAgainReleasesTheFirstSurfaces) {
  ASSERT_EQ(Open(true), DDInterface::RESULT_OK);
  // Weak pointers watch the surfaces without keeping them alive; they expire once the last owner
  // has let go. Any reference left over from the first initialisation would show here.
  std::weak_ptr<platform::Surface> firstPrimary = mDisplay->mPrimarySurface;
  std::weak_ptr<platform::Surface> firstDraw = mDisplay->mDrawSurface;
  ASSERT_EQ(testsupport::InitDisplay(*mDisplay, App(), mWindow.get(), true), DDInterface::RESULT_OK);
  EXPECT_TRUE(firstPrimary.expired());
  EXPECT_TRUE(firstDraw.expired());
  // Cleanup leaves the object usable but uninitialised, with no frame image to draw on.
  mDisplay->Cleanup();
  EXPECT_FALSE(mDisplay->mInitialized);
  EXPECT_EQ(mDisplay->GetDrawImage(), nullptr);
}

TEST_F(DisplayResultTest, AspectRatiosWithAZeroPartAreNeverCompared) {
  // 8:5 is 1.6 and 4:3 about 1.33; in whole numbers, 8 x 3 = 24 against 4 x 5 = 20. Equal ratios
  // are not greater.
  EXPECT_TRUE(Kiln::RatioIsGreater(Kiln::Ratio(8, 5), Kiln::Ratio(4, 3)));
  EXPECT_FALSE(Kiln::RatioIsGreater(Kiln::Ratio(4, 3), Kiln::Ratio(8, 5)));
  EXPECT_FALSE(Kiln::RatioIsGreater(Kiln::Ratio(4, 3), Kiln::Ratio(4, 3)));
  EXPECT_FALSE(Kiln::RatioIsGreater(Kiln::Ratio(0, 0), Kiln::Ratio(4, 3)));
  EXPECT_FALSE(Kiln::RatioIsGreater(Kiln::Ratio(4, 3), Kiln::Ratio(0, 0)));
  // One zero part is enough to give false, even where the other part is large.
  EXPECT_FALSE(Kiln::RatioIsGreater(Kiln::Ratio(1920, 0), Kiln::Ratio(4, 3)));
}

TEST_F(DisplayResultTest, AZeroDesktopStillGivesAFullScreenDisplay) {
  platform::FakeConfig config;
  config.display.desktopSize = {0, 0};
  platform::FakePlatform zero(config);
  // The local platform must be current while its application, window and display live. The inner
  // block destroys those three before the fixture's platform is made current again.
  platform::SetCurrent(&zero);
  {
    testsupport::TestApp app(zero);
    // No cursor thread may run against this short-lived platform.
    app.mCursorThreadEnabled = false;
    platform::WindowOptions options;
    options.fullScreen = true;
    options.client = {640, 480};
    auto window = zero.Windows().Create(options);
    DDInterface display(&app);
    display.mIs3D = true;  // the path that compares aspects
    // The 3D step still fails for want of a render system, but the 0:0 desktop must get that far
    // without a division by zero.
    EXPECT_EQ(testsupport::InitDisplay(display, app, window.get(), false), DDInterface::RESULT_3D_FAIL);
    EXPECT_FALSE(display.mAspectCorrected);
    display.mIs3D = false;
    // The failed attempt leaves the display fit for another without 3D.
    EXPECT_EQ(testsupport::InitDisplay(display, app, window.get(), false), DDInterface::RESULT_OK);
  }
  // The checks above use EXPECT, because an ASSERT would return early and leave a destroyed
  // platform current.
  platform::SetCurrent(&Platform());
}

}  // namespace
