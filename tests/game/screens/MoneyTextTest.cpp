// Money reads one way wherever the player meets it: the currency sign, then
// the amount ("$45"), a gain with its plus in front ("+$1"), and a blank
// between a label and what it labels. Coins (the purse, shop prices, coins won)
// are a bare count beside the coin picture, never written as money, and their
// labels are words of their own. Checked on what the real game draws: the
// world map's box over a level played, the restaurant view's menu and purse,
// the equipment and decor shops, the level's lines, the texts rising over the
// stove and the tables, and the day's result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "game/comics/Comics.h"
#include "game/data/LanguageTable.h"
#include "game/data/PlayerProfile.h"
#include "game/program/GameApp.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/shops/ShopRules.h"
#include "game/screens/shops/UpgradeFish.h"
#include "game/screens/shops/UpgradeWnd.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "support/TracingFont.h"
#include "widgets/ButtonWidget.h"

namespace {

using testsupport::PlacedText;

// What is wrong with how a line writes money or a label; empty when nothing.
std::string MoneyFault(const std::string& line, const std::string& sign) {
  const auto digit = [&](size_t at) { return at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])); };
  for (size_t at = line.find(sign); at != std::string::npos; at = line.find(sign, at + sign.size())) {
    if (!digit(at + sign.size())) return "a currency sign with no amount after it";
    if (at > 0 && digit(at - 1)) return "an amount run into the sign";
  }
  for (size_t at = line.find(':'); at != std::string::npos; at = line.find(':', at + 1)) {
    const bool afterWord = at > 0 && std::isalpha(static_cast<unsigned char>(line[at - 1]));
    if (afterWord && (digit(at + 1) || line.compare(at + 1, sign.size(), sign) == 0)) {
      return "no blank between the label and the money";
    }
  }
  return {};
}

// The strings drawn on one base line, left to right, joined as they read: a
// blank where a gap is left between two of them, none where they touch.
std::vector<std::string> Lines(std::vector<PlacedText> placed) {
  constexpr int kTouching = 3;  // pixels: less than any blank of the game's fonts
  std::sort(placed.begin(), placed.end(), [](const PlacedText& a, const PlacedText& b) {
    const int baseA = a.mBox.mY + a.mBox.mHeight, baseB = b.mBox.mY + b.mBox.mHeight;
    return baseA != baseB ? baseA < baseB : a.mBox.mX < b.mBox.mX;
  });
  std::vector<std::string> lines;
  for (size_t i = 0; i < placed.size(); ++i) {
    const bool sameLine =
        i > 0 && placed[i].mBox.mY + placed[i].mBox.mHeight == placed[i - 1].mBox.mY + placed[i - 1].mBox.mHeight;
    const int gap = i > 0 ? placed[i].mBox.mX - (placed[i - 1].mBox.mX + placed[i - 1].mBox.mWidth) : 0;
    if (sameLine && gap >= 0 && gap < 200) {
      lines.back() += (gap < kTouching ? "" : " ") + placed[i].mText;
    } else {
      lines.push_back(placed[i].mText);
    }
  }
  return lines;
}

// Screens that show no takings: every amount on them is in coins.
enum class Takings { None, Shown };

class MoneyTextTest : public testsupport::TestPlayer {
 protected:
  const std::string& Sign() { return App().GetText(Kiln::kCurrencyText); }

  // The labels of coin amounts and of money amounts, as the game words them.
  std::vector<std::string> CoinLabels() {
    Kiln::GameApp& app = App();
    return {app.GetText(60),
            app.GetText(64),
            app.GetText(81),
            app.GetText(82),
            app.GetTextByMarker("bonus_coin") + ":",
            app.GetTextByMarker("Dish_Cost")};
  }
  std::vector<std::string> MoneyLabels() {
    Kiln::GameApp& app = App();
    return {app.GetText(52) + ":",
            app.GetText(74),
            app.GetText(75),
            app.GetText(114),
            app.GetText(136),
            app.GetText(137),
            app.GetTextByMarker("Dish_MenuPrice")};
  }

