#pragma once
// A working folder to write "levels\levels.xml" and table layout files into, a
// player, the level data, and hooks standing in for the catalogues and for the
// parts of the game that the level loader hands work to; they log every call.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/level/LevelFile.h"
#include "graphics/MemoryImage.h"
#include "support/FakeImageHost.h"
#include "support/ResourceFixture.h"

namespace gametest {

class FakeLevelHooks : public Kiln::LevelLoadHooks {
 public:
  ~FakeLevelHooks() override {
    for (Kiln::Image* image : mDishImages) delete image;
  }

  int DishTypeCount() const override { return static_cast<int>(mDishes.size()); }
  int FindDishType(const std::string& name) const override { return IndexOf(mDishes, name); }
  bool IsRecipeOwned(const std::string& name) const override { return mOwnedRecipes.count(name) > 0; }
  int FindPersonType(const std::string& name) const override { return IndexOf(mPersons, name); }
  int FirstTableSetIndex(int restaurant) const override {
    auto found = mFirstTableSet.find(restaurant);
    return found == mFirstTableSet.end() ? -1 : found->second;
  }
  int DecorTip(int decorIndex) const override { return decorIndex * 10 + 5; }
  bool EnteringBoard() const override { return mEntering; }
  void ClearLevel() override { mCalls.push_back("clear"); }
  void NewPixelHunt() override { mCalls.push_back("new pixel hunt"); }
  void StartBackgroundScene(const std::string& sceneFile) override { mCalls.push_back("scene " + sceneFile); }
  void LoadPixelHunt(const std::string& description, const std::string& groups) override {
    mCalls.push_back("pixel hunt " + description + " " + groups);
  }
  void QueueDishImages(Kiln::LevelImageQueue& queue) override {
    mCalls.push_back("queue dishes");
    for (size_t i = 0; i < mDishImages.size(); ++i) queue.Queue(&mDishImages[i], "dish" + std::to_string(i));
  }
  void QueueTableImages(Kiln::LevelImageQueue& queue) override {
    mCalls.push_back("queue tables");
    queue.AddToCount(mTableCount);
  }
  void QueuePersonImages(Kiln::LevelImageQueue&) override { mCalls.push_back("queue persons"); }
  void ApplyDecorPatch(int decorIndex, int which) override {
    mCalls.push_back("decor " + std::to_string(decorIndex) + " " + std::to_string(which));
  }

  Kiln::Image* LoadLevelImage(const std::string& fileName) override {
    mLoaded.push_back(fileName);
    if (mMissing.count(fileName)) return nullptr;
    return new Kiln::MemoryImage();
  }
  void LoadingFrameAdvanced() override { mFrames.push_back(mLoaded.size()); }
  void RedrawLoadingScreen() override { ++mRedraws; }

  std::vector<std::string> mDishes{"Soup", "Roast", "Pie"};
  std::set<std::string> mOwnedRecipes{"Roast"};
  std::vector<std::string> mPersons{"Chef", "Lady", "Kid", "Chef"};
  std::map<int, int> mFirstTableSet{{2, 4}, {3, 6}};
  bool mEntering = true;
  std::set<std::string> mMissing;
  std::vector<Kiln::Image*> mDishImages;  // queued by QueueDishImages; owned
  int mTableCount = 0;

  std::vector<std::string> mCalls;
  std::vector<std::string> mLoaded;
  std::vector<size_t> mFrames;  // images loaded before each frame advance
  int mRedraws = 0;

 private:
  static int IndexOf(const std::vector<std::string>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == name) return static_cast<int>(i);
    }
    return -1;
  }
};

class LevelTest : public restest::ResourceTest {
 protected:
  void WriteLevels(const std::string& xml) { mDir.Write("levels/levels.xml", xml); }
  std::vector<std::string> Load(int level) {
    mPlayer.mLevel = level;
    return Kiln::LoadLevel(mLevel, mPlayer, mHooks);
  }

  testsupport::FakeImageHost mImageHost;
  Kiln::PlayerProfile mPlayer;
  FakeLevelHooks mHooks;
  Kiln::LevelData mLevel;
};

}  // namespace gametest
