// One level played with random input from a seed: clicks and drags on the
// stove, the trays and the tables, long presses, right clicks and the wheel
// that turn a carried dish, Space, Escape, the coffee machine and the battery,
// and long waits that let a table leave while its dish is carried; a lost
// attempt is retried once. The same seed gives the same input, so two builds
// of the game that behave alike end every play alike. Runs only when
// KILN_RANDOM_LEVEL and KILN_RANDOM_SEED are set (scripts/random-play runs it
// for many) and prints one line with the end's figures.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "game/data/PlayerProfile.h"
#include "game/program/GameApp.h"
#include "game/screens/results/GameOverWnd.h"
#include "support/LevelRooms.h"
#include "support/ReplaySession.h"
#include "widgets/InputCodes.h"

namespace {

using testsupport::ReplayOutcome;

constexpr const char* kPlayer = "Rando";
// Longer than two attempts at any level take.
constexpr int kMaxUpdates = 60000;
constexpr int kAttempts = 2;
constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kCoffeeX = 570, kCoffeeY = 500;

class RandomPlayer : public testsupport::ReplaySession {
 public:
  explicit RandomPlayer(uint32_t seed) : mRandom(seed) {}
  using GameHarness::Dialog;
  using TestPlayer::Level;
  using TestPlayer::StartPreparedGame;

  // Plays until the last attempt's result window opens, or the updates run out.
  // Returns the attempts played.
  int Play() {
    int attempts = 1;
    while (mUpdates < kMaxUpdates) {
      if (Dialog(Kiln::DIALOG_LEVEL_COMPLETE)) break;
      if (auto* failed = dynamic_cast<Kiln::GameOverWnd*>(App().GetDialog(Kiln::DIALOG_LEVEL_FAILED))) {
        if (attempts == kAttempts) break;
        if (!Retry(*failed)) break;
        ++attempts;
        continue;
      }
      // A menu or a tip over the level is put away with Escape, as a player
      // who opened it by chance would.
      if (Dialog(Kiln::DIALOG_MENU) || Level().Tutorial().ActiveHint() != -1) {
        Wait(1 + Draw(60));
        Key(Kiln::KEYCODE_ESCAPE);
        Wait(5);
        continue;
      }
      Act();
      Wait(1 + Draw(20));
    }
    return attempts;
  }

 private:
  int Draw(int below) { return static_cast<int>(mRandom() % static_cast<uint32_t>(below)); }
  void Wait(int updates) {
    RunUpdates(updates);
    mUpdates += updates;
  }

  // The screen centre of a random cell of the field.
  void RandomCell(int& x, int& y, int& column, int& row) {
    const testsupport::LevelRoomsView level = Level();
    column = Draw(level.Stove().Columns() > 0 ? level.Stove().Columns() : 1);
    row = Draw(level.Run().mRows > 0 ? level.Run().mRows : 1);
    x = level.Stove().FieldX() + column * level.Run().mCellSize + level.Run().mCellSize / 2;
    y = level.Data().mFieldY + (level.Run().mRows - row - 1) * level.Run().mCellSize + level.Run().mCellSize / 2;
  }

