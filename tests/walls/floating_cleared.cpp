// Must not compile: a const floating layer cleared.
#include "Probe.h"

void Probe(const Kiln::FloatingLayer& layer) {
  layer.ClearFloatingItems();  // WALL
}
