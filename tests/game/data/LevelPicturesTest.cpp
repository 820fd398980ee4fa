// Which dish, table and chair pictures a level queues: turn cycles of served
// dishes, pictures freed for dishes no longer served, recipes not owned, and the
// table set's picture names turned into file names per level type.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/data/LevelPictures.h"
#include "game/data/PlayerProfile.h"
#include "graphics/Image.h"

namespace gametest {
namespace {

using Kiln::DishType;
using Kiln::Image;
using Slot = std::unique_ptr<Image>;

class RecordingQueue : public Kiln::LevelPictureQueue {
 public:
  void QueuePicture(Slot* target, const std::string& fileName) override { mRequests.push_back({target, fileName}); }
  void AddLoadingSteps(int count) override { mSteps += count; }

  std::vector<std::pair<Slot*, std::string>> mRequests;
  int mSteps = 0;
};

// A dish type with all five picture names "<name>/main" ... "<name>/off".
DishType Dish(const std::string& name, int next, int main) {
  DishType dish;
  dish.mName = name;
  dish.mImageMainName = name + "/main";
  dish.mImagePlateName = name + "/plate";
  dish.mImageIconName = name + "/icon";
  dish.mImageActiveName = name + "/active";
  dish.mImageOffName = name + "/off";
  dish.mNextRot = next;
  dish.mMainDish = main;
  return dish;
}

std::vector<std::string> Files(const RecordingQueue& queue) {
  std::vector<std::string> files;
  for (const auto& request : queue.mRequests) files.push_back(request.second);
  return files;
}

std::vector<std::string> PictureFiles(const std::vector<std::string>& dishes) {
  std::vector<std::string> files;
  for (const std::string& dish : dishes) {
    for (const char* kind : {"/main", "/plate", "/icon", "/active", "/off"}) files.push_back(dish + kind);
  }
  return files;
}

class DishPicturesTest : public ::testing::Test {
 protected:
  DishPicturesTest() {
    // A -> A2 -> A3 -> A, main dish A; B alone; C -> C2 -> C, main dish C.
    mTypes.push_back(Dish("A", 1, 0));
    mTypes.push_back(Dish("A2", 2, 0));
    mTypes.push_back(Dish("A3", 0, 0));
    mTypes.push_back(Dish("B", 3, 3));
    mTypes.push_back(Dish("C", 5, 4));
    mTypes.push_back(Dish("C2", 4, 4));
  }
  void Queue(std::vector<int> weights, std::vector<int> owned) {
    mWeights = std::move(weights);
    Kiln::QueueDishImages(mTypes, mWeights, owned, mQueue);
  }
  static void Load(DishType& dish) {
    for (Slot* slot : {&dish.mImageMain, &dish.mImagePlate, &dish.mImageIcon, &dish.mImageActive, &dish.mImageOff})
      *slot = std::make_unique<Image>();
  }

