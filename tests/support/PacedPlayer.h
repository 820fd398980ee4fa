#pragma once
// The test player at a person's pace: its decisions, but at most one act (a
// swap, a dish taken to the stove, a cup poured, an item clicked) every second
// ("brisk") or every two seconds ("steady"), and the pointer's travel on top:
// moving the pointer from where it was to the bubble and on to the stove
// takes a hand its time before the next act.
#include <string>

#include "support/TestPlayer.h"

namespace testsupport {

enum class Pace { kBrisk, kSteady };
const char* PaceName(Pace pace);

class PacedPlayer : public TestPlayer {
 protected:
  // From now on the stove is played at the pace.
  void SetPace(Pace pace);
  // Updates the pointer takes to travel so far (a person's hand, aiming included).
  static int TravelUpdates(double pixels);

 private:
  bool PacedMove(PlayStats& stats);
  int mGapUpdates = 0;
  int mNextActTick = 0;
  int mLastTick = 0;
};

}  // namespace testsupport
