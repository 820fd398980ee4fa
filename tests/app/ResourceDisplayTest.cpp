// Loading into display images, as the application will: the shared-image cache
// makes surface-backed images on the application's display and holds the
// display's lock; the loader marks opaque "ddsurface" pictures for a surface and
// leaves the palette of a picture already on a surface to its next ReInit.
#include <gtest/gtest.h>

#include "ResourceTestHost.h"
#include "app/ResourceManager.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "files/ImageLib.h"
#include "support/AppFixture.h"
#include "support/TempDir.h"

namespace restest {
namespace {

class DisplayImageHost : public TestResourceHost {
 public:
  explicit DisplayImageHost(Kiln::DDInterface* display)
      : mDisplayCache(display->mApp->DisplayImageHost(), &display->mCritSect,
                      [display] { return std::make_unique<Kiln::DDImage>(display); }) {}
  Kiln::SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew,
                                      uint32_t alphaColor) override {
    return mDisplayCache.GetSharedImage(fileName, variant, isNew, alphaColor);
  }
  Kiln::SharedImageCache mDisplayCache;
};

class ResourceDisplayTest : public testsupport::AppFixture {
 protected:
  void WritePicture(const std::string& name, uint32_t pixel) {
    ImageLib::Image picture;
    picture.mWidth = picture.mHeight = 2;
    picture.mBits.reset(new uint32_t[4]{pixel, pixel, pixel, pixel});
    ASSERT_TRUE(ImageLib::WritePNGImage(mDir.File(name), &picture));
  }

  testsupport::TempDir mDir;
};

TEST_F(ResourceDisplayTest, DisplayImagesGetSurfacesAndPalettesAsTheyCan) {
  ASSERT_EQ(InitApp(), -1);
  ASSERT_NE(App().mDisplay, nullptr);
  WritePicture("hard.png", 0xFF204080);
  WritePicture("soft.png", 0x80204080);
  const std::string dir = mDir.Path().string() + "/";
  mDir.Write("resources.xml",
             "<ResourceManifest><Resources id=\"One\">"
             "<SetDefaults path=\"" +
                 dir +
                 "\"/>"
                 "<Image id=\"HARD\" path=\"hard.png\" ddsurface nopal />"
                 "<Image id=\"SOFT\" path=\"soft.png\" ddsurface nopal />"
                 "</Resources><Resources id=\"Two\">"
                 "<Image id=\"AGAIN\" path=\"hard.png\"/>"
                 "</Resources></ResourceManifest>");
  DisplayImageHost host(App().mDisplay.get());
  Kiln::ResourceManager manager(&host);
  ASSERT_TRUE(manager.ParseResourcesFile(mDir.File("resources.xml"))) << manager.GetErrorText();
  ASSERT_TRUE(manager.LoadResources("One")) << manager.GetErrorText();

  auto* hard = dynamic_cast<Kiln::DDImage*>(manager.GetImageThrow("HARD").GetMemoryImage());
  auto* soft = dynamic_cast<Kiln::DDImage*>(manager.GetImageThrow("SOFT").GetMemoryImage());
  ASSERT_NE(hard, nullptr);
  ASSERT_NE(soft, nullptr);
  EXPECT_TRUE(hard->mSurfaceTried);
  EXPECT_TRUE(hard->mPurgeBits);
  EXPECT_FALSE(soft->mSurfaceTried);  // translucent pixels stay in memory
  EXPECT_FALSE(soft->mPurgeBits);

  // The picture is on a surface now: palettising waits for its next ReInit.
  ASSERT_TRUE(hard->GenerateSurface());
  ASSERT_TRUE(manager.LoadResources("Two")) << manager.GetErrorText();
  EXPECT_EQ(manager.GetImageThrow("AGAIN").GetMemoryImage(), hard);
  EXPECT_TRUE(hard->mWantPal);
  EXPECT_FALSE(hard->HasPalette());
}

}  // namespace
}  // namespace restest
