// Developer aids: screenshots of the presented frame as numbered PNG files, the
// image dump with its page, pictures and thumbnails; the debug keys and the
// overlays: the corner overlay drawn onto the presented frame only while it is on,
// the frame-rate count, the overlay modes, the demo time left, the loop's speed
// and step keys, the video statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/InputQueue.h"
#include "app/PerfTimer.h"
#include "base/Common.h"
#include "display/DDInterface.h"
#include "files/FileUtils.h"
#include "files/ImageLib.h"
#include "graphics/Graphics.h"
#include "support/AppFixture.h"
#include "support/RecordingWidget.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

namespace {

using platform::InputEvent;
using testsupport::AppFixture;
namespace fs = std::filesystem;

// The application writing below a folder of the test's own, with one widget
// filling the screen.
class DeveloperAidsTest : public AppFixture {
 protected:
  // gAppDataFolder is global to the process, so the value found before start-up is kept here and
  // put back in TearDown. The redirect follows InitAndRun, so start-up still runs with the former
  // folder.
  void SetUp() override {
    mSavedFolder = Kiln::gAppDataFolder;
    InitAndRun();
    Kiln::gAppDataFolder = mDir.Path().string() + "/";
    App().mLoadingFinishedCalled = true;
    mWidget = std::make_unique<testsupport::RecordingWidget>("screen", &mLog, 0, 0, 640, 480);
    App().mWidgetManager->AddChild(mWidget.get());
  }
  // The manager was given a bare pointer, and mWidget is destroyed before the base fixture that
  // owns the application. Without the removal the manager would be left pointing at a deleted
  // widget.
  void TearDown() override {
    App().mWidgetManager->RemoveChild(mWidget.get());
    Kiln::gAppDataFolder = mSavedFolder;
  }

  // Takes ownership of the picture the reader returns. The tests check the result for null before
  // they touch its pixels.
  static std::unique_ptr<ImageLib::Image> ReadPng(const std::string& path) {
    return std::unique_ptr<ImageLib::Image>(ImageLib::ReadPNGImage(path));
  }
  // Directory iteration has no defined order, so the names are sorted before they are compared
  // with a fixed list. A missing folder makes the iterator throw, which fails the test.
  std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mDir.Path() / folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Members are destroyed in reverse order, so the log, which the widget holds by pointer,
  // outlives the widget.
  testsupport::TempDir mDir;
  std::string mSavedFolder;
  testsupport::EventLog mLog;
  std::unique_ptr<testsupport::RecordingWidget> mWidget;
};

using DeveloperOutputTest = DeveloperAidsTest;

TEST_F(DeveloperOutputTest, AScreenshotIsThePresentedFrameAsAPngFile) {
  mWidget->mFill = Kiln::Color(30, 60, 90);
  mWidget->mOnDraw = [](Kiln::Graphics* g) {
    g->SetColor(Kiln::Color(250, 200, 10));
    g->FillRect(Kiln::Rect(100, 50, 40, 30));
  };
  // Marking the widget dirty in its updates keeps new frames coming. The list is cleared first, so
  // the last frame is one drawn with the fill and rectangle set above.
  mWidget->mOnUpdate = [this] { mWidget->MarkDirty(); };
  Display().ClearFrames();
  RunFor(100);
  ASSERT_FALSE(Display().Frames().empty());
  // This is a copy, because the list of frames is cleared again further down.
  const platform::CapturedFrame frame = Display().Frames().back();

  App().TakeScreenshot();
  std::unique_ptr<ImageLib::Image> shot = ReadPng(mDir.File("_screenshots/image1.png"));
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->mWidth, frame.size.width);
  ASSERT_EQ(shot->mHeight, frame.size.height);
  // Counting the differences gives one failure instead of up to 307,200 for a 640 x 480 frame. The
  // file's pixels are expected to be fully opaque, hence the 0xFF put above the frame's colour.
  int differing = 0;
  for (int y = 0; y < shot->mHeight; ++y)
    for (int x = 0; x < shot->mWidth; ++x)
      if (shot->mBits[size_t(y) * shot->mWidth + x] != (0xFF000000u | frame.RgbAt(x, y))) ++differing;
  EXPECT_EQ(differing, 0);
  // Index 60 * 640 + 110 is the pixel (110, 60), inside the rectangle that covers x 100 to 139 and
  // y 50 to 79. Its colour 250, 200, 10 is FA C8 0A. Index 10 lies in the top row, outside it, and
  // shows the fill 30, 60, 90 as 1E 3C 5A.
  EXPECT_EQ(shot->mBits[60 * 640 + 110], 0xFFFAC80Au);
  EXPECT_EQ(shot->mBits[10], 0xFF1E3C5Au);
  // The display keeps drawing into its surface afterwards.
  EXPECT_NE(App().mDisplay->mDrawSurface, nullptr);
  Display().ClearFrames();
  RunFor(50);
  ASSERT_FALSE(Display().Frames().empty());
  EXPECT_EQ(Display().Frames().back().RgbAt(110, 60), 0xFFFAC80Au);
}

