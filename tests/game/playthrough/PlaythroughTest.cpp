// The test player plays the real game and must win every level it plays. The
// levels come from KILN_PLAYTHROUGH_LEVELS ("1-70", "1-3,5,12,70"): each
// stretch of consecutive levels is one test, the first from a new profile, any
// other from a profile that has won the levels before it. Unset, it plays the
// short run of the suite: the first levels, the first Inlay and pixel-hunt
// levels, and the last level through the ending to the high score. Prints a
// table and saves pictures of each level to build/gallery/playthrough/.
// KILN_PLAYTHROUGH_DRAW=1 draws every frame, as the program in a window does.
// KILN_PLAYTHROUGH_MEMORY=1 adds a line of memory figures after each level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/HighScores.h"
#include "game/data/PlayerProfile.h"
#include "game/program/GameApp.h"
#include "support/MemoryFigures.h"
#include "support/TestPlayer.h"

namespace {

// Under the sanitizers the game runs some twenty times slower: one first level
// stands for the three.
#if defined(__SANITIZE_ADDRESS__)
#define KILN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KILN_SANITIZED 1
#endif
#endif
#ifdef KILN_SANITIZED
constexpr const char* kShortRun = "1,5,12,70";
#else
constexpr const char* kShortRun = "1-3,5,12,70";
#endif
constexpr int kLastLevel = 70;

struct Stretch {
  int mFirst = 1, mLast = 1;
};

void PrintTo(const Stretch& s, std::ostream* out) { *out << "levels " << s.mFirst << "-" << s.mLast; }

// "1-3,5,12,70" -> [1..3] [5] [12] [70]; anything unreadable ends the list there.
std::vector<Stretch> Stretches() {
  const char* text = std::getenv("KILN_PLAYTHROUGH_LEVELS");
  std::stringstream in(text != nullptr && *text != '\0' ? text : kShortRun);
  std::vector<Stretch> stretches;
  std::string part;
  while (std::getline(in, part, ',')) {
    int first = 0, last = 0;
    const int read = std::sscanf(part.c_str(), "%d-%d", &first, &last);
    if (read < 1 || first < 1 || first > kLastLevel) break;
    if (read == 1) last = first;
    if (last > kLastLevel) last = kLastLevel;
    if (last < first) break;
    if (!stretches.empty() && stretches.back().mLast + 1 == first) {
      stretches.back().mLast = last;  // "1-3,4" is one stretch
    } else {
      stretches.push_back({first, last});
    }
  }
  return stretches;
}

const char* TypeName(int type) {
  switch (type) {
    case Kiln::LEVEL_NORMAL: return "Normal";
    case Kiln::LEVEL_INLAY: return "Inlay";
    case Kiln::LEVEL_PIXEL_HUNT: return "PixelHunt";
    default: return "?";
  }
}

class PlaythroughTest : public testsupport::TestPlayer, public ::testing::WithParamInterface<Stretch> {
 protected:
  void PrintHeader() {
    std::printf("%5s %-9s %6s %7s %6s %-6s %8s %8s %6s %6s %6s %6s %6s %5s\n", "level", "type", "goal", "expert",
                "money", "result", "game s", "wall s", "swaps", "trays", "coins", "coffee", "finds", "cups");
  }
  void PrintRow(const testsupport::LevelOutcome& o, const char* result, int trophies) {
    // A mini-game's money is the coins it paid.
    const int money = o.mType == Kiln::LEVEL_NORMAL ? o.mMoneyEarned : o.mBonusCoins;
    std::printf("%5d %-9s %6d %7d %6d %-6s %8.1f %8.2f %6d %6d %6d %6d %6d %5d\n", o.mLevel, TypeName(o.mType), o.mGoal,
                o.mExpertGoal, money, result, o.mGameTicks / 100.0, o.mWallSeconds, o.mPlay.mSwaps,
                o.mPlay.mTraysPlaced, o.mPlay.mCoinsClicked, o.mPlay.mCoffees, o.mPlay.mObjectsFound, trophies);
    std::fflush(stdout);
  }
  // Plays the level the map shows, to its result and past it; false on a loss.
  void PlayOneLevel(int level) {
    ASSERT_EQ(App().ProfileLevel(), level) << "the profile is not at the next level";
    ASSERT_TRUE(EnterLevelFromMap()) << "level " << level;
    ASSERT_TRUE(LevelLoaded()) << "level " << level;
    char name[64];
    std::snprintf(name, sizeof name, "playthrough/level-%02d", level);
    const testsupport::LevelOutcome o = PlayLevelToEnd(60000, name);
    std::snprintf(name, sizeof name, "playthrough/level-%02d-result", level);
    mGameSeconds += o.mGameTicks / 100.0;
    mWallSeconds += o.mWallSeconds;
    if (!o.mWon) {
      SaveFrame(name);
      PrintRow(o, o.mEnded ? "lost" : "stuck", 0);
      FAIL() << "level " << level << ": money " << o.mMoneyEarned << " of " << o.mGoal;
    }
    // A mini-game is played out in full: every stage filled, every object found.
    if (o.mType != Kiln::LEVEL_NORMAL) {
      EXPECT_TRUE(o.mAllServed) << "level " << level;
    }
    ASSERT_TRUE(SettleResultWindow()) << "level " << level;
    SaveFrame(name);
    const int trophiesBefore = TrophiesHeld();
    ASSERT_TRUE(LeaveResultWindow()) << "after level " << level;
    const bool expert = App().CurrentPlayer()->mExpertLevels[static_cast<size_t>(level - 1)] == 1;
    PrintRow(o, expert ? "expert" : "won", TrophiesHeld() - trophiesBefore);
    if (mMemoryFigures) {
      const auto figures = testsupport::MeasureMemory(App().RegisteredImages());
      std::printf("%5d memory: %s\n", level, testsupport::DescribeMemory(figures).c_str());
      std::fflush(stdout);
    }
  }
  // The program ended and started again on the same save folder finds the
  // profile and the high scores as they were.
  void CheckRestartKeepsEverything() {
    const Kiln::PlayerProfile before = *App().CurrentPlayer();
    const auto scores = App().mHighScores.mEntries;
    ASSERT_TRUE(RestartGame());
    ASSERT_TRUE(WaitForLoading());
    ASSERT_NE(App().CurrentPlayer(), nullptr);
    EXPECT_EQ(App().CurrentPlayer()->mName, before.mName);
    EXPECT_EQ(App().CurrentPlayer()->mLevel, before.mLevel);
    EXPECT_EQ(App().CurrentPlayer()->mMoney, before.mMoney);
    EXPECT_EQ(App().CurrentPlayer()->mTrophies, before.mTrophies);
    EXPECT_EQ(App().CurrentPlayer()->mExpertLevels, before.mExpertLevels);
    EXPECT_TRUE(*App().CurrentPlayer() == before) << "the profile read back differs";
    EXPECT_EQ(App().mHighScores.mEntries, scores);
  }

