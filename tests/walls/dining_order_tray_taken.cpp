// Must not compile: a table's ordered tray taken as a mutable pointer.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  Kiln::DishTray* tray = room.Tables().front()->mOrder.front();  // WALL
}
