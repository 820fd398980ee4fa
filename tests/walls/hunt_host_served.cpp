// Must not compile: a guest served through the hunt's host.
#include "Probe.h"

void Probe(const Kiln::PixelHunt& hunt) {
  hunt.mLevel->AddServed();  // WALL
}
