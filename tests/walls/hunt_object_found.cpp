// Must not compile: a hidden object found.
#include "Probe.h"

void Probe(const Kiln::PixelHunt& hunt) {
  hunt.mGroups.front().mObjects.front()->mFound = true;  // WALL
}
