#pragma once
// A working folder to write "levels\levels.xml" and table layout files into, a
// player, small catalogues, the level data, and hooks standing in for the parts
// of the game that the level loader hands work to; they log every call.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/level/LevelFile.h"
#include "game/level/RunCatalogues.h"
#include "graphics/MemoryImage.h"
#include "support/FakeImageHost.h"
#include "support/ResourceFixture.h"

namespace gametest {

class FakeLevelHooks : public Kiln::LevelLoadHooks {
 public:
  bool EnteringBoard() const override { return mEntering; }
  void ClearLevel() override { mCalls.push_back("clear"); }
  void NewPixelHunt() override { mCalls.push_back("new pixel hunt"); }
  void StartBackgroundScene(const std::string& sceneFile) override { mCalls.push_back("scene " + sceneFile); }
  void LoadPixelHunt(const std::string& description, const std::string& groups) override {
    mCalls.push_back("pixel hunt " + description + " " + groups);
  }
  void ApplyDecorPatch(const std::string& script) override { mCalls.push_back("decor " + script); }
  void ReadingDone() override { mReadingDone.push_back(mLoaded.size()); }

  Kiln::Image* LoadLevelImage(const std::string& fileName) override {
    mLoaded.push_back(fileName);
    if (mMissing.count(fileName)) return nullptr;
    return new Kiln::MemoryImage();
  }
  void LoadingFrameAdvanced() override { mFrames.push_back(mLoaded.size()); }
  void RedrawLoadingScreen() override { ++mRedraws; }

  bool mEntering = true;
  std::set<std::string> mMissing;

  std::vector<std::string> mCalls;
  std::vector<std::string> mLoaded;
  std::vector<size_t> mFrames;  // images loaded before each frame advance
  std::vector<size_t> mReadingDone;  // images loaded when each reading was done
  int mRedraws = 0;
};

// Small catalogues to look the level's names up in: three dishes, four
// customer types (two named "Chef"), the first table sets of restaurants 2
// (entry 4) and 3 (entry 6), and decor entries whose tip is 10 x index + 5 and
// whose patch scripts are named "<index> 1" and "<index> 2".
inline void FillTestCatalogues(Kiln::RunCatalogues& catalogues) {
  for (const char* name : {"Soup", "Roast", "Pie"}) {
    catalogues.mDishTypes.emplace_back();
    catalogues.mDishTypes.back().mName = name;
  }
  for (const char* name : {"Chef", "Lady", "Kid", "Chef"}) {
    catalogues.mPersonAnimes.push_back(std::make_unique<Kiln::PersonAnime>());
    catalogues.mPersonAnimes.back()->mName = name;
  }
  auto& tables = catalogues.mUpgradeCatalogue.mTableUpgrades;
  for (int restaurant : {0, 0, 1, 1, 2, 2, 3, 3}) tables.push_back({"", "", restaurant, int(tables.size()), 0});
  auto& decor = catalogues.mUpgradeCatalogue.mDecorUpgrades;
  for (int i = 0; i < 6; ++i) {
    Kiln::DecorUpgrade entry;
    entry.mTip = i * 10 + 5;
    entry.mScript1 = std::to_string(i) + " 1";
    entry.mScript2 = std::to_string(i) + " 2";
    decor.push_back(entry);
  }
}

class LevelTest : public restest::ResourceTest {
 protected:
  void WriteLevels(const std::string& xml) { mDir.Write("levels/levels.xml", xml); }
  LevelTest() {
    FillTestCatalogues(mCatalogues);
    mPlayer.mOwnedDishes = {"Roast"};
  }
  std::vector<std::string> Load(int level) {
    mPlayer.mLevel = level;
    return Kiln::LoadLevel(mLevel, mPlayer, mCatalogues, mHooks);
  }

  testsupport::FakeImageHost mImageHost;
  Kiln::PlayerProfile mPlayer;
  Kiln::RunCatalogues mCatalogues;
  FakeLevelHooks mHooks;
  Kiln::LevelData mLevel;
};

}  // namespace gametest
