// Must not compile: a burner lit on a const stove.
#include "Probe.h"

void Probe(const Kiln::Stove& stove) {
  stove.SetUpBurner(0, 0, 1);  // WALL
}
