// The real bundle: POSIX clock, files and settings, the SDL desktop, window
// system, display and 3-D renderer, the FreeType text rasteriser, the SDL sound device.
#include <cstdio>

#include "platform/Platform.h"
#include "platform/posix/FileSettingsStore.h"
#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/sdl/SdlDesktop.h"

namespace platform {

std::unique_ptr<Platform> CreateLinux(const std::string& productVersion, std::string* error) {
  // Before SDL starts, or it takes SIGTERM and SIGINT for itself.
  KeepEndSignalsFromSdl();
  auto bundle = std::make_unique<Platform>();
  Clock& base = bundle->InstallClock(std::make_unique<PosixClock>());
  bundle->files = std::make_unique<PosixFileSystem>();
  bundle->settings = std::make_unique<FileSettingsStore>();  // loads once the application key is set
  bundle->desktop = std::make_unique<SdlDesktop>(bundle->mainThreadTasks, productVersion);
  bundle->text = CreateTextRasteriser();
  std::string reason;
  bundle->windows = CreateSdlWindowSystem(base, bundle->mainThreadTasks, &reason);
  // The display needs the window system's SDL; without it there is nothing to show.
  if (bundle->windows) bundle->display = CreateSdlDisplayDevice(&reason);
  // The 3-D path draws into the display's surfaces. Without a renderer the game
  // runs in 2-D, and its options say that 3-D is not available.
  if (bundle->display) {
    std::string why;
    bundle->render = CreateSdlRenderSystem(&why);
    if (!bundle->render && !why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
  }
  // Audio is independent of video: a machine without a sound card still plays.
  bundle->sound = CreateSdlSoundDevice();
  bundle->network = CreatePosixNetwork();
  if (error) *error = reason;
  bundle->ServeWindowSystem();
  return bundle;
}

}  // namespace platform
