#pragma once
// "levels\Upgrades.xml": what the player can buy between levels and what it is
// worth in play. The level tables of three devices (two tables each), the level
// from which each device is in play, the table sets of the restaurants, the decor
// items and the combo thresholds of dish placement.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/data/CatalogueFile.h"

namespace Kiln {

class ByteSource;
class ComicsPatch;

inline constexpr const char* kUpgradesFile = "levels\\Upgrades.xml";

// One device level: the shop's text, its price and the value the level uses.
struct UpgradeEntry {
  std::string mName;
  int mPrice = 0;
  double mValue = 0.0;

  bool operator==(const UpgradeEntry&) const = default;
};

// One table set: the level pictures of its tables and chairs.
struct TableUpgrade {
  std::string mName;       // picture name of the tables in the level's image list
  std::string mNameChair;  // picture name of the chairs
  int mRestaurant = 0;
  int mIndex = 0;  // the entry's own position in the catalogue
  int mPrice = 0;

  bool operator==(const TableUpgrade&) const = default;
};

// One decor entry: entry 0 is the no-decor entry, entry r + 1 belongs to restaurant r.
struct DecorUpgrade {
  int mRestaurant = 0;
  int mPrice1 = 0;
  int mPrice2 = 0;
  int mTip = 0;  // the tables' tip percentage
  double mHeart = 0.0;
  std::string mScript1;  // patch scripts of the two items
  std::string mScript2;
  // Made and applied by the level loader; owned by the level, not by this record.
  ComicsPatch* mPatch1 = nullptr;
  ComicsPatch* mPatch2 = nullptr;

  bool operator==(const DecorUpgrade&) const = default;
};

constexpr int kNumUpgradeTables = 6;
// Entries of table t = 2 x (device - 1) + (param - 1).
inline constexpr std::array<int, kNumUpgradeTables> kUpgradeTableSizes = {3, 6, 9, 8, 6, 6};
constexpr int kNumEnableLevels = 4;
constexpr int kNumComboThresholds = 3;

struct UpgradeCatalogue {
  UpgradeCatalogue();

  std::array<std::vector<UpgradeEntry>, kNumUpgradeTables> mUpgradeLevels;  // sized as above
  // The level from which devices 1, 2, 3 and 5 are in play.
  std::array<int, kNumEnableLevels> mEnableLevels{};
  std::vector<TableUpgrade> mTableUpgrades;
  std::vector<DecorUpgrade> mDecorUpgrades;
  std::array<int, kNumComboThresholds> mComboThresholds{};

  bool operator==(const UpgradeCatalogue&) const = default;
};

// The table set offered to restaurant r with table pair (restaurant, level):
// the next catalogue entry, when it belongs to the same restaurant.
const TableUpgrade* TableOffer(const std::vector<TableUpgrade>& tables, int pairRestaurant, int level);

// Reads an upgrade file (source null: it could not be opened) into *catalogue:
// tables, levels and thresholds that the file gives replace the old ones, table
// sets and decor entries are appended. A missing or refused file leaves
// *catalogue as it was.
CatalogueResult ReadUpgrades(const std::string& fileName, std::unique_ptr<ByteSource> source,
                             UpgradeCatalogue* catalogue);
// The same for a file reached through the file layer.
CatalogueResult LoadUpgrades(UpgradeCatalogue* catalogue, const std::string& fileName = kUpgradesFile);

}  // namespace Kiln
