// Shared images: counted references, the clean-up that frees unreferenced
// records, and the table keyed by file name and variant over real files.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "files/ImageLib.h"
#include "graphics/SharedImage.h"
#include "support/FakeImageHost.h"
#include "support/FakePlatformFixture.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace {

using Kiln::MemoryImage;
using Kiln::SharedImage;
using Kiln::SharedImageCache;
using Kiln::SharedImageRef;

// An image that says when it goes.
class WatchedImage : public MemoryImage {
 public:
  explicit WatchedImage(int* deaths) : mDeaths(deaths) {}
  ~WatchedImage() override { ++*mDeaths; }
  // Points at a counter of the test's own, which must outlive the image because the destructor
  // writes through it.
  int* mDeaths;
};

TEST(SharedImageRefTest, TheLastReleaseRaisesTheCleanUpFlag) {
  SharedImageCache cache;
  SharedImage record;
  record.mCache = &cache;
  // With 3 counted by hand, the two references below bring it to 5 and their going brings it back
  // to 3. The count never reaches 0, so the flag must stay down.
  record.mRefCount = 3;  // held elsewhere as well
  {
    SharedImageRef first;
    first = &record;
    SharedImageRef second(first);
    EXPECT_EQ(record.mRefCount.load(), 5);
    first.Release();
    first.Release();  // a second release of an empty reference changes nothing
    EXPECT_EQ(record.mRefCount.load(), 4);
  }
  EXPECT_EQ(record.mRefCount.load(), 3);
  EXPECT_FALSE(cache.mCleanSharedImages.load());

  // From 0, a and b make 2. Releasing a leaves 1 and no flag; the closing brace destroys b, and
  // that step from 1 to 0 raises it.
  record.mRefCount = 0;
  {
    SharedImageRef a;
    a = &record;
    SharedImageRef b = a;
    a.Release();
    EXPECT_FALSE(cache.mCleanSharedImages.load());
  }
  EXPECT_TRUE(cache.mCleanSharedImages.load());
  // Reaching 0 only raises the flag and frees nothing: the record is a local of this test and is
  // still read here.
  EXPECT_EQ(record.mRefCount.load(), 0);
}

TEST(SharedImageRefTest, AssigningAReferenceToItselfKeepsTheRecord) {
  SharedImageCache cache;
  SharedImage record;
  record.mCache = &cache;
  SharedImageRef ref;
  ref = &record;
  SharedImageRef& alias = ref;
  // Source and target are one object here. An assignment that let go of the old record before
  // taking the new one would pass through a count of 0 and raise the flag, which the last check
  // would show.
  ref = alias;
  EXPECT_EQ(ref.mSharedImage, &record);
  EXPECT_EQ(record.mRefCount.load(), 1);
  EXPECT_FALSE(cache.mCleanSharedImages.load());
}

TEST(SharedImageRefTest, UnsharedImagesAreOwnedOnlyWhenSaidSo) {
  int deaths = 0;
  {
    SharedImageRef owner;
    // The flag must be set before the reference goes or is given another image, as it decides
    // whether the image held is deleted then.
    owner.mOwnsUnshared = true;
    owner = new WatchedImage(&deaths);
    {
      SharedImageRef copy(owner);  // borrows the image, does not own it
      EXPECT_EQ(copy.GetImage(), owner.GetImage());
      EXPECT_FALSE(copy.mOwnsUnshared);
    }
    EXPECT_EQ(deaths, 0);
    owner = owner.mUnsharedImage;  // the same image again: kept, not deleted
    EXPECT_EQ(deaths, 0);
    owner = new WatchedImage(&deaths);  // the flag stays: the old one goes, the new one is owned
    EXPECT_EQ(deaths, 1);
  }
  // The closing brace destroyed owner and with it the second image, making 2.
  EXPECT_EQ(deaths, 2);

  SharedImageRef borrower;
  // This image lives on the stack, so a borrower that deleted it would be freeing memory it does
  // not own. The count staying at 2 shows that Release only let go of it.
  WatchedImage kept(&deaths);
  borrower = &kept;
  borrower.Release();
  EXPECT_EQ(deaths, 2);
}

TEST(SharedImageRefTest, GetImagePrefersTheUnsharedImage) {
  MemoryImage shared, own;
  SharedImage record;
  record.mImage = &shared;
  SharedImageRef ref;
  ref = &record;
  EXPECT_EQ(ref.GetImage(), &shared);
  ref.mUnsharedImage = &own;
  EXPECT_EQ(ref.GetImage(), &own);
  EXPECT_EQ(ref.GetMemoryImage(), &own);
  // Unlike the two getters above, this one passes over the unshared image and still answers with
  // the record's.
  EXPECT_EQ(ref.GetDDImage(), &shared);
  SharedImageRef empty;
  EXPECT_EQ(empty.GetImage(), nullptr);
  EXPECT_EQ(empty.GetDDImage(), nullptr);
  ref.mUnsharedImage = nullptr;
}

