// Kept apart: Xlib's header defines names (None, Status, Bool) that collide
// with ours. Only its macros are used, so nothing more is linked.
#include "platform/sdl/SdlX11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace platform {

std::optional<X11Connection> X11ConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display == nullptr) {
    return std::nullopt;
  }
  return X11Connection{info.info.x11.display, ConnectionNumber(info.info.x11.display)};
#else
  (void)window;
  return std::nullopt;
#endif
}

int X11HeldEvents(const X11Connection& connection) {
#if defined(SDL_VIDEO_DRIVER_X11)
  return QLength(static_cast<Display*>(connection.display));
#else
  (void)connection;
  return 0;
#endif
}

}  // namespace platform
