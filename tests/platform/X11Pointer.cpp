// Apart from the tests: Xlib's header defines names that collide with ours.
#include "X11Pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform {

unsigned long X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

std::thread MovePointerLater(unsigned long window, int x, int y, std::chrono::milliseconds after) {
  return std::thread([=] {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    std::this_thread::sleep_for(after);
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    XCloseDisplay(display);  // sends what is queued
  });
}

}  // namespace platform
