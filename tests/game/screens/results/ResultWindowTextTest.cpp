// The level's result windows on the generated data: every line of text they
// draw (title, explanation, figures) lands inside the window's inner panel with
// room to spare, and no two lines run into each other, for every kind of ending
// and the widest figures a player can reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/comics/Comics.h"
#include "game/data/ResourceBindings.h"
#include "game/level/stove/FieldCell.h"
#include "game/program/GameApp.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/results/GameOverWnd.h"
#include "game/screens/results/LevelCompleteWnd.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "support/GameHarness.h"
#include "support/LevelRooms.h"
#include "support/Pixels.h"
#include "support/TestPlayer.h"
#include "support/TracingFont.h"

namespace {

using testsupport::FontSwap;
using testsupport::PlacedText;

constexpr int kMargin = 8;  // the least room between a line and the panel's edge

bool Overlap(const Kiln::Rect& a, const Kiln::Rect& b) {
  const Kiln::Rect both = a.Intersection(b);
  return both.mWidth > 0 && both.mHeight > 0;
}

Kiln::LevelResult Finished(int type, int money) {
  Kiln::LevelResult r;
  r.mLevelType = type;
  r.mMoney = money;
  r.mServiceMoney = money / 3;
  r.mGoal = 500;
  r.mExpertGoal = 800;
  r.mServedCount = 999;
  r.mLostCount = 999;
  r.mBonusCoins = 99999;
  r.mExtraCoins = 9999;
  return r;
}

class ResultWindowTextTest : public testsupport::GameHarness {
 protected:
  void SetUp() override {
    if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(ClickThroughToTitle("Ann"));
    App().CurrentPlayer()->mMoney = 9999999;
  }

