#include "support/TestPlayer.h"

#include <chrono>
#include <cstdlib>

#include "game/app/GameApp.h"
#include "game/app/ResourceBindings.h"
#include "game/level/Board.h"
#include "game/level/BoardInterface.h"
#include "game/level/LevelState.h"
#include "game/screens/LevelCompleteWnd.h"
#include "game/screens/MapWnd.h"
#include "game/screens/TitleWnd.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"

namespace testsupport {

namespace {
// Updates the player waits between two acts, as a quick human would.
constexpr int kThinkUpdates = 8;
constexpr int kEscapeKey = 27;
}  // namespace

bool TestPlayer::Step(int updates) {
  for (int i = 0; i < updates; ++i) {
    if (!RunUpdates(1)) return false;
    if (mEachUpdate) mEachUpdate();
  }
  return true;
}

// ---- screens ------------------------------------------------------------------------------------

bool TestPlayer::StartNewGame(const std::string& name) { return StartGame() && WalkToMap(name); }

bool TestPlayer::WalkToMap(const std::string& name) {
  if (!ClickThroughToTitle(name)) return false;
  Kiln::GameApp& app = App();
  if (app.mTitleWnd == nullptr || !WaitForScreen(app.mTitleWnd.get())) return false;
  const auto& play = app.mTitleWnd->mSpots[0];
  Click(play.mX + 20, play.mY + 20);
  return WaitForScreen(app.mMapWnd.get());
}

bool TestPlayer::EnterLevelFromMap() {
  Kiln::GameApp& app = App();
  if (app.mMapWnd == nullptr || !OnScreen(app.mMapWnd.get())) {
    SaveFrame("playthrough/not-on-map");   // what stood in the way, for whoever looks into it
    return false;
  }
  // A help scene over the map is read and closed first, as a player would.
  RunUntil([&] { return app.mMapWnd->mCloseHelpButton->mVisible || app.mMapWnd->mPlayButton->mVisible; }, 1500);
  if (app.mMapWnd->mHelpComics != nullptr && app.mMapWnd->mCloseHelpButton->mVisible) {
    const Kiln::ButtonWidget& close = *app.mMapWnd->mCloseHelpButton;
    Click(close.mX + close.mWidth / 2, close.mY + close.mHeight / 2);
    RunUpdates(50);
  }
  // From the restaurant view, Play first goes out to the world map; a second
  // Play there starts the level.
  const Kiln::ButtonWidget& play = *app.mMapWnd->mPlayButton;
  bool onBoard = false;
  for (int tries = 0; tries < 3 && !onBoard; ++tries) {
    Click(play.mX + play.mWidth / 2, play.mY + play.mHeight / 2);
    onBoard = WaitForScreen(app.mBoardInterface.get(), 600);
  }
  if (!onBoard) {
    SaveFrame("playthrough/board-not-reached");
    return false;
  }
  return RunUntil([this] { return Level().mTick >= Level().mIntroEndTick; }, 1000);
}

// ---- the stove ----------------------------------------------------------------------------------

Kiln::LevelState& TestPlayer::Level() { return *App().mBoard->mLevel; }

void TestPlayer::CellCentre(int column, int row, int& x, int& y) {
  x = Level().CellCentreX(column);
  y = Level().CellCentreY(row);
}

bool TestPlayer::FieldReady() {
  Kiln::LevelState& level = Level();
  return level.IsFieldAtRest() && !level.SwapInProgress() && level.mCarried == nullptr && level.mActiveHint == -1 &&
         !level.mStopped;
}

bool TestPlayer::Swappable(const Kiln::FieldCell* cell) {
  return cell != nullptr && cell->mAtRest && !cell->mDying && !cell->IsMoving() && !cell->IsInert() &&
         cell->mProduct >= 0 && !Level().IsCellUnderTray(*cell);
}

int TestPlayer::RunCellsThrough(int column, int row, const std::vector<std::vector<int>>& products,
                                std::vector<std::vector<bool>>& inRun) {
  const int columns = static_cast<int>(products.size());
  const int rows = columns == 0 ? 0 : static_cast<int>(products[0].size());
  const int p = products[static_cast<size_t>(column)][static_cast<size_t>(row)];
  if (p < 0) return 0;
  auto same = [&](int c, int r) {
    return c >= 0 && c < columns && r >= 0 && r < rows && products[static_cast<size_t>(c)][static_cast<size_t>(r)] == p;
  };
  int found = 0;
  for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
    int first = 0, last = 0;
    while (same(column - dc * (first + 1), row - dr * (first + 1))) ++first;
    while (same(column + dc * (last + 1), row + dr * (last + 1))) ++last;
    if (first + last + 1 < 3) continue;
    for (int i = -first; i <= last; ++i) {
      auto mark = inRun[static_cast<size_t>(column + dc * i)][static_cast<size_t>(row + dr * i)];
      if (!mark) ++found;
      inRun[static_cast<size_t>(column + dc * i)][static_cast<size_t>(row + dr * i)] = true;
    }
  }
  return found;
}

