#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/data/LevelImageList.h"
#include "game/level/LevelFixture.h"

namespace gametest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class LevelImageQueueTest : public ::testing::Test {
 protected:
  ~LevelImageQueueTest() override {
    for (Kiln::Image* image : mTargets) delete image;
  }
  void QueueImages(int count) {
    mTargets.assign(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) mQueue.Queue(&mTargets[static_cast<size_t>(i)], "img" + std::to_string(i));
  }

  testsupport::FakeImageHost mImageHost;
  FakeLevelHooks mLoader;
  Kiln::LevelImageQueue mQueue;
  std::vector<Kiln::Image*> mTargets;
};

TEST_F(LevelImageQueueTest, ProgressFrameAdvancesEveryStepImages) {
  struct Case {
    int images;
    std::vector<size_t> advancedBefore;  // images loaded when each frame advanced
  };
  const Case cases[] = {
      {13, {0, 2, 4, 6, 8, 10, 12}},  // step 2: seven advances
      {5, {0, 1, 2, 3, 4}},           // step 1
      {6, {0, 1, 2, 3, 4, 5}},       {12, {0, 2, 4, 6, 8, 10}}, {17, {0, 2, 4, 6, 8, 10, 12, 14, 16}}, {0, {}},
  };
  for (const Case& c : cases) {
    mLoader.mFrames.clear();
    mLoader.mLoaded.clear();
    mLoader.mRedraws = 0;
    mQueue.Clear();
    for (Kiln::Image* image : mTargets) delete image;
    QueueImages(c.images);
    mQueue.LoadAll(mLoader);
    EXPECT_THAT(mLoader.mFrames, ElementsAreArray(c.advancedBefore)) << c.images;
    EXPECT_EQ(mLoader.mRedraws, c.images);
    EXPECT_EQ(mQueue.mLoadingFrame, 0);
    EXPECT_TRUE(mQueue.mImageList.empty());
    EXPECT_EQ(mQueue.mQueuedImageCount, c.images);  // kept until the next Clear
  }
}

TEST_F(LevelImageQueueTest, FrameCountsUpDuringThePass) {
  // The frame the screen would show, seen at each redraw.
  struct FrameWatcher : FakeLevelHooks {
    Kiln::LevelImageQueue* mQueue = nullptr;
    std::vector<int> mSeen;
    void RedrawLoadingScreen() override { mSeen.push_back(mQueue->mLoadingFrame); }
  } watcher;
  watcher.mQueue = &mQueue;
  QueueImages(13);
  mQueue.LoadAll(watcher);
  EXPECT_THAT(watcher.mSeen, ElementsAre(1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7));
}

TEST_F(LevelImageQueueTest, MissingFileLeavesItsTargetNullAndThePassGoesOn) {
  mLoader.mMissing = {"img1"};
  QueueImages(3);
  mQueue.LoadAll(mLoader);
  EXPECT_NE(mTargets[0], nullptr);
  EXPECT_EQ(mTargets[1], nullptr);
  EXPECT_NE(mTargets[2], nullptr);
  EXPECT_THAT(mLoader.mLoaded, ElementsAre("img0", "img1", "img2"));
}

TEST_F(LevelImageQueueTest, CountedWorkWithoutRequestsSetsTheSteps) {
  QueueImages(2);
  mQueue.AddToCount(10);  // step 2 over two requests: one advance
  mQueue.LoadAll(mLoader);
  EXPECT_THAT(mLoader.mFrames, ElementsAre(0u));
}

TEST_F(LevelImageQueueTest, ShownCelStaysInsideThePicture) {
  mQueue.mLoadingFrame = 11;
  EXPECT_EQ(mQueue.ShownCel(8), 7);
  EXPECT_EQ(mQueue.ShownCel(12), 11);
  EXPECT_EQ(mQueue.ShownCel(0), 0);
}

TEST(LevelImageListTest, OneEntryPerFileFirstNameWins) {
  Kiln::LevelImageList list;
  list.Add("a", "f1");
  list.Add("b", "f1");  // same file: nothing added
  list.Add("a", "f2");  // same name, other file: added
  list.Add("c", "F1");  // case differs: another file
  ASSERT_EQ(list.mEntries.size(), 3u);
  EXPECT_EQ(list.FindByName("a")->mFileName, "f1");
  EXPECT_EQ(list.FindByName("b"), nullptr);
  EXPECT_EQ(list.Find("F1"), 2);
  list.Clear();
  list.Clear();
  EXPECT_EQ(list.Find("f1"), -1);
}

// Owning targets of the dish and table pictures share the pass with plain
// ones; a picture loaded into an owning target replaces (frees) the old one,
// and a missing file leaves it empty.
TEST_F(LevelImageQueueTest, OwningAndPlainTargetsShareOnePass) {
  Kiln::Image* plain = nullptr;
  std::unique_ptr<Kiln::Image> owned = std::make_unique<Kiln::MemoryImage>();
  std::unique_ptr<Kiln::Image> missing = std::make_unique<Kiln::MemoryImage>();
  mQueue.Queue(&plain, "plain");
  mQueue.QueuePicture(&owned, "owned");
  mQueue.QueuePicture(&missing, "gone");
  mQueue.AddLoadingSteps(3);
  EXPECT_EQ(mQueue.mQueuedImageCount, 6);
  mLoader.mMissing.insert("gone");
  const Kiln::Image* before = owned.get();
  mQueue.LoadAll(mLoader);
  EXPECT_THAT(mLoader.mLoaded, ElementsAre("plain", "owned", "gone"));
  EXPECT_NE(plain, nullptr);
  EXPECT_NE(owned.get(), nullptr);
  EXPECT_NE(owned.get(), before);
  EXPECT_EQ(missing, nullptr);
  delete plain;
}

// The whole load: product pictures, the served dish's pictures in its catalogue
// record and the tables' counted steps share one pass, and the level is frozen
// until it ends.
TEST_F(LevelTest, LevelLoadFreezesUntilEveryQueuedPictureIsLoaded) {
  WriteLevels(R"(<Level Num="1"><Prod Name="p0"/><Prod Name="p1"/><Prod Name="p2"/>
    <DishWeights/><Dish Name="Roast" Weight="1"/>
    <Table><Chair/><Chair/></Table><Table><Chair/><Chair/></Table></Level>)");
  Kiln::DishType& roast = mCatalogues.mDishTypes[1];
  roast.mImageMainName = "dish0";
  roast.mImagePlateName = "dish1";
  roast.mImageIconName = "dish2";
  roast.mImageOffName = "dish3";
  mLevel.mProductImages.push_back(new Kiln::MemoryImage());  // the previous level's: replaced
  Load(1);
  EXPECT_FALSE(mLevel.mFrozen);
  EXPECT_THAT(mHooks.mLoaded, ElementsAre("p0", "p1", "p2", "dish0", "dish1", "dish2", "dish3"));
  // 13 counted (7 pictures, a step for each table and chair without one): step 2,
  // advances before requests 0, 2, 4 and 6.
  EXPECT_THAT(mHooks.mFrames, ElementsAre(0u, 2u, 4u, 6u));
  ASSERT_EQ(mLevel.mProductImages.size(), 3u);
  for (Kiln::Image* image : mLevel.mProductImages) EXPECT_NE(image, nullptr);
  for (const auto* picture : {&roast.mImageMain, &roast.mImagePlate, &roast.mImageIcon, &roast.mImageOff})
    EXPECT_NE(*picture, nullptr);
}

}  // namespace
}  // namespace gametest
