// Must not compile: a const purse's money set.
#include "Probe.h"

void Probe(const Kiln::Purse& purse) {
  purse.SetUpMoneyHeld(1000);  // WALL
}
