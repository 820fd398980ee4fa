// Must not compile: the player's money written through the host.
#include "Probe.h"

void Probe(const Kiln::LevelContext& context) {
  context.mApp->Player()->mMoney = 0;  // WALL
}
