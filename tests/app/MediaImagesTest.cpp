// The application's images: shared images by file name and variant, counted and
// freed at the clean-up after the last release; image files with their alpha
// files, into display images; copies of images and parts of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/DDImage.h"
#include "files/ImageLib.h"
#include "graphics/SharedImage.h"
#include "support/AppFixture.h"
#include "support/TempDir.h"

namespace {

using testsupport::AppFixture;

class MediaImagesTest : public AppFixture {
 protected:
  void SetUp() override { InitAndRun(); }

  // A width x height picture; pixel(x, y) gives each pixel.
  template <typename Pixel>
  void WriteImage(const std::string& name, int width, int height, Pixel pixel, bool jpeg = false) {
    ImageLib::Image picture;
    picture.mWidth = width;
    picture.mHeight = height;
    picture.mBits.reset(new uint32_t[size_t(width) * height]);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) picture.mBits[size_t(y) * width + x] = pixel(x, y);
    const std::string path = mDir.File(name);
    ASSERT_TRUE(jpeg ? ImageLib::WriteJPEGImage(path, &picture) : ImageLib::WritePNGImage(path, &picture));
  }
  void WriteFlat(const std::string& name, uint32_t pixel, bool jpeg = false) {
    WriteImage(
        name, 3, 2, [pixel](int, int) { return pixel; }, jpeg);
  }
  std::vector<uint32_t> Pixels(Kiln::MemoryImage* image) {
    const uint32_t* bits = image->GetBits();
    return std::vector<uint32_t>(bits, bits + size_t(image->GetWidth()) * image->GetHeight());
  }
  size_t Records() { return App().SharedImages()->GetCount(); }
  bool Registered(Kiln::MemoryImage* image) { return App().Images().count(image) != 0; }
  // Runs the loop until at least one update (and so one clean-up) has happened.
  void RunOneUpdate() {
    const int before = App().mUpdateCount;
    while (App().mUpdateCount == before) App().PumpOnce();
  }

  testsupport::TempDir mDir;
};

TEST_F(MediaImagesTest, OneRecordPerFileAndVariantWhateverTheLetterCase) {
  WriteFlat("Tile.png", 0xFF112233);
  const std::string dir = mDir.Path().string() + "/";
  bool isNew = false;

  Kiln::SharedImageRef first = App().GetSharedImage(dir + "Tile.png", "", &isNew);
  EXPECT_TRUE(isNew);
  auto* image = dynamic_cast<Kiln::DDImage*>(first.GetMemoryImage());
  ASSERT_NE(image, nullptr);  // a display image, so it can go onto a surface
  EXPECT_EQ(Pixels(image), std::vector<uint32_t>(6, 0xFF112233));
  EXPECT_EQ(image->mFilePath, dir + "Tile.png");

  // Another spelling of the same name is the same record: nothing is read again.
  Kiln::SharedImageRef second = App().GetSharedImage(dir + "TILE.PNG", "", &isNew);
  EXPECT_FALSE(isNew);
  EXPECT_EQ(second.GetMemoryImage(), image);
  EXPECT_EQ(first.mSharedImage->mRefCount.load(), 2);

  // A variant is a record of its own, again without regard to case.
  Kiln::SharedImageRef small = App().GetSharedImage(dir + "Tile.png", "Small", &isNew);
  EXPECT_TRUE(isNew);
  ASSERT_NE(small.GetMemoryImage(), nullptr);
  EXPECT_NE(small.GetMemoryImage(), image);
  Kiln::SharedImageRef smallAgain = App().GetSharedImage(dir + "tile.png", "SMALL", nullptr);
  EXPECT_EQ(smallAgain.GetMemoryImage(), small.GetMemoryImage());
  EXPECT_EQ(Records(), 2u);
}

