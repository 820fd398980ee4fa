// Must not compile: a private field of the room written from outside.
#include "Probe.h"

void Probe(Kiln::DiningRoom& room) {
  room.mCarried = nullptr;  // WALL
}
