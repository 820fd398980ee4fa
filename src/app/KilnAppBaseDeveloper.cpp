// What the developer aids see of the application, and the application's entry
// points that hand over to them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/DeveloperAids.h"
#include "app/KilnAppBase.h"
#include "audio/SoundManager.h"
#include "display/DDInterface.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

// Gives the developer aids their view of the application: each call is forwarded to the
// application or to a part it owns, so nothing is cached here and answers follow the current
// state. Being nested, the class can reach the application's non-public members. Key presses and
// reloads of tuned values go the other way, from the application's entry points below into the
// aids.
class KilnAppBase::AidsHost : public DeveloperAidsHost {
 public:
  explicit AidsHost(KilnAppBase& app) : mApp(app) {}

  bool KeyHeld(int key) const override { return mApp.mWidgetManager->mKeysHeld[key]; }
  void MousePosition(int* x, int* y) const override {
    *x = mApp.mWidgetManager->mMouseX;
    *y = mApp.mWidgetManager->mMouseY;
  }
  int ScreenWidth() const override { return mApp.mWidth; }
  int ScreenHeight() const override { return mApp.mHeight; }
  DDInterface* Display() const override { return mApp.mDisplay.get(); }
  // Can be null: Present clears it before it tries to set up a failed display again.
  Image* ScreenImage() const override { return mApp.mWidgetManager->mScreenImage; }
  bool PlayingDemo() const override { return mApp.Demo().mPlayingDemo; }
  int DemoMillisecondsLeft() const override {
    // Clamped before scaling, so a replay run past its end gives 0. With a length of 1000 updates,
    // 400 done and 10 ms a frame, 6000 ms are left.
    return std::max(mApp.Demo().mDemoLength - mApp.mUpdateCount, 0) * mApp.FrameTime();
  }
  double UpdateMultiplier() const override { return mApp.mUpdateMultiplier; }

  std::vector<MemoryImage*> RegisteredImages() const override { return mApp.RegisteredImages(); }
  TextureUsage TextureUsageOf(MemoryImage* image) override { return mApp.GetTextureUsage(image); }
  int SoundCount() const override { return mApp.mSoundManager != nullptr ? mApp.mSoundManager->GetNumSounds() : 0; }
  bool Is3DAccelerated() const override { return mApp.Is3DAccelerated(); }
  bool Is3DAccelerationSupported() override { return mApp.Is3DAccelerationSupported(); }
  bool Is3DAccelerationRecommended() override { return mApp.Is3DAccelerationRecommended(); }
  TunedValues& Tuned() override { return *mApp.mTunedValues; }

  int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) override {
    return mApp.ShowMessageBox(text, caption, type);
  }
  void MarkAllDirty() override { mApp.MarkAllDirty(); }
  void ClearUpdateBacklog() override { mApp.ClearUpdateBacklog(); }
  void ClearKeysDown() override { mApp.ClearKeysDown(); }
  void PlayDebugClick() override { mApp.PlayDebugClick(); }

  void Toggle3DAcceleration() override { mApp.Set3DAcceleration(!mApp.Is3DAccelerated(), true); }
  // Any speed but 0.25 becomes 0.25, and leaving it gives 1.0, not the earlier speed. TimedStep
  // divides the frame time by this, so a 10 ms step lasts 40 ms.
  void ToggleSlowMotion() override { mApp.mUpdateMultiplier = mApp.mUpdateMultiplier == 0.25 ? 1.0 : 0.25; }
  // PumpOnce acts on it: 1 runs a single update and draw, then turns into 2, which only sleeps;
  // other values run at normal timing.
  void SetStepMode(int mode) override { mApp.mStepMode = mode; }

  bool ReloadTunedValues() override { return mApp.ReloadTunedValues(); }
  void TakeScreenshot() override { mApp.TakeScreenshot(); }
  void DumpImages() override { mApp.DumpImages(); }

 private:
  // Not owned: the application must outlive this host.
  KilnAppBase& mApp;
};

std::unique_ptr<DeveloperAidsHost> KilnAppBase::MakeDeveloperAidsHost() { return std::make_unique<AidsHost>(*this); }

bool KilnAppBase::DebugKeyDown(int key) { return mDeveloperAids.KeyDown(key); }

// The host's call of the same name ends up here, so the aids must not reload through the host, or
// the calls would never end.
bool KilnAppBase::ReloadTunedValues() { return mDeveloperAids.ReloadTunedValues(); }

KilnAppBase::TextureUsage KilnAppBase::GetTextureUsage(MemoryImage* image) {
  // Only a 3-D renderer keeps textures, and this display draws in software.
  (void)image;
  return {};
}

}  // namespace Kiln
