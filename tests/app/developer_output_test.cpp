// Developer outputs: screenshots of the presented frame as numbered PNG files, and
// the image dump with its page, pictures and thumbnails.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Common.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/Graphics.h"
#include "resources/ImageLib.h"
#include "support/AppFixture.h"
#include "support/RecordingWidget.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

namespace {

using testsupport::AppFixture;
namespace fs = std::filesystem;

class DeveloperOutputTest : public AppFixture {
 protected:
  void SetUp() override {
    mSavedFolder = Kiln::gAppDataFolder;
    InitAndRun();
    Kiln::gAppDataFolder = mDir.Path().string() + "/";
    App().mLoadingFinishedCalled = true;
    mWidget = std::make_unique<testsupport::RecordingWidget>("screen", &mLog, 0, 0, 640, 480);
    App().mWidgetManager->AddChild(mWidget.get());
  }
  void TearDown() override {
    App().mWidgetManager->RemoveChild(mWidget.get());
    Kiln::gAppDataFolder = mSavedFolder;
  }

  // Takes over the image that the reader returns, so each test frees it without further care.
  static std::unique_ptr<ImageLib::Image> ReadPng(const std::string& path) {
    return std::unique_ptr<ImageLib::Image>(ImageLib::ReadPNGImage(path));
  }
  std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mDir.Path() / folder)) names.push_back(entry.path().filename());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TempDir mDir;
  std::string mSavedFolder;
  testsupport::EventLog mLog;
  std::unique_ptr<testsupport::RecordingWidget> mWidget;
};

TEST_F(DeveloperOutputTest, AScreenshotIsThePresentedFrameAsAPngFile) {
  mWidget->mFill = Kiln::Color(30, 60, 90);
  mWidget->mOnDraw = [](Kiln::Graphics* g) {
    // Drawn over the fill, so that the picture has two colours and a shifted or flipped screenshot
    // would show up in the comparison.
    g->SetColor(Kiln::Color(250, 200, 10));
    g->FillRect(Kiln::Rect(100, 50, 40, 30));
  };
  mWidget->mOnUpdate = [this] { mWidget->MarkDirty(); };
  Display().ClearFrames();
  RunFor(100);
  ASSERT_FALSE(Display().Frames().empty());
  // Kept as a copy before the screenshot is taken, so the comparison does not depend on frames
  // that come later.
  const platform::CapturedFrame frame = Display().Frames().back();

  App().TakeScreenshot();
  std::unique_ptr<ImageLib::Image> shot = ReadPng(mDir.File("_screenshots/image1.png"));
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->mWidth, frame.size.width);
  ASSERT_EQ(shot->mHeight, frame.size.height);
  // Differences are counted and checked once; a check for each of the 640 x 480 pixels could fail
  // 307,200 times over. The frame's pixels are made opaque first, as the file's pixels are
  // expected to be.
  int differing = 0;
  for (int y = 0; y < shot->mHeight; ++y)
    for (int x = 0; x < shot->mWidth; ++x)
      if (shot->mBits[size_t(y) * shot->mWidth + x] != (0xFF000000u | frame.RgbAt(x, y))) ++differing;
  EXPECT_EQ(differing, 0);
  // Row 60, column 110 lies inside the rectangle, which covers x 100 to 139 and y 50 to 79; 250,
  // 200, 10 is FA, C8, 0A. The next check reads column 10 of the top row, where only the fill 1E,
  // 3C, 5A is.
  EXPECT_EQ(shot->mBits[60 * 640 + 110], 0xFFFAC80Au);
  EXPECT_EQ(shot->mBits[10], 0xFF1E3C5Au);
  // The display keeps drawing into its surface afterwards.
  EXPECT_NE(App().mDisplay->mDrawSurface, nullptr);
  // The old frames are dropped so that the one checked must have been drawn after the screenshot.
  Display().ClearFrames();
  RunFor(50);
  ASSERT_FALSE(Display().Frames().empty());
  EXPECT_EQ(Display().Frames().back().RgbAt(110, 60), 0xFFFAC80Au);
}

