#include "support/PacedPlayer.h"

#include <algorithm>

#include "support/LevelRooms.h"

namespace testsupport {

namespace {
constexpr int kSlowGapUpdates = 330, kSteadyGapUpdates = 200, kBriskGapUpdates = 100;
// A hand moves the pointer about this far in a second, aiming included: set
// so that a steady day sees as many groups as a person's at the stove.
constexpr double kPointerPixelsPerSecond = 310;
// How often the paced player looks whether its next act is due.
constexpr int kLookGapUpdates = 5;
}  // namespace

const char* HandName(Hand hand) {
  switch (hand) {
    case Hand::kSlow: return "slow";
    case Hand::kSteady: return "steady";
    case Hand::kBrisk: return "brisk";
  }
  return "";
}

void PacedPlayer::SetHand(Hand hand) {
  mGapUpdates = hand == Hand::kSlow ? kSlowGapUpdates : hand == Hand::kSteady ? kSteadyGapUpdates : kBriskGapUpdates;
  mThinkUpdates = kLookGapUpdates;
  mNextActTick = 0;
  mLastTick = 0;
  SetHandSpeed(kPointerPixelsPerSecond / 100);
  mStoveMove = [this](PlayStats& stats) { return PacedMove(stats); };
}

bool PacedPlayer::PacedMove(PlayStats& stats) {
  const int tick = Level().Clock().Tick();
  if (tick < mLastTick) mNextActTick = 0;  // the level started again
  if (tick < mNextActTick) {
    mLastTick = tick;
    return false;
  }
  const int travelBefore = TravelUpdates();
  const bool acted = NormalMove(stats);
  const int travel = TravelUpdates() - travelBefore;
  stats.mUpdates += travel;
  mLastTick = Level().Clock().Tick();
  if (!acted && travel == 0) return false;
  // The next act comes a hand's gap after this one's pointer arrived; an act
  // that took longer (a swap waits for its cells) starts the gap later.
  mNextActTick = std::max(tick + travel + mGapUpdates, mLastTick);
  return acted;
}

}  // namespace testsupport
