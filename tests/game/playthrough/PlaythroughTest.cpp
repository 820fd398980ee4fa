// From a new profile, the test player plays levels in order through the real
// game and must win each: the levels come from KILN_PLAYTHROUGH_LEVELS ("1-70",
// "1,2,3"; the short run of the suite by default). Prints a table and saves a
// picture of each level's end to build/gallery/playthrough/.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/GameApp.h"
#include "game/level/LevelState.h"
#include "support/TestPlayer.h"

namespace {

constexpr const char* kShortRun = "1-3";

// "1-3,7" -> 1 2 3 7; anything unreadable ends the list there.
std::vector<int> LevelsToPlay() {
  const char* text = std::getenv("KILN_PLAYTHROUGH_LEVELS");
  std::stringstream in(text != nullptr && *text != '\0' ? text : kShortRun);
  std::vector<int> levels;
  std::string part;
  while (std::getline(in, part, ',')) {
    int first = 0, last = 0;
    const int read = std::sscanf(part.c_str(), "%d-%d", &first, &last);
    if (read < 1) break;
    if (read == 1) last = first;
    for (int level = first; level <= last && level <= 70; ++level) levels.push_back(level);
  }
  return levels;
}

const char* TypeName(int type) {
  switch (type) {
    case Kiln::LEVEL_NORMAL: return "Normal";
    case Kiln::LEVEL_INLAY: return "Inlay";
    case Kiln::LEVEL_PIXEL_HUNT: return "PixelHunt";
    default: return "?";
  }
}

class PlaythroughTest : public testsupport::TestPlayer {};

TEST_F(PlaythroughTest, WinsEveryLevelInOrder) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  const std::vector<int> levels = LevelsToPlay();
  ASSERT_FALSE(levels.empty());
  ASSERT_TRUE(StartNewGame("Tester"));
  std::printf("%5s %-9s %6s %7s %6s %-6s %8s %8s %6s %6s\n", "level", "type", "goal", "expert", "money", "result",
              "game s", "wall s", "swaps", "trays");
  double gameSeconds = 0, wallSeconds = 0;
  for (int expected : levels) {
    ASSERT_EQ(App().ProfileLevel(), expected) << "the profile is not at the next level";
    ASSERT_TRUE(EnterLevelFromMap()) << "level " << expected;
    if (!LevelLoaded()) GTEST_SKIP() << "levels are not read on entering the board in this build";
    const testsupport::LevelOutcome o = PlayLevelToEnd();
    char name[64];
    std::snprintf(name, sizeof name, "playthrough/level-%02d", expected);
    SaveFrame(name);
    const char* result = !o.mEnded ? "stuck" : !o.mWon ? "lost" : o.mMoneyEarned >= o.mExpertGoal ? "expert" : "won";
    std::printf("%5d %-9s %6d %7d %6d %-6s %8.1f %8.2f %6d %6d\n", o.mLevel, TypeName(o.mType), o.mGoal,
                o.mExpertGoal, o.mMoneyEarned, result, o.mGameTicks / 100.0, o.mWallSeconds, o.mPlay.mSwaps,
                o.mPlay.mTraysPlaced);
    std::fflush(stdout);
    gameSeconds += o.mGameTicks / 100.0;
    wallSeconds += o.mWallSeconds;
    ASSERT_TRUE(o.mWon) << "level " << expected << ": " << result << ", money " << o.mMoneyEarned << " of "
                        << o.mGoal;
    if (expected == levels.back()) break;
    ASSERT_TRUE(LeaveResultWindow()) << "after level " << expected;
  }
  if (wallSeconds > 0) std::printf("game time / wall time: %.1f\n", gameSeconds / wallSeconds);
}

}  // namespace
