#pragma once
// The equipment the shops sell and the level's start reads. Each item names the
// profile slot that holds the level bought, the catalogue's level table that
// gives each level's value and the highest level the game sells; the shop and
// the level both read these rows, so they cannot disagree.
#include <array>
#include <cstddef>

namespace Kiln {

// The items by profile slot; each name says what the level derives from it.
enum EquipmentSlot : int {
  EQUIP_COFFEE_STRENGTH = 0,
  EQUIP_COFFEE_CAPACITY = 1,
  EQUIP_BATTERY_REDUCTION = 2,
  EQUIP_BATTERY_DURATION = 3,
  EQUIP_FIELD_WIDTH = 4,
  EQUIP_COOK_SPEED = 5,
  EQUIP_COUNT = 6,
};

struct EquipmentItem {
  int mSlot;   // element of the profile's upgrade levels
  int mTable;  // level table of the catalogue, from 0
  int mTop;    // highest level the game sells
};

inline constexpr std::array<EquipmentItem, EQUIP_COUNT> kEquipment{{
    {EQUIP_COFFEE_STRENGTH, 3, 7},
    {EQUIP_COFFEE_CAPACITY, 2, 8},
    {EQUIP_BATTERY_REDUCTION, 4, 5},
    {EQUIP_BATTERY_DURATION, 5, 5},
    {EQUIP_FIELD_WIDTH, 0, 2},
    {EQUIP_COOK_SPEED, 1, 5},
}};
// A row's place is its slot, so an item's row is kEquipment[slot].
static_assert([] {
  for (size_t i = 0; i < kEquipment.size(); ++i)
    if (kEquipment[i].mSlot != static_cast<int>(i)) return false;
  return true;
}());

}  // namespace Kiln
