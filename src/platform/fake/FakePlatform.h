#pragma once
// An in-memory platform for tests: virtual clock, scripted desktop answers,
// in-memory settings. Disk access is the real file system (tests work inside a
// temporary folder).
#include <cstdint>
#include <memory>

#include "platform/Platform.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/MemorySettingsStore.h"
#include "platform/fake/VirtualClock.h"

namespace platform {

struct FakeConfig {
  uint32_t startMs = 1000;   // the virtual clock's first reading
  uint32_t autoAdvanceMs = 0;   // see VirtualClock::SetAutoAdvanceMs
};

// The fake bundle, with typed access to its parts for tests to drive.
class FakePlatform : public Platform {
 public:
  explicit FakePlatform(const FakeConfig& config = {});
  ~FakePlatform();

  // The file system is the real one (PosixFileSystem).

  VirtualClock& Clock();
  MemorySettingsStore& Settings();
  FakeDesktop& Desktop();
};

}  // namespace platform
