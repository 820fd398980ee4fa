// The shops of the restaurant front as a player reads them, on the real game
// and the generated data: what a number on a shop page counts, dishes of the
// menu book inside the book and whole beside their SOLD stamps, each price
// under its own dish, the book's caption on the board clear of its rim, a sign
// that is in use not announced as still to come, and the decor shop's values,
// Buy and purse on its middle board, which is not left bare, and its Buy where
// it is drawn.
// Each screen is saved to build/gallery/shops/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/comics/Comics.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/shops/UpgradeFish.h"
#include "game/screens/shops/UpgradeWnd.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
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

  // Which recipes the player owns on the way in.
  enum class Owned { AsPlayed, EveryDish, FirstDishOnly };

  // A player at `level` who owns what `owned` says, in the restaurant view
  // with its menu book faded in.
  bool ToRestaurantView(int level, Owned owned = Owned::AsPlayed) {
    if (!StartGame() || !ClickThroughToTitle("Ann")) return false;
    PrepareProfileAt(level, 5000);
    Kiln::PlayerProfile& player = *App().CurrentPlayer();
    player.mMoney = 5000;
    player.mHintShown.fill(1);  // the tutorial's bubbles are not these checks'
    const std::vector<Kiln::MenuBookEntry>& book = App().mMapWnd->MenuBook();
    if (owned == Owned::EveryDish) {
      player.mOwnedDishes.clear();
      for (const Kiln::MenuBookEntry& dish : book) player.mOwnedDishes.push_back(dish.mName);
    } else if (owned == Owned::FirstDishOnly) {
      player.mOwnedDishes = {book.front().mName};
    }
    if (!PlayFromTitle() || !WaitForScreen(&Map()) || !RunUpdates(250)) return false;
    if (Map().LevelScene() != nullptr) return false;  // a level scene stands before the front
    const Kiln::ButtonWidget& play = *Map().mPlayButton;
    Click(Map().mX + play.mX + play.mWidth / 2, Map().mY + play.mY + play.mHeight / 2);
    return RunUntil([&] { return !Map().WorldView() && Map().ProductAlpha() == 255; }, 1500) && RunUpdates(400);
  }

  // The menu book with the pointer off it, saved under `name`.
  platform::CapturedFrame LookAtBook(const std::string& name) {
    MoveMouse(400, 590);
    RunUpdates(30);
    EXPECT_TRUE(Shot(name));
    return PresentFrame();
  }

  // Where a dish's picture is drawn on the screen.
  Kiln::Rect DishBox(const Kiln::MenuBookEntry& dish) {
    const int w = dish.mImage->GetWidth(), h = dish.mImage->GetHeight();
    return Kiln::Rect(Map().mX + dish.mX - w / 2, Map().mY + dish.mY - h / 2, w, h);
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
  ASSERT_EQ(App().Door()->View().mEnableLevels[1], coffeeFrom) << "the coffee machine's first day moved";
  EXPECT_TRUE(Shot("menu-book-level-07"));
  EXPECT_NE(Kiln::IMAGE_COMING_SOON->mFilePath.find("label_shop_later"), std::string::npos)
      << Kiln::IMAGE_COMING_SOON->mFilePath;
}

// The last restaurant's book holds every dish: each stands inside the board's
// frame and, owned, shows whole, its SOLD stamp in sight beside it.
TEST_F(ShopLooksTest, EveryDishOfTheFullMenuBookStandsInsideTheBookAndInSight) {
  ASSERT_TRUE(ToRestaurantView(70, Owned::EveryDish));
  const platform::CapturedFrame frame = LookAtBook("menu-book-level-70");
  const Kiln::Rect inside = MenuBoardInside();
  Kiln::Image* sold = Kiln::IMAGE_SOLD;
  ASSERT_NE(sold, nullptr);
  for (const Kiln::MenuBookEntry& dish : Map().MenuBook()) {
    ASSERT_NE(dish.mImage, nullptr) << dish.mName;
    const Box box{dish.mName, DishBox(dish)};
    EXPECT_TRUE(Inside(box.mRect, inside)) << Describe(box) << " runs out of the menu board " << Describe(inside);
    // Every portion of the dish shows: a stamp over one hides the dish's shape.
    EXPECT_GT(testsupport::DrawnShareCentred(frame, dish.mImage, Map().mX + dish.mX, Map().mY + dish.mY), 0.97)
        << dish.mName << " lies partly under its SOLD stamp";
    EXPECT_GT(testsupport::DrawnShare(frame, sold, Map().mX + dish.mX - sold->GetWidth() / 2,
                                      Map().mY + dish.mY - sold->GetHeight() / 2 + 30),
              0.9)
        << dish.mName << "'s SOLD stamp is not in sight";
  }
}

