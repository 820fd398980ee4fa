// The real bundle: POSIX clock, files and settings, the SDL desktop.
#include "platform/Platform.h"
#include "platform/posix/FileSettingsStore.h"
#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/sdl/SdlDesktop.h"

namespace platform {

std::unique_ptr<Platform> CreateLinux(const std::string& productVersion) {
  auto bundle = std::make_unique<Platform>();
  bundle->clock = std::make_unique<PosixClock>();
  bundle->files = std::make_unique<PosixFileSystem>();
  bundle->settings = std::make_unique<FileSettingsStore>();   // loads once the application key is set
  bundle->desktop = std::make_unique<SdlDesktop>(bundle->mainThreadTasks, productVersion);
  return bundle;
}

}  // namespace platform
