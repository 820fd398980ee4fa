// The shops of the restaurant front as a player reads them, on the real game
// and the generated data: what a number on a shop page counts, dishes of the
// menu book inside the book and in sight under their SOLD stamps, a sign that
// is in use not announced as still to come, and the decor shop's values, Buy
// and purse on its middle board, which is not left bare, and its Buy where it
// is drawn.
// Each screen is saved to build/gallery/shops/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/comics/Comics.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/shops/UpgradeFish.h"
#include "game/screens/shops/UpgradeWnd.h"
#include "graphics/Image.h"
#include "support/DrawnPicture.h"
#include "support/LayoutBoxes.h"
#include "support/MapWndTestAccess.h"
#include "support/TestPlayer.h"
#include "widgets/ButtonWidget.h"

namespace {

using testsupport::Box;
using testsupport::Describe;
using testsupport::Inside;

class ShopLooksTest : public testsupport::TestPlayer {
 protected:
  void SetUp() override {
    if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  }
  Kiln::MapWnd& Map() { return *App().mMapWnd; }
  bool Shot(const std::string& name) { return SaveFrame("shops/" + name); }

  // A player at `level` who owns what `own` says, in the restaurant view with
  // its menu book faded in.
  bool ToRestaurantView(int level, bool ownEveryDish = false) {
    if (!StartGame() || !ClickThroughToTitle("Ann")) return false;
    PrepareProfileAt(level, 5000);
    Kiln::PlayerProfile& player = *App().CurrentPlayer();
    player.mMoney = 5000;
    if (ownEveryDish) {
      player.mOwnedDishes.clear();
      for (const Kiln::MenuBookEntry& dish : App().mMapWnd->MenuBook()) player.mOwnedDishes.push_back(dish.mName);
    }
    if (!PlayFromTitle() || !WaitForScreen(&Map()) || !RunUpdates(250)) return false;
    if (Map().LevelScene() != nullptr) return false;  // a level scene stands before the front
    const Kiln::ButtonWidget& play = *Map().mPlayButton;
    Click(Map().mX + play.mX + play.mWidth / 2, Map().mY + play.mY + play.mHeight / 2);
    return RunUntil([&] { return !Map().WorldView() && Map().ProductAlpha() == 255; }, 1500) && RunUpdates(400);
  }

  // The menu board of the restaurant view as drawn, less its wooden frame.
  Kiln::Rect MenuBoardInside() {
    for (const auto& node : Map().ShopScene()->mImages) {
      if (node->mName != "menu_board" || node->mImage == nullptr) continue;
      constexpr int kFrame = 16;
      return Kiln::Rect(Map().mX + static_cast<int>(node->mX) + kFrame, Map().mY + static_cast<int>(node->mY) + kFrame,
                        node->mImage->GetWidth() - 2 * kFrame, node->mImage->GetHeight() - 2 * kFrame);
    }
    ADD_FAILURE() << "the restaurant view has no menu board";
    return {};
  }
};

// The coffee machine's second row counts the matches that fill one cup: fewer
// is better, and its label must say so rather than read as a count of cups.
TEST_F(ShopLooksTest, TheCoffeeSpeedLineNamesTheMatchesThatFillACup) {
  ASSERT_TRUE(ToRestaurantView(9));
  Kiln::OpenUpgradeWnd(&App(), Map(), 3, -1);
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_HOW_TO_PLAY));
  RunUpdates(40);
  EXPECT_TRUE(Shot("coffee-shop"));
  std::string label = App().GetText(63);
  std::transform(label.begin(), label.end(), label.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_NE(label.find("match"), std::string::npos) << "\"" << App().GetText(63) << "\"";
  EXPECT_NE(label.find("per cup"), std::string::npos) << "\"" << App().GetText(63) << "\"";
}

// A device the day already uses is not labelled as still to come: the sign of
// a shop that opens later says the shop opens later.
TEST_F(ShopLooksTest, ASignInUseIsNotAnnouncedAsComingSoon) {
  const int coffeeFrom = 7;
  ASSERT_TRUE(ToRestaurantView(coffeeFrom));
  ASSERT_EQ(App().mBoard->Level()->mEnableLevels[1], coffeeFrom) << "the coffee machine's first day moved";
  EXPECT_TRUE(Shot("menu-book-level-07"));
  EXPECT_NE(Kiln::IMAGE_COMING_SOON->mFilePath.find("label_shop_later"), std::string::npos)
      << Kiln::IMAGE_COMING_SOON->mFilePath;
}

