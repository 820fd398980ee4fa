#pragma once
// Another client of the X server the tests run on: it moves the pointer over a
// window, so that the server sends that window an event nobody in the test
// process asked for.
#include <chrono>
#include <thread>

struct SDL_Window;

namespace platform {

// The X window an SDL window is; 0 when SDL does not show it through X11.
unsigned long X11WindowOf(SDL_Window* window);

// After `after`, moves the pointer to (x, y) in the X window `window`.
std::thread MovePointerLater(unsigned long window, int x, int y, std::chrono::milliseconds after);

}  // namespace platform