  double mGameSeconds = 0, mWallSeconds = 0;
  bool mMemoryFigures = false;
};

TEST_P(PlaythroughTest, WinsEveryLevelInOrder) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  const Stretch stretch = GetParam();
  mShopping = true;
  // Every frame drawn as the program draws it, for the speed figure with drawing on.
  const char* draw = std::getenv("KILN_PLAYTHROUGH_DRAW");
  const bool drawing = draw != nullptr && *draw == '1';
  const char* memory = std::getenv("KILN_PLAYTHROUGH_MEMORY");
  mMemoryFigures = memory != nullptr && *memory == '1';
  if (stretch.mFirst == 1) {
    ASSERT_TRUE(StartNewGame("Tester"));
  } else {
    ASSERT_TRUE(StartPreparedGame("Tester", stretch.mFirst));
  }
  DrawEveryFrame(drawing);
  PrintHeader();
  for (int level = stretch.mFirst; level <= stretch.mLast; ++level) {
    PlayOneLevel(level);
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
  if (mWallSeconds > 0) {
    std::printf("game time %.0f s / wall time %.1f s: %.1f; purchases %d, trophies %d\n", mGameSeconds, mWallSeconds,
                mGameSeconds / mWallSeconds, mPurchases, TrophiesHeld());
  }
  if (stretch.mLast != kLastLevel) return;
  ASSERT_TRUE(FinishGameWithHighScore());
  const auto& rows = App().mHighScores.mEntries;
  EXPECT_TRUE(
      std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.mName == "Tester" && row.mScore > 0; }));
  // The last level stands open again for another go.
  EXPECT_EQ(App().CurrentPlayer()->mLevel, kLastLevel);
  CheckRestartKeepsEverything();
}

std::string StretchName(const ::testing::TestParamInfo<Stretch>& info) {
  const Stretch& s = info.param;
  return s.mFirst == s.mLast ? "Level" + std::to_string(s.mFirst)
                             : "Levels" + std::to_string(s.mFirst) + "To" + std::to_string(s.mLast);
}

INSTANTIATE_TEST_SUITE_P(Stretches, PlaythroughTest, ::testing::ValuesIn(Stretches()), StretchName);

}  // namespace
