#pragma once
// What a room of the level may use besides its own state: the host's sounds,
// texts and update count, the run's catalogues, the particle layer, the
// floating items over the level and the trophy counters. Money is not here:
// a room hands what it earns on as a value, and the purse books it. The level
// holds the context as a base, so these names resolve on the level as before;
// each room holds a reference to it, never to the level. Through a const
// context every member is const: a view that only reads the level cannot
// reach the host, the catalogues, the particles, the floating items or the
// trophy counters to change them.
#include <array>
#include <string>
#include <string_view>

#include "base/PropagateConst.h"

namespace Kiln {

class FloatingLayer;
class LevelHost;
class ParticleEmitter;
class ParticleManager;
struct RunCatalogues;

// What each of the level's trophy counters counts; the trophy check reads them
// by these positions.
enum TrophyCounter {
  TROPHY_COUNT_BONUS_COINS = 0,  // bonus coins placed on the field
  TROPHY_COUNT_INCREDIBLE = 1,   // incredible placements in a row
  TROPHY_COUNT_BATTERY = 2,      // battery firings
  TROPHY_COUNT_BOMBS = 3,        // bombs exploded, by clicks and by runs
};
using TrophyCounters = std::array<int, 4>;

class LevelContext {
 public:
  // Everything is lent for the level's whole life.
  LevelContext(LevelHost* host, RunCatalogues& catalogues, ParticleManager& particles, TrophyCounters& trophies)
      : mApp(host), mCatalogues(&catalogues), mParticles(&particles), mTrophies(&trophies) {}
  LevelContext(const LevelContext&) = delete;
  LevelContext& operator=(const LevelContext&) = delete;

  // Spawns a fired copy of the named effect template into the particle layer,
  // drawn additively. Skipped when the template is not loaded or the layer is
  // full. Names are views: callers pass literals, often several per tick, and
  // a lookup should not build a string each time.
  ParticleEmitter* SpawnEffect(std::string_view name, float x, float y);
  // A wavy line of sparks from (x0, y0) towards (x1, y1), for a flight of that
  // many steps left; none for a short flight near its end.
  void SpawnTrail(int x0, int y0, int x1, int y1, int steps);
  // An amount of money as the game writes it ("$45", a gain "+$1").
  std::string Money(int amount, bool gain = false) const;

  // Lent by the application: the run's catalogues; the run's particle layer;
  // the attempt's trophy counters, indexed by TrophyCounter.
  RunCatalogues& Catalogues() { return *mCatalogues; }
  const RunCatalogues& Catalogues() const { return *mCatalogues; }
  ParticleManager& Particles() { return *mParticles; }
  const ParticleManager& Particles() const { return *mParticles; }
  TrophyCounters& Trophies() { return *mTrophies; }
  const TrophyCounters& Trophies() const { return *mTrophies; }

  PropagateConst<LevelHost*> mApp;
  // The floating items over the level, which every room may add to; set by
  // the level once that layer is built.
  PropagateConst<FloatingLayer*> mFloating;

 private:
  PropagateConst<RunCatalogues*> mCatalogues;
  PropagateConst<ParticleManager*> mParticles;
  PropagateConst<TrophyCounters*> mTrophies;
};

}  // namespace Kiln
