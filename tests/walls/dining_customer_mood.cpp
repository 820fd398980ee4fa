// Must not compile: a customer's mood set.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.Customers().front()->mMood = 0;  // WALL
}
