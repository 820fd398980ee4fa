#pragma once
// The developer aids that ship with the program: the debug keys, the corner
// overlay (frame rate or mouse position) with the demo time left, the video
// statistics, screenshots, the image dump and the reload of live-tuned values.
// The aids own their switches and overlay images; what they need from the
// running application they ask of a DeveloperAidsHost.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FrameRateMeter.h"
#include "platform/Platform.h"

namespace Kiln {

class DDImage;
class DDInterface;
class Image;
class MemoryImage;
class SysFont;
class TunedValues;

// The texture data that a 3-D renderer keeps for an image; format 0 when there
// is none (1 A8R8G8B8, 2 A4R4G4B4, 4 R5G6B5, 8 Palette8).
struct TextureUsage {
  int mFormat = 0;
  int64_t mBytes = 0;
};

// What the aids read from and ask of the application.
class DeveloperAidsHost {
 public:
  virtual ~DeveloperAidsHost() = default;

  virtual bool KeyHeld(int key) const = 0;
  virtual void MousePosition(int* x, int* y) const = 0;
  // The logical screen size; the overlays sit in its bottom-right corner.
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual DDInterface* Display() const = 0;
  // The frame the widgets draw into (null before there is one).
  virtual Image* ScreenImage() const = 0;
  virtual bool PlayingDemo() const = 0;
  // Wall time of the demo still to replay.
  virtual int DemoMillisecondsLeft() const = 0;
  virtual double UpdateMultiplier() const = 0;

  virtual std::vector<MemoryImage*> RegisteredImages() const = 0;
  virtual TextureUsage TextureUsageOf(MemoryImage* image) = 0;
  virtual int SoundCount() const = 0;
  virtual bool Is3DAccelerated() const = 0;
  virtual bool Is3DAccelerationSupported() = 0;
  virtual bool Is3DAccelerationRecommended() = 0;
  virtual TunedValues& Tuned() = 0;

  virtual int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) = 0;
  virtual void MarkAllDirty() = 0;
  // After work that took wall time the loop should not make up with updates.
  virtual void ClearUpdateBacklog() = 0;
  virtual void ClearKeysDown() = 0;
  virtual void PlayDebugClick() = 0;

  // What the keys switch in the loop and the display.
  virtual void Toggle3DAcceleration() = 0;
  virtual void ToggleSlowMotion() = 0;
  virtual void SetStepMode(int mode) = 0;

  // The application's own entry points for the aids a game may replace.
  virtual bool ReloadTunedValues() = 0;
  virtual void TakeScreenshot() = 0;
  virtual void DumpImages() = 0;
};

class DeveloperAids {
 public:
  DeveloperAids(platform::Platform& platform, std::unique_ptr<DeveloperAidsHost> host)
      : mPlatform(platform), mHostHeld(std::move(host)), mHost(*mHostHeld) {}
  ~DeveloperAids();
  DeveloperAids(const DeveloperAids&) = delete;
  DeveloperAids& operator=(const DeveloperAids&) = delete;

  // The debug keys are live (Ctrl+Alt+D switches them).
  bool mKeysOn = false;

  // A debug key; true when it is consumed and the widgets do not see it.
  bool KeyDown(int key);

  // The corner overlay: shown or not, and its mode (0 frame rate, 1 mouse position).
  bool ShowOverlay() const { return mShowOverlay; }
  void SetShowOverlay(bool show) { mShowOverlay = show; }
  int OverlayMode() const { return mOverlayMode; }
  // Each drawn frame: the overlay images are refreshed before the widgets draw
  // and drawn over them after.
  void UpdateOverlays();
  // True when it drew on the screen.
  bool DrawOverlays();
  // The overlay texts as last drawn.
  const std::string& CornerText() const { return mCornerText; }
  const std::string& DemoTimeText() const { return mDemoTimeText; }
  const FrameRateMeter& FrameRate() const { return mFrameRate; }
  std::optional<uint32_t> LastDemoTimeDraw() const { return mLastDemoTimeDraw; }
  // The overlay images belong to the display and go before it.
  void ReleaseImages();

  // The developer summary of images, sounds and video memory ("Video Stats").
  std::string VideoStatsText();
  // Re-reads the live-tuned values; true when a source file changed. A failure,
  // or a reload that found no change, is shown in a message box.
  bool ReloadTunedValues();
  // The current frame as the next free "_screenshots/image<N>.png".
  void TakeScreenshot();
  // "_dump" made anew: every registered image as a PNG with a thumbnail, and a
  // page listing them by the memory they hold.
  void DumpImages();

 private:
  // Redraws an overlay image with white text on black; made at the first use.
  void DrawOverlayText(std::unique_ptr<DDImage>& image, int fontIndex, const std::string& text);

  platform::Platform& mPlatform;
  std::unique_ptr<DeveloperAidsHost> mHostHeld;
  DeveloperAidsHost& mHost;
  bool mShowOverlay = false;
  int mOverlayMode = 0;
  // Fonts by overlay (0 frame rate, 1 mouse position, 2 demo time), made on first use.
  std::array<std::unique_ptr<SysFont>, 3> mFonts;
  std::unique_ptr<DDImage> mCorner, mDemoTime;
  std::string mCornerText, mDemoTimeText;
  FrameRateMeter mFrameRate;
  std::optional<uint32_t> mLastDemoTimeDraw;
};

}  // namespace Kiln
