#pragma once
// The level's clock: the ticks since the level started, the seconds left,
// the moment time ran out, and the clock face with its closed sign.
//
// Every attempt starts it from the level's own time (the level file's value
// stays as it was read). It runs faster once the purse has earned the expert
// goal; the purse is only read.
#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"
#include "game/level/purse/Purse.h"

namespace Kiln {

class Graphics;

// What one attempt changes on the clock, with the values every attempt starts from.
struct LevelClockAttempt {
  int mTick = 0;
  int mTimeUpTick = -1;  // update count of the time-up sound; -1 before it
};

class LevelClock : public LevelClockAttempt {
 public:
  LevelClock(LevelContext& context, const LevelData& data, const Purse& purse);
  LevelClock(const LevelClock&) = delete;
  LevelClock& operator=(const LevelClock&) = delete;

  // The level's tick goes on by one.
  void AdvanceTick() { ++mTick; }
  // An attempt starts with that many seconds.
  void StartClock(int seconds) {
    mTimeLeft = seconds;
    mTimeTotal = seconds;
  }
  // Time left turned into coins at the end: on every beat ten seconds more
  // become a coin, which the purse books among its extras, and fewer than ten
  // left are dropped. True when a coin was booked.
  bool TurnTimeIntoCoin(Purse& purse);
  void RunOut() { mTimeLeft = 0; }
  // The clock's share of a tick (called on the update counts that step it).
  void StepClock();
  // The clock's cel for the time left: 0 when full, never negative.
  int ClockCel(int cels) const;
  // The clock face, with the closed sign once time is up.
  void DrawClock(Graphics* g);

  // Seconds left of this attempt and what it started with.
  int mTimeLeft = 120;
  int mTimeTotal = 120;

 private:
  template <typename TimeUp>
  void StepFirstLevelClock(const TimeUp& timeUp);

  LevelContext& mContext;
  const LevelData& mData;
  const Purse& mPurse;
};

}  // namespace Kiln