  // Draws the screen as it stands and checks every line on it; saves it when named.
  std::vector<PlacedText> CheckScreen(const std::string& where, Takings takings, const std::string& shot = "") {
    std::vector<PlacedText> placed;
    {
      testsupport::FontSwap swap(&placed);
      PresentFrame();
    }
    EXPECT_FALSE(placed.empty()) << where;
    for (const std::string& line : Lines(placed)) {
      Check(where, line);
      CheckCurrency(where, line, takings);
    }
    if (!shot.empty()) {
      EXPECT_TRUE(SaveFrame("layout/" + shot));
    }
    return placed;
  }
  void Check(const std::string& where, const std::string& line) {
    const std::string fault = MoneyFault(line, Sign());
    if (!fault.empty() && mFaults.insert(where + line).second)
      ADD_FAILURE() << where << ": \"" << line << "\": " << fault;
  }
  // A coin amount never carries the currency sign, a labelled money amount
  // always does, and a screen without takings shows no sign at all.
  void CheckCurrency(const std::string& where, const std::string& line, Takings takings) {
    const auto labelled = [&](const std::string& label) { return line.rfind(label + " ", 0) == 0; };
    const std::vector<std::string> coins = CoinLabels(), money = MoneyLabels();
    std::string fault;
    const bool hasSign = line.find(Sign()) != std::string::npos;
    if (std::any_of(coins.begin(), coins.end(), labelled) && hasSign) {
      fault = "coins written as money";
    } else if (std::any_of(money.begin(), money.end(), labelled) && !hasSign) {
      fault = "money written without its sign";
    } else if (takings == Takings::None && hasSign) {
      fault = "money on a screen that shows only coins";
    }
    if (!fault.empty() && mFaults.insert(where + line).second)
      ADD_FAILURE() << where << ": \"" << line << "\": " << fault;
  }
  // The texts rising over the level now.
  void CheckFloatingTexts() {
    for (const auto& item : Rooms().Floating().FloatingItems()) {
      if (!item->mHasText || item->mDead) continue;
      Check("rising text", item->mText);
      mRisingSeen.insert(item->mText);
    }
  }
  std::set<std::string> mFaults, mRisingSeen;
};

