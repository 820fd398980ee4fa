// The equipment shop's rules: items and their tables, bounded level lookups,
// the fade and how values are shown.
#include <gtest/gtest.h>

#include "game/data/UpgradeCatalogue.h"
#include "game/screens/shops/ShopRules.h"

namespace {

using Kiln::SmileIcon;

std::vector<Kiln::UpgradeEntry> Table(int entries) {
  std::vector<Kiln::UpgradeEntry> table;
  for (int i = 0; i < entries; ++i) table.push_back({"", i * 100, i * 1.5});
  return table;
}

TEST(ShopRulesTest, EachDeviceShopSellsTwoItemsFromItsOwnSlotsAndTables) {
  struct Case {
    int kind;
    Kiln::EquipmentItem first, second;
  } cases[] = {
      {Kiln::SHOP_COFFEE, {0, 3, 7}, {1, 2, 8}},
      {Kiln::SHOP_BATTERY, {2, 4, 5}, {3, 5, 5}},
      {Kiln::SHOP_PLATES, {4, 0, 2}, {5, 1, 5}},
  };
  for (const Case& c : cases) {
    const auto items = Kiln::ShopItems(c.kind);
    ASSERT_TRUE(items) << c.kind;
    EXPECT_EQ((*items)[0].mSlot, c.first.mSlot);
    EXPECT_EQ((*items)[0].mTable, c.first.mTable);
    EXPECT_EQ((*items)[0].mTop, c.first.mTop);
    EXPECT_EQ((*items)[1].mSlot, c.second.mSlot);
    EXPECT_EQ((*items)[1].mTable, c.second.mTable);
    EXPECT_EQ((*items)[1].mTop, c.second.mTop);
    // The highest level of each item is what its full-size table holds.
    EXPECT_EQ((*items)[0].mTop, Kiln::kUpgradeTableSizes[static_cast<size_t>(c.first.mTable)] - 1);
    EXPECT_EQ((*items)[1].mTop, Kiln::kUpgradeTableSizes[static_cast<size_t>(c.second.mTable)] - 1);
  }
  EXPECT_FALSE(Kiln::ShopItems(Kiln::SHOP_DISH));
  EXPECT_FALSE(Kiln::ShopItems(4));
}

TEST(ShopRulesTest, NextLevelStopsAtTheTopAndAtTheEndOfAShortTable) {
  const Kiln::EquipmentItem sweetness{0, 3, 7};
  const auto full = Table(8);
  ASSERT_NE(Kiln::NextLevel(sweetness, 0, full), nullptr);
  EXPECT_EQ(Kiln::NextLevel(sweetness, 0, full)->mPrice, 100);
  EXPECT_EQ(Kiln::NextLevel(sweetness, 6, full)->mPrice, 700);
  EXPECT_EQ(Kiln::NextLevel(sweetness, 7, full), nullptr);
  // A broken save with a level beyond the table buys nothing and reads nothing.
  EXPECT_EQ(Kiln::NextLevel(sweetness, 40, full), nullptr);
  EXPECT_EQ(Kiln::NextLevel(sweetness, -1, full), nullptr);
  EXPECT_EQ(Kiln::CurrentLevel(40, full), nullptr);
  // A catalogue with fewer entries than the game sells caps the item.
  const auto shorter = Table(3);
  EXPECT_EQ(Kiln::TopLevel(sweetness, shorter), 2);
  EXPECT_EQ(Kiln::NextLevel(sweetness, 2, shorter), nullptr);
  EXPECT_EQ(Kiln::NextLevel(sweetness, 0, {}), nullptr);
}

TEST(ShopRulesTest, FadesInAndOutOverTwentyUpdates) {
  struct Case {
    int tick;
    bool closing;
    int alpha, percent;
  } cases[] = {
      {0, false, 0, 0},    {1, false, 12, 5},  {19, false, 242, 95}, {20, false, 255, 100}, {35, false, 255, 100},
      {0, true, 255, 100}, {1, true, 243, 95}, {19, true, 13, 5},    {20, true, 0, 0},
  };
  for (const Case& c : cases) {
    const Kiln::FadeState fade = Kiln::ShopFade(c.tick, c.closing);
    EXPECT_EQ(fade.mAlpha, c.alpha) << c.tick << " closing " << c.closing;
    EXPECT_EQ(fade.mPercent, c.percent) << c.tick << " closing " << c.closing;
  }
}

TEST(ShopRulesTest, ValuesShowTheirFractionOnlyWhenTheyHaveOne) {
  EXPECT_EQ(Kiln::FormatUpgradeValue(2.5), "2.5");
  EXPECT_EQ(Kiln::FormatUpgradeValue(3.0), "3");
  EXPECT_EQ(Kiln::FormatUpgradeValue(0.0), "0");
  EXPECT_EQ(Kiln::FormatUpgradeValue(12.0), "12");
  // The second plate item shows what the level gives: the whole part, times ten.
  EXPECT_EQ(Kiln::PlatePercent(1.5), 10);
  EXPECT_EQ(Kiln::PlatePercent(2.0), 20);
  EXPECT_EQ(Kiln::PlatePercent(0.7), 0);
}

TEST(ShopRulesTest, SweetnessIconsFillHalfAndEmptyByValue) {
  const SmileIcon F = SmileIcon::Full, H = SmileIcon::Half, E = SmileIcon::Empty;
  struct Case {
    double value;
    SmileIcon icons[5];
  } cases[] = {
      {0.0, {E, E, E, E, E}}, {2.5, {F, F, H, E, E}}, {3.0, {F, F, F, E, E}},
      {0.5, {H, E, E, E, E}}, {4.0, {F, F, F, F, E}}, {4.5, {F, F, F, F, F}},
  };
  for (const Case& c : cases) {
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(Kiln::SweetnessIcon(i, c.value), c.icons[i - 1]) << c.value << " icon " << i;
  }
}

}  // namespace

