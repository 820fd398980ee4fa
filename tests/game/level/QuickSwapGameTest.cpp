// Input that comes faster than the loop runs, in the real game on the generated
// data: a whole swap queued at once before the next update (the pointer moved
// onto a cell, pressed, dragged or clicked onto its neighbour, released) on the
// busy last level, while dishes cook and other columns may still be falling.
// Every press names its own cell, wherever the pointer was before, and the
// events are handled in the order they came.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/level/LevelState.h"
#include "game/level/dining/DishTray.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/stove/FieldCell.h"
#include "game/program/GameApp.h"
#include "platform/headless/FakePlatform.h"
#include "support/ReplaySession.h"
#include "support/TempDir.h"

namespace {

using platform::InputEvent;

constexpr int kLevel = 70;
constexpr const char* kPlayer = "Tester";

// How a quick hand queues one swap of cell a with its neighbour b.
enum class Hand { kDrag, kTwoClicks, kPressWithoutMove, kClicksWithoutMoves };

struct HandCase {
  Hand mHand;
  const char* mName;
};

constexpr HandCase kHands[] = {
    {Hand::kDrag, "move, press, drag, release"},
    {Hand::kTwoClicks, "move, click, move, click"},
    // The pointer was last seen elsewhere: the press alone says where it is.
    {Hand::kPressWithoutMove, "press, drag, release"},
    {Hand::kClicksWithoutMoves, "click, click"},
};

std::vector<InputEvent> Events(Hand hand, int ax, int ay, int bx, int by) {
  switch (hand) {
    case Hand::kDrag:
      return {InputEvent::MouseMove(ax, ay), InputEvent::ButtonDown(1, ax, ay), InputEvent::MouseMove(bx, by),
              InputEvent::ButtonUp(1, bx, by)};
    case Hand::kTwoClicks:
      return {InputEvent::MouseMove(ax, ay), InputEvent::ButtonDown(1, ax, ay), InputEvent::ButtonUp(1, ax, ay),
              InputEvent::MouseMove(bx, by), InputEvent::ButtonDown(1, bx, by), InputEvent::ButtonUp(1, bx, by)};
    case Hand::kPressWithoutMove:
      return {InputEvent::ButtonDown(1, ax, ay), InputEvent::MouseMove(bx, by), InputEvent::ButtonUp(1, bx, by)};
    case Hand::kClicksWithoutMoves:
      return {InputEvent::ButtonDown(1, ax, ay), InputEvent::ButtonUp(1, ax, ay), InputEvent::ButtonDown(1, bx, by),
              InputEvent::ButtonUp(1, bx, by)};
  }
  return {};
}

class QuickHand : public testsupport::ReplaySession {
 public:
  // The whole level: the trials read the level's own state.
  Kiln::LevelState& Level() { return *App().Level(); }
  bool Start() { return StartGame(); }

  // What the trials measured, per hand.
  struct Tally {
    int mTried = 0;
    int mSwapped = 0;
    int mFieldMoving = 0;  // tried while other cells of the field were still moving
  };

  // Plays on until two tables wait for dishes and two dishes cook: the test
  // player serves too quickly for a third table to wait as well.
  bool PlayUntilBusy() {
    auto busy = [this] {
      Kiln::LevelState& level = Level();
      int waiting = 0, cooking = 0;
      for (const auto& table : level.Tables()) waiting += table->mOpenDishes > 0 ? 1 : 0;
      for (const auto& tray : level.Trays()) cooking += tray->mOnField ? 1 : 0;
      return waiting >= 2 && cooking >= 2;
    };
    PlayFor(20000, busy);
    return busy();
  }

  // One swap queued at once: a free pair of neighbours is found, the pointer
  // rests on a cell away from them, then every event of the hand is queued
  // before the next update. False when no pair could be tried.
  bool TryQuickSwap(Hand hand, int trial, Tally& tally) {
    Kiln::LevelState& level = Level();
    std::optional<std::pair<Spot, Spot>> pair;
    // The ordinary play between trials may stop between its two clicks.
    PutAwaySelection();
    // A tip that came up meanwhile is put away, as a player in a hurry would.
    auto ready = [&] {
      if (level.ActiveHint() != -1) Key(Kiln::KEYCODE_ESCAPE);
      return TakesInput() && (pair = FreePair(trial)).has_value();
    };
    if (!RunUntil(ready, 600)) return false;
    const auto [a, b] = *pair;
    Kiln::FieldCell* cellA = level.CellAt(a.mColumn, a.mRow);
    Kiln::FieldCell* cellB = level.CellAt(b.mColumn, b.mRow);
    // The pointer last rests on the far corner of the field.
    const int farColumn = a.mColumn < level.Columns() / 2 ? level.Columns() - 1 : 0;
    const int farRow = a.mRow < level.mRows / 2 ? level.mRows - 1 : 0;
    MoveMouse(level.CellCentreX(farColumn), level.CellCentreY(farRow));
    if (!TakesInput() || FreePair(trial) != pair) return false;
    if (!level.IsFieldAtRest()) ++tally.mFieldMoving;
    for (const InputEvent& event : Events(hand, level.CellCentreX(a.mColumn), level.CellCentreY(a.mRow),
                                          level.CellCentreX(b.mColumn), level.CellCentreY(b.mRow))) {
      Platform().Windows().Push(event);
    }
    RunUpdates(1);
    ++tally.mTried;
    if (level.CellAt(a.mColumn, a.mRow) == cellB && level.CellAt(b.mColumn, b.mRow) == cellA) ++tally.mSwapped;
    // A selection left by a swap that did not go through is put away.
    PutAwaySelection();
    RunUntil([&] { return !level.SwapInProgress(); }, 100);
    return true;
  }

