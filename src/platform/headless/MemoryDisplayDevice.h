#pragma once
// A display device entirely in memory for tests: a chosen desktop, padded
// pitches, scripted failures of named steps, loss on cue, and every presented
// picture captured for the tests to read.
#include <memory>
#include <string>
#include <vector>

#include "platform/MemorySurface.h"

namespace platform {

// Calls of a step are counted from 1: the first `skip` succeed, the next `times`
// fail with code (times < 0: every later call fails).
struct StepFailure {
  std::string step;  // a step name of SurfaceHost::StepResult
  HResult code = DDERR_GENERIC;
  int skip = 0;
  int times = -1;
};

struct MemoryDisplayConfig {
  Size desktopSize{1024, 768};
  PixelFormat desktopFormat = PixelFormat::XRGB8888();
  int refreshHz = 60;                                  // negative: the query fails
  int pitchPadding = 0;                                // extra bytes after every row
  PixelFormat fullScreen16 = PixelFormat::RGB565();    // what a 16-bit mode gives
  PixelFormat fullScreen32 = PixelFormat::XRGB8888();  // what a 32-bit mode gives
  Point clientOrigin;                                  // the client area on the windowed primary
  uint64_t videoMemoryBytes = uint64_t{256} << 20;
  std::vector<StepFailure> failures;
};

class MemoryDisplayDevice : public MemorySurfaceDevice {
 public:
  explicit MemoryDisplayDevice(MemoryDisplayConfig config = {});
  ~MemoryDisplayDevice() override;

  DesktopInfo Desktop() override;
  void FlipToDesktop() override;
  // Captures the visible part of the primary (the client area in a window, the
  // whole picture in full screen); nothing while the surfaces are lost.
  void Present() override;

  // --- test controls
  void FailStep(const std::string& step, HResult code, int skip = 0, int times = -1);
  void ClearFailures();
  void SetDesktopFormat(const PixelFormat& format);
  void SetRefreshHz(int hz);
  using MemorySurfaceDevice::LoseSurfaces;

  // Every step asked for, in order ("CreatePrimary", "Blt", "Flip", "Present" ...).
  std::vector<std::string> Calls() const;
  void ClearCalls();
  // Off: steps are neither logged nor counted while no failure is scripted,
  // for long runs that never read the log.
  void KeepCalls(bool on);
  std::vector<CapturedFrame> Frames() const;
  void ClearFrames();
  // Off: presents are counted and logged but their pictures not kept, for a
  // run that draws every frame and looks only at the ones it asks for.
  void KeepFrames(bool on);
  int PresentCount() const;
  // The current primary, for checks such as MemorySurface::PaddingIntact.
  std::shared_ptr<MemorySurface> Primary() { return CurrentPrimary(); }

 protected:
  PixelFormat DesktopFormat() override;
  std::optional<PixelFormat> ModeFormat(int bits) override;
  Size WindowedPrimarySize(Window* window) override;
  Point WindowedOrigin(Window* window) override;
  int RefreshHz() override;

 private:
  class ScriptHost;
  MemoryDisplayDevice(std::shared_ptr<ScriptHost> host, MemoryDisplayConfig config);

  std::shared_ptr<ScriptHost> mFakeHost;
  MemoryDisplayConfig mConfig;
  std::vector<CapturedFrame> mFrames;
  bool mKeepFrames = true;
  // Pixel buffers of cleared frames, for the next captures.
  static constexpr size_t kSpareBufferLimit = 2;
  std::vector<std::vector<uint32_t>> mSpareBuffers;
  int mPresentCount = 0;
};

}  // namespace platform