std::optional<PlannedSwap> TestPlayer::ChooseSwap() {
  Kiln::LevelState& level = Level();
  if (!FieldReady()) return std::nullopt;
  const int columns = static_cast<int>(level.mGridColumns.size());
  const int rows = level.mRows;
  // What takes part in a run: a swappable product, else -1.
  std::vector<std::vector<int>> products(static_cast<size_t>(columns), std::vector<int>(static_cast<size_t>(rows), -1));
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      const Kiln::FieldCell* cell = level.CellAt(c, r);
      if (Swappable(cell)) products[static_cast<size_t>(c)][static_cast<size_t>(r)] = cell->mProduct;
    }
  }
  std::optional<PlannedSwap> best;
  auto better = [](const PlannedSwap& a, const PlannedSwap& b) {
    return a.mColdBurners != b.mColdBurners ? a.mColdBurners > b.mColdBurners : a.mRunCells > b.mRunCells;
  };
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const int c2 = c + dc, r2 = r + dr;
        if (c2 >= columns || r2 >= rows) continue;
        int& a = products[static_cast<size_t>(c)][static_cast<size_t>(r)];
        int& b = products[static_cast<size_t>(c2)][static_cast<size_t>(r2)];
        if (a < 0 || b < 0 || a == b) continue;
        std::swap(a, b);
        std::vector<std::vector<bool>> inRun(static_cast<size_t>(columns), std::vector<bool>(static_cast<size_t>(rows)));
        PlannedSwap swap{c, r, c2, r2, 0, 0};
        swap.mRunCells = RunCellsThrough(c, r, products, inRun) + RunCellsThrough(c2, r2, products, inRun);
        std::swap(a, b);
        if (swap.mRunCells == 0) continue;
        for (int x = 0; x < columns; ++x) {
          for (int y = 0; y < rows; ++y) {
            if (inRun[static_cast<size_t>(x)][static_cast<size_t>(y)] &&
                level.mBurners[static_cast<size_t>(x)][static_cast<size_t>(y)] == 0) {
              ++swap.mColdBurners;
            }
          }
        }
        if (!best || better(swap, *best)) best = swap;
      }
    }
  }
  return best;
}

void TestPlayer::MakeSwap(const PlannedSwap& swap) {
  int x = 0, y = 0;
  CellCentre(swap.mColumnA, swap.mRowA, x, y);
  Click(x, y);
  Step(2);
  CellCentre(swap.mColumnB, swap.mRowB, x, y);
  Click(x, y);
}

bool TestPlayer::ClickFieldItem() {
  Kiln::LevelState& level = Level();
  for (int c = 0; c < static_cast<int>(level.mGridColumns.size()); ++c) {
    for (int r = 0; r < level.mRows; ++r) {
      const Kiln::FieldCell* cell = level.CellAt(c, r);
      if (cell == nullptr || !cell->mAtRest || cell->mDying || level.IsCellUnderTray(*cell)) continue;
      if (!cell->mBonusCoin && !cell->mCharge && cell->mBomb <= 0) continue;
      int x = 0, y = 0;
      CellCentre(c, r, x, y);
      Click(x, y);
      return true;
    }
  }
  return false;
}

int TestPlayer::LitBurners() {
  Kiln::LevelState& level = Level();
  int lit = 0;
  for (int c = 0; c < static_cast<int>(level.mGridColumns.size()); ++c) {
    for (int r = 0; r < level.mRows; ++r) {
      if (level.mBurners[static_cast<size_t>(c)][static_cast<size_t>(r)] > 0 && !level.IsCellUnderTray(c, r)) ++lit;
    }
  }
  return lit;
}

bool TestPlayer::PlaceWaitingTray() {
  Kiln::LevelState& level = Level();
  Kiln::DishTray* waiting = nullptr;
  for (auto& tray : level.mTrays) {
    if (!tray->mOnField && !tray->mCooked && !tray->IsMoving() && !tray->mCarried) {
      waiting = tray.get();
      break;
    }
  }
  if (waiting == nullptr || level.mCarried != nullptr) return false;
  const Kiln::DishType* type = level.DishTypeAt(waiting->mDishType);
  if (type == nullptr) return false;
  int shapeCells = 0;
  for (int y = 0; y < type->mSizeY; ++y) {
    for (int x = 0; x < type->mSizeX; ++x) shapeCells += type->mShape[static_cast<size_t>(y)][static_cast<size_t>(x)] == 1;
  }
  if (LitBurners() < shapeCells) return false;
  const int tx = static_cast<int>(waiting->mX), ty = static_cast<int>(waiting->mY);
  Click(tx, ty);
  Step(1);
  if (level.mCarried == nullptr) return false;
  // Over every cell of the field until the preview shows the whole shape lit.
  for (int c = 0; c < static_cast<int>(level.mGridColumns.size()); ++c) {
    for (int r = 0; r < level.mRows; ++r) {
      int x = 0, y = 0;
      CellCentre(c, r, x, y);
      MoveMouse(x, y);
      if (level.mCarried == nullptr || static_cast<int>(level.mCarried->mCells.size()) != shapeCells) continue;
      Click(x, y);
      return level.mCarried == nullptr;
    }
  }
  // Nowhere: a click off the field sends it home.
  Click(tx, ty);
  return false;
}