TEST_F(DeveloperOutputTest, ScreenshotsTakeTheNumberAfterTheHighestAndOverwriteNothing) {
  mDir.Write("_screenshots/image1.png", "first");
  // The gap from 2 to 6 shows that numbering goes on from the highest, 7 + 1 = 8, and does not
  // fill holes. The name notes.png has no number and must not disturb the search.
  mDir.Write("_screenshots/image7.png", "seventh");
  mDir.Write("_screenshots/notes.png", "notes");
  RunFor(50);
  App().TakeScreenshot();
  App().TakeScreenshot();
  EXPECT_EQ(Listing("_screenshots"),
            (std::vector<std::string>{"image1.png", "image7.png", "image8.png", "image9.png", "notes.png"}));
  // The content is text and not a picture, so a screenshot written over it would be noticed.
  EXPECT_EQ(mDir.Read("_screenshots/image7.png"), "seventh");
  EXPECT_NE(ReadPng(mDir.File("_screenshots/image9.png")), nullptr);
}

TEST_F(DeveloperOutputTest, WithoutADrawSurfaceNoScreenshotIsTaken) {
  platform::SurfacePtr surface = std::move(App().mDisplay->mDrawSurface);
  App().mDisplay->mDrawSurface = nullptr;
  App().TakeScreenshot();
  // The surface is put back before any check, so the display is whole again when the fixture is
  // torn down.
  App().mDisplay->mDrawSurface = std::move(surface);
  EXPECT_FALSE(fs::exists(mDir.Path() / "_screenshots" / "image1.png"));
}

// An image of the registry with chosen pixels.
std::unique_ptr<Kiln::MemoryImage> MakeImage(int width, int height, uint32_t (*pixel)(int, int)) {
  auto image = std::make_unique<Kiln::MemoryImage>();
  image->Create(width, height);
  // The pixels are written straight into the image's memory, row by row, and BitsChanged tells the
  // image so after the last write. The colour function is a plain function pointer, so the lambdas
  // passed in cannot capture anything.
  uint32_t* bits = image->GetBits();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bits[size_t(y) * width + x] = pixel(x, y);
  image->BitsChanged();
  return image;
}

