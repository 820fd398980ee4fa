// Must not compile: a table looked up by index given a tip.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.TableAt(0)->mTip = 0;  // WALL
}
