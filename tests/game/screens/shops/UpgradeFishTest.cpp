// The decor shop in the real game on the generated data: selecting, buying the
// table set and both decors, what a click may select, the fade, and the spot
// effects' bookkeeping.
#include <gtest/gtest.h>

#include "game/data/PlayerProfile.h"
#include "game/data/UpgradeCatalogue.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "game/screens/shops/ShopRules.h"
#include "game/screens/shops/UpgradeFish.h"
#include "graphics/Image.h"
#include "graphics/ParticleManager.h"
#include "support/ShopHarness.h"
#include "widgets/ButtonWidget.h"

namespace {

class UpgradeFishTest : public testsupport::ShopHarness {
 protected:
  Kiln::UpgradeFish* Shop() { return dynamic_cast<Kiln::UpgradeFish*>(App().GetDialog(1100)); }
  // In restaurant r, with its plain table set as a level there gives it.
  Kiln::UpgradeFish* Open(int r) {
    Player().mRestaurant = r;
    Player().mTablePairs[static_cast<size_t>(r)].second = 2 * r;
    Kiln::OpenUpgradeFish(&App());
    RunUpdates(25);
    return Shop();
  }
  void ClickAt(int x, int y) {
    MoveMouse(x, y);
    RunUpdates(1);
    Click(x, y);
    RunUpdates(1);
  }
  void Buy() {
    const Kiln::ButtonWidget& b = *Shop()->mBuyButton;
    ClickAt(b.mX + b.mWidth / 2, b.mY + b.mHeight / 2);
  }
  const std::vector<Kiln::DecorUpgrade>& DecorCatalogue() { return App().mCatalogues.mUpgradeCatalogue.mDecorUpgrades; }
};

TEST_F(UpgradeFishTest, BuysTheTableSetAndBothDecorsOfARestaurant) {
  Player().mMoney = 100000;
  Kiln::UpgradeFish* shop = Open(2);
  ASSERT_NE(shop, nullptr);
  EXPECT_FALSE(shop->mBuyButton->mVisible);
  ASSERT_TRUE(SaveFrame("shops/decor"));

  // The table set.
  const Kiln::TableUpgrade* offer = shop->TableOfferHere();
  ASSERT_NE(offer, nullptr);
  const int tablePrice = offer->mPrice;
  ClickAt(100, 200);
  EXPECT_TRUE(shop->mTableSelected);
  EXPECT_TRUE(shop->mBuyButton->mVisible);
  EXPECT_EQ(shop->mDescription, App().GetTextByMarker("Descrabe_decor_table"));
  ASSERT_TRUE(SaveFrame("shops/decor-table"));
  Buy();
  EXPECT_EQ(Player().mTablePairs[2].second, 5);
  EXPECT_EQ(Player().mMoney, 100000 - tablePrice);
  EXPECT_EQ(shop->TableOfferHere(), nullptr);
  EXPECT_FALSE(shop->mBuyButton->mVisible);

  // Decor 1, never bought before: every skipped level is paid.
  const auto& decor = DecorCatalogue();
  const int price1 = decor[1].mPrice1 + decor[2].mPrice1 + decor[3].mPrice1;
  EXPECT_EQ(shop->mDecor1Price, price1);
  ClickAt(700, 200);
  EXPECT_TRUE(shop->mDecor1Selected);
  EXPECT_FALSE(shop->mTableSelected);
  ASSERT_TRUE(SaveFrame("shops/decor-exotic"));
  Buy();
  EXPECT_EQ(Player().mDecor1, 3);
  EXPECT_EQ(Player().mMoney, 100000 - tablePrice - price1);
  EXPECT_TRUE(shop->mBuyButton->mDisabled);
  Buy();  // disabled: nothing more is paid
  EXPECT_EQ(Player().mMoney, 100000 - tablePrice - price1);

  // Decor 2, bought for the restaurant before this one: this one's entry alone.
  ClickAt(700, 450);
  EXPECT_TRUE(shop->mDecor2Selected);
  Buy();
  EXPECT_EQ(Player().mDecor2, 3);
  EXPECT_EQ(Player().mMoney, 100000 - tablePrice - price1 - shop->mDecor2Price);
  ASSERT_TRUE(SaveFrame("shops/decor-bought"));

  ClickAt(shop->mCloseButton->mX + 5, shop->mCloseButton->mY + 5);
  ASSERT_TRUE(RunUpdates(20));
  EXPECT_EQ(Shop(), nullptr);
}

TEST_F(UpgradeFishTest, OnlyASingleLeftClickSelectsAndEscapeRestartsTheFade) {
  Player().mMoney = 100000;
  Kiln::UpgradeFish* shop = Open(1);
  MoveMouse(700, 200);
  RunUpdates(1);
  Click(700, 200, 3);  // right button
  RunUpdates(1);
  EXPECT_FALSE(shop->mDecor1Selected);
  shop->MouseDownButton(700, 200, 0, 2);  // the second press of a left double click
  EXPECT_FALSE(shop->mDecor1Selected);
  EXPECT_FALSE(shop->mBuyButton->mVisible);

  shop->KeyDown(27);
  ASSERT_TRUE(RunUpdates(10));
  shop->KeyDown(27);
  ASSERT_TRUE(RunUpdates(19));
  EXPECT_EQ(Shop(), shop);
  ASSERT_TRUE(RunUpdates(2));
  EXPECT_EQ(Shop(), nullptr);
}

TEST_F(UpgradeFishTest, SoldOutDecorsAndShortMoneyShowNoSpotEffect) {
  Player().mMoney = 0;
  Player().mDecor1 = 5;
  Kiln::UpgradeFish* shop = Open(4);
  EXPECT_FALSE(shop->mDecor1Available);
  EXPECT_FALSE(shop->mDecor1Effect.Live());
  EXPECT_FALSE(shop->mDecor2Effect.Live()) << "too little money";
  ClickAt(700, 200);
  EXPECT_FALSE(shop->mBuyButton->mVisible) << "every decor 1 is bought";
  // An effect the manager dropped on its own is forgotten, not killed again.
  Rooms().Run().mEffects.KillAll();
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_FALSE(shop->mTableEffect.Live());
  shop->RefreshButton();
  EXPECT_EQ(Rooms().Run().mEffects.mNumEmitters, 0);
}

}  // namespace