  std::vector<DishType> mTypes;
  std::vector<int> mWeights;
  RecordingQueue mQueue;
};

TEST_F(DishPicturesTest, AServedDishQueuesItsWholeTurnCycle) {
  Queue({5, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1});
  EXPECT_EQ(Files(mQueue), PictureFiles({"A", "A2", "A3"}));
  EXPECT_EQ(mQueue.mSteps, 15);
  EXPECT_EQ(mQueue.mRequests[0].first, &mTypes[0].mImageMain);
  EXPECT_EQ(mQueue.mRequests[14].first, &mTypes[2].mImageOff);
  EXPECT_EQ(mWeights, (std::vector<int>{5, 0, 0, 0, 0, 0}));
}

TEST_F(DishPicturesTest, LoadedPicturesEmptyNamesAndSharedCyclesAreQueuedOnce) {
  Load(mTypes[1]);
  mTypes[2].mImagePlateName.clear();
  // A and A2 both served: one walk of the cycle is enough.
  Queue({5, 2, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1});
  std::vector<std::string> expected = PictureFiles({"A", "A3"});
  expected.erase(std::find(expected.begin(), expected.end(), "A3/plate"));
  EXPECT_EQ(Files(mQueue), expected);
  EXPECT_EQ(mQueue.mSteps, 9);
}

TEST_F(DishPicturesTest, DishesNoLongerServedLoseTheirBigPictures) {
  for (DishType& dish : mTypes) Load(dish);
  // B and C are not listed; C2 is listed with weight 0 but its main dish C is not
  // served; A2 is listed with weight 0 and its main dish A is served.
  Queue({3, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1});
  EXPECT_TRUE(mQueue.mRequests.empty()) << "everything needed is loaded";
  for (int kept : {0, 1, 2}) EXPECT_NE(mTypes[kept].mImageMain, nullptr) << kept;
  for (int freed : {3, 4, 5}) {
    const DishType& dish = mTypes[freed];
    EXPECT_EQ(dish.mImageMain, nullptr) << freed;
    EXPECT_EQ(dish.mImagePlate, nullptr) << freed;
    EXPECT_EQ(dish.mImageIcon, nullptr) << freed;
    EXPECT_NE(dish.mImageActive, nullptr) << freed << ": stays";
    EXPECT_NE(dish.mImageOff, nullptr) << freed << ": stays";
  }
}

TEST_F(DishPicturesTest, ARecipeNotOwnedIsShownButNeverOrdered) {
  Queue({4, 0, 0, 2, 7, 0}, {1, 1, 1, 0, 1});
  EXPECT_EQ(Files(mQueue), PictureFiles({"A", "A2", "A3", "B", "C", "C2"}));
  // B is not owned; C2's flag is missing and counts as not owned.
  EXPECT_EQ(mWeights, (std::vector<int>{4, 0, 0, 0, 7, 0}));
}

TEST_F(DishPicturesTest, BrokenChainsEnd) {
  mTypes[1].mNextRot = -1;  // A -> A2 -> (none)
  mTypes[4].mNextRot = 5;   // C -> C2 -> C2 -> ... never back to C
  mTypes[5].mNextRot = 5;
  Queue({1, 0, 0, 0, 1, 0, 9}, {1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(Files(mQueue), PictureFiles({"A", "A2", "C", "C2"}));
  EXPECT_EQ(mWeights[6], 9) << "a weight without a dish type is kept";
}

// --- tables and chairs ----------------------------------------------------------------------------

struct Table {
  Slot mImage, mPlate;
  std::vector<Slot> mChairs;
};

class TablePicturesTest : public ::testing::Test {
 protected:
  TablePicturesTest() {
    mUpgrades = {{"table_basic", "chair_basic", 0, 0, 0}, {"table_fine", "chair_fine", 0, 1, 100}};
    mProfile.mRestaurant = 2;
    mProfile.mTablePairs[2].second = 1;
    mLevelImages = {{"table_fine", "images/tables/fine"},
                    {"chair_fine", "images/chairs/fine"},
                    {"_table_long", "images/tables/long"},
                    {"chair_fine", "images/chairs/other"}};
  }
  void Queue(int levelType, int tableCount, int chairsEach) {
    mTables.resize(tableCount);
    std::vector<Kiln::TablePictureSlots> slots;
    for (Table& table : mTables) {
      table.mChairs.resize(chairsEach);
      Kiln::TablePictureSlots& slot = slots.emplace_back();
      slot.mImage = &table.mImage;
      slot.mPlateImage = &table.mPlate;
      for (Slot& chair : table.mChairs) slot.mChairImages.push_back(&chair);
    }
    // The first entry of a name, as the level's image list finds it.
    auto find = [this](const std::string& name) -> const std::string* {
      for (const auto& [entryName, file] : mLevelImages) {
        if (entryName == name) return &file;
      }
      return nullptr;
    };
    Kiln::QueueTableImages(slots, levelType, mUpgrades, mProfile, find, mQueue);
  }
  int Count(const std::string& file) const {
    const std::vector<std::string> files = Files(mQueue);
    return static_cast<int>(std::count(files.begin(), files.end(), file));
  }

  std::vector<Kiln::TableUpgrade> mUpgrades;
  Kiln::PlayerProfile mProfile;
  std::vector<std::pair<std::string, std::string>> mLevelImages;
  std::vector<Table> mTables;
  RecordingQueue mQueue;
};

TEST_F(TablePicturesTest, NormalLevelTablesPlatesAndChairsOfTheRestaurantsSet) {
  Queue(0, 4, 2);
  EXPECT_EQ(mQueue.mSteps, 12) << "one step per table and per chair";
  EXPECT_EQ(mQueue.mRequests.size(), 16u);
  EXPECT_EQ(Count("images/tables/fine"), 4);
  EXPECT_EQ(Count(Kiln::kTablePlatePicture), 4);
  EXPECT_EQ(Count("images/chairs/fine"), 8) << "the first entry of the name";
  ASSERT_GE(mQueue.mRequests.size(), 4u);
  EXPECT_EQ(mQueue.mRequests[0].first, &mTables[0].mImage);
  EXPECT_EQ(mQueue.mRequests[1], std::make_pair(&mTables[0].mPlate, std::string("images/tables/plate")));
  EXPECT_EQ(mQueue.mRequests[2].first, &mTables[0].mChairs[0]);
}

TEST_F(TablePicturesTest, InlayLevelHasTheLongTableWithoutPlates) {
  Queue(1, 2, 3);
  EXPECT_EQ(mQueue.mSteps, 8);
  EXPECT_EQ(Count("images/tables/long"), 2);
  EXPECT_EQ(Count(Kiln::kTablePlatePicture), 0);
  EXPECT_EQ(Count("images/chairs/fine"), 6);

  mQueue = {};
  mLevelImages.erase(mLevelImages.begin() + 2);  // no "_table_long"
  Queue(1, 2, 3);
  EXPECT_EQ(mQueue.mSteps, 8);
  EXPECT_EQ(Count("images/tables/long"), 0);
  EXPECT_EQ(Count("images/chairs/fine"), 6) << "the chairs still are";
}

TEST_F(TablePicturesTest, PixelHuntLevelQueuesChairsOnly) {
  Queue(2, 3, 1);
  EXPECT_EQ(mQueue.mSteps, 3);
  EXPECT_EQ(Files(mQueue), std::vector<std::string>(3, "images/chairs/fine"));
}

TEST_F(TablePicturesTest, NamesOrSetsNotFoundQueueNothing) {
  mLevelImages.erase(mLevelImages.begin());  // no "table_fine"
  Queue(0, 2, 1);
  EXPECT_EQ(mQueue.mSteps, 4);
  EXPECT_EQ(Count("images/tables/fine") + Count(Kiln::kTablePlatePicture), 0);
  EXPECT_EQ(Count("images/chairs/fine"), 2);

  // A table level or a restaurant with no set in the catalogue finds no names.
  for (auto [restaurant, level] : {std::pair{2, 2}, {2, -1}, {5, 0}, {-1, 0}}) {
    mQueue = {};
    mProfile.mRestaurant = restaurant;
    if (restaurant >= 0 && restaurant < Kiln::kNumRestaurants) mProfile.mTablePairs[restaurant].second = level;
    Queue(0, 2, 1);
    EXPECT_TRUE(mQueue.mRequests.empty()) << restaurant << "/" << level;
    EXPECT_EQ(mQueue.mSteps, 4);
  }
}

}  // namespace
}  // namespace gametest
