#pragma once
// The test player at a person's pace: its decisions, but at most one act (a
// swap, a dish taken to the stove, a cup poured, an item clicked) every 3.3
// seconds (a slow hand), every two (steady) or every second (brisk). Before
// each click the pointer travels to its place at a hand's speed while the game
// runs on, so a dish lands when a hand could have brought it there.
#include <string>

#include "support/TestPlayer.h"

namespace testsupport {

enum class Hand { kSlow, kSteady, kBrisk };
const char* HandName(Hand hand);

class PacedPlayer : public TestPlayer {
 protected:
  // From now on the stove is played at the hand's pace, the pointer travelling.
  void SetHand(Hand hand);
  bool StepWhileTravelling() override { return Step(1); }

 private:
  bool PacedMove(PlayStats& stats);
  int mGapUpdates = 0;
  int mNextActTick = 0;
  int mLastTick = 0;
};

}  // namespace testsupport
