// What the player buys in the restaurant view, bought by mouse on the real game
// over the generated data: it stays bought after a restart, and the next level
// is played with it (the recipe is ordered, the decor stands in the dining room
// and raises tips and hearts, the coffee machine is faster).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/comics/Comics.h"
#include "game/data/PlayerProfile.h"
#include "game/data/UpgradeCatalogue.h"
#include "game/level/dining/LevelTables.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/shops/UpgradeFish.h"
#include "game/screens/shops/UpgradeWnd.h"
#include "game/screens/title/ContinueGameWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "graphics/Image.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/ButtonWidget.h"

namespace {

constexpr int kLevel = 17;  // the third level of the second restaurant: every sign is for sale
constexpr int kRestaurant = 1;
constexpr int kFirstTableSet = 2;  // the second restaurant's plain tables
constexpr int kDecorShop = 1100, kEquipmentShop = 1025, kContinueDialog = 1008;

class PurchasesReachPlayTest : public testsupport::TestPlayer {
 protected:
  void SetUp() override {
    if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  }
  Kiln::PlayerProfile& Player() { return *App().CurrentPlayer(); }
  Kiln::MapWnd& Map() { return *App().mMapWnd; }

  // A player who won every level before `level` in the second restaurant and
  // quit with `money`: what the game finds when it starts again.
  bool ComeBackAt(int level, int money) {
    if (!StartGame() || !ClickThroughToTitle("Ann")) return false;
    Kiln::PlayerProfile& player = Player();
    player.mHintsDisabled = true;
    player.mMoney = money;
    player.mRestaurant = kRestaurant;
    player.mTablePairs[kRestaurant].second = kFirstTableSet;
    for (int n = 1; n < level; ++n) App().mRoster.StoreLevelResult(n, 10, {});
    App().SavePlayers();
    return RestartGame() && ClickThroughToTitle("Ann");
  }

  // Title, the continue question and the world map, then Play into the restaurant.
  bool WalkToRestaurant() {
    if (!WaitForScreen(App().mTitleWnd.get())) return false;
    const auto& play = App().mTitleWnd->mSpots[0];
    Click(play.mX + 20, play.mY + 20);
    if (!WaitForDialog(kContinueDialog)) return Stuck("no continue question");
    auto* question = dynamic_cast<Kiln::ContinueGameWnd*>(App().GetDialog(kContinueDialog));
    // It slides up from the bottom edge and takes clicks once it rests.
    if (!RunUntil([&] { return question->mY == 300 - question->mHeight / 2; }, 100)) return Stuck("question sliding");
    RunUpdates(40);
    ClickWidget(*question->mContinueButton, question->mX, question->mY);
    if (!WaitForScreen(&Map())) return Stuck("no map");
    const Kiln::ButtonWidget& button = *Map().mPlayButton;
    if (!RunUntil([&] { return button.mVisible; }, 1500)) return Stuck("no play button");
    ClickWidget(button);
    if (!RunUntil([&] { return !Map().WorldView() && ProductPanelShown(); }, 1500)) return Stuck("no restaurant view");
    return RunUpdates(40);
  }
  // Keeps the screen that stood in the way for whoever looks into it.
  bool Stuck(const std::string& what) {
    SaveFrame("shops/stuck");
    ADD_FAILURE() << what;
    return false;
  }
  bool ProductPanelShown() {
    const Kiln::Comics* scene = App().mMapWnd->ShopScene();
    return scene != nullptr && scene->mVarName == "ShowProduct" && scene->mVarValue == 1;
  }