TEST_F(DeveloperOutputTest, ScreenshotsTakeTheNumberAfterTheHighestAndOverwriteNothing) {
  // These files hold plain text, so the next number can only come from their names. The highest is
  // 7, so the two screenshots become 8 and 9. The gap from 2 to 6 is not filled, and notes.png has
  // no number to count.
  mDir.Write("_screenshots/image1.png", "first");
  mDir.Write("_screenshots/image7.png", "seventh");
  mDir.Write("_screenshots/notes.png", "notes");
  RunFor(50);
  App().TakeScreenshot();
  App().TakeScreenshot();
  EXPECT_EQ(Listing("_screenshots"),
            (std::vector<std::string>{"image1.png", "image7.png", "image8.png", "image9.png", "notes.png"}));
  EXPECT_EQ(mDir.Read("_screenshots/image7.png"), "seventh");
  EXPECT_NE(ReadPng(mDir.File("_screenshots/image9.png")), nullptr);
}

TEST_F(DeveloperOutputTest, WithoutADrawSurfaceNoScreenshotIsTaken) {
  // The surface is held here while the display has none, and goes back before the check so that
  // the rest of the fixture finds the display as it was.
  platform::SurfacePtr surface = std::move(App().mDisplay->mDrawSurface);
  App().mDisplay->mDrawSurface = nullptr;
  App().TakeScreenshot();
  App().mDisplay->mDrawSurface = std::move(surface);
  EXPECT_FALSE(fs::exists(mDir.Path() / "_screenshots" / "image1.png"));
}

// An image of the registry with chosen pixels.
std::unique_ptr<Kiln::MemoryImage> MakeImage(int width, int height, uint32_t (*pixel)(int, int)) {
  auto image = std::make_unique<Kiln::MemoryImage>();
  // Pixels are stored row by row without padding, so (x, y) is at y * width + x.
  image->Create(width, height);
  uint32_t* bits = image->GetBits();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bits[size_t(y) * width + x] = pixel(x, y);
  // The pixels were written through the bare pointer, so the image has to be told that they
  // changed.
  image->BitsChanged();
  return image;
}

