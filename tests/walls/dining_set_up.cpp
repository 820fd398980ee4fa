// Must not compile: a set-up operation called on a const room.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.SetUpServedCount(3);  // WALL
}