TEST_F(MediaImagesTest, BangNamesGiveEmptyImagesAndBadFilesGiveEmptyReferences) {
  bool isNew = false;
  // No such file is looked for: the caller fills the image.
  Kiln::SharedImageRef scratch = App().GetSharedImage("!scratch", "", &isNew);
  EXPECT_TRUE(isNew);
  ASSERT_NE(scratch.GetMemoryImage(), nullptr);
  EXPECT_EQ(scratch.GetMemoryImage()->GetWidth(), 0);
  EXPECT_TRUE(scratch.GetMemoryImage()->mFilePath.empty());

  mDir.Write("broken.png", "\x89PNG\r\n\x1a\nnot really");
  for (const std::string& name : {mDir.File("missing.png"), mDir.File("broken.png")}) {
    SCOPED_TRACE(name);
    Kiln::SharedImageRef bad = App().GetSharedImage(name, "", &isNew);
    EXPECT_TRUE(isNew);
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.GetDDImage(), nullptr);
  }
}

TEST_F(MediaImagesTest, TheLastReleaseFreesTheImageAtTheNextCleanUpOnly) {
  WriteFlat("a.png", 0xFF0000FF);
  WriteFlat("b.png", 0xFF00FF00);
  Kiln::SharedImageRef a = App().GetSharedImage(mDir.File("a.png"), "", nullptr);
  Kiln::SharedImageRef a2 = a;
  Kiln::SharedImageRef b = App().GetSharedImage(mDir.File("b.png"), "", nullptr);
  Kiln::MemoryImage* aImage = a.GetMemoryImage();
  Kiln::MemoryImage* bImage = b.GetMemoryImage();
  ASSERT_TRUE(aImage && bImage);

  a.Release();
  EXPECT_FALSE(App().SharedImages()->mCleanSharedImages);  // a2 still holds it
  a2.Release();
  EXPECT_TRUE(App().SharedImages()->mCleanSharedImages);
  // Not on the spot: whoever drew with it this frame may still be drawing.
  EXPECT_EQ(Records(), 2u);
  EXPECT_TRUE(Registered(aImage));

  RunOneUpdate();
  EXPECT_EQ(Records(), 1u);
  EXPECT_FALSE(Registered(aImage));
  EXPECT_TRUE(Registered(bImage));
  EXPECT_EQ(b.GetMemoryImage(), bImage);
  EXPECT_FALSE(App().SharedImages()->mCleanSharedImages);

  // A reference taken before the clean-up revives the record with its image.
  b.Release();
  bool isNew = true;
  Kiln::SharedImageRef revived = App().GetSharedImage(mDir.File("B.png"), "", &isNew);
  EXPECT_FALSE(isNew);
  RunOneUpdate();
  EXPECT_EQ(revived.GetMemoryImage(), bImage);
  EXPECT_TRUE(Registered(bImage));

  // Once cleaned, the file is read afresh.
  Kiln::SharedImageRef again = App().GetSharedImage(mDir.File("a.png"), "", &isNew);
  EXPECT_TRUE(isNew);
  ASSERT_NE(again.GetMemoryImage(), nullptr);
  EXPECT_EQ(Pixels(again.GetMemoryImage()), std::vector<uint32_t>(6, 0xFF0000FF));
}

