#pragma once
// Each benchmark makes its own platform current for as long as it runs, so
// that benchmarks run in any order, interleaved and repeated, none finding
// another's platform (or none) current.
#include "platform/headless/FakePlatform.h"

namespace benchplatform {

class OwnPlatform {
 public:
  OwnPlatform() { platform::SetCurrent(&mFake); }
  ~OwnPlatform() { platform::SetCurrent(nullptr); }
  OwnPlatform(const OwnPlatform&) = delete;
  OwnPlatform& operator=(const OwnPlatform&) = delete;

 private:
  platform::FakePlatform mFake;
};

}  // namespace benchplatform
