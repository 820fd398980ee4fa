#pragma once
// Which dish, table and chair pictures a level needs. Those pictures are not
// resource-group images: after the level file has been read, these steps queue
// the ones the level needs for the level's loading pass and free the dish
// pictures it no longer needs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/data/DishTypes.h"
#include "game/data/UpgradeCatalogue.h"

namespace Kiln {

class Image;
struct PlayerProfile;

// The plate picture of a normal level's tables.
inline constexpr const char* kTablePlatePicture = "images/tables/plate";
// The level-image name of the table of an "Inlay" level.
inline constexpr const char* kInlayTablePicture = "_table_long";

// Where pictures wait for the level's loading pass, which fills each target.
class LevelPictureQueue {
 public:
  virtual ~LevelPictureQueue() = default;
  virtual void QueuePicture(std::unique_ptr<Image>* target, const std::string& fileName) = 0;
  // Steps of the loading progress display.
  virtual void AddLoadingSteps(int count) = 0;
};

// The picture slots of one dining table of the level.
struct TablePictureSlots {
  std::unique_ptr<Image>* mImage = nullptr;
  std::unique_ptr<Image>* mPlateImage = nullptr;
  std::vector<std::unique_ptr<Image>*> mChairImages;
};

// The file of the level's first extra picture of that name; null when the level
// names none.
using LevelImageLookup = std::function<const std::string*(const std::string& name)>;

// For every dish the level serves (weight above 0) queues the missing pictures of
// every type of its turn cycle; a dish that is not served and whose main dish is
// not served either loses its main, plate and icon pictures. Then each weight is
// multiplied by its owned flag (a missing flag counts as not owned), so a dish
// whose recipe the player lacks is shown but never ordered.
void QueueDishImages(std::vector<DishType>& dishTypes, std::vector<int>& dishWeights, const std::vector<int>& dishOwned,
                     LevelPictureQueue& queue);

// Queues the table, plate and chair pictures of the table set of the current
// restaurant's table level. levelType: 0 normal (tables with plates), 1 "Inlay"
// (the long table, no plate), 2 "PixelHunt" (chairs only).
void QueueTableImages(const std::vector<TablePictureSlots>& tables, int levelType,
                      const std::vector<TableUpgrade>& tableUpgrades, const PlayerProfile& profile,
                      const LevelImageLookup& findFile, LevelPictureQueue& queue);

}  // namespace Kiln
