// The equipment shop in the real game on the generated data: buying every
// level of each device, the dish page, fades and Escape, and what is saved.
#include <gtest/gtest.h>

#include <numeric>

#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/data/UpgradeCatalogue.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/shops/ShopRules.h"
#include "game/screens/shops/UpgradeWnd.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "support/MapWndTestAccess.h"
#include "support/Pixels.h"
#include "support/ShopHarness.h"
#include "widgets/ButtonWidget.h"

namespace {

class UpgradeWndTest : public testsupport::ShopHarness {
 protected:
  const std::vector<Kiln::UpgradeEntry>& Table(int index) {
    return App().mCatalogues.mUpgradeCatalogue.mUpgradeLevels[static_cast<size_t>(index)];
  }
  Kiln::UpgradeWnd* Shop() { return dynamic_cast<Kiln::UpgradeWnd*>(App().GetDialog(1025)); }
  void ClickButton(const Kiln::ButtonWidget& button) {
    Click(button.mX + Shop()->mX + button.mWidth / 2, button.mY + Shop()->mY + button.mHeight / 2);
    RunUpdates(1);
  }
  // Opens the shop and lets it fade in fully.
  Kiln::UpgradeWnd* Open(int kind, int entry = -1) {
    Kiln::OpenUpgradeWnd(&App(), *App().mMapWnd, kind, entry);
    RunUpdates(25);
    return Shop();
  }
  void AddDish(const std::string& name, int price, const std::string& description) {
    Kiln::MenuBookEntry entry;
    entry.mValid = true;
    entry.mName = name;
    entry.mTitle = name;
    entry.mDescription = description;
    entry.mPrice = price;
    entry.mCostBaks = 12;
    Kiln::MapWndTestAccess::MenuBook(*App().mMapWnd).push_back(entry);
  }
  // How many of the picture's opaque pixels show on the frame in another
  // colour than their own, the picture drawn with its corner at (x, y) of the
  // shop; rows from `bottom` of the shop down are left out (what lies over it).
  int RecolouredPixels(Kiln::Image* picture, int x, int y, int bottom = 600) {
    auto* pixels = dynamic_cast<Kiln::MemoryImage*>(picture);
    if (pixels == nullptr) return -1;
    const platform::CapturedFrame frame = PresentFrame();
    int recoloured = 0;
    for (int row = 0; row < picture->GetHeight() && y + row < bottom; ++row) {
      for (int col = 0; col < picture->GetWidth(); ++col) {
        const uint32_t own = testsupport::PixelAt(*pixels, col, row);
        if ((own >> 24) != 0xFF) continue;
        recoloured += testsupport::RgbDiffers(own, frame.RgbAt(Shop()->mX + x + col, Shop()->mY + y + row), 8);
      }
    }
    return recoloured;
  }
};

TEST_F(UpgradeWndTest, BuysEveryLevelOfEachDeviceAndKeepsThemAfterARestart) {
  const std::pair<int, const char*> pages[] = {
      {Kiln::SHOP_COFFEE, "coffee"}, {Kiln::SHOP_BATTERY, "battery"}, {Kiln::SHOP_PLATES, "plates"}};
  int expectedMoney = 1000000;
  Player().mMoney = expectedMoney;
  FinishLevelsBefore(20);
  for (const auto& [kind, name] : pages) {
    Kiln::UpgradeWnd* shop = Open(kind);
    ASSERT_NE(shop, nullptr) << name;
    EXPECT_EQ(shop->mAlpha, 255);
    const auto items = *Kiln::ShopItems(kind);
    // One level bought first, so the page shows a mid-way state.
    ClickButton(*shop->mBuyButton1);
    ASSERT_TRUE(SaveFrame(std::string("shops/equipment-") + name));
    expectedMoney -= Table(items[0].mTable)[1].mPrice;
    for (size_t i = 0; i < 2; ++i) {
      Kiln::ButtonWidget& button = i == 0 ? *shop->mBuyButton1 : *shop->mBuyButton2;
      const int top = Kiln::TopLevel(items[i], Table(items[i].mTable));
      for (int guard = 0; button.mVisible && guard < 20; ++guard) ClickButton(button);
      EXPECT_EQ(Player().mUpgradeLevels[static_cast<size_t>(items[i].mSlot)], top) << name << " item " << i;
      EXPECT_EQ(top, items[i].mTop) << name << ": the data sells fewer levels than the game";
      for (int level = i == 0 ? 2 : 1; level <= top; ++level) {
        expectedMoney -= Table(items[i].mTable)[static_cast<size_t>(level)].mPrice;
      }
    }
    EXPECT_EQ(Player().mMoney, expectedMoney) << name;
    EXPECT_FALSE(shop->mBuyButton1->mVisible);
    EXPECT_FALSE(shop->mBuyButton2->mVisible);
    EXPECT_TRUE(shop->mCloseButton->mVisible);
    ASSERT_TRUE(SaveFrame(std::string("shops/equipment-") + name + "-all-bought"));
    ClickButton(*shop->mCloseButton);
    ASSERT_TRUE(RunUpdates(20));
    EXPECT_EQ(Shop(), nullptr) << name;
  }
  // Quit and start again: every level and the money left are still there.
  const Kiln::PlayerProfile bought = Player();
  ASSERT_TRUE(RestartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  EXPECT_EQ(Player().mUpgradeLevels, bought.mUpgradeLevels);
  EXPECT_EQ(Player().mMoney, bought.mMoney);
}

// The pages show their pictures in the pictures' own colours: the plates white
// as on the shop's sign, not in the colour of the window's text.
TEST_F(UpgradeWndTest, PagesDrawTheirPicturesInTheirOwnColours) {
  Player().mMoney = 1000;
  Open(Kiln::SHOP_PLATES);
  ASSERT_NE(Shop(), nullptr);
  MoveMouse(0, 0);  // no button lit under the pointer
  // The row line lies over the picture's foot.
  EXPECT_EQ(RecolouredPixels(Kiln::IMAGE_PLATE, 75, 55, 155), 0) << "the shop's plates";
  const int line = Kiln::IMAGE_LINE_BLUE->GetHeight();
  EXPECT_EQ(RecolouredPixels(Kiln::IMAGE_PLATE1_ON, 55, line / 2 - Kiln::IMAGE_PLATE1_ON->GetHeight() / 2 + 155), 0)
      << "the first plate icon";
  ASSERT_TRUE(SaveFrame("layout/plate-shop"));
  ClickButton(*Shop()->mCloseButton);
  ASSERT_TRUE(RunUpdates(20));
  Open(Kiln::SHOP_COFFEE);
  ASSERT_NE(Shop(), nullptr);
  EXPECT_EQ(RecolouredPixels(Kiln::IMAGE_COFE_MAC, 65, 40), 0) << "the coffee machine";
  ASSERT_TRUE(SaveFrame("layout/shop-coffee"));
}

TEST_F(UpgradeWndTest, TooLittleMoneyDisablesAndTheFirstPurchaseReevaluatesBoth) {
  const int first = Table(3)[1].mPrice, second = Table(2)[1].mPrice;
  Player().mMoney = first + second - 1;
  Kiln::UpgradeWnd* shop = Open(Kiln::SHOP_COFFEE);
  EXPECT_FALSE(shop->mBuyButton1->mDisabled);
  EXPECT_FALSE(shop->mBuyButton2->mDisabled);
  ClickButton(*shop->mBuyButton1);
  EXPECT_EQ(Player().mUpgradeLevels[0], 1);
  EXPECT_EQ(Player().mMoney, second - 1);
  EXPECT_TRUE(shop->mBuyButton2->mDisabled);
  // A disabled button's release does nothing, whatever reaches the handler.
  shop->ButtonReleased(Kiln::UpgradeWnd::kBuy2Id);
  EXPECT_EQ(Player().mUpgradeLevels[1], 0);
  EXPECT_EQ(Player().mMoney, second - 1);
  // Exactly enough money buys and leaves nothing.
  Player().mMoney = second;
  shop->RefreshButtons();
  ClickButton(*shop->mBuyButton2);
  EXPECT_EQ(Player().mUpgradeLevels[1], 1);
  EXPECT_EQ(Player().mMoney, 0);
}

TEST_F(UpgradeWndTest, EscapeFadesOutAndARepeatedEscapeRestartsTheCount) {
  Kiln::UpgradeWnd* shop = Open(Kiln::SHOP_BATTERY);
  shop->KeyDown(27);
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_TRUE(shop->mClosing);
  EXPECT_FALSE(shop->mCloseButton->mVisible);
  EXPECT_EQ(shop->mAlpha, 243);
  ASSERT_TRUE(RunUpdates(10));
  Key(27);  // through the real keyboard this time
  ASSERT_TRUE(RunUpdates(17));
  EXPECT_EQ(Shop(), shop);
  // Buttons are ignored while fading out.
  Player().mMoney = 1000000;
  shop->ButtonReleased(Kiln::UpgradeWnd::kBuy1Id);
  EXPECT_EQ(Player().mUpgradeLevels[2], 0);
  ASSERT_TRUE(RunUpdates(3));
  EXPECT_EQ(Shop(), nullptr);
}

TEST_F(UpgradeWndTest, DishPageSellsARecipeOnceAndRefusingClosesWithoutPaying) {
  const auto& dishes = App().mCatalogues.mDishTypes;
  ASSERT_GE(dishes.size(), 2u);
  Kiln::MapWndTestAccess::MenuBook(*App().mMapWnd)
      .clear();  // the map has read the data's menu book; this page uses its own
  AddDish(dishes[1].mName, 300,
          "A long description of the recipe, which wraps over several lines so that the buy button has to move "
          "further down the page to stay below the price and the money.");
  AddDish(dishes[0].mName, 50, "Short.");
  Player().mMoney = 1000;
  Kiln::UpgradeWnd* shop = Open(Kiln::SHOP_DISH, 0);
  ASSERT_TRUE(SaveFrame("shops/equipment-dish"));
  EXPECT_FALSE(shop->mCloseButton->mVisible);
  EXPECT_EQ(shop->mBuyButton2->mLabel, App().GetText(39));
  const int longButtonY = shop->mBuyButton1->mY;
  Kiln::MapWndTestAccess::MenuBook(*App().mMapWnd)[0].mHovered = true;
  ClickButton(*shop->mBuyButton1);
  EXPECT_EQ(Player().mMoney, 700);
  ASSERT_EQ(Player().mOwnedDishes.back(), dishes[1].mName);
  EXPECT_TRUE(App().mMapWnd->MenuBook()[0].mOwned);
  EXPECT_FALSE(App().mMapWnd->MenuBook()[0].mHovered);
  ASSERT_TRUE(RunUpdates(20));
  EXPECT_EQ(Shop(), nullptr);

  // Owned already: no buy button, and a forced buy is refused.
  shop = Open(Kiln::SHOP_DISH, 0);
  EXPECT_FALSE(shop->mBuyButton1->mVisible);
  shop->ButtonReleased(Kiln::UpgradeWnd::kBuy1Id);
  EXPECT_EQ(Player().mMoney, 700);
  ClickButton(*shop->mBuyButton2);
  ASSERT_TRUE(RunUpdates(20));

  shop = Open(Kiln::SHOP_DISH, 1);
  EXPECT_LT(shop->mBuyButton1->mY, longButtonY);
  ClickButton(*shop->mBuyButton2);
  EXPECT_EQ(Player().mMoney, 700);
  EXPECT_TRUE(shop->mClosing);
  ASSERT_TRUE(RunUpdates(20));

  // Escape leaves the entry's hover mark as it was; only the buttons clear it.
  Kiln::MapWndTestAccess::MenuBook(*App().mMapWnd)[1].mHovered = true;
  shop = Open(Kiln::SHOP_DISH, 1);
  shop->KeyDown(27);
  ASSERT_TRUE(RunUpdates(21));
  EXPECT_EQ(Shop(), nullptr);
  EXPECT_TRUE(App().mMapWnd->MenuBook()[1].mHovered);

  // An entry the book does not have shows an empty page and sells nothing.
  shop = Open(Kiln::SHOP_DISH, 7);
  EXPECT_FALSE(shop->mBuyButton1->mVisible);
  shop->ButtonReleased(Kiln::UpgradeWnd::kBuy1Id);
  EXPECT_EQ(Player().mMoney, 700);
  EXPECT_TRUE(SaveFrame("shops/equipment-dish-missing"));
}

}  // namespace
