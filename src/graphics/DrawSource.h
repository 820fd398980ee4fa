#pragma once
// Draws kept to be made again later (a frame drawn once and replayed where it
// changed) hold pointers to what they draw from: they may be replayed only
// while none of those things has gone. Images once drawn from (mDrawn) and
// sprites add to a count when they go; a record made while the count stood
// still is safe to replay.
#include <cstdint>

namespace Kiln {

uint64_t DrawSourcesGone();
void NoteDrawSourceGone();

// A member that adds to the count when its owner goes.
struct DrawSourceLife {
  DrawSourceLife() = default;
  DrawSourceLife(const DrawSourceLife&) = default;
  DrawSourceLife& operator=(const DrawSourceLife&) = default;
  ~DrawSourceLife() { NoteDrawSourceGone(); }
};

}  // namespace Kiln
