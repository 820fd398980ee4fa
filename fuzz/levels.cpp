// A hostile level file through the level loader: every level number it could
// choose is read, and nothing the file says may write outside the level's tables
// or leave a request pointing nowhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/data/LevelLookups.h"
#include "game/data/PlayerProfile.h"
#include "game/level/LevelFile.h"

namespace {

class Hooks : public Kiln::LevelLoadHooks {
 public:
  int DishTypeCount() const override { return 3; }
  int FindDishType(const std::string& name) const override { return name.size() < 3 ? int(name.size()) : -1; }
  bool IsRecipeOwned(const std::string& name) const override { return name.size() == 1; }
  int FindPersonType(const std::string& name) const override { return name == "A" ? 0 : -1; }
  int FirstTableSetIndex(int restaurant) const override { return restaurant * 2; }
  int DecorTip(int decorIndex) const override { return decorIndex; }
  bool EnteringBoard() const override { return true; }
  void ClearLevel() override {}
  void NewPixelHunt() override {}
  void StartBackgroundScene(const std::string&) override {}
  void LoadPixelHunt(const std::string&, const std::string&) override {}
  void QueueDishImages(Kiln::LevelImageQueue&) override {}
  void QueueTableImages(Kiln::LevelImageQueue& queue) override { queue.AddToCount(2); }
  void QueuePersonImages(Kiln::LevelImageQueue&) override {}
  void ApplyDecorPatch(int, int) override {}
  // No pictures are decoded: every request gets null, which the pass must take.
  Kiln::Image* LoadLevelImage(const std::string&) override { return nullptr; }
  void LoadingFrameAdvanced() override { ++mFrames; }
  void RedrawLoadingScreen() override {}
  int mFrames = 0;
};

void Check(const Kiln::LevelData& level) {
  if (level.mFrozen || !level.mImageQueue.mImageList.empty() || level.mImageQueue.mLoadingFrame != 0) std::abort();
  if (level.mColumns < 1 || level.mColumns > Kiln::kFieldMaxColumns) std::abort();
  if (level.mDishWeights.size() != level.mDishCounts.size()) std::abort();
  for (const Kiln::ScriptedGroup& group : level.mScriptedGroups) {
    for (int dish : group.mDishes) {
      if (dish < 0 || dish >= 3) std::abort();
    }
  }
  for (size_t i = 0; i < level.mTables.size(); ++i) {
    if (level.mTables[i]->mNumber != static_cast<int>(i) + 1) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kiln::LevelData level;
  Kiln::PlayerProfile player;
  Hooks hooks;
  for (int number : {1, 2, 0x10}) {
    player.mLevel = number;
    Kiln::XMLParser parser;
    if (!parser.OpenSource("fuzz.xml", Kiln::MakeMemorySource(data, size))) return 0;
    Kiln::LoadLevel(level, player, hooks, parser);
    Check(level);
    if (player.mRestaurant < 0 || player.mRestaurant >= Kiln::kNumRestaurants) std::abort();
  }
  Kiln::XMLParser flagsParser;
  if (!flagsParser.OpenSource("fuzz.xml", Kiln::MakeMemorySource(data, size))) return 0;
  Kiln::InlayLevelFlags flags{};
  Kiln::LoadInlayLevelFlags(flags, flagsParser);
  Kiln::XMLParser comicsParser;
  if (!comicsParser.OpenSource("fuzz.xml", Kiln::MakeMemorySource(data, size))) return 0;
  Kiln::GetLevelComicsFile(1, comicsParser);
  return 0;
}
