// The test player between levels: in the restaurant view it buys what it can
// afford, as a player saving nothing for later would: the menu book's recipes,
// then the plate, coffee-machine and battery upgrades, then the table set and
// the decors. Everything goes through the mouse: a sign is pointed at until it
// lights up and then clicked, and each shop's own buttons do the buying.
#include <string>

#include "game/comics/Comics.h"
#include "game/data/PlayerProfile.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/shops/ShopRules.h"
#include "game/screens/shops/UpgradeFish.h"
#include "game/screens/shops/UpgradeWnd.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/ButtonWidget.h"
#include "widgets/InputCodes.h"

namespace testsupport {

namespace {
constexpr int kEquipmentShopDialog = 1025;
constexpr int kDecorShopDialog = 1100;
// Updates for a shop to fade in before its buttons take clicks.
constexpr int kShopFadeUpdates = 40;
}  // namespace

bool TestPlayer::ClickButton(const Kiln::ButtonWidget& button) {
  if (!button.mVisible || button.mDisabled) return false;
  Kiln::ButtonWidget& b = const_cast<Kiln::ButtonWidget&>(button);
  const Kiln::Point at = b.GetAbsolutePosition();
  MoveMouse(at.mX + b.mWidth / 2, at.mY + b.mHeight / 2);
  Step(1);
  Click(at.mX + b.mWidth / 2, at.mY + b.mHeight / 2);
  Step(2);
  return true;
}

bool TestPlayer::PointAndClick(int x, int y, const std::function<bool()>& lit) {
  MoveMouse(x, y);
  Step(2);
  if (!lit()) return false;
  Click(x, y);
  return true;
}

bool TestPlayer::WaitShopClosed(int dialogId) {
  return RunUntil([&] { return !Dialog(dialogId); }, 300);
}

bool TestPlayer::BuyInEquipmentShop() {
  auto* shop = dynamic_cast<Kiln::UpgradeWnd*>(App().GetDialog(kEquipmentShopDialog));
  if (shop == nullptr) return false;
  Step(kShopFadeUpdates);
  SaveFrame("playthrough/shop-" + std::to_string(shop->mKind));
  int bought = 0;
  if (shop->mKind == Kiln::SHOP_DISH) {
    // A recipe shop closes by itself after the sale; Continue leaves it unsold.
    if (ClickButton(*shop->mBuyButton1)) {
      ++bought;
    } else {
      ClickButton(*shop->mBuyButton2);
    }
    WaitShopClosed(kEquipmentShopDialog);
    return bought > 0;
  }
  for (int guard = 0; guard < 20; ++guard) {
    if (!ClickButton(*shop->mBuyButton1) && !ClickButton(*shop->mBuyButton2)) break;
    ++bought;
  }
  ClickButton(*shop->mCloseButton);
  WaitShopClosed(kEquipmentShopDialog);
  return bought > 0;
}

bool TestPlayer::BuyInDecorShop() {
  auto* shop = dynamic_cast<Kiln::UpgradeFish*>(App().GetDialog(kDecorShopDialog));
  if (shop == nullptr) return false;
  Step(kShopFadeUpdates);
  const Kiln::Point corner = shop->GetAbsolutePosition();
  // The table set on the left, the two decors on the right.
  struct Item {
    int mX, mY;
    bool* mHover;
    bool* mSelected;
  };
  const Item items[] = {{100, 200, &shop->mTableHover, &shop->mTableSelected},
                        {700, 200, &shop->mDecor1Hover, &shop->mDecor1Selected},
                        {700, 450, &shop->mDecor2Hover, &shop->mDecor2Selected}};
  int bought = 0;
  for (const Item& item : items) {
    if (!PointAndClick(corner.mX + item.mX, corner.mY + item.mY, [&] { return *item.mHover; })) continue;
    Step(2);
    if (*item.mSelected && ClickButton(*shop->mBuyButton)) ++bought;
  }
  SaveFrame("playthrough/shop-decor");
  ClickButton(*shop->mCloseButton);
  WaitShopClosed(kDecorShopDialog);
  return bought > 0;
}

int TestPlayer::ShopInRestaurant() {
  Kiln::GameApp& app = App();
  Kiln::MapWnd& map = *app.mMapWnd;
  if (map.WorldView() || app.mBoard == nullptr) return 0;
  const testsupport::LevelRoomsView level(App());
  // The restaurant's scene brings up the menu book first.
  auto menuBookShown = [&] {
    const Kiln::Comics* scene = map.ShopScene();
    return scene != nullptr && scene->mVarName == "ShowProduct" && scene->mVarValue == 1;
  };
  RunUntil(menuBookShown, 600);
  Step(kLookUpdates);
  auto putHintAway = [&] {
    for (int i = 0; i < 3 && level.Tutorial().ActiveHint() != -1; ++i) {
      Key(Kiln::KEYCODE_ESCAPE);
      Step(5);
    }
  };
  const Kiln::PlayerProfile& player = *app.CurrentPlayer();
  int bought = 0;
  // Recipes: each dish of the book that is on sale and affordable.
  for (size_t i = 0; i < map.MenuBook().size() && menuBookShown(); ++i) {
    const Kiln::MenuBookEntry& entry = map.MenuBook()[i];
    if (!entry.mValid || entry.mOwned || entry.mNewThisLevel || player.mLevel < entry.mLevelDish ||
        entry.mPrice > player.mMoney) {
      continue;
    }
    putHintAway();
    if (!PointAndClick(map.mX + entry.mX, map.mY + entry.mY, [&] { return map.MenuBook()[i].mHovered; })) continue;
    bought += BuyInEquipmentShop();
  }
  // The signs: plates, coffee machine, battery, then the decor shop.
  using HintView = Kiln::LevelHost::MapHintView;
  struct SignSpot {
    const Kiln::MapPoint* mCentre;
    bool HintView::*mHovered;
    bool mDecor;
  };
  const SignSpot signs[] = {{&map.mSigns.mPlate, &HintView::mHoverPlate, false},
                            {&map.mSigns.mCoffee, &HintView::mHoverCoffee, false},
                            {&map.mSigns.mBattery, &HintView::mHoverBattery, false},
                            {&map.mSigns.mDecor, &HintView::mHoverDecor, true}};
  for (const SignSpot& sign : signs) {
    putHintAway();
    if (!PointAndClick(map.mX + sign.mCentre->mX, map.mY + sign.mCentre->mY,
                       [&] { return map.HintView().*sign.mHovered; })) {
      continue;
    }
    if (!RunUntil([&] { return Dialog(sign.mDecor ? kDecorShopDialog : kEquipmentShopDialog); }, 50)) continue;
    bought += sign.mDecor ? BuyInDecorShop() : BuyInEquipmentShop();
  }
  putHintAway();
  return bought;
}

}  // namespace testsupport