  void Act() {
    const testsupport::LevelRoomsView level = Level();
    int x = 0, y = 0, column = 0, row = 0;
    const int choice = Draw(100);
    if (choice < 28) {
      RandomCell(x, y, column, row);
      Click(x, y);
    } else if (choice < 38) {
      RandomCell(x, y, column, row);
      const int step = Draw(4);
      const int dx = step == 0 ? 1 : step == 1 ? -1 : 0, dy = step == 2 ? 1 : step == 3 ? -1 : 0;
      Drag(x, y, x + dx * level.Run().mCellSize, y + dy * level.Run().mCellSize);
    } else if (choice < 50) {
      // A dish in its bubble, on the stove or flying.
      if (level.Dining().Trays().empty()) return;
      const Kiln::DishTray& tray =
          *level.Dining().Trays()[static_cast<size_t>(Draw(static_cast<int>(level.Dining().Trays().size())))];
      Click(static_cast<int>(tray.mX) + Draw(9) - 4, static_cast<int>(tray.mY) + Draw(9) - 4);
    } else if (choice < 55) {
      MoveMouse(Draw(kScreenWidth), Draw(kScreenHeight));
      Wait(1);
      // Right clicks turn a carried dish; a middle click does nothing.
      constexpr int kCodes[] = {-1, -1, -2, 3};
      Click(Draw(kScreenWidth), Draw(kScreenHeight), kCodes[Draw(4)]);
    } else if (choice < 60) {
      Wheel(Draw(2) == 0 ? 1 : -1);
    } else if (choice < 64) {
      Key(Kiln::KEYCODE_SPACE);
    } else if (choice < 66) {
      Key(Kiln::KEYCODE_ESCAPE);
    } else if (choice < 72) {
      // The coffee machine, then a table.
      Click(kCoffeeX, kCoffeeY);
      Wait(1 + Draw(10));
      if (level.Dining().Tables().empty()) return;
      const Kiln::GroupChair& table =
          *level.Dining().Tables()[static_cast<size_t>(Draw(static_cast<int>(level.Dining().Tables().size())))];
      MoveMouse(static_cast<int>(table.mX), static_cast<int>(table.mY));
      Wait(1);
      Click(static_cast<int>(table.mX), static_cast<int>(table.mY));
    } else if (choice < 75) {
      Click(level.Run().mBatteryX + 20 + Draw(20), level.Run().mBatteryY + 20 + Draw(20));
    } else if (choice < 80) {
      // A long press ends like a click.
      RandomCell(x, y, column, row);
      Press(x, y);
      Wait(25 + Draw(20));
      Release(x, y);
    } else if (choice < 90) {
      Click(Draw(kScreenWidth), Draw(kScreenHeight));
    } else {
      // Long enough for a table to tire and leave with its dish on the pointer.
      MoveMouse(Draw(kScreenWidth), Draw(kScreenHeight));
      Wait(100 + Draw(600));
    }
  }

  bool Retry(Kiln::GameOverWnd& failed) {
    // The window slides up first; its button is pressed once it rests.
    Wait(120);
    if (failed.mRetryButton == nullptr) return false;
    ClickButton(*failed.mRetryButton);
    Wait(3);
    for (int i = 0; i < 2000 && Dialog(Kiln::DIALOG_LEVEL_FAILED); ++i) Wait(1);
    return !Dialog(Kiln::DIALOG_LEVEL_FAILED);
  }

  std::mt19937 mRandom;
  int mUpdates = 0;
};

TEST(RandomPlayTest, ALevelPlayedWithRandomInputEnds) {
  const char* levelText = std::getenv("KILN_RANDOM_LEVEL");
  const char* seedText = std::getenv("KILN_RANDOM_SEED");
  if (levelText == nullptr || seedText == nullptr) GTEST_SKIP() << "KILN_RANDOM_LEVEL and KILN_RANDOM_SEED are not set";
  const int level = std::atoi(levelText);
  const int seed = std::atoi(seedText);
  RandomPlayer player(static_cast<uint32_t>(seed * 1000 + level));
  if (!player.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(player.StartPreparedGame(kPlayer, level));
  ASSERT_TRUE(player.EnterLevelFromMap()) << "level " << level;
  const int attempts = player.Play();
  const testsupport::LevelRoomsView state = player.Level();
  const int bonusCoins = state.Purse().BonusCoins();
  const Kiln::PlayerProfile* profile = player.App().CurrentPlayer();
  const int saved = profile != nullptr ? profile->mMoney : -1;
  const ReplayOutcome end = player.Note();
  const char* result = player.Dialog(Kiln::DIALOG_LEVEL_COMPLETE) ? "won"
                       : player.Dialog(Kiln::DIALOG_LEVEL_FAILED) ? "lost"
                                                                  : "unfinished";
  std::printf(
      "level %2d seed %2d  attempts %d %-10s money %6d, bonus coins %3d, player money %7d, end tick %6d, "
      "update %6d, frame %016" PRIx64 "\n",
      level, seed, attempts, result, end.mMoney, bonusCoins, saved, end.mLevelTick, end.mUpdate, end.mFrameHash);
  std::fflush(stdout);
}

}  // namespace