TEST_F(DeveloperOutputTest, TheDumpListsImagesLargestFirstWithTheirPicturesAndThumbnails) {
  // Earlier images are not part of this test's arithmetic.
  for (Kiln::MemoryImage* image : App().RegisteredImages()) App().RemoveMemoryImage(image);

  // 100 x 50: 20,000 bytes of pixels and a 16-bit texture of 10,000 bytes.
  auto textured = MakeImage(100, 50, [](int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y); });
  // The flags set here decide which cells of the expected row are filled: Volatile and HasTrans
  // appear, while the cell for alpha stays a blank.
  textured->mFilePath = "images/stove.png";
  textured->mIsVolatile = true;
  textured->mHasAlpha = false;
  textured->mHasTrans = true;
  // 29,999 bytes: pixels (4 x 7,499) and a 3-byte texture.
  auto smaller = MakeImage(7499, 1, [](int, int) { return 0xFF00FF00u; });
  auto single = MakeImage(1, 1, [](int, int) { return 0xFFC03010u; });
  // The hook stands in for the display's own answer about textures. Format 2 is listed as
  // A4R4G4B4, and an empty answer means no texture, so the 1 x 1 image counts only its 4 bytes of
  // pixels.
  App().mTextureUsage = [&](Kiln::MemoryImage* image) -> Kiln::KilnAppBase::TextureUsage {
    if (image == textured.get()) return {2, 10000};
    if (image == smaller.get()) return {1, 3};
    return {};
  };

  App().DumpImages();
  const std::string page = mDir.Read("_dump/imagelist.html");
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // page begins.
  EXPECT_EQ(page.rfind("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>", 0), 0u);
  EXPECT_NE(page.find("Total Image Allocation: 60,003 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>"),
            std::string::npos);
  const std::string firstRow =
      "<TR>\n<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
      "<TD ALIGN=RIGHT>100 x 50<BR>30,000 bytes</TD><TD>mBits<BR>20,000</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>"
      "<TD>Texture<BR>A4R4G4B4<BR>10,000</TD><TD>Volatile</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>HasTrans</TD>"
      "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>images/stove.png</TD></TR>";
  EXPECT_NE(page.find(firstRow), std::string::npos) << page;
  const size_t second = page.find("7499 x 1<BR>29,999 bytes");
  const size_t third = page.find("1 x 1<BR>4 bytes");
  ASSERT_NE(second, std::string::npos);
  // The order follows pixels and texture together. By pixels alone the 7499 x 1 image, with 29,996
  // bytes, would come before the 100 x 50 one with 20,000. With the textures it is 29,999 against
  // 30,000.
  EXPECT_LT(page.find("100 x 50"), second);
  EXPECT_LT(second, third);
  // The totals add up by column: 20,000 + 29,996 + 4 bytes of pixels make 50,000, the textures
  // 10,000 + 3 make 10,003, and both together 60,003.
  EXPECT_NE(page.find("<TD>Totals</TD><TD>60,003</TD><TD>50,000</TD><TD>0</TD><TD>0</TD><TD>10,003</TD>"),
            std::string::npos);
  // The closing tags are 31 characters long, so nothing may follow them.
  EXPECT_EQ(page.substr(page.size() - 31), "</TABLE></CENTER></BODY></HTML>");

  // Full pictures in the page's order, read back to their pixels.
  std::unique_ptr<ImageLib::Image> picture = ReadPng(mDir.File("_dump/img0000.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->mWidth, 100);
  // The pixel at (30, 20) was made with x in the red byte and y in the blue one: 30 is 1E and 20
  // is 14.
  EXPECT_EQ(picture->mBits[size_t(20) * 100 + 30], 0xFF1E0014u);
  // A 1 x 1 image gives a 64 x 64 thumbnail of its one colour (JPEG: nearly).
  std::unique_ptr<ImageLib::Image> thumb(ImageLib::ReadJPEGImage(mDir.File("_dump/thumb0002.jpg")));
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->mWidth, 64);
  EXPECT_EQ(thumb->mHeight, 64);
  // The last pixel, at (63, 63), shows that the single source pixel was stretched over the whole
  // thumbnail.
  const uint32_t corner = thumb->mBits[64 * 64 - 1];
  EXPECT_NEAR(int(corner >> 16 & 0xFF), 0xC0, 6);
  EXPECT_NEAR(int(corner >> 8 & 0xFF), 0x30, 6);
  EXPECT_NEAR(int(corner & 0xFF), 0x10, 6);
}

