// Must not compile: a const battery charged.
#include "Probe.h"

void Probe(const Kiln::Devices& devices) {
  devices.SetUpBatteryCharge(100);  // WALL
}