namespace {

std::vector<Kiln::DecorUpgrade> Decor() {
  std::vector<Kiln::DecorUpgrade> decor(6);
  for (int k = 0; k < 6; ++k) {
    decor[static_cast<size_t>(k)].mPrice1 = 10 * k;
    decor[static_cast<size_t>(k)].mPrice2 = 100 * k;
  }
  return decor;
}

TEST(DecorRulesTest, PriceCoversEverySkippedLevelAndSaleEndsOnceBoughtHere) {
  const auto decor = Decor();
  struct Case {
    int d, r;
    int price1, price2;
    bool onSale;
    int offered;  // the entry whose effect the shop shows before buying
  } cases[] = {
      {0, 2, 10 + 20 + 30, 100 + 200 + 300, true, 3},  // never bought: entries 1..3
      {2, 2, 30, 300, true, 3},                        // the last one skipped: entry 3 alone
      {3, 2, 30, 300, false, -1},                      // bought here already
      {4, 2, 30, 300, false, -1},                      // bought further on: entry r + 1 alone
      {0, 0, 10, 100, true, 1},
      {4, 4, 50, 500, true, 5},
      {5, 4, 50, 500, false, -1},  // every decor bought
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Kiln::DecorPrice(decor, 1, c.d, c.r), c.price1) << c.d << " in " << c.r;
    EXPECT_EQ(Kiln::DecorPrice(decor, 2, c.d, c.r), c.price2) << c.d << " in " << c.r;
    EXPECT_EQ(Kiln::DecorOnSale(c.d, c.r), c.onSale) << c.d << " in " << c.r;
    EXPECT_EQ(Kiln::DecorOfferedEntry(c.d, c.r), c.offered) << c.d << " in " << c.r;
  }
  // A catalogue short of the restaurant's entry sells nothing there.
  const std::vector<Kiln::DecorUpgrade> shorter(decor.begin(), decor.begin() + 3);
  EXPECT_FALSE(Kiln::DecorCatalogueComplete(shorter, 2));
  EXPECT_TRUE(Kiln::DecorCatalogueComplete(shorter, 1));
  EXPECT_EQ(Kiln::DecorPrice(shorter, 1, 0, 4), 0);
}

TEST(DecorRulesTest, TableOfferIsTheNextEntryOfTheSameRestaurant) {
  std::vector<Kiln::TableUpgrade> tables;
  for (int r = 0; r < 3; ++r) {
    tables.push_back({"plain", "chair", r, 2 * r, 0});
    tables.push_back({"better", "chair", r, 2 * r + 1, 40 + 20 * r});
  }
  ASSERT_NE(Kiln::TableOffer(tables, 1, 2), nullptr);
  EXPECT_EQ(Kiln::TableOffer(tables, 1, 2)->mPrice, 60);
  EXPECT_EQ(Kiln::TableOffer(tables, 1, 3), nullptr);   // bought: the next entry is another restaurant's
  EXPECT_EQ(Kiln::TableOffer(tables, 2, 5), nullptr);   // past the end of the catalogue
  EXPECT_EQ(Kiln::TableOffer(tables, 0, -7), nullptr);  // a broken save
  EXPECT_EQ(Kiln::TableOffer({}, 0, 0), nullptr);
}

}  // namespace
