// Must not compile: a floating item's trail template changed.
#include "Probe.h"

void Probe(const Kiln::FloatingLayer& layer) {
  layer.FloatingItems()[0]->mTrailTemplate->mAdditive = false;  // WALL
}
