/*
 * Pure rules behind the shop pages, computed from the arguments and constant tables without stored
 * state. Equipment lookups turn a level into a table entry, or null when there is none. The
 * decoration functions build on one another: the sale test decides the offered entry, and the
 * catalogue check guards the price.
 */
#include "game/screens/shops/ShopRules.h"

#include <algorithm>
#include <cmath>

#include "base/Common.h"
#include "game/data/UpgradeCatalogue.h"

namespace Kiln {

namespace {
std::array<EquipmentItem, 2> Pair(EquipmentSlot first, EquipmentSlot second) {
  return {kEquipment[first], kEquipment[second]};
}
}  // namespace

std::optional<std::array<EquipmentItem, 2>> ShopItems(int kind) {
  switch (kind) {
    case SHOP_COFFEE: return Pair(EQUIP_COFFEE_STRENGTH, EQUIP_COFFEE_CAPACITY);
    case SHOP_BATTERY: return Pair(EQUIP_BATTERY_REDUCTION, EQUIP_BATTERY_DURATION);
    case SHOP_PLATES: return Pair(EQUIP_FIELD_WIDTH, EQUIP_COOK_SPEED);
    default: return std::nullopt;
  }
}

// The last usable index, whichever of item and table ends first. An empty table gives -1, so
// NextLevel then finds nothing.
int TopLevel(const EquipmentItem& item, const std::vector<UpgradeEntry>& table) {
  return std::min(item.mTop, static_cast<int>(table.size()) - 1);
}

const UpgradeEntry* NextLevel(const EquipmentItem& item, int level, const std::vector<UpgradeEntry>& table) {
  if (level < 0 || level >= TopLevel(item, table)) return nullptr;
  return &table[static_cast<size_t>(level + 1)];
}

const UpgradeEntry* CurrentLevel(int level, const std::vector<UpgradeEntry>& table) {
  if (level < 0 || level >= static_cast<int>(table.size())) return nullptr;
  return &table[static_cast<size_t>(level)];
}

// Closing mirrors opening: halfway in, alpha is 127 and percent 50; halfway out, 128 and 50.
FadeState ShopFade(int tick, bool closing) {
  if (tick >= kShopFadeTicks) return closing ? FadeState{0, 0} : FadeState{255, 100};
  const FadeState in{tick * 255 / kShopFadeTicks, tick * 100 / kShopFadeTicks};
  return closing ? FadeState{255 - in.mAlpha, 100 - in.mPercent} : in;
}

std::string FormatUpgradeValue(double value) {
  if (value != std::trunc(value)) return StrFormat("%2.1f", value);
  return StrFormat("%d", static_cast<int>(value));
}

// The level takes the whole part of the value, so the shop promises no more.
int PlatePercent(double value) { return static_cast<int>(value) * 10; }

// A value of 2.5 gives two full icons, a half third and an empty fourth. The fifth icon skips that
// rule and fills only at exactly 4.5.
SmileIcon SweetnessIcon(int i, double value) {
  if (i == 5) return value == 4.5 ? SmileIcon::Full : SmileIcon::Empty;
  if (static_cast<int>(value) >= i) return SmileIcon::Full;
  if (value != std::trunc(value) && i - value < 1.0) return SmileIcon::Half;
  return SmileIcon::Empty;
}

}  // namespace Kiln

namespace Kiln {

bool DecorOnSale(int d, int r) { return d != kDecorTopLevel && d <= r; }

int DecorOfferedEntry(int d, int r) { return DecorOnSale(d, r) ? r + 1 : -1; }

bool DecorCatalogueComplete(const std::vector<DecorUpgrade>& decor, int r) {
  return r >= 0 && r + 1 < static_cast<int>(decor.size());
}

// With d above r this is the price of entry r + 1 alone. Otherwise the entries passed over are
// paid too: d 1 and r 3 add up entries 2, 3 and 4. A negative d counts as 0, so entry 0 is never
// charged in the sum.
int DecorPrice(const std::vector<DecorUpgrade>& decor, int which, int d, int r) {
  if (!DecorCatalogueComplete(decor, r)) return 0;
  auto price = [&](int k) {
    const DecorUpgrade& entry = decor[static_cast<size_t>(k)];
    return which == 1 ? entry.mPrice1 : entry.mPrice2;
  };
  if (d > r) return price(r + 1);
  int sum = 0;
  for (int k = std::max(d, 0) + 1; k <= r + 1; ++k) sum += price(k);
  return sum;
}

}  // namespace Kiln
