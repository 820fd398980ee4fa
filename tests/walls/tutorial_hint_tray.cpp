// Must not compile: the tutorial's tray cooked.
#include "Probe.h"

void Probe(const Kiln::Tutorial& tutorial) {
  tutorial.HintTray()->mCooked = true;  // WALL
}
