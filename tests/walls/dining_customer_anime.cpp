// Must not compile: a customer's animation set emptied.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.Customers().front()->Anime()->mAnimes.clear();  // WALL
}
