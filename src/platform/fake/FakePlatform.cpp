/*
 * Builds the test bundle from the virtual clock, the real file system, in-memory settings and the
 * fake desktop, and hands the parts back under their concrete types.
 */
#include "platform/fake/FakePlatform.h"

#include "platform/posix/PosixFileSystem.h"

namespace platform {

FakePlatform::FakePlatform(const FakeConfig& config) {
  // Configured before the move, while the pointer still has its concrete type.
  auto virtualClock = std::make_unique<VirtualClock>(config.startMs);
  virtualClock->SetAutoAdvanceMs(config.autoAdvanceMs);
  clock = std::move(virtualClock);
  files = std::make_unique<PosixFileSystem>();
  settings = std::make_unique<MemorySettingsStore>();
  desktop = std::make_unique<FakeDesktop>(mainThreadTasks);
}

FakePlatform::~FakePlatform() {
  // A test that forgot to clear the current bundle must not leave it dangling.
  if (HasCurrent() && &Current() == this) SetCurrent(nullptr);
}

// These casts hold only while the members keep the objects the constructor made.
VirtualClock& FakePlatform::Clock() { return static_cast<VirtualClock&>(*clock); }
MemorySettingsStore& FakePlatform::Settings() { return static_cast<MemorySettingsStore&>(*settings); }
FakeDesktop& FakePlatform::Desktop() { return static_cast<FakeDesktop&>(*desktop); }

}  // namespace platform
