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

class LevelClock : private LevelClockAttempt {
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
  // A new attempt starts the clock's tick from nothing, no time up yet.
  void RestartTicks() { static_cast<LevelClockAttempt&>(*this) = LevelClockAttempt{}; }
  // A result window closed sets the time left far from its end, so that the
  // level cannot end again behind the next window.
  void SetTimeLeft(int seconds) { mTimeLeft = seconds; }
  // A pixel hunt's own intro is skipped: its tick goes on from there.
  void JumpToTick(int tick) { mTick = tick; }

  // --- What the clock shows --------------------------------------------------------
  // The level's tick, the update count of the time-up sound (-1 before it),
  // the seconds left of this attempt and what it started with.
  int Tick() const { return mTick; }
  int TimeUpTick() const { return mTimeUpTick; }
  int TimeLeft() const { return mTimeLeft; }
  int TimeTotal() const { return mTimeTotal; }

  // --- Setting up a case ----------------------------------------------------------
  void SetUpTick(int tick) { mTick = tick; }
  void SetUpTimeUpTick(int updateCount) { mTimeUpTick = updateCount; }
  void SetUpTimeLeft(int seconds) { mTimeLeft = seconds; }
  void SetUpTimeTotal(int seconds) { mTimeTotal = seconds; }

 private:
  // Seconds left of this attempt and what it started with.
  int mTimeLeft = 120;
  int mTimeTotal = 120;

  template <typename TimeUp>
  void StepFirstLevelClock(const TimeUp& timeUp);

  LevelContext& mContext;
  const LevelData& mData;
  const Purse& mPurse;
};

}  // namespace Kiln
