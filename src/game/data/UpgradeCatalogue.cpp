#include "game/data/UpgradeCatalogue.h"

#include "base/ByteSource.h"
#include "files/PakInterface.h"

namespace Kiln {

UpgradeCatalogue::UpgradeCatalogue() {
  for (int t = 0; t < kNumUpgradeTables; ++t) mUpgradeLevels[t].resize(kUpgradeTableSizes[t]);
}

namespace {

// The mEnableLevels element of a device (counted from 1); -1 for a device whose
// level is not kept.
int EnableLevelSlot(int device) {
  switch (device) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 5: return 3;
    default: return -1;
  }
}

}  // namespace

CatalogueResult ReadUpgrades(const std::string& fileName, std::unique_ptr<ByteSource> source,
                             UpgradeCatalogue* catalogue) {
  CatalogueReader reader(fileName, std::move(source));
  UpgradeCatalogue read = *catalogue;
  int device = 0, param = 0, entry = 0, combo = 0;
  // One working record of each kind for the whole file: a number an element leaves
  // out repeats the element before (a Table end resets its set).
  UpgradeEntry upgrade;
  TableUpgrade table;
  DecorUpgrade decor;
  XMLElement element;
  while (reader.Next(&element)) {
    const std::string& name = element.mValue;
    if (element.mType == XMLElement::TYPE_END) {
      if (name == "Table") {
        table.mIndex = static_cast<int>(read.mTableUpgrades.size());
        read.mTableUpgrades.push_back(table);
        table = TableUpgrade();
      }
      continue;
    }
    if (element.mType != XMLElement::TYPE_START) continue;
    if (name == "Device") {
      ++device;
      param = 0;
      const int slot = EnableLevelSlot(device);
      if (slot >= 0) reader.ReadInt(element, "EnableLevel", &read.mEnableLevels[slot]);
    } else if (name == "Param") {
      ++param;
      entry = 0;
    } else if (name == "Upgrade") {
      upgrade.mName = AttributeText(element, "Name");
      reader.ReadInt(element, "Price", &upgrade.mPrice);
      reader.ReadDouble(element, "IntValue", &upgrade.mValue);
      // Only devices 1 to 3 with params 1 and 2 have tables, of fixed sizes; other
      // entries still take their place in the count and are dropped.
      if (device >= 1 && device <= 3 && param >= 1 && param <= 2) {
        std::vector<UpgradeEntry>& levels = read.mUpgradeLevels[2 * (device - 1) + (param - 1)];
        if (entry < static_cast<int>(levels.size())) levels[entry] = upgrade;
      }
      ++entry;
    } else if (name == "Table") {
      table.mName = AttributeText(element, "Name");
      table.mNameChair = AttributeText(element, "NameChair");
      reader.ReadInt(element, "Restoran", &table.mRestaurant);
      reader.ReadInt(element, "Price", &table.mPrice);
    } else if (name == "UpgradeDecor") {
      reader.ReadInt(element, "Restoran", &decor.mRestaurant);
      reader.ReadInt(element, "Tip", &decor.mTip);
      reader.ReadInt(element, "Price1", &decor.mPrice1);
      reader.ReadInt(element, "Price2", &decor.mPrice2);
      reader.ReadDouble(element, "Heart", &decor.mHeart);
      decor.mScript1 = AttributeText(element, "Scrip1");
      decor.mScript2 = AttributeText(element, "Scrip2");
      read.mDecorUpgrades.push_back(decor);
    } else if (name == "Combo") {
      // Thresholds after the third have no place and are left out.
      if (combo < kNumComboThresholds) {
        int value = 0;
        reader.ReadInt(element, "value", &value);
        read.mComboThresholds[combo++] = value;
      }
    }
  }
  CatalogueResult result = reader.Result();
  if (result.Loaded()) *catalogue = std::move(read);
  return result;
}

const TableUpgrade* TableOffer(const std::vector<TableUpgrade>& tables, int pairRestaurant, int level) {
  const int next = level + 1;
  if (next < 1 || next >= static_cast<int>(tables.size())) return nullptr;
  const TableUpgrade& entry = tables[static_cast<size_t>(next)];
  return entry.mRestaurant == pairRestaurant ? &entry : nullptr;
}

CatalogueResult LoadUpgrades(UpgradeCatalogue* catalogue, const std::string& fileName) {
  return ReadUpgrades(fileName, OpenFileSource(fileName), catalogue);
}

}  // namespace Kiln
