// Must not compile: the hovered tray finished.
#include "Probe.h"

void Probe(const Kiln::DiningRoom& room) {
  room.HoveredTray()->mFinished = true;  // WALL
}