class SharedImageCacheTest : public testsupport::FakePlatformFixture {
 protected:
  // Writes a picture of one ARGB colour into the temporary folder. A failed ASSERT leaves only
  // this helper, so the calling test still runs on.
  void WritePng(const std::string& name, int width, int height, uint32_t fill) {
    ImageLib::Image picture;
    picture.mWidth = width;
    picture.mHeight = height;
    picture.mBits.reset(new uint32_t[size_t(width) * height]);
    std::fill(picture.mBits.get(), picture.mBits.get() + size_t(width) * height, fill);
    ASSERT_TRUE(ImageLib::WritePNGImage(mDir.File(name), &picture));
  }

  testsupport::TempDir mDir;
  // The caches are given this host's address. They are locals of the test bodies, so they are
  // destroyed before the fixture's host.
  testsupport::FakeImageHost mHost;
};

TEST_F(SharedImageCacheTest, OneImagePerNameAndVariantWhateverTheCase) {
  WritePng("Pic.png", 3, 2, 0xFF102030);
  SharedImageCache cache(&mHost);
  bool isNew = false;
  SharedImageRef a = cache.GetSharedImage(mDir.File("Pic.png"), "", &isNew);
  EXPECT_TRUE(isNew);
  ASSERT_NE(a.GetMemoryImage(), nullptr);
  EXPECT_EQ(a.GetMemoryImage()->mWidth, 3);
  EXPECT_EQ(testsupport::PixelAt(*a.GetMemoryImage(), 2, 1), 0xFF102030u);
  EXPECT_TRUE(mHost.IsRegistered(a.GetMemoryImage()));

  std::string upper = mDir.File("Pic.png");
  // Only the last 7 characters, the file name, change case; the folder part stays as it was.
  upper.replace(upper.size() - 7, 7, "PIC.PNG");
  SharedImageRef b = cache.GetSharedImage(upper, "", &isNew);
  EXPECT_FALSE(isNew);
  EXPECT_EQ(b.GetMemoryImage(), a.GetMemoryImage());

  SharedImageRef c = cache.GetSharedImage(mDir.File("pic.png"), "Small", &isNew);
  EXPECT_TRUE(isNew);
  EXPECT_NE(c.GetMemoryImage(), a.GetMemoryImage());
  SharedImageRef d = cache.GetSharedImage(mDir.File("pic.png"), "SMALL", nullptr);
  EXPECT_EQ(d.GetMemoryImage(), c.GetMemoryImage());
  EXPECT_EQ(cache.GetCount(), 2u);
}

TEST_F(SharedImageCacheTest, ABangNameGivesAnEmptyImageToFill) {
  SharedImageCache cache(&mHost);
  bool isNew = false;
  SharedImageRef ref = cache.GetSharedImage("!program", "", &isNew);
  EXPECT_TRUE(isNew);
  // No such file was written, yet the reference holds an image of size 0 x 0, whereas a missing
  // ordinary file gives an empty reference.
  ASSERT_NE(ref.GetMemoryImage(), nullptr);
  EXPECT_EQ(ref.GetMemoryImage()->mWidth, 0);
  EXPECT_EQ(ref.GetMemoryImage()->mHeight, 0);
}

TEST_F(SharedImageCacheTest, UnreferencedImagesGoAtTheNextCleanUpNotBefore) {
  WritePng("a.png", 2, 2, 0xFFFFFFFF);
  SharedImageCache cache(&mHost);
  // Kept to compare addresses and to ask the host about it. It does not hold the image alive and
  // must not be dereferenced after the last clean-up.
  MemoryImage* image = nullptr;
  {
    SharedImageRef ref = cache.GetSharedImage(mDir.File("a.png"), "", nullptr);
    image = ref.GetMemoryImage();
    // Raised by hand, as no reference has been let go yet to raise it.
    cache.mCleanSharedImages = true;
    cache.CleanSharedImages();  // still referenced: stays
    EXPECT_EQ(cache.GetCount(), 1u);
  }
  EXPECT_TRUE(cache.mCleanSharedImages.load());
  EXPECT_TRUE(mHost.IsRegistered(image));  // not freed at once

  // A reference taken before the clean-up revives the record.
  bool isNew = true;
  SharedImageRef again = cache.GetSharedImage(mDir.File("a.png"), "", &isNew);
  EXPECT_FALSE(isNew);
  // The flag is still up from the release above. This pass finds the record in use again, keeps it
  // and lowers the flag.
  cache.CleanSharedImages();
  EXPECT_EQ(again.GetMemoryImage(), image);
  EXPECT_FALSE(cache.mCleanSharedImages.load());

  again.Release();
  EXPECT_TRUE(cache.mCleanSharedImages.load());
  cache.CleanSharedImages();
  EXPECT_EQ(cache.GetCount(), 0u);
  EXPECT_FALSE(mHost.IsRegistered(image));
  EXPECT_FALSE(cache.mCleanSharedImages.load());
}

