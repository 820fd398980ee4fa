// Must not compile: the table of a tray given a tip.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.FindTableOfTray(room.Trays().front())->mTip = 0;  // WALL
}
