// A hostile level file through the level loader: every level number it could
// choose is read, and nothing the file says may write outside the level's tables
// or leave a request pointing nowhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/data/LevelLookups.h"
#include "game/data/PlayerProfile.h"
#include "game/level/LevelFile.h"
#include "game/level/RunCatalogues.h"

namespace {

class Hooks : public Kiln::LevelLoadHooks {
 public:
  bool EnteringBoard() const override { return true; }
  void ClearLevel() override {}
  void NewPixelHunt() override {}
  void StartBackgroundScene(const std::string&) override {}
  void LoadPixelHunt(const std::string&, const std::string&) override {}
  void ApplyDecorPatch(const std::string&) override {}
  // The tables stay with the file's data, where the checks read them.
  void ReadingDone() override {}
  // No pictures are decoded: every request gets null, which the pass must take.
  Kiln::Image* LoadLevelImage(const std::string&) override { return nullptr; }
  void LoadingFrameAdvanced() override { ++mFrames; }
  void RedrawLoadingScreen() override {}
  int mFrames = 0;
};

void Check(const Kiln::LevelData& level) {
  if (level.mFrozen || !level.mImageQueue.mImageList.empty() || level.mImageQueue.mLoadingFrame != 0) std::abort();
  const std::optional<int> columns = level.mStoveFromFile.mColumns;
  if (columns && (*columns < 1 || *columns > Kiln::kFieldMaxColumns)) std::abort();
  if (level.mDishWeights.size() != level.mFileDishCounts.size()) std::abort();
  for (const Kiln::ScriptedGroup& group : level.mFileScriptedGroups) {
    for (int dish : group.mDishes) {
      if (dish < 0 || dish >= 3) std::abort();
    }
  }
  for (size_t i = 0; i < level.mLoadedTables.size(); ++i) {
    if (level.mLoadedTables[i]->mNumber != static_cast<int>(i) + 1) std::abort();
  }
}

// Three dishes with pictures, one customer type, two table sets a restaurant
// and decor entries whose tip is their index.
Kiln::RunCatalogues MakeCatalogues() {
  Kiln::RunCatalogues catalogues;
  for (const char* name : {"A", "B", "C"}) {
    catalogues.mDishTypes.emplace_back();
    catalogues.mDishTypes.back().mName = name;
    catalogues.mDishTypes.back().mImageMainName = name;
  }
  catalogues.mPersonAnimes.push_back(std::make_unique<Kiln::PersonAnime>());
  catalogues.mPersonAnimes.back()->mName = "A";
  auto& tables = catalogues.mUpgradeCatalogue.mTableUpgrades;
  for (int i = 0; i < 2 * Kiln::kNumRestaurants; ++i) tables.push_back({"t", "c", i / 2, i, 0});
  auto& decor = catalogues.mUpgradeCatalogue.mDecorUpgrades;
  for (int i = 0; i <= Kiln::kNumRestaurants; ++i) decor.push_back({i, 0, 0, i, 0.0, "", "", nullptr, nullptr});
  return catalogues;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Kiln::RunCatalogues catalogues = MakeCatalogues();
  Kiln::LevelData level;
  Kiln::PlayerProfile player;
  player.mOwnedDishes = {"A"};
  Hooks hooks;
  for (int number : {1, 2, 0x10}) {
    player.mLevel = number;
    Kiln::XMLParser parser;
    if (!parser.OpenSource("fuzz.xml", Kiln::MakeMemorySource(data, size))) return 0;
    Kiln::LoadLevel(level, player, catalogues, hooks, parser);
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