TEST_F(DeveloperOutputTest, ASecondDumpLeavesOnlyItsOwnFiles) {
  for (Kiln::MemoryImage* image : App().RegisteredImages()) App().RemoveMemoryImage(image);
  auto a = MakeImage(4, 4, [](int, int) { return 0xFF101010u; });
  auto b = MakeImage(2, 2, [](int, int) { return 0xFF202020u; });
  App().DumpImages();
  // Destroying the image takes it out of the registry, so the second dump has one picture.
  // img0001.png and thumb0001.jpg from the first dump must go, and so must the stray file, which
  // no dump wrote.
  b.reset();
  mDir.Write("_dump/stray.txt", "left by hand");
  App().DumpImages();
  EXPECT_EQ(Listing("_dump"), (std::vector<std::string>{"imagelist.html", "img0000.png", "thumb0000.jpg"}));
}

class DeveloperKeysTest : public DeveloperAidsTest {
 protected:
  void SetUp() override {
    DeveloperAidsTest::SetUp();
    // Pure blue marks untouched background. Its red is 0 and its blue 255, so CornerOfLastFrame
    // cannot mistake it for black or for grey text.
    mWidget->mFill = Kiln::Color(0, 0, 255);
    App().Aids().mKeysOn = true;
  }

  // A key pressed with modifiers held, as the player presses it.
  void Press(int key, std::vector<int> modifiers = {}) {
    // Modifiers go down before the key and up after it, so they are held when the key arrives. The
    // events are only queued until DrainMessages handles them, so the effects can be checked on
    // return.
    for (int m : modifiers) Windows().Push(InputEvent::KeyDown(m));
    Windows().Push(InputEvent::KeyDown(key));
    for (int m : modifiers) Windows().Push(InputEvent::KeyUp(m));
    DrainMessages();
  }
  // Pixels of the corner overlay's area in the last frame, by colour.
  struct Corner {
    int blue = 0, black = 0, white = 0;  // white: text pixels, grey or white
  };
  // Looks at 50 x 30 pixels, x 580 to 629 and y 440 to 469. There must be a captured frame, so
  // RunFrames goes first.
  Corner CornerOfLastFrame() {
    Corner c;
    const platform::CapturedFrame frame = Display().Frames().back();
    for (int y = 440; y < 470; ++y) {
      for (int x = 580; x < 630; ++x) {
        const uint32_t rgb = frame.RgbAt(x, y) & 0xFFFFFF;
        if (rgb == 0x0000FF) ++c.blue;
        if (rgb == 0) ++c.black;
        if ((rgb >> 16) > 0x80 && (rgb >> 16) == (rgb & 0xFF)) ++c.white;  // grey to white: the text
      }
    }
    return c;
  }
  void RunFrames() {
    // The overlay is judged by a frame presented after the key press: older frames are dropped,
    // and the dirty widget makes the loop draw new ones.
    mWidget->mOnUpdate = [this] { mWidget->MarkDirty(); };
    Display().ClearFrames();
    RunFor(200);
    ASSERT_FALSE(Display().Frames().empty());
  }
};

TEST_F(DeveloperKeysTest, TheCornerOverlayIsDrawnOntoTheFrameOnlyWhileItIsOn) {
  RunFrames();
  Corner off = CornerOfLastFrame();
  // All 1,500 pixels are still the widget's blue, so nothing was drawn over this area.
  EXPECT_EQ(off.blue, 50 * 30);

  Press(Kiln::VK_F3);
  EXPECT_TRUE(App().Aids().ShowOverlay());
  RunFrames();
  Corner on = CornerOfLastFrame();
  // Lower bounds, not exact counts, leave room for the shapes of the glyphs.
  EXPECT_GT(on.black, 300);
  EXPECT_GT(on.white, 20);
  EXPECT_EQ(App().Aids().CornerText().rfind("FPS: ", 0), 0u);

  Press(Kiln::VK_F3);
  EXPECT_FALSE(App().Aids().ShowOverlay());
  RunFrames();
  EXPECT_EQ(CornerOfLastFrame().blue, 50 * 30);
}

