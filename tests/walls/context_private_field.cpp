// Must not compile: the context's catalogues reached past its accessors.
#include "Probe.h"

void Probe(Kiln::LevelContext& context) {
  context.mCatalogues = nullptr;  // WALL
}
