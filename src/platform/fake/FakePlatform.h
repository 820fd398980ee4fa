#pragma once
// An in-memory platform for tests: virtual clock, scripted desktop answers,
// in-memory settings. Disk access is the real file system (tests work inside a
// temporary folder).
#include <memory>

#include "platform/Platform.h"

namespace platform {

class VirtualClock;
class MemorySettingsStore;
class FakeDesktop;

struct FakeConfig {
  uint32_t startMs = 1000;   // the virtual clock's first reading
};

// The fake bundle, with typed access to its parts for tests to drive.
class FakePlatform : public Platform {
 public:
  explicit FakePlatform(const FakeConfig& config = {});
  ~FakePlatform();

  VirtualClock& Clock();
  MemorySettingsStore& Settings();
  FakeDesktop& Desktop();
};

}  // namespace platform