TEST_F(DeveloperKeysTest, WithoutTheDebugSwitchTheKeysReachTheWidgets) {
  App().Aids().mKeysOn = false;
  // Both keys would leave a trace if they acted: F3 turns the overlay on and F11 creates the
  // screenshot folder.
  Press(Kiln::VK_F3);
  Press(Kiln::VK_F11);
  EXPECT_FALSE(App().Aids().ShowOverlay());
  EXPECT_FALSE(fs::exists(mDir.Path() / "_screenshots"));
  // Ctrl+Alt+D switches them on.
  Press('D', {Kiln::VK_CONTROL, Kiln::VK_MENU});
  EXPECT_TRUE(App().Aids().mKeysOn);
  Press(Kiln::VK_F11);
  EXPECT_TRUE(fs::exists(mDir.Path() / "_screenshots" / "image1.png"));
  Press(Kiln::VK_F11, {Kiln::VK_SHIFT});
  EXPECT_TRUE(fs::exists(mDir.Path() / "_dump" / "imagelist.html"));
}

TEST_F(DeveloperKeysTest, TheFrameRateReadsZeroAtOnceThenOncePerSecond) {
  Press(Kiln::VK_F3);
  std::vector<std::string> shown;
  const uint32_t start = Clock().NowMs();
  // 60 frames a second for 2.5 seconds.
  for (int frame = 0; frame <= 150; ++frame) {
    // Each advance is worked out from the start, so rounding down does not pile up. Frames fall at
    // 0, 16, 33 and 50 ms, and frame 60 at exactly 1,000 ms.
    Clock().Advance(start + frame * 1000 / 60 - Clock().NowMs());
    App().UpdateDeveloperOverlays();
    // The text is drawn whenever the measurement restarts.
    if (App().Aids().FrameRate().MeasureStart() == Clock().NowMs())
      shown.push_back(App().Aids().CornerText());
  }
  // The measurement restarts at frames 0, 60 and 120. The last 30 frames cover only half a second
  // and give no fourth text.
  EXPECT_EQ(shown, (std::vector<std::string>{"FPS: 0", "FPS: 60", "FPS: 60"}));
}

TEST_F(DeveloperKeysTest, ShiftF3StepsTheModeAndKeepsTheOverlayOn) {
  App().mWidgetManager->mMouseX = 123;
  App().mWidgetManager->mMouseY = 45;
  std::vector<int> modes;
  for (int i = 0; i < 3; ++i) {
    Press(Kiln::VK_F3, {Kiln::VK_SHIFT});
    EXPECT_TRUE(App().Aids().ShowOverlay());
    modes.push_back(App().Aids().OverlayMode());
  }
  // The first press turns the overlay on and moves the mode from 0 to 1. The next goes back to 0,
  // so there are two modes. The loop ends in mode 1, which shows the mouse position.
  EXPECT_EQ(modes, (std::vector<int>{1, 0, 1}));
  App().UpdateDeveloperOverlays();
  EXPECT_EQ(App().Aids().CornerText(), "123,45");
}

TEST_F(DeveloperKeysTest, TheDemoTimeLeftIsRefreshedByTheMultiplier) {
  App().Aids().SetShowOverlay(true);
  App().Demo().mPlayingDemo = true;
  App().mUpdateMultiplier = 2.0;
  // At 100 updates a second, 372,550 updates are 3,725.5 seconds. The text drops the half second:
  // 3,600 + 120 + 5 gives 01:02:05.
  App().Demo().mDemoLength = 3725 * 100 + 50;  // 1 h 2 min 5 s and half a second
  App().mUpdateCount = 0;
  int redraws = 0;
  // Empty at first, so the draw in the first step counts as a redraw.
  std::optional<uint32_t> last;
  for (int step = 0; step < 20; ++step) {
    App().UpdateDeveloperOverlays();
    if (App().Aids().LastDemoTimeDraw() != last) ++redraws;
    last = App().Aids().LastDemoTimeDraw();
    Clock().Advance(100);
  }
  App().Demo().mPlayingDemo = false;
  EXPECT_EQ(App().Aids().DemoTimeText(), "01:02:05");
  // A multiplier of 2.0 halves the refresh interval from 1,000 to 500 ms. The 20 steps cover 0 to
  // 1,900 ms, which leaves room for four draws.
  EXPECT_EQ(redraws, 4);  // at 0, 500, 1000 and 1500 ms
}

