// Must not compile: a table marked paid.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.Tables().front()->mPaid = true;  // WALL
}
