// Must not compile: the selected cell moved.
#include "Probe.h"

void Probe(const Kiln::Stove& stove) {
  stove.SelectedCell()->mRow = 0;  // WALL
}
