#pragma once
// The connection to the X server behind SDL's X11 video, when SDL uses one: its
// socket can be waited on, and Xlib's own queue tells whether events were read
// from it that SDL has not taken yet. Main thread only, as SDL's video is.
#include <optional>

struct SDL_Window;

namespace platform {

struct X11Connection {
  void* display = nullptr;
  int fd = -1;
};

// The connection window is shown through; none when SDL's video is not X11.
std::optional<X11Connection> X11ConnectionOf(SDL_Window* window);

// Events Xlib has read from the server and holds for SDL (no request is made).
int X11HeldEvents(const X11Connection& connection);

}  // namespace platform
