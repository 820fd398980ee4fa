// Must not compile: a const cell's stove told to forget its selection.
#include "Probe.h"

void Probe(const Kiln::FieldCell& cell) {
  cell.mStove->Deselect();  // WALL
}
