// Must not compile: the catalogues' dish types cleared.
#include "Probe.h"

void Probe(const Kiln::LevelContext& context) {
  context.Catalogues().mDishTypes.clear();  // WALL
}
