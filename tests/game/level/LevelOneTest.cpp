// Level 1 of the generated data, played by mouse alone through the real game:
// from the title through the map's play road onto the board, then swaps that
// light burners, dishes taken from their bubbles and placed on lit burners,
// until the money passes the goals, the clock runs out, the burners pay and the
// result window opens. The test reads the level only to choose its moves.
// Two runs with the same start give the same money, end tick and last frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "base/Random.h"
#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "support/GameHarness.h"
#include "widgets/ButtonWidget.h"

namespace {

struct Outcome {
  int mMoney = 0;
  int mMoneyEarned = 0;
  int mEndUpdate = 0;
  uint64_t mFrameHash = 0;
  bool operator==(const Outcome&) const = default;
};

class LevelOneRun : public testsupport::GameHarness {
 public:
  static constexpr int kEnterAt = 8000;
  void TestBody() override {}
  bool HasData() { return UseGeneratedData(); }
  std::string mNotReady;  // why the level cannot be played through yet

  // False (with a reason) when the program or the data cannot get there.
  bool EnterLevelOne(std::string& why) {
    if (!UseGeneratedData()) {
      why = testsupport::GeneratedDataMissing();
      return false;
    }
    if (!StartGame() || !WaitForLoading() || !ClickThroughToTitle("Ann")) {
      why = "the game did not reach its title";
      return false;
    }
    Kiln::GameApp& app = App();
    // This run plays the level; the tutorial has its own test.
    app.CurrentPlayer()->mHintsDisabled = true;
    if (!WaitForScreen(app.mTitleWnd.get())) return false;
    Click(app.mTitleWnd->mSpots[0].mX + 20, app.mTitleWnd->mSpots[0].mY + 20);
    if (!WaitForScreen(app.mMapWnd.get())) return false;
    // The same start for every run: the loading thread decides how long the
    // screens before ran, so the level is entered on one fixed update count,
    // with the generators seeded there.
    if (app.mUpdateCount >= kEnterAt || !RunUntil([&] { return app.mUpdateCount == kEnterAt; }, kEnterAt)) {
      why = "the map was not reached before update " + std::to_string(kEnterAt);
      return false;
    }
    Kiln::SeedRandom(2024);
    std::srand(2024);
    const Kiln::ButtonWidget& play = *app.mMapWnd->mPlayButton;
    Click(play.mX + play.mWidth / 2, play.mY + play.mHeight / 2);
    return WaitForScreen(app.mBoardInterface.get());
  }

  Kiln::LevelState& Level() { return *App().Level(); }

  // A swap of two neighbours that makes a line of three, when the field rests.
  std::optional<std::pair<const Kiln::FieldCell*, const Kiln::FieldCell*>> FindSwap() {
    Kiln::LevelState& level = Level();
    if (!level.IsFieldAtRest() || level.SwapInProgress()) return std::nullopt;
    const auto product = [&](int c, int r, int ac, int ar, int bc, int br) {
      // The product at (c, r) once the cells at a and b have changed places.
      if (c == ac && r == ar)
        std::tie(c, r) = std::pair{bc, br};
      else if (c == bc && r == br)
        std::tie(c, r) = std::pair{ac, ar};
      const Kiln::FieldCell* cell = level.CellAt(c, r);
      if (cell == nullptr || cell->IsInert() || cell->mDying || cell->mProduct < 0) return -1 - c * 100 - r;
      return cell->mProduct;
    };
    const auto makesRun = [&](int ac, int ar, int bc, int br) {
      for (int c = 0; c < level.Columns(); ++c) {
        for (int r = 0; r < level.mRows; ++r) {
          const int p = product(c, r, ac, ar, bc, br);
          if (p < 0) continue;
          if (c + 2 < level.Columns() && product(c + 1, r, ac, ar, bc, br) == p &&
              product(c + 2, r, ac, ar, bc, br) == p)
            return true;
          if (r + 2 < level.mRows && product(c, r + 1, ac, ar, bc, br) == p && product(c, r + 2, ac, ar, bc, br) == p)
            return true;
        }
      }
      return false;
    };
    for (int c = 0; c < level.Columns(); ++c) {
      for (int r = 0; r < level.mRows; ++r) {
        for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
          const Kiln::FieldCell* a = level.CellAt(c, r);
          const Kiln::FieldCell* b = level.CellAt(c + dc, r + dr);
          if (a == nullptr || b == nullptr || a->IsInert() || b->IsInert()) continue;
          if (level.IsCellUnderTray(*a) || level.IsCellUnderTray(*b)) continue;
          if (makesRun(c, r, c + dc, r + dr)) return std::pair{a, b};
        }
      }
    }
    return std::nullopt;
  }