// The last restaurant's book holds every dish: each stands inside the board's
// frame, and owned, each still shows most of itself around its SOLD stamp.
TEST_F(ShopLooksTest, EveryDishOfTheFullMenuBookStandsInsideTheBookAndInSight) {
  ASSERT_TRUE(ToRestaurantView(70, true));
  MoveMouse(400, 590);
  RunUpdates(30);
  EXPECT_TRUE(Shot("menu-book-level-70"));
  const Kiln::Rect inside = MenuBoardInside();
  const platform::CapturedFrame frame = PresentFrame();
  for (const Kiln::MenuBookEntry& dish : Map().MenuBook()) {
    ASSERT_NE(dish.mImage, nullptr) << dish.mName;
    const int w = dish.mImage->GetWidth(), h = dish.mImage->GetHeight();
    const Box box{dish.mName, Kiln::Rect(Map().mX + dish.mX - w / 2, Map().mY + dish.mY - h / 2, w, h)};
    EXPECT_TRUE(Inside(box.mRect, inside)) << Describe(box) << " runs out of the menu board " << Describe(inside);
    EXPECT_GT(testsupport::DrawnShareCentred(frame, dish.mImage, Map().mX + dish.mX, Map().mY + dish.mY), 0.75)
        << dish.mName << " lies under its SOLD stamp";
  }
}

class DecorShopLooksTest : public ShopLooksTest {
 protected:
  Kiln::UpgradeFish* OpenDecorShop() {
    Kiln::MapWnd& map = Map();
    Kiln::MapWndTestAccess::SetDecorPreview(map, true);
    map.UpdateTablePreview();
    Kiln::UpgradeFish* shop = Kiln::OpenUpgradeFish(&App());
    RunUpdates(60);
    return shop;
  }
};

// Selected, a piece's values, price, Buy and purse stand on the middle board,
// and a click where Buy is drawn buys.
TEST_F(DecorShopLooksTest, AClickOnTheDrawnBuyButtonBuys) {
  ASSERT_TRUE(ToRestaurantView(20));
  Kiln::UpgradeFish* shop = OpenDecorShop();
  ASSERT_NE(shop, nullptr);
  const int x = shop->mX + 700, y = shop->mY + 200;
  MoveMouse(x, y);
  RunUpdates(2);
  Click(x, y);
  RunUpdates(10);
  ASSERT_TRUE(shop->mDecor1Selected);
  EXPECT_TRUE(Shot("decor-shop-selected"));
  const Kiln::ButtonWidget& buy = *shop->mBuyButton;
  ASSERT_TRUE(buy.mVisible && !buy.mDisabled);
  // The middle board's inside, its wooden frame (26 pixels with its shadow)
  // left aside; the purse's base line stands at 465 with the buttons 40 tall.
  const Kiln::Image* board = Kiln::IMAGE_DECOR_SMALL_WND;
  ASSERT_NE(board, nullptr);
  constexpr int kFrame = 26, kPurseBaseline = 465, kDescent = 5, kLine = 16;
  const Kiln::Rect inside(shop->mX + 400 - board->GetWidth() / 2 + kFrame, shop->mY + 20 + kFrame,
                          board->GetWidth() - 2 * kFrame, board->GetHeight() - 2 * kFrame);
  const Kiln::Rect buyBox(shop->mX + buy.mX, shop->mY + buy.mY, buy.mWidth, buy.mHeight);
  const Kiln::Rect purse(inside.mX, shop->mY + kPurseBaseline - kLine + kDescent, inside.mWidth, kLine);
  EXPECT_TRUE(Inside(buyBox, inside)) << "Buy " << Describe(buyBox) << " leaves the board " << Describe(inside);
  EXPECT_TRUE(Inside(purse, inside)) << "the purse line " << Describe(purse) << " leaves the board "
                                     << Describe(inside);
  // Between the description and the values the board is not bare (its inside's
  // shaded rim left aside).
  constexpr int kRim = 10;
  const Kiln::Rect middle(inside.mX + kRim, inside.mY + kRim, inside.mWidth - 2 * kRim, inside.mHeight - 2 * kRim);
  EXPECT_LE(testsupport::TallestEmptyBand(PresentFrame(), middle), 90);
  const int money = App().CurrentPlayer()->mMoney;
  MoveMouse(shop->mX + buy.mX + buy.mWidth / 2, shop->mY + buy.mY + buy.mHeight / 2);
  RunUpdates(2);
  Click(shop->mX + buy.mX + buy.mWidth / 2, shop->mY + buy.mY + buy.mHeight / 2);
  RunUpdates(5);
  EXPECT_LT(App().CurrentPlayer()->mMoney, money);
  EXPECT_TRUE(Dialog(Kiln::DIALOG_DECOR_SHOP));
}

}  // namespace
