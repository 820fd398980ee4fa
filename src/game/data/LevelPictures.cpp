#include "game/data/LevelPictures.h"

#include <set>

#include "game/data/PlayerProfile.h"
#include "graphics/Image.h"

namespace Kiln {

namespace {

constexpr int kNormalLevel = 0;
constexpr int kInlayLevel = 1;

int WeightAt(const std::vector<int>& weights, int index) {
  return index >= 0 && index < static_cast<int>(weights.size()) ? weights[index] : 0;
}

// Calls visit for every type of the turn cycle that starts at first. The walk
// also ends at a broken link or after as many steps as there are types, so a
// chain that never comes back cannot run forever.
template <typename Visit>
void WalkTurnCycle(std::vector<DishType>& types, int first, const Visit& visit) {
  const int count = static_cast<int>(types.size());
  int type = first;
  for (int step = 0; step < count; ++step) {
    visit(types[type]);
    type = types[type].mNextRot;
    if (type == first || type < 0 || type >= count) return;
  }
}

}  // namespace

void QueueDishImages(std::vector<DishType>& dishTypes, std::vector<int>& dishWeights, const std::vector<int>& dishOwned,
                     LevelPictureQueue& queue) {
  const int typeCount = static_cast<int>(dishTypes.size());
  // Two served dishes of one cycle walk the same types; each picture is queued once.
  std::set<std::unique_ptr<Image>*> queued;
  auto request = [&](std::unique_ptr<Image>& picture, const std::string& fileName) {
    if (picture || fileName.empty() || !queued.insert(&picture).second) return;
    queue.QueuePicture(&picture, fileName);
    queue.AddLoadingSteps(1);
  };

  for (int dish = 0; dish < static_cast<int>(dishWeights.size()) && dish < typeCount; ++dish) {
    if (dishWeights[dish] > 0) {
      WalkTurnCycle(dishTypes, dish, [&](DishType& type) {
        request(type.mImageMain, type.mImageMainName);
        request(type.mImagePlate, type.mImagePlateName);
        request(type.mImageIcon, type.mImageIconName);
        request(type.mImageActive, type.mImageActiveName);
        request(type.mImageOff, type.mImageOffName);
      });
    } else if (WeightAt(dishWeights, dishTypes[dish].mMainDish) == 0) {
      WalkTurnCycle(dishTypes, dish, [](DishType& type) {
        type.mImageMain.reset();
        type.mImagePlate.reset();
        type.mImageIcon.reset();
      });
    }
  }
  for (size_t dish = 0; dish < dishWeights.size(); ++dish) {
    dishWeights[dish] *= dish < dishOwned.size() ? dishOwned[dish] : 0;
  }
}

void QueueTableImages(const std::vector<TablePictureSlots>& tables, int levelType,
                      const std::vector<TableUpgrade>& tableUpgrades, const PlayerProfile& profile,
                      const LevelImageLookup& findFile, LevelPictureQueue& queue) {
  // The set of the current restaurant's table level; with none, no name is found.
  const TableUpgrade* set = nullptr;
  if (profile.mRestaurant >= 0 && profile.mRestaurant < kNumRestaurants) {
    const int tableLevel = profile.mTablePairs[profile.mRestaurant].second;
    if (tableLevel >= 0 && tableLevel < static_cast<int>(tableUpgrades.size())) set = &tableUpgrades[tableLevel];
  }
  auto find = [&](const std::string& name) -> const std::string* { return findFile ? findFile(name) : nullptr; };
  auto request = [&](std::unique_ptr<Image>* target, const std::string& fileName) {
    if (target != nullptr) queue.QueuePicture(target, fileName);
  };

  for (const TablePictureSlots& table : tables) {
    // The progress counts one step per table and per chair, found or not.
    if (levelType == kNormalLevel) {
      queue.AddLoadingSteps(1);
      if (const std::string* file = set ? find(set->mName) : nullptr) {
        request(table.mImage, *file);
        request(table.mPlateImage, kTablePlatePicture);
      }
    } else if (levelType == kInlayLevel) {
      queue.AddLoadingSteps(1);
      if (const std::string* file = find(kInlayTablePicture)) request(table.mImage, *file);
    }
    for (std::unique_ptr<Image>* chair : table.mChairImages) {
      queue.AddLoadingSteps(1);
      if (const std::string* file = set ? find(set->mNameChair) : nullptr) request(chair, *file);
    }
  }
}

}  // namespace Kiln
