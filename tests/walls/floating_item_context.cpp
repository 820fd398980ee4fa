// Must not compile: a floating item's context writes a trophy counter.
#include "Probe.h"

void Probe(const Kiln::FloatingLayer& layer) {
  layer.FloatingItems()[0]->mContext->Trophies()[0] = 1;  // WALL
}