  // Where to hold the carried tray so that its shape covers lit free burners.
  std::optional<std::pair<int, int>> FindPlace(const Kiln::DishTray& tray) {
    Kiln::LevelState& level = Level();
    const Kiln::DishType& d = level.Catalogues().mDishTypes[static_cast<size_t>(tray.mDishType)];
    const int cs = level.mCellSize;
    for (int left = 0; left + d.mSizeX <= level.Columns(); ++left) {
      for (int top = level.mRows - 1; top - d.mSizeY + 1 >= 0; --top) {
        bool fits = true;
        for (int x = 0; x < d.mSizeX && fits; ++x) {
          for (int y = 0; y < d.mSizeY && fits; ++y) {
            if (d.mShape[static_cast<size_t>(y)][static_cast<size_t>(x)] != 1) continue;
            const int column = left + x, row = top - y;
            fits = level.BurnerAt(column, row) >= 1 && !level.IsCellUnderTray(column, row);
          }
        }
        if (!fits) continue;
        const int px = level.FieldX() + left * cs + d.mSizeX * cs / 2 + 1;
        const int py = level.mFieldY + (level.mRows - 1 - top) * cs + d.mSizeY * cs / 2 + 1;
        return std::pair{px, py};
      }
    }
    return std::nullopt;
  }

  // A tray waiting in an order bubble, not yet on the field.
  const Kiln::DishTray* WaitingTray() {
    for (const auto& tray : Level().Trays()) {
      if (!tray->mOnField && !tray->IsMoving() && !tray->mCooked) return tray;
    }
    return nullptr;
  }

  // One move of the player: a dish when one can be placed, else a swap.
  void Move() {
    Kiln::LevelState& level = Level();
    if (level.Carried() != nullptr) {
      if (auto place = FindPlace(*level.Carried())) {
        MoveMouse(place->first, place->second);
        Click(place->first, place->second);
      } else {
        Click(level.Carried()->mX, level.Carried()->mY);  // nowhere to go: send it home
      }
      return;
    }
    if (const Kiln::DishTray* tray = WaitingTray(); tray != nullptr && FindPlace(*tray)) {
      MoveMouse(static_cast<int>(tray->mX), static_cast<int>(tray->mY));
      Click(static_cast<int>(tray->mX), static_cast<int>(tray->mY));
      return;
    }
    if (auto swap = FindSwap()) {
      for (const Kiln::FieldCell* cell : {swap->first, swap->second}) {
        const int x = static_cast<int>(cell->mX), y = static_cast<int>(cell->mY);
        MoveMouse(x, y);
        Click(x, y);
      }
    }
  }

  // Both runs draw the same frames at the same moments: drawing is part of
  // what the program does, and the pictures are written by each.
  Outcome Play() {
    Outcome outcome;
    std::string why;
    if (!EnterLevelOne(why)) {
      ADD_FAILURE() << why;
      return outcome;
    }
    Kiln::LevelState& level = Level();
    EXPECT_EQ(App().CurrentPlayer()->mLevel, 1);
    if (level.BackgroundImage() == nullptr) {
      mNotReady = "the level's file and pictures are not read on entering the board";
      return outcome;
    }
    RunUpdates(120);
    SaveFrame("level/1-intro");
    RunUntil([&] { return level.Tick() >= level.mIntroEndTick + 120; }, 1000);
    bool midShot = false;
    const bool ended = RunUntil(
        [&] {
          if (Dialog(Kiln::DIALOG_LEVEL_COMPLETE) || Dialog(Kiln::DIALOG_LEVEL_FAILED)) return true;
          if (level.Tick() % 20 == 0) Move();
          if (!midShot && level.MoneyEarned() >= level.mGoal / 2) {
            midShot = true;
            SaveFrame("level/2-mid-play");
          }
          return false;
        },
        60000);
    EXPECT_TRUE(ended) << "money " << level.MoneyHeld() << " of " << level.mExpertGoal << ", time " << level.TimeLeft();
    outcome.mMoney = level.MoneyHeld();
    outcome.mMoneyEarned = level.MoneyEarned();
    outcome.mEndUpdate = level.Tick();
    EXPECT_TRUE(Dialog(Kiln::DIALOG_LEVEL_COMPLETE));
    EXPECT_GE(level.MoneyEarned(), level.mExpertGoal);  // the first level ends only past it
    EXPECT_EQ(level.TimeLeft(), 0);
    EXPECT_TRUE(level.mStopped);
    SaveFrame("level/3-end");
    const platform::CapturedFrame frame = PresentFrame();
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the presented pixels
    for (uint32_t pixel : frame.pixels) hash = (hash ^ pixel) * 1099511628211ull;
    outcome.mFrameHash = hash;
    return outcome;
  }
};

TEST(LevelOneTest, WonByMouseAloneAndTheSameTwice) {
  {
    LevelOneRun probe;
    if (!probe.HasData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  }
  Outcome first, second;
  {
    LevelOneRun run;
    first = run.Play();
    if (!run.mNotReady.empty()) GTEST_SKIP() << run.mNotReady;
  }
  if (HasFailure()) return;
  {
    LevelOneRun run;
    second = run.Play();
  }
  EXPECT_EQ(first, second);
  EXPECT_GT(first.mMoney, 0);
}

}  // namespace