  // The window made, placed as the level's end places it, counted to its end
  // and drawn; the lines it drew.
  std::vector<PlacedText> Lines(const std::function<Kiln::Dialog*()>& make, Kiln::Rect* panel) {
    std::vector<PlacedText> placed;
    FontSwap swap(&placed);
    std::unique_ptr<Kiln::Dialog> window(make());
    if (auto* won = dynamic_cast<Kiln::LevelCompleteWnd*>(window.get())) {
      const int w = Kiln::ImageWidth(Kiln::IMAGE_W_LEVEL_COMPLETE), h = Kiln::ImageHeight(Kiln::IMAGE_W_LEVEL_COMPLETE);
      window->Resize(400 - w / 2, 0, w, h);
      Kiln::SkipCountUp(won->mStages, &won->mCount);
      *panel = Kiln::ResultPanel(w, h);
    } else {
      const int w = Kiln::ImageWidth(Kiln::IMAGE_GAME_OVER_WND), h = Kiln::ImageHeight(Kiln::IMAGE_GAME_OVER_WND);
      window->Resize(400 - w / 2, 0, w, h);
      *panel = Kiln::ResultPanel(w, h);
    }
    panel->mX += window->mX;
    panel->mY += window->mY;
    auto canvas = testsupport::MakeImage(800, 600, 0xFF000000);
    Kiln::Graphics g(canvas.get());
    g.Translate(window->mX, window->mY);
    window->Draw(&g);
    window->RemoveAllChildren(false, false);
    return placed;
  }
};

TEST_F(ResultWindowTextTest, EveryLineSitsInsideThePanelAndClearOfTheOthers) {
  Kiln::GameApp* app = &App();
  auto won = [app](int kind, int money) {
    return new Kiln::LevelCompleteWnd(app, *app->mBoard, *app->mMapWnd, *app->mTransition, Finished(kind, money));
  };
  // A replay of level 1 against a stored score: the window's word on what it pays.
  auto replayed = [app, won](int storedScore) {
    app->CurrentPlayer()->mLevel = 1;
    app->CurrentPlayer()->mLevels[0].mScore = storedScore;
    app->mMapWnd->BeginReplay(1);
    Kiln::Dialog* window = won(0, 9999999);
    app->mMapWnd->EndReplay();
    return window;
  };
  const struct {
    const char* name;
    std::function<Kiln::Dialog*()> make;
  } cases[] = {
      {"won", [won] { return won(0, 600); }},
      {"expert", [won] { return won(0, 9999999); }},
      {"inlay", [won] { return won(1, 0); }},
      {"pixel hunt", [won] { return won(2, 0); }},
      {"replay, a new best", [replayed] { return replayed(0); }},
      {"replay, the best stands", [replayed] { return replayed(999999); }},
      {"lost", [app] { return new Kiln::GameOverWnd(app, *app->mBoard, *app->mMapWnd); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kiln::Rect panel;
    const std::vector<PlacedText> lines = Lines(c.make, &panel);
    ASSERT_GE(lines.size(), 4u);
    for (size_t i = 0; i < lines.size(); ++i) {
      const Kiln::Rect& box = lines[i].mBox;
      EXPECT_GE(box.mX, panel.mX + kMargin) << lines[i].mText;
      EXPECT_LE(box.mX + box.mWidth, panel.mX + panel.mWidth - kMargin) << lines[i].mText;
      EXPECT_GE(box.mY, panel.mY + kMargin) << lines[i].mText;
      EXPECT_LE(box.mY + box.mHeight, panel.mY + panel.mHeight - kMargin) << lines[i].mText;
      for (size_t j = i + 1; j < lines.size(); ++j) {
        EXPECT_FALSE(Overlap(box, lines[j].mBox)) << lines[i].mText << " / " << lines[j].mText;
      }
    }
  }
}

// The expert seal, once it has stamped down and rocks in place, stays inside
// the panel's frame.
TEST_F(ResultWindowTextTest, TheExpertSealRestsInsideThePanel) {
  Kiln::GameApp* app = &App();
  auto window = std::make_unique<Kiln::LevelCompleteWnd>(app, *app->mBoard, *app->mMapWnd, *app->mTransition,
                                                         Finished(0, 9999999));
  ASSERT_TRUE(window->mResult.Expert());
  Kiln::Comics& scene = *window->mLevelCompleteComics;
  for (int tick = 0; tick < 400; ++tick) scene.Update();
  const auto seal = std::find_if(scene.mImages.begin(), scene.mImages.end(),
                                 [](const Kiln::ComicsImage* node) { return node->mName == "expert"; });
  ASSERT_NE(seal, scene.mImages.end());
  const Kiln::ComicsImage& node = **seal;
  ASSERT_NE(node.mImage, nullptr);
  const int w = Kiln::ImageWidth(Kiln::IMAGE_W_LEVEL_COMPLETE), h = Kiln::ImageHeight(Kiln::IMAGE_W_LEVEL_COMPLETE);
  const Kiln::Rect panel = Kiln::ResultPanel(w, h);
  // Scaled about its middle; its corners reach no further however it turns.
  const double half = std::max(node.mImage->GetWidth(), node.mImage->GetHeight()) * node.mScale / 2;
  const double cx = node.mX + node.mImage->GetWidth() / 2.0, cy = node.mY + node.mImage->GetHeight() / 2.0;
  EXPECT_NEAR(node.mScale, 1.0, 0.05);
  EXPECT_GE(cx - half, panel.mX);
  EXPECT_LE(cx + half, panel.mX + panel.mWidth);
  EXPECT_GE(cy - half, panel.mY);
  EXPECT_LE(cy + half, panel.mY + panel.mHeight);

  // A picture of it, for the eye.
  window->Resize(400 - w / 2, 0, w, h);
  Kiln::SkipCountUp(window->mStages, &window->mCount);
  auto canvas = testsupport::MakeImage(800, 600, 0xFF000000);
  {
    Kiln::Graphics g(canvas.get());
    g.Translate(window->mX, window->mY);
    window->Draw(&g);
  }
  std::vector<uint32_t> scratch;
  const uint32_t* pixels = canvas->GetPixelsForReading(scratch);
  EXPECT_TRUE(SavePicture("layout/expert-seal", 800, 600, std::vector<uint32_t>(pixels, pixels + 800 * 600)));
  window->RemoveAllChildren(false, false);
}

// A day worth eighty million counts up to its end by itself, each line at its
// own target, then rests: the shares are taken in steps of a thirtieth that
// no longer fit an int once multiplied out.
TEST_F(ResultWindowTextTest, ADayOfEightyMillionCountsToItsEnd) {
  Kiln::GameApp* app = &App();
  Kiln::LevelResult day = Finished(0, 80000000);
  day.mServiceMoney = 5000000;
  day.mServedCount = 3;
  day.mLostCount = 1;
  day.mBonusCoins = 2;
  day.mExtraCoins = 1;
  auto window = std::make_unique<Kiln::LevelCompleteWnd>(app, *app->mBoard, *app->mMapWnd, *app->mTransition, day);
  // 19 updates of waiting, 3 served, 3 for the lost one, 3 x 30 for the
  // shares, then the coins and the purse one every third update.
  for (int update = 0; update < 19 + 3 + 3 + 90 + 3 * (2 + 1 + 21) + 40; ++update) window->Update();
  for (const Kiln::ResultStage& stage : window->mStages) {
    EXPECT_EQ(window->mCount.mShown[stage.mLine], stage.mTarget) << "line " << stage.mLine;
  }
  EXPECT_EQ(window->mCount.mShown[Kiln::LINE_MONEY], 80000000);
  EXPECT_EQ(window->mCount.mShown[Kiln::LINE_TIPS], 75000000);
  window->RemoveAllChildren(false, false);
}

// The texts a live window draws.
std::vector<std::string> DrawnTexts(Kiln::Widget& window) {
  std::vector<PlacedText> placed;
  FontSwap swap(&placed);
  auto canvas = testsupport::MakeImage(800, 600, 0xFF000000);
  Kiln::Graphics g(canvas.get());
  g.Translate(window.mX, window.mY);
  window.Draw(&g);
  std::vector<std::string> texts;
  for (const PlacedText& line : placed) texts.push_back(line.mText);
  return texts;
}

// The words match the day: praise for every guest fed only when none was
// lost, and a hunt counts what it found, not tables.
TEST_F(ResultWindowTextTest, TheWordsSayWhatTheDayWas) {
  Kiln::GameApp* app = &App();
  const std::string allFed = app->GetText(78), tables = app->GetText(79);
  const std::string someLost = app->GetTextByMarker("marker_level_complete_some_lost");
  const std::string found = app->GetTextByMarker("marker_PH_found");
  auto day = [](int type, int lost) {
    Kiln::LevelResult r = Finished(type, 600);
    r.mServedCount = 5;
    r.mLostCount = lost;
    return r;
  };
  const struct {
    const char* name;
    Kiln::LevelResult result;
    std::vector<std::string> shown, notShown;
  } cases[] = {
      {"every table served", day(0, 0), {allFed, tables + " 5"}, {someLost}},
      {"tables lost", day(0, 3), {someLost}, {allFed}},
      {"pixel hunt", day(2, 0), {found + " 5"}, {tables}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kiln::Rect panel;
    std::string drawn;
    for (const PlacedText& line : Lines(
             [&] { return new Kiln::LevelCompleteWnd(app, *app->mBoard, *app->mMapWnd, *app->mTransition, c.result); },
             &panel)) {
      drawn += line.mText + " ";
    }
    for (const std::string& text : c.shown) EXPECT_NE(drawn.find(text), std::string::npos) << text << " in " << drawn;
    for (const std::string& text : c.notShown)
      EXPECT_EQ(drawn.find(text), std::string::npos) << text << " in " << drawn;
  }
}

// A bonus coin clicked on the stove is one of the level's bonus coins, and the
// result says so: the line that counts the bonus coins shows it, and no line
// that names bonus coins shows a count without it.
class BonusCoinResultTest : public testsupport::TestPlayer {};

TEST_F(BonusCoinResultTest, TheResultCountsACoinClickedOnTheStove) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (testsupport::kSanitizedBuild) GTEST_SKIP() << "a whole level is played";
  ASSERT_TRUE(StartNewGame("Ann"));
  ASSERT_TRUE(EnterLevelFromMap());
  PlayFor(3000, [this] { return FieldReady(); });  // past the first tips
  ASSERT_TRUE(FieldReady());
  // A coin where a run would have left one.
  Kiln::FieldCell* coin = nullptr;
  for (int c = 0; c < Level().Stove().GridWidth() && coin == nullptr; ++c) {
    Kiln::FieldCell* cell = Rooms().Stove().CellAt(c, 0);
    if (cell != nullptr && cell->mAtRest && !Level().Stove().IsCellUnderTray(*cell)) coin = cell;
  }
  ASSERT_NE(coin, nullptr);
  coin->TurnIntoBonusCoin();
  ASSERT_TRUE(ClickFieldItem());
  ASSERT_TRUE(Step(2));
  ASSERT_EQ(Level().Purse().BonusCoins(), 1) << "the click books the coin";

  const testsupport::LevelOutcome outcome = PlayLevelToEnd();
  ASSERT_TRUE(outcome.mWon);
  ASSERT_TRUE(SettleResultWindow());
  ASSERT_TRUE(SaveFrame("play/result-bonus-coin"));
  const int endBonus = Level().Purse().MoneyHeld() >= Level().Data().mExpertGoal ? 20 : 10;
  const int bonus = Level().Purse().BonusCoins();
  EXPECT_EQ(bonus, 1 + outcome.mPlay.mCoinsClicked + endBonus);

  Kiln::Dialog* window = App().GetDialog(Kiln::DIALOG_LEVEL_COMPLETE);
  ASSERT_NE(window, nullptr);
  const std::vector<std::string> texts = DrawnTexts(*window);
  std::string all;
  for (const std::string& text : texts) all += text + " | ";
  EXPECT_NE(all.find(App().GetText(81) + " " + std::to_string(bonus)), std::string::npos) << all;
  for (std::string text : texts) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.find("bonus") == std::string::npos) continue;
    EXPECT_NE(text.find(std::to_string(bonus)), std::string::npos) << "\"" << text << "\" in " << all;
  }
}

}  // namespace
