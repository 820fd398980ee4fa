// The test player: screens, the stove, playing a stretch of a level, and whole
// levels with their result window, trophy room and the ending.
//   screens       new and prepared games, the title, the way from the map to a level
//   the stove     swaps, field items, trays onto lit burners, battery
//   playing       one move of a normal level, coffee, the play loop
//   whole levels  a level to its end, the result window, trophy room, ending
// The mini-games are in TestPlayerMiniGames.cpp, the shops in TestPlayerShops.cpp.
#include "support/TestPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/hunt/PixelHunt.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/results/GameCompleteWnd.h"
#include "game/screens/results/LevelCompleteWnd.h"
#include "game/screens/title/ContinueGameWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "game/screens/windows/Cup.h"
#include "graphics/Image.h"
#include "support/LevelRooms.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/InputCodes.h"

namespace testsupport {

namespace {
// A prepared profile's money per level won, and the score and goal its records show.
constexpr int kPreparedMoneyPerLevel = 150;
constexpr int kPreparedScore = 20;
constexpr int kPreparedGoal = 500;
constexpr int kTrophyRoomDialog = 1090;
// The coffee machine stands at a fixed place below the stove; a table gets a cup
// once it is down to this many half hearts (groups come in with ten or more).
constexpr int kCoffeeMachineLeft = 555, kCoffeeMachineTop = 482;
constexpr int kCoffeeHalfHearts = 9;
constexpr int kBatteryHint = 15;  // the tutorial's lesson on firing the battery
// Ticks into a normal level when its picture is taken.
constexpr int kBusyTicks = 5000;

// Where a dish's shape goes down on the stove: its top-left cell, rows counted
// from the bottom.
struct StovePlace {
  int mLeft = 0, mTop = 0;
};

// Calls visit(column, row) for each filled cell of the dish's shape placed at
// (left, top) until it returns false; false then.
template <typename Visit>
bool EachShapeCell(const Kiln::DishType& dish, int left, int top, Visit visit) {
  for (int x = 0; x < dish.mSizeX; ++x) {
    for (int y = 0; y < dish.mSizeY; ++y) {
      // Rows count from 0 at the bottom; the shape's first row is its top.
      if (dish.mShape[static_cast<size_t>(y)][static_cast<size_t>(x)] == 1 && !visit(left + x, top - y)) return false;
    }
  }
  return true;
}

bool FitsAt(const LevelRoomsView& level, const Kiln::DishType& dish, int left, int top) {
  return EachShapeCell(dish, left, top, [&](int column, int row) {
    return column >= 0 && column < level.Stove().Columns() && row >= 0 && row < level.Run().mRows &&
           level.Stove().BurnerAt(column, row) >= 1 && !level.Stove().IsCellUnderTray(column, row);
  });
}

// The first place where the dish's whole shape stands on lit free burners.
std::optional<StovePlace> FirstPlace(const LevelRoomsView& level, int dishType) {
  const Kiln::DishType* dish = level.Dining().DishTypeAt(dishType);
  if (dish == nullptr) return std::nullopt;
  for (int left = 0; left + dish->mSizeX <= level.Stove().Columns(); ++left) {
    for (int top = level.Run().mRows - 1; top - dish->mSizeY + 1 >= 0; --top) {
      if (FitsAt(level, *dish, left, top)) return StovePlace{left, top};
    }
  }
  return std::nullopt;
}

// Whether a dish now stands on every cell the shape would take at the place.
bool Covered(const LevelRoomsView& level, int dishType, const StovePlace& place) {
  const Kiln::DishType* dish = level.Dining().DishTypeAt(dishType);
  return dish != nullptr && EachShapeCell(*dish, place.mLeft, place.mTop, [&](int column, int row) {
           return level.Stove().IsCellUnderTray(column, row);
         });
}
}  // namespace

bool TestPlayer::Step(int updates) {
  for (int i = 0; i < updates; ++i) {
    if (!RunUpdates(1)) return false;
    WatchGroups();
    if (mEachUpdate) mEachUpdate();
  }
  return true;
}

void TestPlayer::WatchGroups() {
  if (App().mBoard == nullptr) return;
  const LevelRoomsView level = Level();
  if (level.Data().mLevelType != Kiln::LEVEL_NORMAL) return;
  // A level started again: its tables are new.
  if (level.Clock().Tick() < mSeenTick) {
    mSeenGroups.clear();
    mGroupsSeen = 0;
  }
  mSeenTick = level.Clock().Tick();
  for (const auto& table : level.Dining().Tables()) {
    SeenGroup& seen = mSeenGroups[table];
    if (table->mOccupied && (!seen.mSeated || table->mOrderTimer < seen.mOrderTimer)) seen.mArrival = mGroupsSeen++;
    seen.mSeated = table->mOccupied;
    seen.mOrderTimer = table->mOrderTimer;
  }
}

bool TestPlayer::Serves(const Kiln::GroupChair& table) const {
  const auto seen = mSeenGroups.find(&table);
  if (seen == mSeenGroups.end() || mServiceShare.mOutOf <= 1) return true;
  return seen->second.mArrival % mServiceShare.mOutOf < mServiceShare.mServed;
}

// ---- screens ------------------------------------------------------------------------------------

bool TestPlayer::StartNewGame(const std::string& name) { return StartGame() && WalkToMap(name); }

bool TestPlayer::WalkToMap(const std::string& name) { return ClickThroughToTitle(name) && PlayFromTitle(); }

bool TestPlayer::StartPreparedGame(const std::string& name, int level) {
  if (!StartGame() || !ClickThroughToTitle(name)) return false;
  // What a player who won every level before would have to spend, roughly.
  PrepareProfileAt(level, kPreparedMoneyPerLevel * (level - 1));
  return PlayFromTitle();
}

void TestPlayer::PrepareProfileAt(int level, int money) {
  Kiln::GameApp& app = App();
  Kiln::PlayerProfile& player = *app.CurrentPlayer();
  for (int n = 1; n < level; ++n) {
    player.mMoney = money * n / std::max(1, level - 1);
    app.mRoster.StoreLevelResult(n, kPreparedScore, {kPreparedGoal, kPreparedGoal * 2, kPreparedGoal});
  }
  player.mLevel = level;
  app.mRoster.RestoreProgressAtLevel(level - 1);
  app.SavePlayers();
}

bool TestPlayer::PlayFromTitle() {
  Kiln::GameApp& app = App();
  if (app.mTitleWnd == nullptr || !WaitForScreen(app.mTitleWnd.get())) return false;
  const auto& play = app.mTitleWnd->mSpots[Kiln::TitleWnd::SPOT_PLAY];
  Click(play.mX + 20, play.mY + 20);
  // The question slides up first; it is answered once it rests.
  if (auto* question = dynamic_cast<Kiln::ContinueGameWnd*>(app.GetDialog(Kiln::DIALOG_CONTINUE))) {
    const int rest = 300 - question->mHeight / 2;
    if (!RunUntil([&] { return question->mY == rest; }, 100)) return false;
    RunUpdates(40);
    const Kiln::ButtonWidget& go = *question->mContinueButton;
    Click(question->mX + go.mX + go.mWidth / 2, question->mY + go.mY + go.mHeight / 2);
  }
  return WaitForScreen(app.mMapWnd.get());
}

bool TestPlayer::EnterLevelFromMap() {
  Kiln::GameApp& app = App();
  if (app.mMapWnd == nullptr || !OnScreen(app.mMapWnd.get())) {
    SaveFrame("playthrough/not-on-map");  // what stood in the way, for whoever looks into it
    return false;
  }
  // A help scene over the map is read and closed first, as a player would.
  RunUntil([&] { return app.mMapWnd->mCloseHelpButton->mVisible || app.mMapWnd->mPlayButton->mVisible; }, 1500);
  if (app.mMapWnd->HelpScene() != nullptr && app.mMapWnd->mCloseHelpButton->mVisible) {
    const Kiln::ButtonWidget& close = *app.mMapWnd->mCloseHelpButton;
    Click(close.mX + close.mWidth / 2, close.mY + close.mHeight / 2);
    RunUpdates(50);
  }
  // From the restaurant view, Play first goes out to the world map; a second
  // Play there starts the level.
  // A mini-game (Inlay, pixel hunt) opens its intro window as it comes in:
  // read, then started with Enter, as its start button would.
  auto miniGameIntro = [this] { return Dialog(Kiln::DIALOG_MINI_GAME); };
  auto boardReady = [&] {
    return miniGameIntro() || (OnScreen(app.mBoardInterface.get()) && !OnScreen(app.mTransition.get()));
  };
  Kiln::MapWnd& map = *app.mMapWnd;
  const Kiln::ButtonWidget& play = *map.mPlayButton;
  bool onBoard = false;
  for (int tries = 0; tries < 3 && !onBoard; ++tries) {
    Click(map.mX + play.mX + play.mWidth / 2, map.mY + play.mY + play.mHeight / 2);
    onBoard = RunUntil([&] { return boardReady() || (!map.WorldView() && !OnScreen(app.mTransition.get())); }, 600) &&
              boardReady();
    if (!onBoard && !map.WorldView() && mAtRestaurant) mAtRestaurant();
    if (!onBoard && mShopping && !map.WorldView()) mPurchases += ShopInRestaurant();
  }
  if (!onBoard) {
    SaveFrame("playthrough/board-not-reached");
    return false;
  }
  const LevelRoomsView level = Level();
  if (level.Data().mLevelType != Kiln::LEVEL_NORMAL) {
    if (!RunUntil(miniGameIntro, 1000)) return false;
    RunUpdates(50);
    Key(Kiln::KEYCODE_ENTER);
    if (!RunUntil([&] { return !miniGameIntro(); }, 300)) return false;
    if (!WaitForScreen(app.mBoardInterface.get())) return false;
  }
  return RunUntil([level] { return level.Clock().Tick() >= level.Run().mIntroEndTick; }, 1000);
}

// ---- the stove ----------------------------------------------------------------------------------

LevelRoomsView TestPlayer::Level() { return LevelRoomsView(App()); }

LevelRooms TestPlayer::Rooms() { return LevelRooms(App()); }

void TestPlayer::CellCentre(int column, int row, int& x, int& y) {
  x = Level().Stove().CellCentreX(column);
  y = Level().Stove().CellCentreY(row);
}

bool TestPlayer::FieldReady() {
  const LevelRoomsView level = Level();
  return level.Stove().IsFieldAtRest() && !level.Stove().SwapInProgress() && level.Dining().Carried() == nullptr &&
         level.Tutorial().ActiveHint() == -1 && !level.Stopped();
}

bool TestPlayer::Swappable(const Kiln::FieldCell* cell) {
  return cell != nullptr && cell->mAtRest && !cell->mDying && !cell->IsMoving() && !cell->IsInert() &&
         cell->mProduct >= 0 && !Level().Stove().IsCellUnderTray(*cell);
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
  const LevelRoomsView level = Level();
  if (!FieldReady()) return std::nullopt;
  const int columns = level.Stove().GridWidth();
  const int rows = level.Run().mRows;
  // What takes part in a run: a swappable product, else -1.
  std::vector<std::vector<int>> products(static_cast<size_t>(columns), std::vector<int>(static_cast<size_t>(rows), -1));
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      const Kiln::FieldCell* cell = level.Stove().CellAt(c, r);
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
        std::vector<std::vector<bool>> inRun(static_cast<size_t>(columns),
                                             std::vector<bool>(static_cast<size_t>(rows)));
        PlannedSwap swap{c, r, c2, r2, 0, 0};
        swap.mRunCells = RunCellsThrough(c, r, products, inRun) + RunCellsThrough(c2, r2, products, inRun);
        std::swap(a, b);
        if (swap.mRunCells == 0) continue;
        for (int x = 0; x < columns; ++x) {
          for (int y = 0; y < rows; ++y) {
            if (inRun[static_cast<size_t>(x)][static_cast<size_t>(y)] && level.Stove().BurnerAt(x, y) == 0) {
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

bool TestPlayer::TravelTo(std::pair<int, int>& point, const Aim& aim) {
  MoveMouse(point.first, point.second);
  for (int look = 0; HandTravels() && look < 3; ++look) {
    const std::optional<std::pair<int, int>> now = aim();
    if (!now) return false;
    if (*now == point) break;
    point = *now;
    MoveMouse(point.first, point.second);
  }
  return true;
}

void TestPlayer::MakeSwap(const PlannedSwap& planned) {
  PlannedSwap swap = planned;
  std::pair<int, int> at;
  CellCentre(swap.mColumnA, swap.mRowA, at.first, at.second);
  // The field may have moved on while the hand travelled, and the best swap
  // with it.
  const Aim bestSwap = [&]() -> std::optional<std::pair<int, int>> {
    const std::optional<PlannedSwap> now = ChooseSwap();
    if (!now) return std::nullopt;
    swap = *now;
    std::pair<int, int> centre;
    CellCentre(swap.mColumnA, swap.mRowA, centre.first, centre.second);
    return centre;
  };
  if (HandTravels() && !TravelTo(at, bestSwap)) return;
  Click(at.first, at.second);
  Step(2);
  int x = 0, y = 0;
  CellCentre(swap.mColumnB, swap.mRowB, x, y);
  Click(x, y);
}

bool TestPlayer::ClickFieldItem() {
  const LevelRoomsView level = Level();
  for (int c = 0; c < level.Stove().GridWidth(); ++c) {
    for (int r = 0; r < level.Run().mRows; ++r) {
      const Kiln::FieldCell* cell = level.Stove().CellAt(c, r);
      if (cell == nullptr || !cell->mAtRest || cell->mDying || level.Stove().IsCellUnderTray(*cell)) continue;
      if (!cell->mBonusCoin && !cell->mCharge && cell->mBomb <= 0) continue;
      int x = 0, y = 0;
      CellCentre(c, r, x, y);
      Click(x, y);
      return true;
    }
  }
  return false;
}

bool TestPlayer::UseRepair() {
  const LevelRoomsView level = Level();
  const int columns = level.Stove().GridWidth();
  auto usable = [&](int c, int r) {
    const Kiln::FieldCell* cell = level.Stove().CellAt(c, r);
    return cell != nullptr && cell->mAtRest && !cell->mDying && !level.Stove().IsCellUnderTray(*cell);
  };
  auto find = [&](const std::function<bool(int, int)>& wanted) -> std::optional<std::pair<int, int>> {
    for (int c = 0; c < columns; ++c) {
      for (int r = 0; r < level.Run().mRows; ++r) {
        if (usable(c, r) && wanted(c, r)) return std::pair{c, r};
      }
    }
    return std::nullopt;
  };
  auto burner = [&](int c, int r) { return level.Stove().BurnerAt(c, r); };
  const auto item = find([&](int c, int r) { return level.Stove().CellAt(c, r)->mRepair; });
  if (!item) return false;
  auto target = find([&](int c, int r) { return burner(c, r) < 0; });
  if (!target) target = find([&](int c, int r) { return burner(c, r) == 0 && !level.Stove().CellAt(c, r)->mRepair; });
  if (!target) return false;
  int x = 0, y = 0;
  CellCentre(item->first, item->second, x, y);
  MoveMouse(x, y);
  Click(x, y);
  Step(2);
  CellCentre(target->first, target->second, x, y);
  MoveMouse(x, y);
  Step(1);
  Click(x, y);
  Step(2);
  // The click that mends also picks the cell under it; a second one puts it down.
  if (level.Stove().SelectedCell() != nullptr) Click(x, y);
  return true;
}

int TestPlayer::LitBurners() {
  const LevelRoomsView level = Level();
  int lit = 0;
  for (int c = 0; c < level.Stove().GridWidth(); ++c) {
    for (int r = 0; r < level.Run().mRows; ++r) {
      if (level.Stove().BurnerAt(c, r) > 0 && !level.Stove().IsCellUnderTray(c, r)) ++lit;
    }
  }
  return lit;
}

bool TestPlayer::Fits(const Kiln::DishType& dish, int left, int top) { return FitsAt(Level(), dish, left, top); }

std::pair<int, int> TestPlayer::PointerFor(const Kiln::DishType& dish, int left, int top) {
  const LevelRoomsView level = Level();
  const int cs = level.Run().mCellSize;
  // The pointer at the middle of the shape puts its top-left cell there.
  return {level.Stove().FieldX() + left * cs + dish.mSizeX * cs / 2 + 1,
          level.Data().mFieldY + (level.Run().mRows - 1 - top) * cs + dish.mSizeY * cs / 2 + 1};
}

std::optional<std::pair<int, int>> TestPlayer::FindPlace(int dishType) {
  const LevelRoomsView level = Level();
  const std::optional<StovePlace> place = FirstPlace(level, dishType);
  if (!place) return std::nullopt;
  return PointerFor(*level.Dining().DishTypeAt(dishType), place->mLeft, place->mTop);
}

bool TestPlayer::FitsTurned(int dishType) {
  const LevelRoomsView level = Level();
  int type = dishType;
  for (int turns = 0; turns < 4 && type >= 0; ++turns) {
    if (FindPlace(type)) return true;
    const Kiln::DishType* dish = level.Dining().DishTypeAt(type);
    if (dish == nullptr) return false;
    type = dish->mNextRot;
    if (type == dishType) break;
  }
  return false;
}

const Kiln::DishTray* TestPlayer::WaitingTray(const std::function<bool(const Kiln::GroupChair&)>& skip) {
  const LevelRoomsView level = Level();
  const Kiln::DishTray* best = nullptr;
  int bestHearts = 0;
  for (const auto& tray : level.Dining().Trays()) {
    if (tray->mOnField || tray->IsMoving() || tray->mCooked || tray->mCarried) continue;
    const Kiln::GroupChair* table = level.Dining().FindTableOfTray(tray);
    if (table == nullptr || !Serves(*table) || (skip && skip(*table)) || !FitsTurned(tray->mDishType)) continue;
    if (best == nullptr || table->mHalfHearts < bestHearts) {
      best = tray;
      bestHearts = table->mHalfHearts;
    }
  }
  return best;
}

void TestPlayer::MoveCarriedTray() {
  const LevelRoomsView level = Level();
  const Kiln::DishTray* carried = level.Dining().Carried();
  if (carried == nullptr) return;
  if (auto place = FindPlace(carried->mDishType)) {
    // A dish done while the hand travelled has left its burners cold, and the
    // place may be gone.
    const Aim placeNow = [&]() -> std::optional<std::pair<int, int>> {
      const Kiln::DishTray* still = level.Dining().Carried();
      return still != nullptr ? FindPlace(still->mDishType) : place;
    };
    if (!TravelTo(*place, placeNow)) return;
    Click(place->first, place->second);
  } else if (FitsTurned(carried->mDishType)) {
    Click(static_cast<int>(carried->mX), static_cast<int>(carried->mY), Kiln::CLICK_RIGHT);
  } else {
    const int x = static_cast<int>(carried->mX), y = static_cast<int>(carried->mY);
    MoveMouse(x, y);
    Click(x, y);  // fits nowhere yet: it goes home
  }
}

bool TestPlayer::PlaceWaitingTray() {
  const LevelRoomsView level = Level();
  if (level.Dining().Carried() != nullptr) return false;
  const Kiln::DishTray* waiting = WaitingTray();
  if (waiting == nullptr) return false;
  std::pair<int, int> at{static_cast<int>(waiting->mX), static_cast<int>(waiting->mY)};
  // No pointer to the dish outlives a tick: a table that leaves angry takes
  // its dishes with it, the one on the pointer too. The carried dish is the
  // game's own each tick, and whether it went down is read off the stove.
  waiting = nullptr;
  // The table may have moved up the queue while the hand travelled, or left.
  const Aim trayNow = [&]() -> std::optional<std::pair<int, int>> {
    const Kiln::DishTray* now = WaitingTray();
    if (now == nullptr) return std::nullopt;
    return std::pair{static_cast<int>(now->mX), static_cast<int>(now->mY)};
  };
  if (!TravelTo(at, trayNow)) return false;
  Click(at.first, at.second);
  Step(1);
  // At most three turns, then down on the stove or home.
  int dishType = 0;
  std::optional<StovePlace> putDown;
  for (int act = 0; act < 5 && level.Dining().Carried() != nullptr; ++act) {
    // MoveCarriedTray puts the dish down on the first place it fits, if any.
    dishType = level.Dining().Carried()->mDishType;
    putDown = FirstPlace(level, dishType);
    MoveCarriedTray();
    Step(1);
  }
  return level.Dining().Carried() == nullptr && putDown && Covered(level, dishType, *putDown);
}

bool TestPlayer::FireBattery() {
  const LevelRoomsView level = Level();
  if (!level.Devices().BatteryEnabled() || level.Devices().BatteryRunning() ||
      level.Devices().BatteryCharge() < level.Devices().BatteryCapacity() || Kiln::IMAGE_AKKUM == nullptr ||
      level.Dining().Carried() != nullptr) {
    return false;
  }
  // On its first level the battery waits for the tutorial's lesson.
  const Kiln::PlayerProfile& player = *App().CurrentPlayer();
  if (player.mLevel == level.Run().mEnableLevels[2] && !player.mHintsDisabled && player.mHintShown[kBatteryHint] != 1) {
    return false;
  }
  Click(level.Run().mBatteryX + Kiln::IMAGE_AKKUM->GetWidth() / 2,
        level.Run().mBatteryY + Kiln::IMAGE_AKKUM->GetHeight() / 2);
  return true;
}

// ---- playing --------------------------------------------------------------------------------------

bool TestPlayer::NormalMove(PlayStats& stats) {
  if (Level().Dining().Carried() != nullptr) {
    MoveCarriedTray();
  } else if (!FieldReady()) {
    return false;
  } else if (mTakeDishes && PlaceWaitingTray()) {
    ++stats.mTraysPlaced;
  } else if (UseRepair()) {
    // read off the stove
  } else if (GiveCoffee()) {
    ++stats.mCoffees;
  } else if (FireBattery()) {
    // counted from the game's own trophy counter
  } else if (const int coins = Level().Purse().BonusCoins(); ClickFieldItem()) {
    ++stats.mItemClicks;
    // A coin is booked the moment it is clicked.
    stats.mCoinsClicked += Level().Purse().BonusCoins() - coins;
  } else if (auto swap = ChooseSwap()) {
    MakeSwap(*swap);
    ++stats.mSwaps;
    Step(Kiln::Stove::kSwapTicks + 2);
    stats.mUpdates += Kiln::Stove::kSwapTicks + 2;
  } else {
    return false;
  }
  return true;
}

bool TestPlayer::GiveCoffee() {
  const LevelRoomsView level = Level();
  if (level.Data().mLevelType != Kiln::LEVEL_NORMAL || !level.Devices().CoffeeMachineEnabled() ||
      level.Devices().CoffeeCapacity() <= 0 || level.Devices().CoffeeLevel() < level.Devices().CoffeeCapacity() ||
      level.Dining().Carried() != nullptr || Kiln::IMAGE_COFE_MAC == nullptr) {
    return false;
  }
  const Kiln::GroupChair* neediest = nullptr;
  for (const auto& table : level.Dining().Tables()) {
    // A group without an order waits for nothing a cup would help with.
    if (table->AllChairsFree() || !table->mShowHearts || table->mOpenDishes <= 0 ||
        table->mHalfHearts > kCoffeeHalfHearts || !Serves(*table)) {
      continue;
    }
    if (neediest == nullptr || table->mHalfHearts < neediest->mHalfHearts) neediest = table;
  }
  if (neediest == nullptr) return false;
  const int mx = kCoffeeMachineLeft + Kiln::IMAGE_COFE_MAC->GetWidth() / 2;
  const int my = kCoffeeMachineTop + Kiln::IMAGE_COFE_MAC->GetHeight() / 2;
  MoveMouse(mx, my);
  Click(mx, my);
  Step(2);
  if (!level.Devices().CarryingCoffee()) return false;
  const int tx = static_cast<int>(neediest->mX), ty = static_cast<int>(neediest->mY);
  MoveMouse(tx, ty);
  Step(2);
  Click(tx, ty);
  return level.Devices().CoffeeLevel() == 0;
}

PlayStats TestPlayer::PlayFor(int maxUpdates, const std::function<bool()>& stop) {
  PlayStats stats;
  const int firedBefore = Level().Context().Trophies()[Kiln::TROPHY_COUNT_BATTERY];
  while (stats.mUpdates < maxUpdates && !(stop && stop())) {
    // A tutorial hint holds the level: read it and put it away with Escape, as
    // a player in a hurry would.
    const LevelRoomsView level = Level();
    if (level.Tutorial().ActiveHint() != -1) {
      if (mTipReadingUpdates > 0) Step(mTipReadingUpdates);
      const int tip = level.Tutorial().ActiveHint();
      if (mFollowTip && tip != -1) mFollowTip();
      // A tip that came up while the last one was being done is the next one's.
      if (level.Tutorial().ActiveHint() != -1 && (!mFollowTip || level.Tutorial().ActiveHint() == tip))
        Key(Kiln::KEYCODE_ESCAPE);
    } else if (level.Clock().Tick() >= level.Run().mIntroEndTick) {
      switch (level.Data().mLevelType) {
        case Kiln::LEVEL_INLAY: InlayMove(stats); break;
        case Kiln::LEVEL_PIXEL_HUNT: HuntMove(stats); break;
        default: mStoveMove ? mStoveMove(stats) : NormalMove(stats); break;
      }
    }
    if (!Step(mThinkUpdates)) break;
    stats.mUpdates += mThinkUpdates;
  }
  stats.mBatteryFirings = Level().Context().Trophies()[Kiln::TROPHY_COUNT_BATTERY] - firedBefore;
  return stats;
}

// ---- whole levels -------------------------------------------------------------------------------

bool TestPlayer::LevelLoaded() {
  // A hunt's scene is its picture.
  return App().mBoard != nullptr && (Level().Stove().BackgroundImage() != nullptr || Level().PixelHunt() != nullptr);
}

LevelOutcome TestPlayer::PlayLevelToEnd(int maxUpdates, const std::string& shot) {
  const LevelRoomsView level = Level();
  LevelOutcome outcome;
  outcome.mLevel = App().ProfileLevel();
  outcome.mType = level.Data().mLevelType;
  outcome.mGoal = level.Data().mGoal;
  outcome.mExpertGoal = level.Data().mExpertGoal;
  const auto start = std::chrono::steady_clock::now();
  const int firstTick = level.Clock().Tick();
  auto ended = [this] { return Dialog(Kiln::DIALOG_LEVEL_COMPLETE) || Dialog(Kiln::DIALOG_LEVEL_FAILED); };
  // In full swing: a normal level well on, an Inlay stage's dishes all down,
  // a hunt with its first finds on their way.
  bool shotTaken = shot.empty();
  auto busy = [&] {
    switch (level.Data().mLevelType) {
      case Kiln::LEVEL_INLAY:
        return level.Stopped() && !level.Dining().Trays().empty() && level.Stove().BoardStage() >= 2;
      case Kiln::LEVEL_PIXEL_HUNT: return level.PixelHunt() != nullptr && level.PixelHunt()->IsObjectFlying();
      default: return level.Clock().Tick() - firstTick >= kBusyTicks;
    }
  };
  auto stop = [&] {
    if (!shotTaken && busy()) shotTaken = SaveFrame(shot) || true;
    return ended();
  };
  outcome.mPlay = PlayFor(maxUpdates, stop);
  outcome.mEnded = ended();
  outcome.mWon = Dialog(Kiln::DIALOG_LEVEL_COMPLETE);
  outcome.mMoneyEarned = level.Purse().MoneyEarned();
  outcome.mBonusCoins = level.Purse().BonusCoins();
  if (level.Data().mLevelType == Kiln::LEVEL_INLAY)
    outcome.mAllServed = level.Stove().BoardStage() > 3 && level.Dining().LostCount() == 0;
  if (level.PixelHunt() != nullptr) outcome.mAllServed = level.PixelHunt()->IsComplete();
  outcome.mGameTicks = level.Clock().Tick() - firstTick;
  outcome.mWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

bool TestPlayer::SettleResultWindow() {
  auto* complete = dynamic_cast<Kiln::LevelCompleteWnd*>(App().GetDialog(Kiln::DIALOG_LEVEL_COMPLETE));
  if (complete == nullptr) return false;
  // The window counts its lines up first; a click on it skips to the end.
  auto counted = [complete] {
    return complete->mFinished || complete->mStep >= static_cast<int>(complete->mStages.size());
  };
  if (counted()) return true;
  const Kiln::Point corner = complete->GetAbsolutePosition();
  Click(corner.mX + complete->mWidth / 2, corner.mY + 20);
  return RunUntil(counted, 3000) && Step(30);
}

bool TestPlayer::LeaveResultWindow() {
  Kiln::GameApp& app = App();
  Kiln::Dialog* result = app.GetDialog(Kiln::DIALOG_LEVEL_COMPLETE);
  if (result == nullptr) return false;
  Kiln::Widget* next = result->mButton1;
  if (auto* complete = dynamic_cast<Kiln::LevelCompleteWnd*>(result)) {
    if (!SettleResultWindow()) return false;
    next = complete->mContinueButton.get();
  }
  if (next == nullptr) return false;
  // Its continue button pays the reward and goes back to the map.
  const Kiln::Point at = next->GetAbsolutePosition();
  Click(at.mX + next->mWidth / 2, at.mY + next->mHeight / 2);
  // A trophy won on the level opens the trophy room over the map on the way.
  auto arrived = [&] {
    const bool settled = !OnScreen(app.mTransition.get());
    return settled && (OnScreen(app.mMapWnd.get()) || OnScreen(app.mGameCompleteWnd.get()));
  };
  if (!RunUntil([&] { return arrived() || Dialog(kTrophyRoomDialog); }, 3000)) {
    SaveFrame("playthrough/map-not-reached");
    return false;
  }
  if (!VisitTrophyRoom()) {
    SaveFrame("playthrough/trophy-room-left-open");
    return false;
  }
  return RunUntil(arrived, 3000);
}

int TestPlayer::TrophiesHeld() {
  const Kiln::PlayerProfile* player = App().CurrentPlayer();
  if (player == nullptr) return 0;
  int count = 0;
  for (int trophy : player->mTrophies) count += trophy == 1;
  return count;
}

bool TestPlayer::VisitTrophyRoom() {
  Kiln::GameApp& app = App();
  for (int visit = 0; visit < 30; ++visit) {
    auto* room = dynamic_cast<Kiln::Cup*>(app.GetDialog(kTrophyRoomDialog));
    if (room == nullptr) break;
    // A trophy's scene, or the room itself, looked at for a while.
    Step(kLookUpdates);
    if (room->mTrophyComics != nullptr && visit < 12) {
      SaveFrame("playthrough/trophy-" + std::to_string(TrophiesHeld()));
    }
    const Kiln::Point at = room->mCloseButton->GetAbsolutePosition();
    MoveMouse(at.mX + room->mCloseButton->mWidth / 2, at.mY + room->mCloseButton->mHeight / 2);
    Click(at.mX + room->mCloseButton->mWidth / 2, at.mY + room->mCloseButton->mHeight / 2);
    Step(10);
  }
  return app.GetDialog(kTrophyRoomDialog) == nullptr;
}

void TestPlayer::PressEndingButton(Kiln::GameCompleteWnd* ending) {
  // The button waits on the name entry at once, so the name's Enter goes in
  // with the click.
  const Kiln::Point at = ending->mButton->GetAbsolutePosition();
  const int x = at.mX + ending->mButton->mWidth / 2, y = at.mY + ending->mButton->mHeight / 2;
  MoveMouse(x, y);
  for (const platform::InputEvent& e :
       {platform::InputEvent::ButtonDown(1, x, y), platform::InputEvent::ButtonUp(1, x, y),
        platform::InputEvent::KeyDown(Kiln::KEYCODE_ENTER), platform::InputEvent::KeyUp(Kiln::KEYCODE_ENTER)}) {
    Platform().Windows().Push(e);
  }
}

bool TestPlayer::FinishGameWithHighScore() {
  Kiln::GameApp& app = App();
  Kiln::GameCompleteWnd* ending = app.mGameCompleteWnd.get();
  if (ending == nullptr || !WaitForScreen(ending, 3000)) return false;
  // The scene plays to its end, which shows the button.
  if (!RunUntil([ending] { return ending->mButton->mVisible; }, 60000)) return false;
  Step(kLookUpdates);
  SaveFrame("playthrough/game-complete");
  PressEndingButton(ending);
  if (!RunUntil([&] { return OnScreen(app.mTitleWnd.get()) && Dialog(Kiln::DIALOG_HIGH_SCORES); }, 500)) return false;
  Step(kLookUpdates);
  SaveFrame("playthrough/high-scores");
  return true;
}

}  // namespace testsupport