bool TestPlayer::FireBattery() {
  Kiln::LevelState& level = Level();
  if (!level.BatteryEnabled() || level.mBatteryRunning || level.mBatteryCharge < level.mBatteryCapacity ||
      Kiln::IMAGE_AKKUM == nullptr || level.mCarried != nullptr) {
    return false;
  }
  Click(level.mBatteryX + Kiln::IMAGE_AKKUM->GetWidth() / 2, level.mBatteryY + Kiln::IMAGE_AKKUM->GetHeight() / 2);
  return true;
}

PlayStats TestPlayer::PlayFor(int maxUpdates, const std::function<bool()>& stop) {
  PlayStats stats;
  const int firedBefore = Level().mTrophyCounters[Kiln::TROPHY_COUNT_BATTERY];
  while (stats.mUpdates < maxUpdates && !(stop && stop())) {
    // A tutorial hint holds the level: read it and put it away with Escape, as
    // a player in a hurry would.
    if (Level().mActiveHint != -1) Key(kEscapeKey);
    if (FieldReady()) {
      if (PlaceWaitingTray()) {
        ++stats.mTraysPlaced;
      } else if (FireBattery()) {
        // counted from the game's own trophy counter below
      } else if (ClickFieldItem()) {
        ++stats.mItemClicks;
      } else if (auto swap = ChooseSwap()) {
        MakeSwap(*swap);
        ++stats.mSwaps;
        Step(Kiln::LevelState::kSwapTicks + 2);
        stats.mUpdates += Kiln::LevelState::kSwapTicks + 2;
      }
    }
    if (!Step(kThinkUpdates)) break;
    stats.mUpdates += kThinkUpdates;
  }
  stats.mBatteryFirings = Level().mTrophyCounters[Kiln::TROPHY_COUNT_BATTERY] - firedBefore;
  return stats;
}

// ---- whole levels -------------------------------------------------------------------------------

bool TestPlayer::LevelLoaded() { return App().mBoard != nullptr && Level().mBackgroundImage != nullptr; }

LevelOutcome TestPlayer::PlayLevelToEnd(int maxUpdates) {
  Kiln::LevelState& level = Level();
  LevelOutcome outcome;
  outcome.mLevel = App().ProfileLevel();
  outcome.mType = level.mLevelType;
  outcome.mGoal = level.mGoal;
  outcome.mExpertGoal = level.mExpertGoal;
  const auto start = std::chrono::steady_clock::now();
  const int firstTick = level.mTick;
  auto ended = [this] { return Dialog(Kiln::DIALOG_LEVEL_COMPLETE) || Dialog(Kiln::DIALOG_LEVEL_FAILED); };
  outcome.mPlay = PlayFor(maxUpdates, ended);
  outcome.mEnded = ended();
  outcome.mWon = Dialog(Kiln::DIALOG_LEVEL_COMPLETE);
  outcome.mMoneyEarned = level.mMoneyEarned;
  outcome.mGameTicks = level.mTick - firstTick;
  outcome.mWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

bool TestPlayer::LeaveResultWindow() {
  Kiln::Dialog* result = App().GetDialog(Kiln::DIALOG_LEVEL_COMPLETE);
  if (result == nullptr) return false;
  // The result window counts its lines up first; a click on it skips to the
  // end, and its continue button pays the reward and goes back to the map.
  Kiln::Widget* next = result->mButton1;
  if (auto* complete = dynamic_cast<Kiln::LevelCompleteWnd*>(result)) {
    const Kiln::Point corner = complete->GetAbsolutePosition();
    Click(corner.mX + complete->mWidth / 2, corner.mY + 20);
    if (!RunUntil([&] { return complete->mFinished || complete->mStep >= static_cast<int>(complete->mStages.size()); },
                  3000))
      return false;
    next = complete->mContinueButton.get();
  }
  if (next == nullptr) return false;
  const Kiln::Point at = next->GetAbsolutePosition();
  Click(at.mX + next->mWidth / 2, at.mY + next->mHeight / 2);
  return WaitForScreen(App().mMapWnd.get(), 3000);
}

}  // namespace testsupport
