#pragma once
// A platform bundle that holds the real file system and nothing else, current
// while the object lives: for code that opens its files through the platform
// but must find no desktop (a crash report then goes to the terminal) and no
// clock or window of a fake.
#include <memory>

#include "platform/Platform.h"
#include "platform/posix/PosixFileSystem.h"

namespace testsupport {

class CurrentFileSystem {
 public:
  CurrentFileSystem() {
    mPlatform.files = std::make_unique<platform::PosixFileSystem>();
    platform::SetCurrent(&mPlatform);
  }
  ~CurrentFileSystem() { platform::SetCurrent(nullptr); }
  CurrentFileSystem(const CurrentFileSystem&) = delete;
  CurrentFileSystem& operator=(const CurrentFileSystem&) = delete;

 private:
  platform::Platform mPlatform;
};

}  // namespace testsupport
