// The lost day's window on the real game with the generated data, after a day
// on which every table was served and the goal was still missed: what it says
// is true of that day (no guest went hungry), and it tells the player what
// earns more, quicker service and the kitchen's upgrades in the shops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "game/level/LevelDoor.h"
#include "game/program/GameApp.h"
#include "game/screens/results/GameOverWnd.h"
#include "game/screens/results/LevelResult.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "support/TracingFont.h"

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

class LostDayWordsTest : public testsupport::TestPlayer {};

TEST_F(LostDayWordsTest, ADayWithEveryTableServedThatMissedTheGoalIsToldWhatEarnsMore) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  // Level 34, which a player without kitchen upgrades loses with every table
  // served; its goal is put out of reach so that the day is lost at any pace.
  ASSERT_TRUE(StartPreparedGame("Ann", 34));
  App().CurrentPlayer()->mHintsDisabled = true;
  ASSERT_TRUE(EnterLevelFromMap());
  testsupport::LevelRooms level = Rooms();
  level.Data().mGoal = 999999;
  level.Data().mExpertGoal = 1999999;
  const testsupport::LevelOutcome day = PlayLevelToEnd();
  ASSERT_TRUE(day.mEnded);
  ASSERT_FALSE(day.mWon);
  const Kiln::LevelResult result = Kiln::ReadLevelResult(App().Door()->View());
  ASSERT_GT(result.mServedCount, 0);
  ASSERT_EQ(result.mLostCount, 0) << "the day was meant to serve every table";

  auto* window = dynamic_cast<Kiln::GameOverWnd*>(App().GetDialog(Kiln::DIALOG_LEVEL_FAILED));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(RunUntil([window] { return window->mY == Kiln::GameOverWnd::RestY(); }, 500));
  const std::string words = Lower(testsupport::DrawnWords(*window));
  // Nothing of guests left hungry or tables lost: the day had none.
  for (const char* untrue : {"hungry", "lost", "left"}) {
    EXPECT_EQ(words.find(untrue), std::string::npos) << "\"" << untrue << "\" in: " << words;
  }
  // What helps, said where the player reads it.
  for (const char* help : {"quicker", "upgrade", "shop"}) {
    EXPECT_NE(words.find(help), std::string::npos) << "no \"" << help << "\" in: " << words;
  }
  // And the day's figures stay: the goal beside the money made.
  EXPECT_NE(words.find(std::to_string(level.Data().mGoal)), std::string::npos) << words;
  SaveFrame("results/lost-day-every-table-served");
}

}  // namespace
