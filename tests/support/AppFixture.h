#pragma once
// A bare application on the fake platform: virtual clock, scripted window events,
// the in-memory display. ExitWithCode throws ExitCalled instead of ending the
// test program, and the cursor thread is left to the test (CursorThreadStep).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/KilnAppBase.h"
#include "display/DDInterface.h"
#include "platform/headless/FakePlatform.h"

namespace testsupport {

struct ExitCalled {
  int code;
};

// Counts the hooks a test looks at.
class TestApp : public Kiln::KilnAppBase {
 public:
  using Kiln::KilnAppBase::KilnAppBase;

  void LoadingThreadBody() override {
    if (mLoadingBody) mLoadingBody();
  }
  void LoadingFinished() override { ++mLoadingFinishedCalls; }
  void AppGotFocus() override { ++mGotFocus; }
  void AppLostFocus() override { ++mLostFocus; }
  void CloseRequested() override { ++mCloseRequests; }
  bool KeyDownHook(int key, bool ctrl, bool alt) override {
    return mKeyDownHook ? mKeyDownHook(key, ctrl, alt) : false;
  }
  void BeforeShutdown() override { ++mBeforeShutdown; }
  void ButtonPressed(int id) override { mButtonEvents.push_back("pressed " + std::to_string(id)); }
  void ButtonReleased(int id) override { mButtonEvents.push_back("released " + std::to_string(id)); }
  void DialogAdded() override { mButtonEvents.push_back("dialog added"); }
  void DialogRemoved() override { mButtonEvents.push_back("dialog removed"); }
  TextureUsage GetTextureUsage(Kiln::MemoryImage* image) override {
    return mTextureUsage ? mTextureUsage(image) : Kiln::KilnAppBase::GetTextureUsage(image);
  }

  std::function<void()> mLoadingBody;
  std::function<bool(int, bool, bool)> mKeyDownHook;
  // Stands for a 3-D renderer's texture data.
  std::function<TextureUsage(Kiln::MemoryImage*)> mTextureUsage;
  int mLoadingFinishedCalls = 0;
  int mGotFocus = 0;
  int mLostFocus = 0;
  int mCloseRequests = 0;
  int mBeforeShutdown = 0;
  // Button and dialog hooks in order: "pressed 2016", "released 3016", "dialog added" ...
  std::vector<std::string> mButtonEvents;
};

// Inits a display as the application does: for the application's display
// configuration, noting what the Init reports. Gives the RESULT_ code.
inline int InitDisplay(Kiln::DDInterface& display, Kiln::KilnAppBase& app, platform::Window* window, bool windowed) {
  Kiln::DisplayInitResult outcome = display.Init(window, windowed, app.GetDisplayConfig());
  app.ApplyDisplayInitResult(outcome);
  return outcome.code;
}

class AppFixture : public ::testing::Test {
 protected:
  explicit AppFixture(platform::FakeConfig config = {});
  ~AppFixture() override;

  platform::FakePlatform& Platform() { return *mPlatform; }
  platform::VirtualClock& Clock() { return mPlatform->Clock(); }
  platform::FakeWindowSystem& Windows() { return mPlatform->Windows(); }
  platform::MemoryDisplayDevice& Display() { return mPlatform->Display(); }
  platform::FakeDesktop& Desktop() { return mPlatform->Desktop(); }
  TestApp& App() { return *mApp; }

  // Runs Init, turning an exit into its code (-1 when Init returned).
  int InitApp();
  // Init, then what Start does before its loop, so that the test pumps the loop.
  void InitAndRun();
  // Pumps until the virtual clock has moved by ms (the loop's sleeps move it).
  void RunFor(uint32_t ms);
  // Pumps once per call, n times.
  void Pump(int n);
  // Handles every queued message and waiting event without timing steps.
  void DrainMessages();

  std::unique_ptr<platform::FakePlatform> mPlatform;
  std::unique_ptr<TestApp> mApp;
};

}  // namespace testsupport
