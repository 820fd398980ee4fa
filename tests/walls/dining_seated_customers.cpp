// Must not compile: a guest listed by a const table made to leave.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.Tables().front()->SeatedCustomers().front()->mLeaving = true;  // WALL
}
