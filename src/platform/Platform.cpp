#include "platform/Platform.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
std::atomic<Platform*> gCurrent{nullptr};
}

Platform::Platform() = default;

Platform::~Platform() {
  // Services with threads of their own go first, while the rest still stands.
  desktop.reset();
  settings.reset();
  files.reset();
  clock.reset();
}

Platform& Current() {
  Platform* current = gCurrent.load(std::memory_order_acquire);
  if (current == nullptr) {
    // A null bundle would crash somewhere far from the cause; say what is missing.
    std::fputs("platform::Current(): no platform is set; main() or the test fixture "
               "must call platform::SetCurrent() before the framework runs\n",
               stderr);
    std::abort();
  }
  return *current;
}

bool HasCurrent() { return gCurrent.load(std::memory_order_acquire) != nullptr; }

void SetCurrent(Platform* platform) { gCurrent.store(platform, std::memory_order_release); }

}  // namespace platform