  // Rounds of every hand, with a stretch of ordinary play between them so that
  // the level stays busy.
  std::vector<Tally> Trials(int rounds) {
    std::vector<Tally> tallies(std::size(kHands));
    int trial = 0;
    for (int round = 0; round < rounds; ++round) {
      for (size_t h = 0; h < std::size(kHands); ++h) {
        if (!TryQuickSwap(kHands[h].mHand, ++trial, tallies[h])) ADD_FAILURE() << "no pair to try in trial " << trial;
        PlayFor(40);
      }
    }
    return tallies;
  }

 private:
  struct Spot {
    int mColumn = 0, mRow = 0;
    bool operator==(const Spot&) const = default;
  };

  void PutAwaySelection() {
    if (const Kiln::FieldCell* left = Level().SelectedCell())
      Click(static_cast<int>(left->mX), static_cast<int>(left->mY));
  }

  bool TakesInput() {
    Kiln::LevelState& level = Level();
    return level.ActiveHint() == -1 && level.Carried() == nullptr && !level.mStopped &&
           level.Tick() >= level.mIntroEndTick && level.SelectedCell() == nullptr && !level.CarryingRepair() &&
           !level.CarryingCoffee();
  }

  bool Free(const Kiln::FieldCell* cell) {
    Kiln::LevelState& level = Level();
    return cell != nullptr && cell->mAtRest && !cell->mDying && !cell->IsMoving() && !cell->IsInert() &&
           !cell->mBonusCoin && cell->mProduct >= 0 && !level.IsCellUnderTray(*cell) && cell != level.SwapClicked() &&
           cell != level.SwapSelected() && AloneAtCentre(cell);
  }

  // Whether the cell alone lies under its own centre: a cell falling past in
  // front of it (an earlier column entry) would take the pointer first.
  bool AloneAtCentre(const Kiln::FieldCell* cell) {
    Kiln::LevelState& level = Level();
    const int x = level.CellCentreX(cell->mColumn), y = level.CellCentreY(cell->mRow);
    for (const Kiln::FieldCell* other : level.AllCells()) {
      if (other == cell || other->mDying || other->IsMoving()) continue;
      const int left = static_cast<int>(other->mX - 25), top = static_cast<int>(other->mY - 25);
      if (x >= left && x < left + 50 && y >= top && y < top + 50) return false;
    }
    return true;
  }

  // The trial's pair among all free neighbours, so that trials spread over the field.
  std::optional<std::pair<Spot, Spot>> FreePair(int trial) {
    Kiln::LevelState& level = Level();
    std::vector<std::pair<Spot, Spot>> pairs;
    for (int c = 0; c < level.Columns(); ++c) {
      for (int r = 0; r < level.mRows; ++r) {
        if (!Free(level.CellAt(c, r))) continue;
        if (c + 1 < level.Columns() && Free(level.CellAt(c + 1, r))) pairs.push_back({{c, r}, {c + 1, r}});
        if (r + 1 < level.mRows && Free(level.CellAt(c, r + 1))) pairs.push_back({{c, r}, {c, r + 1}});
      }
    }
    if (pairs.empty()) return std::nullopt;
    return pairs[static_cast<size_t>(trial * 7919) % pairs.size()];
  }
};

TEST(QuickSwapGameTest, ASwapQueuedFasterThanTheLoopRunsGoesThroughOnABusyLevel) {
  testsupport::TempDir work;
  {
    QuickHand prepare;
    if (!prepare.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(prepare.PrepareHome(kPlayer, kLevel, work.Path()));
  }
  QuickHand hand;
  hand.UseGeneratedData();
  hand.UseHome(work.Path());
  ASSERT_TRUE(hand.Start());
  ASSERT_TRUE(hand.EnterPreparedLevel(kPlayer));
  ASSERT_TRUE(hand.PlayUntilBusy());
  const std::vector<QuickHand::Tally> tallies = hand.Trials(testsupport::kSanitizedBuild ? 2 : 10);
  for (size_t h = 0; h < std::size(kHands); ++h) {
    const QuickHand::Tally& t = tallies[h];
    std::printf("level %d, %-26s swapped %2d of %2d (%d while the field moved)\n", kLevel, kHands[h].mName, t.mSwapped,
                t.mTried, t.mFieldMoving);
    EXPECT_EQ(t.mSwapped, t.mTried) << kHands[h].mName;
  }
}

}  // namespace