// At level 24, with only the first recipe bought, each recipe on offer shows
// its price just under itself, and nearer to itself than to any other dish:
// the burger's price does not float under the pizza above it. The price is
// found on the drawn frame by its yellow lettering.
TEST_F(ShopLooksTest, EachPriceStandsJustUnderItsOwnDish) {
  ASSERT_TRUE(ToRestaurantView(24, Owned::FirstDishOnly));
  const platform::CapturedFrame frame = LookAtBook("menu-book-level-24");
  std::vector<const Kiln::MenuBookEntry*> shown;
  for (const Kiln::MenuBookEntry& dish : Map().MenuBook()) {
    if (App().ProfileLevel() >= dish.mLevelDish && !dish.mNewThisLevel) shown.push_back(&dish);
  }
  auto yellow = [&](int x, int y) {
    const uint32_t p = frame.RgbAt(x, y);
    return ((p >> 16) & 0xFF) >= 220 && ((p >> 8) & 0xFF) >= 220 && (p & 0xFF) <= 60;
  };
  auto inAnyDish = [&](int x, int y) {
    return std::any_of(shown.begin(), shown.end(), [&](const Kiln::MenuBookEntry* d) {
      const Kiln::Rect r = DishBox(*d);
      return x >= r.mX && x < r.mX + r.mWidth && y >= r.mY && y < r.mY + r.mHeight;
    });
  };
  // The vertical gap from a dish's picture to a run of rows, in the dish's column.
  auto gap = [&](const Kiln::MenuBookEntry& d, int top, int bottom) {
    const Kiln::Rect r = DishBox(d);
    return top >= r.mY + r.mHeight ? top - (r.mY + r.mHeight) : r.mY - bottom;
  };
  constexpr int kColumnHalf = 40, kNear = 12, kPurseFoot = 70;
  int priced = 0;
  for (const Kiln::MenuBookEntry* dish : shown) {
    if (dish->mOwned) continue;
    ++priced;
    const int cx = Map().mX + dish->mX;
    // The price's rows: yellow lettering in the dish's column, off every dish,
    // in the run of rows nearest to the dish.
    std::vector<int> rows;
    for (int y = kPurseFoot; y < frame.size.height; ++y) {
      for (int x = cx - kColumnHalf; x <= cx + kColumnHalf; ++x) {
        if (yellow(x, y) && !inAnyDish(x, y)) {
          rows.push_back(y);
          break;
        }
      }
    }
    ASSERT_FALSE(rows.empty()) << dish->mName << ": no price drawn in its column";
    std::vector<std::pair<int, int>> runs;  // lettering rows, split where 12 rows stay empty
    for (int y : rows) {
      if (runs.empty() || y - runs.back().second > 12) runs.push_back({y, y});
      runs.back().second = y;
    }
    const auto own = *std::min_element(runs.begin(), runs.end(), [&](const auto& a, const auto& b) {
      return std::abs(gap(*dish, a.first, a.second)) < std::abs(gap(*dish, b.first, b.second));
    });
    const int ownGap = gap(*dish, own.first, own.second);
    EXPECT_GE(ownGap, 0) << dish->mName << "'s price runs into its picture";
    EXPECT_LE(ownGap, kNear) << dish->mName << "'s price stands " << ownGap << " pixels from it";
    for (const Kiln::MenuBookEntry* other : shown) {
      if (other == dish || std::abs(other->mX - dish->mX) > kColumnHalf) continue;
      EXPECT_GT(std::abs(gap(*other, own.first, own.second)), ownGap)
          << dish->mName << "'s price stands nearer to " << other->mName;
    }
  }
  EXPECT_GE(priced, 4) << "the book at level 24 offers fewer recipes than this check needs";
}

// The book's caption "Menu" and the purse in the top left corner stand on the
// menu board, clear of its wooden rim: the board's picture where they are
// drawn is the board's inside, as in the middle of the same row.
TEST_F(ShopLooksTest, TheMenuCaptionAndThePurseStandOnTheBoardClearOfItsRim) {
  ASSERT_TRUE(ToRestaurantView(24));
  const Kiln::ComicsImage* node = nullptr;
  for (const auto& image : Map().ShopScene()->mImages) {
    if (image->mName == "menu_board") node = image;
  }
  ASSERT_TRUE(node != nullptr && node->mImage != nullptr) << "the restaurant view has no menu board";
  auto* board = dynamic_cast<Kiln::MemoryImage*>(node->mImage);
  ASSERT_NE(board, nullptr);
  std::vector<uint32_t> scratch;
  const uint32_t* p = board->GetPixelsForReading(scratch);
  ASSERT_NE(p, nullptr);
  const int w = board->GetWidth(), h = board->GetHeight();
  const int left = Map().mX + static_cast<int>(node->mX), top = Map().mY + static_cast<int>(node->mY);
  // The caption at (5, 35) and the purse at (10, 62) by their base lines, the
  // purse with its coin; a margin of 3 pixels round each.
  Kiln::Font* caption = Kiln::FONT_BUTTON_SMALL;
  Kiln::Font* line = Kiln::FONT_DEFAULT;
  ASSERT_TRUE(caption != nullptr && line != nullptr);
  const std::string purse = App().GetText(60) + " 5000";
  const struct {
    const char* name;
    Kiln::Rect rect;
  } texts[] = {
      {"the caption",
       Kiln::Rect(5, 35 - caption->GetAscent(), caption->StringWidth(App().GetText(73)), caption->GetHeight())},
      {"the purse", Kiln::Rect(10, 62 - line->GetAscent(), line->StringWidth(purse) + 30, line->GetHeight())},
  };
  constexpr int kMargin = 3, kTolerance = 40;
  for (const auto& text : texts) {
    int faults = 0;
    for (int y = text.rect.mY - kMargin; y < text.rect.mY + text.rect.mHeight + kMargin; ++y) {
      for (int x = text.rect.mX - kMargin; x < text.rect.mX + text.rect.mWidth + kMargin; ++x) {
        const int bx = x - left, by = y - top;
        if (bx < 0 || by < 0 || bx >= w || by >= h) {
          ++faults;
          continue;
        }
        const uint32_t here = p[static_cast<size_t>(by) * w + bx], middle = p[static_cast<size_t>(by) * w + w / 2];
        for (int shift : {0, 8, 16, 24}) {
          if (std::abs(static_cast<int>((here >> shift) & 0xFF) - static_cast<int>((middle >> shift) & 0xFF)) >
              kTolerance) {
            ++faults;
            break;
          }
        }
      }
    }
    EXPECT_EQ(faults, 0) << text.name << " crosses the menu board's rim or edge";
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
