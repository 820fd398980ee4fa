#pragma once
// The equipment shop's rules, kept apart from its widgets: which items each
// shop sells, what the next level costs, the fade and how
// values are shown.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/data/Equipment.h"

namespace Kiln {

struct UpgradeEntry;

// The shop kinds the map opens.
enum ShopKind { SHOP_COFFEE = 3, SHOP_BATTERY = 5, SHOP_PLATES = 6, SHOP_DISH = 8 };

// The two items of a device shop, or none for other kinds.
std::optional<std::array<EquipmentItem, 2>> ShopItems(int kind);

// The highest level of an item, never beyond the entries its table really has.
int TopLevel(const EquipmentItem& item, const std::vector<UpgradeEntry>& table);
// The entry of the next level, or null when the item is at its top.
const UpgradeEntry* NextLevel(const EquipmentItem& item, int level, const std::vector<UpgradeEntry>& table);
// The entry of the current level, or null when the level is outside the table.
const UpgradeEntry* CurrentLevel(int level, const std::vector<UpgradeEntry>& table);

// The shops fade in and out over this many updates.
constexpr int kShopFadeTicks = 20;
struct FadeState {
  int mAlpha;
  int mPercent;
};
FadeState ShopFade(int tick, bool closing);

// "2.5" for a value with a fraction, "3" for a whole one.
std::string FormatUpgradeValue(double value);
// The second plate item in percent: its whole part times ten (1.5 is shown as "10").
int PlatePercent(double value);

enum class SmileIcon { Full, Half, Empty };
// Icon i (from 1 to 5) of the coffee sweetness row for value v.
SmileIcon SweetnessIcon(int i, double value);

}  // namespace Kiln

namespace Kiln {

struct DecorUpgrade;

// Decor rules for restaurant r (0..4) with the decor's level d (0..5): it can
// be bought while not yet bought here; the price covers every level skipped.
constexpr int kDecorTopLevel = 5;
bool DecorOnSale(int d, int r);
// Sum of price 1 (which 1) or price 2 (which 2) of entries d + 1 .. r + 1, or
// entry r + 1 alone when d is beyond r; entries the catalogue lacks cost nothing
// and make the decor unsellable (see DecorCatalogueComplete).
int DecorPrice(const std::vector<DecorUpgrade>& decor, int which, int d, int r);
bool DecorCatalogueComplete(const std::vector<DecorUpgrade>& decor, int r);
// The catalogue entry whose effect the shop shows as the decor's next value:
// what buying it here gives (entry r + 1, also when earlier levels were
// skipped), or -1 when it is not on sale here.
int DecorOfferedEntry(int d, int r);

}  // namespace Kiln
