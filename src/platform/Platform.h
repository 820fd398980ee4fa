#pragma once
// The bundle of platform services. main() makes the real one and makes it
// current; tests make fakes. Framework code reaches the system only through it.
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/Settings.h"
#include "platform/Threads.h"

namespace platform {

class Platform {
 public:
  Platform();
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // First, so that it outlives every service: threads of the services (the
  // single-instance listener) post to it until their owner is gone.
  MainThreadTasks mainThreadTasks;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<FileSystem> files;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<Desktop> desktop;
  // Still to come, each with its own service: window system and input events,
  // display device, 3-D device, sound device and music engine, JPEG 2000 decoder,
  // network, crash handler, text rasteriser.
};

// The process-wide bundle. Framework code that is not handed one uses this;
// calling it before main() or a test fixture set one ends the program with a
// message saying so.
Platform& Current();
bool HasCurrent();
void SetCurrent(Platform* platform);   // null clears

// The real bundle: SDL2 and POSIX (platform/sdl). productVersion is the program's
// own version text ("v. 1.0.8"), reported for its own program file.
std::unique_ptr<Platform> CreateLinux(const std::string& productVersion = {});

}  // namespace platform
