// Must not compile: a const clock's tick set.
#include "Probe.h"

void Probe(const Kiln::LevelClock& clock) {
  clock.SetUpTick(100);  // WALL
}