TEST_F(MoneyTextTest, MoneyLabelsAndAmountsReadOneWayOnEveryScreen) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  constexpr int kLevel = 4;  // past the first recipes offered, with money to spend
  ASSERT_TRUE(StartPreparedGame("Ann", kLevel));
  Kiln::GameApp& app = App();
  Kiln::MapWnd& map = *app.mMapWnd;

  // The world map's box over a level already played: its goals, its money and its score.
  const Kiln::MapPoint first = Kiln::PointOfLevel(map.mPoints, 1);
  MoveMouse(first.mX, first.mY);
  ASSERT_TRUE(
      RunUntil([&] { return map.HoverPoint() == 1 && map.HoverTicks() > Kiln::MapWnd::kHoverOpaqueTicks; }, 300));
  // No label names both a coin amount and a money amount.
  for (const std::string& coins : CoinLabels()) {
    for (const std::string& money : MoneyLabels()) EXPECT_NE(coins, money) << "one label for coins and for money";
  }

  CheckScreen("map's level box", Takings::Shown, "map-level-box");
  MoveMouse(0, 0);

  // The restaurant view on the way into the level: the menu's prices and the purse.
  const Kiln::ButtonWidget& play = *map.mPlayButton;
  Click(play.mX + play.mWidth / 2, play.mY + play.mHeight / 2);
  // The menu shows once the scene's product flag is up.
  ASSERT_TRUE(RunUntil(
      [&] {
        return map.ShopScene() != nullptr && map.ShopScene()->mVarName == "ShowProduct" &&
               map.ShopScene()->mVarValue == 1;
      },
      1000));
  ASSERT_TRUE(RunUpdates(150));
  CheckScreen("restaurant view", Takings::None, "restaurant-prices");

  // The shops over it, each faded in.
  const auto entry = std::find_if(map.MenuBook().begin(), map.MenuBook().end(),
                                  [](const Kiln::MenuBookEntry& e) { return e.mValid && !e.mOwned && e.mPrice > 0; });
  ASSERT_NE(entry, map.MenuBook().end());
  const struct {
    const char* name;
    int kind;
    int entry;
    const char* shot;
    Takings takings;  // the recipe's menu price is what guests pay for it
  } shops[] = {
      {"recipe page", Kiln::SHOP_DISH, static_cast<int>(entry - map.MenuBook().begin()), "recipe-price",
       Takings::Shown},
      {"plates page", Kiln::SHOP_PLATES, -1, "plates-price", Takings::None},
      {"coffee page", Kiln::SHOP_COFFEE, -1, "", Takings::None},
  };
  for (const auto& shop : shops) {
    Kiln::UpgradeWnd* window = Kiln::OpenUpgradeWnd(&app, map, shop.kind, shop.entry);
    ASSERT_NE(window, nullptr) << shop.name;
    ASSERT_TRUE(RunUpdates(25));
    MoveMouse(0, 0);
    CheckScreen(shop.name, shop.takings, shop.shot);
    window->KeyDown(27);
    ASSERT_TRUE(RunUpdates(30));
  }
  ASSERT_NE(Kiln::OpenUpgradeFish(&app), nullptr);
  ASSERT_TRUE(RunUpdates(40));
  CheckScreen("decor shop", Takings::None);
  app.GetDialog(Kiln::DIALOG_DECOR_SHOP)->KeyDown(27);
  ASSERT_TRUE(RunUpdates(40));

  // The level: its goal and money lines, the bills over the tables, the
  // cascades' money and, at closing time, a dollar from every lit burner.
  Click(play.mX + play.mWidth / 2, play.mY + play.mHeight / 2);
  ASSERT_TRUE(WaitForScreen(app.mBoardInterface.get(), 3000));
  app.CurrentPlayer()->mHintsDisabled = true;
  bool levelChecked = false, closingSaved = false;
  const std::string payout = Kiln::MoneyText(Sign(), 1, true);
  mEachUpdate = [&] {
    CheckFloatingTexts();
    if (!levelChecked && Rooms().Clock().Tick() >= Rooms().Run().mIntroEndTick + 200) {
      levelChecked = true;
      // The purse beside the coin counter is a bare count of coins.
      const auto placed = CheckScreen("level", Takings::Shown);
      const std::string purse = Kiln::CoinText(App().CurrentPlayer()->mMoney);
      const auto atCoin = std::find_if(placed.begin(), placed.end(), [&](const PlacedText& text) {
        return std::abs(text.mBox.mX - Rooms().Data().mCoinX) < 40 &&
               std::abs(text.mBox.mY - Rooms().Data().mCoinY) < 30;
      });
      ASSERT_NE(atCoin, placed.end()) << "no purse beside the coin counter";
      EXPECT_EQ(atCoin->mText, purse) << "the purse beside the coin counter";
    }
    const Kiln::FloatingItemsView floating = Rooms().Floating().FloatingItems();
    if (!closingSaved && Rooms().Clock().TimeLeft() <= 0 &&
        std::any_of(floating.begin(), floating.end(), [](const auto& item) {
          return item->mHasText && item->mFont == Kiln::FONT_DEFAULT && item->mAlpha > 200;
        })) {
      closingSaved = SaveFrame("layout/closing-payout");
    }
  };
  const testsupport::LevelOutcome day = PlayLevelToEnd(60000);
  mEachUpdate = nullptr;
  ASSERT_TRUE(day.mEnded);
  EXPECT_TRUE(levelChecked);
  EXPECT_TRUE(mRisingSeen.count(payout)) << "no burner paid its dollar at closing time";

  // The day's result, counted up: its takings in money, its coins and the purse in coins.
  ASSERT_TRUE(RunUpdates(600));
  const auto result = CheckScreen("result", Takings::Shown, "result-lines");
  const std::string purseLabel = app.GetText(82) + " ";
  EXPECT_TRUE(std::any_of(result.begin(), result.end(), [&](const PlacedText& t) {
    return t.mText.rfind(purseLabel, 0) == 0 && std::isdigit(static_cast<unsigned char>(t.mText[purseLabel.size()]));
  })) << "no purse line on the result";
}

}  // namespace
