/*
 * Runs the application on a fake platform, one pump at a time. The exit handler throws, so an exit
 * during start-up unwinds to InitApp and becomes a return value.
 */
#include "support/AppFixture.h"

namespace testsupport {

AppFixture::AppFixture(platform::FakeConfig config) {
  mPlatform = std::make_unique<platform::FakePlatform>(config);
  platform::SetCurrent(mPlatform.get());
  Kiln::SetExitHandler([](int code) { throw ExitCalled{code}; });
  mApp = std::make_unique<TestApp>(*mPlatform);
  mApp->mCursorThreadEnabled = false;
}

AppFixture::~AppFixture() {
  // The application was built on the platform, so it goes first, while the platform is still
  // current.
  mApp.reset();
  Kiln::SetExitHandler(nullptr);
  platform::SetCurrent(nullptr);
}

int AppFixture::InitApp() {
  try {
    mApp->Init();
  } catch (const ExitCalled& exit) {
    return exit.code;
  }
  // -1 means that start-up finished without an exit.
  return -1;
}

void AppFixture::InitAndRun() {
  ASSERT_EQ(InitApp(), -1);
  mApp->Window().Handle()->Show(platform::ShowMode::Show);
  mApp->mRunning = true;
  mApp->mLastUserInput = mApp->mLastTimerTick = Clock().NowMs();
}

void AppFixture::RunFor(uint32_t ms) {
  // The unsigned difference stays right when the clock wraps.
  const uint32_t start = Clock().NowMs();
  while (Clock().NowMs() - start < ms && !mApp->mShutdown) mApp->PumpOnce();
}

void AppFixture::Pump(int n) {
  for (int i = 0; i < n; ++i) mApp->PumpOnce();
}

void AppFixture::DrainMessages() {
  mApp->DrainWindowEvents();
  while (mApp->ProcessQueuedMessage()) {}
}

}  // namespace testsupport