TEST_F(MediaImagesTest, ImageFilesLoadWithTheirAlphaFiles) {
  // The picture's pixels, the alpha file's blue channel as alpha.
  WriteImage("plain.png", 3, 2, [](int x, int y) { return 0x80000000u | uint32_t(x * 40 + y); });
  WriteFlat("pic.png", 0xFF336699);
  WriteImage("_pic.png", 3, 2, [](int x, int y) { return 0xFF000000u | uint32_t(x * 60 + y * 7); });
  WriteFlat("_glow.png", 0xFF0000C0);  // an alpha file with no picture
  WriteFlat("photo.jpg", 0xFF808080, true);
  WriteFlat("_photo.jpg", 0xFF404040, true);
  WriteFlat("shot.jpg", 0xFF808080, true);
  WriteFlat("_shot.png", 0xFF000040);  // the alpha name keeps the picture's extension: unused

  struct Case {
    const char* name;
    uint32_t composeColor;
    std::vector<uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {"plain.png", 0xFFFFFF, {0x80000000, 0x80000028, 0x80000050, 0x80000001, 0x80000029, 0x80000051}},
      {"pic.png", 0xFFFFFF, {0x00336699, 0x3C336699, 0x78336699, 0x07336699, 0x43336699, 0x7F336699}},
      // The extension may be left out: every reader is tried.
      {"pic", 0xFFFFFF, {0x00336699, 0x3C336699, 0x78336699, 0x07336699, 0x43336699, 0x7F336699}},
      {"glow.png", 0xFFFFFF, std::vector<uint32_t>(6, 0xC0FFFFFF)},
      {"glow.png", 0x102030, std::vector<uint32_t>(6, 0xC0102030)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageLib::gAlphaComposeColor = c.composeColor;
    std::unique_ptr<Kiln::DDImage> image(App().LoadImageFile(mDir.File(c.name), false));
    ImageLib::gAlphaComposeColor = 0xFFFFFF;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mFilePath, mDir.File(c.name));
    EXPECT_EQ(Pixels(image.get()), c.expected);
  }

  // Lossy files: within a step or two of what was written.
  for (const auto& [name, alpha] : {std::pair{"photo.jpg", 0x40}, std::pair{"shot.jpg", 0xFF}}) {
    SCOPED_TRACE(name);
    std::unique_ptr<Kiln::DDImage> photo(App().LoadImageFile(mDir.File(name), true));
    ASSERT_NE(photo, nullptr);
    for (uint32_t pixel : Pixels(photo.get())) {
      EXPECT_NEAR(int(pixel >> 24), alpha, 2);
      EXPECT_NEAR(int(pixel & 0xFF), 0x80, 2);
    }
  }

  mDir.Write("broken.png", "\x89PNG\r\n\x1a\nnot really");
  EXPECT_EQ(App().LoadImageFile(mDir.File("broken.png"), true), nullptr);
  EXPECT_EQ(App().LoadImageFile(mDir.File("nothing.png"), true), nullptr);
}

TEST_F(MediaImagesTest, CopiesTakePixelsCelsAndAnimation) {
  WriteImage("strip.png", 4, 2, [](int x, int y) { return uint32_t(0x40 + x * 0x30) << 24 | uint32_t(x * 16 + y); });
  std::unique_ptr<Kiln::DDImage> source(App().LoadImageFile(mDir.File("strip.png"), true));
  ASSERT_NE(source, nullptr);
  source->mNumCols = 2;
  source->mAnimInfo = new Kiln::AnimInfo();
  source->mAnimInfo->mAnimType = Kiln::AnimInfo::AnimType_Loop;
  source->mAnimInfo->mFrameDelay = 7;

  std::unique_ptr<Kiln::DDImage> whole(App().CopyImage(source.get()));
  ASSERT_NE(whole, nullptr);
  EXPECT_NE(whole.get(), source.get());
  // Translucent pixels stay as they were: they are drawn onto nothing.
  EXPECT_EQ(Pixels(whole.get()), Pixels(source.get()));
  EXPECT_EQ(whole->mNumCols, 2);
  ASSERT_NE(whole->mAnimInfo, nullptr);
  EXPECT_NE(whole->mAnimInfo, source->mAnimInfo);
  EXPECT_EQ(whole->mAnimInfo->mFrameDelay, 7);

  std::unique_ptr<Kiln::DDImage> part(App().CopyImage(source.get(), Kiln::Rect(1, 1, 2, 1)));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetWidth(), 2);
  EXPECT_EQ(part->GetHeight(), 1);
  EXPECT_EQ(Pixels(part.get()), (std::vector<uint32_t>{0x70000011, 0xA0000021}));

  // What lies beyond the source stays transparent.
  std::unique_ptr<Kiln::DDImage> edge(App().CopyImage(source.get(), Kiln::Rect(3, 1, 2, 2)));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(Pixels(edge.get()), (std::vector<uint32_t>{0xD0000031, 0, 0, 0}));
}

}  // namespace
