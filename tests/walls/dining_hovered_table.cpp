// Must not compile: the hovered table's bill cleared.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.HoveredTable()->mBill = 0;  // WALL
}
