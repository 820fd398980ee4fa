// The lost day's window on the real game with the generated data, after a day
// on which every table was served and the goal was still missed: what it says
// is true of that day (no guest went hungry) and of every level (no shop before
// one has opened), and it tells the player what earns more: quicker service
// and guests kept happy, whose hearts add to the tip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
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

struct LostDay {
  int mLevel;
  bool mShopsOpen;  // the map's shops sell anything yet
};
void PrintTo(const LostDay& day, std::ostream* out) { *out << "level " << day.mLevel; }

class LostDayWordsTest : public testsupport::TestPlayer, public ::testing::WithParamInterface<LostDay> {};

TEST_P(LostDayWordsTest, ADayWithEveryTableServedThatMissedTheGoalIsToldWhatEarnsMore) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  const LostDay day = GetParam();
  // The level's goal is put out of reach so that the day is lost at any pace;
  // level 34 is one a player without kitchen upgrades loses with every table
  // served, level 2 one played before any shop opens.
  ASSERT_TRUE(StartPreparedGame("Ann", day.mLevel));
  App().CurrentPlayer()->mHintsDisabled = true;
  ASSERT_TRUE(EnterLevelFromMap());
  testsupport::LevelRooms level = Rooms();
  level.Data().mGoal = 999999;
  level.Data().mExpertGoal = 1999999;
  const testsupport::LevelOutcome played = PlayLevelToEnd();
  ASSERT_TRUE(played.mEnded);
  ASSERT_FALSE(played.mWon);
  const Kiln::LevelResult result = Kiln::ReadLevelResult(App().Door()->View());
  ASSERT_GT(result.mServedCount, 0);
  ASSERT_EQ(result.mLostCount, 0) << "the day was meant to serve every table";

  auto* window = dynamic_cast<Kiln::GameOverWnd*>(App().GetDialog(Kiln::DIALOG_LEVEL_FAILED));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(RunUntil([window] { return window->mY == Kiln::GameOverWnd::RestY(); }, 500));
  const std::string words = Lower(testsupport::DrawnWords(*window));
  // Nothing of guests left hungry or tables lost: the day had none.
  std::vector<std::string> untrue = {"hungry", "lost", "left"};
  // Nor of shops where none has opened.
  if (!day.mShopsOpen) untrue.insert(untrue.end(), {"shop", "upgrade", "buy"});
  for (const std::string& word : untrue) {
    EXPECT_EQ(words.find(word), std::string::npos) << "\"" << word << "\" in: " << words;
  }
  // What helps, said where the player reads it.
  for (const char* help : {"quicker", "heart", "tip"}) {
    EXPECT_NE(words.find(help), std::string::npos) << "no \"" << help << "\" in: " << words;
  }
  // And the day's figures stay: the goal beside the money made.
  EXPECT_NE(words.find(std::to_string(level.Data().mGoal)), std::string::npos) << words;
  SaveFrame("results/lost-day-every-table-served-level-" + std::to_string(day.mLevel));
}

INSTANTIATE_TEST_SUITE_P(Days, LostDayWordsTest, ::testing::Values(LostDay{34, true}, LostDay{2, false}),
                         [](const ::testing::TestParamInfo<LostDay>& info) {
                           return "Level" + std::to_string(info.param.mLevel);
                         });

}  // namespace
