// The dish, customer-type and upgrade files on arbitrary bytes, each through its
// loader: they must never crash, a refused file must leave the catalogue as it
// was, and what they accept must hold only values the game can use. The dish
// types read are then queued for a level with weights taken from the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ByteSource.h"
#include "game/data/DishTypes.h"
#include "game/data/LevelPictures.h"
#include "game/data/PersonTypes.h"
#include "game/data/PlayerProfile.h"
#include "game/data/UpgradeCatalogue.h"
#include "game/data/WeightedChoice.h"

namespace {

// Loads nothing: it counts picture requests and announced loading steps so that the checks below
// can compare them.
class CountingQueue : public Kiln::LevelPictureQueue {
 public:
  void QueuePicture(std::unique_ptr<Kiln::Image>* target, const std::string&) override {
    if (target == nullptr) std::abort();
    ++mRequests;
  }
  void AddLoadingSteps(int count) override { mSteps += count; }
  int mRequests = 0;
  int mSteps = 0;
};

void CheckDishTypes(const uint8_t* data, size_t size) {
  std::vector<Kiln::DishType> types;
  // This entry marks the list's earlier state, so a refused read that adds, drops or replaces
  // entries shows up.
  types.emplace_back().mName = "kept";
  const Kiln::CatalogueResult result =
      Kiln::ReadDishTypes(Kiln::kDishTypesFile, Kiln::MakeMemorySource(data, size), &types);
  if (!result.Loaded()) {
    if (types.size() != 1 || types[0].mName != "kept" || result.mError.empty()) std::abort();
    return;
  }
  const int count = static_cast<int>(types.size());
  for (const Kiln::DishType& type : types) {
    if (type.mSizeX < 1 || type.mSizeX > 5 || type.mSizeY < 1 || type.mSizeY > 5) std::abort();
    // A link is either -1 or an index into the finished list, so it may point to a later type.
    for (int link : {type.mNextRot, type.mPrevRot, type.mMainDish}) {
      if (link < -1 || link >= count) std::abort();
    }
    for (const auto& row : type.mShape) {
      for (int cell : row) {
        if (cell != 0 && cell != 1) std::abort();
      }
    }
  }
  std::vector<int> weights, owned;
  for (int i = 0; i < count; ++i) {
    // The index wraps, so a short input can serve a long list: with 3 bytes, type 4 takes its
    // weight from byte 1 and its owned flag from byte 2. An empty input would divide by zero, and
    // the entry point turns it away.
    weights.push_back(data[i % size] % 3);
    owned.push_back(data[(i + 1) % size] % 2);
  }
  CountingQueue queue;
  Kiln::QueueDishImages(types, weights, owned, queue);
  // Each picture must bring exactly one loading step, with at most five pictures per dish type.
  if (queue.mRequests != queue.mSteps || queue.mRequests > 5 * count) std::abort();
  // The number source returns one value fixed by the input's size, so a failure repeats. A result
  // of -1 is accepted as no choice; otherwise the chosen weight must be positive.
  const int pick = Kiln::PickWeightedIndex(weights, [&] { return static_cast<uint32_t>(size * 7919u); });
  if (pick < -1 || pick >= count || (pick >= 0 && weights[pick] <= 0)) std::abort();
}

// An accepted file is checked just for reading without a crash; a refused one must keep the single
// entry and give an error text.
void CheckPersonTypes(const uint8_t* data, size_t size) {
  std::vector<Kiln::PersonTypeEntry> entries(1);
  const Kiln::CatalogueResult result =
      Kiln::ReadPersonTypes(Kiln::kPersonTypesFile, Kiln::MakeMemorySource(data, size), &entries);
  if (result.Loaded()) return;
  if (entries.size() != 1 || result.mError.empty()) std::abort();
}

void CheckUpgrades(const uint8_t* data, size_t size) {
  Kiln::UpgradeCatalogue catalogue;
  const Kiln::UpgradeCatalogue before = catalogue;
  const Kiln::CatalogueResult result =
      Kiln::ReadUpgrades(Kiln::kUpgradesFile, Kiln::MakeMemorySource(data, size), &catalogue);
  if (!result.Loaded()) {
    if (!(catalogue == before)) std::abort();
    return;
  }
  // An accepted catalogue must fill each table to its fixed length.
  for (int t = 0; t < Kiln::kNumUpgradeTables; ++t) {
    if (static_cast<int>(catalogue.mUpgradeLevels[t].size()) != Kiln::kUpgradeTableSizes[t]) std::abort();
  }
  for (size_t i = 0; i < catalogue.mTableUpgrades.size(); ++i) {
    if (catalogue.mTableUpgrades[i].mIndex != static_cast<int>(i)) std::abort();
  }
  // Every table set of the catalogue as the current one, for a level of each type.
  Kiln::PlayerProfile profile;
  std::unique_ptr<Kiln::Image> table, plate, chair;
  std::vector<Kiln::TablePictureSlots> slots(1);
  // The slots hold the addresses of the three pointers above, which therefore have to outlive
  // them.
  slots[0] = {&table, &plate, {&chair}};
  const std::string file = "images/x";
  // Names of odd length are not found, so both outcomes occur. The result points at file, which
  // must live as long as the lookup.
  auto find = [&](const std::string& name) { return name.size() % 2 == 0 ? &file : nullptr; };
  // The range goes one past the last set, so an index with no set behind it is tried too, unless
  // the cap of eight ends the loop first.
  for (size_t level = 0; level <= catalogue.mTableUpgrades.size() && level < 8; ++level) {
    profile.mTablePairs[profile.mRestaurant].second = static_cast<int>(level);
    for (int type = 0; type < 3; ++type) {
      CountingQueue queue;
      Kiln::QueueTableImages(slots, type, catalogue.mTableUpgrades, profile, find, queue);
      // The steps depend on the level type alone, one for type 2 and two otherwise, even when
      // fewer pictures are found.
      if (queue.mRequests > 3 || queue.mSteps != (type == 2 ? 1 : 2)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  CheckDishTypes(data, size);
  CheckPersonTypes(data, size);
  CheckUpgrades(data, size);
  return 0;
}