TEST_F(SharedImageCacheTest, AFileThatDoesNotDecodeGivesAnEmptyReference) {
  mDir.Write("broken.png", "not a picture");
  SharedImageCache cache(&mHost);
  bool isNew = false;
  SharedImageRef ref = cache.GetSharedImage(mDir.File("broken.png"), "", &isNew);
  // isNew is true even though decoding failed, so a caller must test the reference itself before
  // using the image.
  EXPECT_TRUE(isNew);
  EXPECT_FALSE(ref);
  SharedImageRef missing = cache.GetSharedImage(mDir.File("missing.png"), "", &isNew);
  EXPECT_FALSE(missing);
}

TEST_F(SharedImageCacheTest, LoadingMergesTheAlphaFileWithTheColourOfThisLoad) {
  WritePng("pic.png", 2, 2, 0xFF102030);
  WritePng("_pic.png", 2, 2, 0xFF000080);  // the alpha is taken from blue
  WritePng("_alone.png", 2, 1, 0xFF000040);
  WritePng("_odd.png", 3, 3, 0xFF000010);
  WritePng("odd.png", 2, 2, 0xFF102030);

  // The loader returns a plain pointer that the caller has to delete, hence the unique_ptr.
  std::unique_ptr<MemoryImage> merged(Kiln::LoadImageFile(mDir.File("pic.png"), true, 0x123456, &mHost));
  ASSERT_NE(merged, nullptr);
  // Alpha 0x80 comes from the blue of _pic.png and the colour from pic.png; the 0x123456 passed in
  // is not used.
  EXPECT_EQ(testsupport::PixelAt(*merged, 1, 1), 0x80102030u);
  EXPECT_EQ(merged->mFilePath, mDir.File("pic.png"));

  std::unique_ptr<MemoryImage> alone(Kiln::LoadImageFile(mDir.File("alone.png"), true, 0xFF123456, &mHost));
  ASSERT_NE(alone, nullptr);
  // With only _alone.png on disk, its blue 0x40 becomes the alpha and the argument gives the
  // colour. The argument's own top byte, 0xFF, is dropped.
  EXPECT_EQ(testsupport::PixelAt(*alone, 1, 0), 0x40123456u);

  std::unique_ptr<MemoryImage> odd(Kiln::LoadImageFile(mDir.File("odd.png"), true, 0xFFFFFF, &mHost));
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(testsupport::PixelAt(*odd, 0, 0), 0xFF102030u);  // an alpha file of another size is ignored

  // The cache passes the colour of the load that made the record.
  SharedImageCache cache(&mHost);
  SharedImageRef ref = cache.GetSharedImage(mDir.File("alone.png"), "", nullptr, 0x00FF00);
  ASSERT_TRUE(ref);
  EXPECT_EQ(testsupport::PixelAt(*ref.GetMemoryImage(), 0, 0), 0x4000FF00u);
  EXPECT_EQ(ImageLib::gAlphaComposeColor.load(), 0xFFFFFFu);  // the process-wide setting is never touched
}

TEST_F(SharedImageCacheTest, ThreadsAskingForOneFileShareOneImage) {
  WritePng("t.png", 16, 16, 0xFF00FF00);
  SharedImageCache cache(&mHost);
  constexpr int kThreads = 4;
  // Sized before the threads start, so each thread writes only its own element and nothing is
  // moved under it. Being declared after the cache, the references also go before it.
  std::vector<SharedImageRef> refs(kThreads);
  std::atomic<int> made{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      bool isNew = false;
      refs[i] = cache.GetSharedImage(mDir.File("t.png"), "", &isNew);
      if (isNew) ++made;
    });
  }
  for (auto& t : threads) t.join();
  // Whichever threads decoded the file, just one is told that its image is new.
  EXPECT_EQ(made.load(), 1);
  EXPECT_EQ(cache.GetCount(), 1u);
  for (const auto& ref : refs) EXPECT_EQ(ref.GetMemoryImage(), refs[0].GetMemoryImage());
  EXPECT_EQ(mHost.RegisteredCount(), 1u);  // images of lost races are gone again
}

}  // namespace