TEST_F(DeveloperKeysTest, F10KeysSetTheSpeedAndTheSingleStep) {
  App().mUpdateMultiplier = 1.5;
  Press(Kiln::VK_F10, {Kiln::VK_CONTROL});
  // Ctrl+F10 switches to quarter speed, and from there to 1.0, not back to the 1.5 set before.
  // Both values are exact in binary, so they can be compared for equality.
  EXPECT_EQ(App().mUpdateMultiplier, 0.25);
  Press(Kiln::VK_F10, {Kiln::VK_CONTROL});
  EXPECT_EQ(App().mUpdateMultiplier, 1.0);

  Press(Kiln::VK_F10);
  EXPECT_EQ(App().StepMode(), 1);
  const int before = App().mUpdateCount;
  RunFor(200);
  EXPECT_EQ(App().mUpdateCount, before + 1);  // one step, then paused
  Press(Kiln::VK_F10, {Kiln::VK_SHIFT});
  EXPECT_EQ(App().StepMode(), 0);
  RunFor(200);
  // At normal speed 200 ms is about 20 updates, so more than 10 shows that the loop runs freely
  // again.
  EXPECT_GT(App().mUpdateCount, before + 10);
}

TEST_F(DeveloperKeysTest, F8ShowsTheVideoStatistics) {
  Press(Kiln::VK_F8);
  std::vector<platform::FakeDesktop::MessageBoxCall> boxes = Desktop().MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Video Stats");
  const std::string& text = boxes[0].text;
  EXPECT_EQ(text.rfind("3D-Mode is Off (3D is Unsupported on this system)\r\n\r\nNum Images: ", 0), 0u) << text;
  EXPECT_NE(text.find("\r\nVideo Memory: "), std::string::npos);
  EXPECT_NE(text.find("/262,144 KB\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Texture Memory: 0 KB\r\nA8R8G8B8: 0 - 0 KB\r\nA4R4G4B4: 0 - 0 KB\r\nR5G6B5: 0 - 0 KB\r\n"
                      "Palette8: 0 - 0 KB\r\n"),
            std::string::npos);
  // Textures counted by format, and no video memory without a display device.
  App().mTextureUsage = [](Kiln::MemoryImage*) { return Kiln::KilnAppBase::TextureUsage{4, 2048}; };
  // Without a device both the used and the total video memory read 0. The flag is restored as soon
  // as the text is taken.
  App().mDisplay->mDD = false;
  const std::string noDevice = App().GetVideoStatsText();
  App().mDisplay->mDD = true;
  // The hook gives each registered image a texture of 2,048 bytes in format 4, listed as R5G6B5.
  // The line therefore shows the number of images and twice that number in KB.
  const int images = static_cast<int>(App().RegisteredImages().size());
  EXPECT_NE(noDevice.find("Video Memory: 0/0 KB\r\n"), std::string::npos);
  EXPECT_NE(noDevice.find(Kiln::StrFormat("R5G6B5: %d - %s KB", images, Kiln::FormatThousands(2 * images).c_str())),
            std::string::npos);
}

TEST_F(DeveloperKeysTest, RWithoutAltDoesNothing) {
  Press('R');
  // Both possible effects are checked: no click sound was set, and no box was shown.
  EXPECT_FALSE(App().HasDebugClickSound());
  EXPECT_TRUE(Desktop().MessageBoxes().empty());
}

TEST_F(DeveloperKeysTest, F2RunsTheProfilerAndShowsItsResults) {
  Press(Kiln::VK_F2);
  EXPECT_TRUE(Kiln::IsProfiling());
  Press(Kiln::VK_F2);
  EXPECT_FALSE(Kiln::IsProfiling());
  // The two presses together show exactly one box.
  ASSERT_EQ(Desktop().MessageBoxes().size(), 1u);
  EXPECT_EQ(Desktop().MessageBoxes()[0].caption, "Perf Results");
}

}  // namespace
