#include "support/PacedPlayer.h"

#include <algorithm>
#include <cmath>

#include "support/LevelRooms.h"

namespace testsupport {

namespace {
constexpr int kBriskGapUpdates = 100, kSteadyGapUpdates = 200;
// A hand moves the pointer about this far in a second, aiming included: set
// so that a steady day sees as many groups as a person's at the stove.
constexpr double kPointerPixelsPerSecond = 310;
// How often the paced player looks whether its next act is due.
constexpr int kLookGapUpdates = 5;
}  // namespace

const char* PaceName(Pace pace) { return pace == Pace::kBrisk ? "brisk" : "steady"; }

void PacedPlayer::SetPace(Pace pace) {
  mGapUpdates = pace == Pace::kBrisk ? kBriskGapUpdates : kSteadyGapUpdates;
  mThinkUpdates = kLookGapUpdates;
  mNextActTick = 0;
  mLastTick = 0;
  mStoveMove = [this](PlayStats& stats) { return PacedMove(stats); };
}

int PacedPlayer::TravelUpdates(double pixels) {
  return static_cast<int>(std::lround(pixels * 100 / kPointerPixelsPerSecond));
}

bool PacedPlayer::PacedMove(PlayStats& stats) {
  const int tick = Level().Clock().Tick();
  if (tick < mLastTick) mNextActTick = 0;  // the level started again
  mLastTick = tick;
  if (tick < mNextActTick) return false;
  const double travelBefore = PointerTravel();
  const bool acted = NormalMove(stats);
  const double travel = PointerTravel() - travelBefore;
  if (!acted && travel == 0) return false;
  mNextActTick = tick + mGapUpdates + TravelUpdates(travel);
  return acted;
}

}  // namespace testsupport
