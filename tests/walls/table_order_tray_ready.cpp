// Must not compile: a const table's ordered tray made ready.
#include "Probe.h"

void Probe(const Kiln::GroupChair& table) {
  table.mOrder.front()->mReady = true;  // WALL
}
