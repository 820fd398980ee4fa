// Must not compile: the purse's money written from outside.
#include "Probe.h"

void Probe(Kiln::Purse& purse) {
  purse.mMoney = 1000;  // WALL
}
