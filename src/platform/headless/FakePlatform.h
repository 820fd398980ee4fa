#pragma once
// An in-memory platform for tests: virtual clock, scripted desktop answers and
// window events, in-memory settings, a display device whose frames the tests
// read, a sound device whose mixed output the tests pull. Disk access is the real
// file system (tests work inside a temporary folder); system fonts are the real
// rasteriser, made on first use.
#include <cstdint>
#include <memory>

#include "platform/Platform.h"
#include "platform/headless/FakeDesktop.h"
#include "platform/headless/FakeWindowSystem.h"
#include "platform/headless/MemoryDisplayDevice.h"
#include "platform/headless/MemorySettingsStore.h"
#include "platform/headless/NullSoundDevice.h"
#include "platform/headless/VirtualClock.h"

namespace platform {

struct FakeConfig {
  uint32_t startMs = 1000;        // the virtual clock's first reading
  uint32_t autoAdvanceMs = 0;     // see VirtualClock::SetAutoAdvanceMs
  FakeWindowConfig window{};      // work area, desktop size, focus on creation
  MemoryDisplayConfig display{};  // desktop format and size, pitch padding, failures
};

// The fake bundle, with typed access to its parts for tests to drive. The thread
// that makes it is its main thread: sleeps there wait on the fake window system.
class FakePlatform : public Platform {
 public:
  explicit FakePlatform(const FakeConfig& config = {});
  ~FakePlatform();

  // The file system is the real one (PosixFileSystem).

  VirtualClock& Clock();  // the clock under the bundle's serving clock
  MemorySettingsStore& Settings();
  FakeDesktop& Desktop();
  FakeWindowSystem& Windows();
  MemoryDisplayDevice& Display();
  NullSoundDevice& Sound();
};

}  // namespace platform