TEST_F(DeveloperOutputTest, TheDumpListsImagesLargestFirstWithTheirPicturesAndThumbnails) {
  // Earlier images are not part of this test's arithmetic.
  for (Kiln::MemoryImage* image : App().RegisteredImages()) App().RemoveMemoryImage(image);

  // 100 x 50: 20,000 bytes of pixels and a 16-bit texture of 10,000 bytes.
  auto textured = MakeImage(100, 50, [](int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y); });
  // These four settings appear in the row expected below: the path, Volatile and HasTrans are
  // printed, while the alpha that is switched off leaves an empty cell.
  textured->mFilePath = "images/stove.png";
  textured->mIsVolatile = true;
  textured->mHasAlpha = false;
  textured->mHasTrans = true;
  // 29,999 bytes: pixels (4 x 7,499) and a 3-byte texture.
  auto smaller = MakeImage(7499, 1, [](int, int) { return 0xFF00FF00u; });
  auto single = MakeImage(1, 1, [](int, int) { return 0xFFC03010u; });
  // Images are told apart by address. Any other image, here the 1 x 1 one, reports no texture, so
  // only its 4 bytes of pixels count.
  App().mTextureUsage = [&](Kiln::MemoryImage* image) -> Kiln::KilnAppBase::TextureUsage {
    if (image == textured.get()) return {2, 10000};
    if (image == smaller.get()) return {1, 3};
    return {};
  };

  App().DumpImages();
  const std::string page = mDir.Read("_dump/imagelist.html");
  EXPECT_EQ(page.rfind("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>", 0), 0u);
  // The sum of the three images: 30,000 + 29,999 + 4 = 60,003 bytes.
  EXPECT_NE(page.find("Total Image Allocation: 60,003 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>"),
            std::string::npos);
  // 100 x 50 pixels of 4 bytes are 20,000 bytes, and the texture adds 10,000 to make 30,000.
  // Format 2 is printed as A4R4G4B4. The thumbnail is 64 x 64 whatever the shape of the image.
  const std::string firstRow =
      "<TR>\n<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
      "<TD ALIGN=RIGHT>100 x 50<BR>30,000 bytes</TD><TD>mBits<BR>20,000</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>"
      "<TD>Texture<BR>A4R4G4B4<BR>10,000</TD><TD>Volatile</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>HasTrans</TD>"
      "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>images/stove.png</TD></TR>";
  EXPECT_NE(page.find(firstRow), std::string::npos) << page;
  const size_t second = page.find("7499 x 1<BR>29,999 bytes");
  const size_t third = page.find("1 x 1<BR>4 bytes");
  ASSERT_NE(second, std::string::npos);
  // The order goes by pixels and texture together. By pixels alone the 7499 x 1 image, with 29,996
  // bytes against 20,000, would come first; with the textures it is one byte behind.
  EXPECT_LT(page.find("100 x 50"), second);
  EXPECT_LT(second, third);
  // The columns are added up separately: pixels 20,000 + 29,996 + 4 = 50,000 and textures 10,000 +
  // 3 = 10,003, which together make the 60,003 of the first cell.
  EXPECT_NE(page.find("<TD>Totals</TD><TD>60,003</TD><TD>50,000</TD><TD>0</TD><TD>0</TD><TD>10,003</TD>"),
            std::string::npos);
  // The closing tags are 31 characters long, so the page must end with them and not even a line
  // break may follow.
  EXPECT_EQ(page.substr(page.size() - 31), "</TABLE></CENTER></BODY></HTML>");

  // Full pictures in the page's order, read back to their pixels.
  std::unique_ptr<ImageLib::Image> picture = ReadPng(mDir.File("_dump/img0000.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->mWidth, 100);
  // The image stored x in red and y in blue, so column 30, row 20 reads back as 1E and 14. Swapped
  // axes or colour channels would fail here.
  EXPECT_EQ(picture->mBits[size_t(20) * 100 + 30], 0xFF1E0014u);
  // A 1 x 1 image gives a 64 x 64 thumbnail of its one colour (JPEG: nearly).
  std::unique_ptr<ImageLib::Image> thumb(ImageLib::ReadJPEGImage(mDir.File("_dump/thumb0002.jpg")));
  // File numbers start at 0 in the page's order, so thumb0002 belongs to the third and smallest
  // image.
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->mWidth, 64);
  EXPECT_EQ(thumb->mHeight, 64);
  // The last pixel is read because it shows that the single colour was stretched over the whole
  // thumbnail.
  const uint32_t corner = thumb->mBits[64 * 64 - 1];
  // JPEG does not keep colours exactly, so each channel may be off by up to 6.
  EXPECT_NEAR(int(corner >> 16 & 0xFF), 0xC0, 6);
  EXPECT_NEAR(int(corner >> 8 & 0xFF), 0x30, 6);
  EXPECT_NEAR(int(corner & 0xFF), 0x10, 6);
}

TEST_F(DeveloperOutputTest, ASecondDumpLeavesOnlyItsOwnFiles) {
  for (Kiln::MemoryImage* image : App().RegisteredImages()) App().RemoveMemoryImage(image);
  auto a = MakeImage(4, 4, [](int, int) { return 0xFF101010u; });
  auto b = MakeImage(2, 2, [](int, int) { return 0xFF202020u; });
  App().DumpImages();
  // Destroying the image also takes it out of the registry, so the second dump has one image less
  // than the first.
  b.reset();
  mDir.Write("_dump/stray.txt", "left by hand");
  App().DumpImages();
  // The picture and thumbnail numbered 0001 from the first dump are gone, and so is the stray
  // file: the folder is emptied before a dump, not just written over.
  EXPECT_EQ(Listing("_dump"), (std::vector<std::string>{"imagelist.html", "img0000.png", "thumb0000.jpg"}));
}

}  // namespace
