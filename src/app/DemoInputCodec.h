#pragma once
// What a person does, as the demo stream holds it: the window's input events
// turned into stream events and back. Pure: it knows only the stream's bits
// and the pointer position the mouse events are counted from, so that what a
// recording wrote and what its replay reads can be checked without an
// application. Recording and playback each keep their own pointer, which
// starts at (0, 0) with the stream.
#include <cstdint>

#include "app/DemoEventWriter.h"
#include "base/Buffer.h"
#include "platform/Window.h"

namespace Kiln {

// The last mouse position in the stream, in window coordinates.
struct DemoPointer {
  int mX = 0, mY = 0;
};

// Writes the event as its stream event at the update: nothing for an event
// the stream does not hold (a close or focus change for another window, moves
// of the window, timers). Every mouse event is one stream event, a move that
// stays put too, so that the replay hands the widgets the recorded run's calls.
// Returns the event as its replay will read it, which the recording program
// handles in its place, so that the run recorded is the run replayed: a
// position beyond the stream's 0-4095 (a drag captured outside the window) is
// pinned to the nearest one inside, whether it is written as a step or as a
// position, and the pointer goes on from there.
platform::InputEvent EncodeDemoInput(const platform::InputEvent& event, bool forMainWindow, int update,
                                     DemoEventWriter& writer, Buffer& stream, DemoPointer& pointer);

enum class DemoDecode {
  kInput,      // *event is a person's input to dispatch
  kNotInput,   // the code is no input event (an outside answer, a marker): nothing was read
  kTruncated,  // the stream ends inside the event's payload: nothing was read
  kBadButton,  // a mouse button code no recording writes (read; *event holds the code)
};

// Reads the payload of the event whose header (short or long, code) was just
// read, into *event; a mouse event moves the pointer, never out of 0-4095. Wide characters keep
// their low byte, as typed characters are bytes; a release is of a single click.
DemoDecode DecodeDemoInput(bool isShort, int code, Buffer& stream, DemoPointer& pointer, platform::InputEvent* event);

}  // namespace Kiln
