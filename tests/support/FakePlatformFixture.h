#pragma once
// A fake platform made current for the length of one test and cleared after it,
// so that framework code reaching platform::Current() runs on the virtual clock,
// the fake desktop and the in-memory settings.
#include <gtest/gtest.h>

#include "platform/headless/FakePlatform.h"

namespace testsupport {

// For code outside a gtest fixture: current while the object lives.
class CurrentFakePlatform {
 public:
  explicit CurrentFakePlatform(const platform::FakeConfig& config = {}) : mPlatform(config) {
    platform::SetCurrent(&mPlatform);
  }
  ~CurrentFakePlatform() { platform::SetCurrent(nullptr); }
  CurrentFakePlatform(const CurrentFakePlatform&) = delete;
  CurrentFakePlatform& operator=(const CurrentFakePlatform&) = delete;

  platform::FakePlatform& Get() { return mPlatform; }

 private:
  platform::FakePlatform mPlatform;
};

class FakePlatformFixture : public ::testing::Test {
 protected:
  platform::FakePlatform& Platform() { return mCurrent.Get(); }
  platform::VirtualClock& Clock() { return mCurrent.Get().Clock(); }
  platform::FakeDesktop& Desktop() { return mCurrent.Get().Desktop(); }

 private:
  CurrentFakePlatform mCurrent;
};

}  // namespace testsupport