  void ClickWidget(const Kiln::Widget& w, int offsetX = 0, int offsetY = 0) {
    const int x = offsetX + w.mX + w.mWidth / 2, y = offsetY + w.mY + w.mHeight / 2;
    MoveMouse(x, y);
    RunUpdates(1);
    Click(x, y);
    RunUpdates(1);
  }
  void ClickPoint(int x, int y) {
    MoveMouse(x, y);
    RunUpdates(2);
    Click(x, y);
    RunUpdates(1);
  }
  // A shop opened by a click fades in before it is used.
  template <typename Shop>
  Shop* OpenedShop(int dialogId) {
    if (!WaitForDialog(dialogId)) return nullptr;
    RunUpdates(25);
    return dynamic_cast<Shop*>(App().GetDialog(dialogId));
  }
  bool CloseShop(int dialogId, const Kiln::ButtonWidget& close, int offsetX = 0) {
    ClickWidget(close, offsetX);
    return RunUntil([&] { return !Dialog(dialogId); }, 60);
  }

  // The recipe on sale that was offered last: the one the next level lists.
  const Kiln::MenuBookEntry* NewestRecipeOnSale() {
    const Kiln::MenuBookEntry* best = nullptr;
    for (const Kiln::MenuBookEntry& entry : Map().MenuBook()) {
      if (!entry.mValid || entry.mOwned || entry.mImage == nullptr || entry.mLevelDish > kLevel ||
          entry.mNewThisLevel) {
        continue;
      }
      if (best == nullptr || entry.mLevelDish > best->mLevelDish) best = &entry;
    }
    return best;
  }
};

TEST_F(PurchasesReachPlayTest, WhatIsBoughtSurvivesARestartAndChangesTheNextLevel) {
  ASSERT_TRUE(ComeBackAt(kLevel, 3000));
  ASSERT_EQ(Player().mLevel, kLevel);
  ASSERT_EQ(Player().mMoney, 3000);
  ASSERT_TRUE(WalkToRestaurant());
  ASSERT_EQ(Player().mRestaurant, kRestaurant);
  ASSERT_TRUE(SaveFrame("shops/restaurant-view"));

  // The coffee machine's speed, one level.
  const Kiln::MapPoint coffee = Map().mSigns.mCoffee;
  ClickPoint(coffee.mX, coffee.mY);
  auto* equipment = OpenedShop<Kiln::UpgradeWnd>(kEquipmentShop);
  ASSERT_NE(equipment, nullptr);
  ClickWidget(*equipment->mBuyButton2, equipment->mX, equipment->mY);
  ASSERT_EQ(Player().mUpgradeLevels[1], 1);
  ASSERT_TRUE(CloseShop(kEquipmentShop, *equipment->mCloseButton, equipment->mX));

  // The newest recipe, from the menu book.
  const Kiln::MenuBookEntry* recipe = NewestRecipeOnSale();
  ASSERT_NE(recipe, nullptr);
  const std::string dish = recipe->mName;
  ClickPoint(recipe->mX, recipe->mY);
  auto* dishPage = OpenedShop<Kiln::UpgradeWnd>(kEquipmentShop);
  ASSERT_NE(dishPage, nullptr);
  ASSERT_TRUE(SaveFrame("shops/dish-page"));
  ClickWidget(*dishPage->mBuyButton1, dishPage->mX, dishPage->mY);
  ASSERT_TRUE(RunUntil([&] { return !Dialog(kEquipmentShop); }, 60));
  ASSERT_NE(std::find(Player().mOwnedDishes.begin(), Player().mOwnedDishes.end(), dish), Player().mOwnedDishes.end());

  // The table set and both decors of this restaurant.
  const Kiln::MapPoint decor = Map().mSigns.mDecor;
  ClickPoint(decor.mX, decor.mY);
  auto* fish = OpenedShop<Kiln::UpgradeFish>(kDecorShop);
  ASSERT_NE(fish, nullptr);
  ASSERT_NE(fish->TableOfferHere(), nullptr) << "the map's preview must leave the table set on offer";
  EXPECT_EQ(Player().mTablePairs[kRestaurant].second, kFirstTableSet) << "a preview is not a purchase";
  for (const auto& [x, y] : {std::pair{100, 200}, std::pair{700, 200}, std::pair{700, 450}}) {
    ClickPoint(x, y);
    if (x == 700 && y == 200) {
      ASSERT_TRUE(SaveFrame("shops/decor-from-map"));
    }
    ClickWidget(*fish->mBuyButton);
  }
  EXPECT_EQ(Player().mTablePairs[kRestaurant].second, kFirstTableSet + 1);
  EXPECT_EQ(Player().mDecor1, kRestaurant + 1);
  EXPECT_EQ(Player().mDecor2, kRestaurant + 1);
  ASSERT_TRUE(CloseShop(kDecorShop, *fish->mCloseButton));
  EXPECT_EQ(Player().mTablePairs[kRestaurant].second, kFirstTableSet + 1) << "closing the preview keeps what was paid";
  EXPECT_LT(Player().mMoney, 3000);

  // The player quits here and comes back: everything bought is still there,
  // and the money is what was left.
  const Kiln::PlayerProfile bought = Player();
  ASSERT_TRUE(RestartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  EXPECT_EQ(Player().mLevel, kLevel);
  EXPECT_EQ(Player().mMoney, bought.mMoney);
  EXPECT_EQ(Player().mUpgradeLevels, bought.mUpgradeLevels);
  EXPECT_EQ(Player().mOwnedDishes, bought.mOwnedDishes);
  EXPECT_EQ(Player().mDecor1, bought.mDecor1);
  EXPECT_EQ(Player().mDecor2, bought.mDecor2);
  EXPECT_EQ(Player().mTablePairs, bought.mTablePairs);
  // A replay of the level before still starts from what the player had then.
  EXPECT_EQ(Player().mLevels[kLevel - 3].mUpgradeLevels[1], 0);
  EXPECT_EQ(Player().mLevels[kLevel - 3].mMoney, 3000);

  // The next level is played with all of it.
  ASSERT_TRUE(WalkToRestaurant());
  ASSERT_TRUE(EnterLevelFromMap());
  const testsupport::LevelRoomsView level(App());
  const int dishIndex = App().mCatalogues.FindDishType(dish);
  ASSERT_GE(dishIndex, 0);
  ASSERT_LT(static_cast<size_t>(dishIndex), level.Data().mDishWeights.size());
  EXPECT_GT(level.Data().mDishWeights[static_cast<size_t>(dishIndex)], 0) << dish << " is ordered";
  const auto& catalogue = level.Context().Catalogues().mUpgradeCatalogue;
  const Kiln::DecorUpgrade& bistro = catalogue.mDecorUpgrades[kRestaurant + 1];
  ASSERT_FALSE(level.Dining().Tables().empty()) << "the level has its dining room";
  for (const auto& table : level.Dining().Tables()) EXPECT_EQ(table->mTipPercent, bistro.mTip);
  EXPECT_GT(bistro.mTip, catalogue.mDecorUpgrades[0].mTip);
  EXPECT_GT(bistro.mHeart, catalogue.mDecorUpgrades[0].mHeart);
  EXPECT_EQ(level.Devices().CoffeeCapacity(), static_cast<int>(catalogue.mUpgradeLevels[2][1].mValue));
  // The upgraded table set stands in the dining room.
  const Kiln::Image* tablePicture = level.Dining().Tables().front()->mImage;
  ASSERT_NE(tablePicture, nullptr);
  EXPECT_NE(tablePicture->mFilePath.find("r2u_table"), std::string::npos) << tablePicture->mFilePath;
  ASSERT_NE(level.Comics(), nullptr);
  for (const char* node : {"decor_exotic", "decor_music"}) {
    const auto& images = level.Comics()->mImages;
    EXPECT_TRUE(std::any_of(images.begin(), images.end(), [&](const auto& image) { return image->mName == node; }))
        << node << " stands in the dining room";
  }
  // The first guests sit down in a better mood.
  const Kiln::GroupChair* seated = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (const auto& table : level.Dining().Tables()) {
          if (table->mOccupied) seated = table;
        }
        return seated != nullptr;
      },
      3000));
  EXPECT_EQ(seated->mHalfHearts, static_cast<int>(2 * bistro.mHeart));
  ASSERT_TRUE(SaveFrame("shops/level-after-shopping"));
}

}  // namespace
