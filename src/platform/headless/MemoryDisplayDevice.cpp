// The in-memory display device: scripted failures, loss on cue, captured frames.
#include "platform/headless/MemoryDisplayDevice.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

namespace platform {

// Keeps the call log and the failure script; consulted with the host's lock held.
class MemoryDisplayDevice::ScriptHost : public SurfaceHost {
 public:
  HResult StepResult(const char* step) override {
    // A run that keeps no log and scripts no failure asks nothing of the host:
    // every lock, unlock and blit of a drawn frame passes here.
    if (mQuiet.load(std::memory_order_relaxed)) return kOk;
    std::lock_guard lock(Mutex());
    if (mKeepCalls) mCalls.emplace_back(step);
    int call = ++mCounts[step];
    for (const StepFailure& f : mFailures) {
      if (f.step != step || call <= f.skip) continue;
      if (f.times < 0 || call <= f.skip + f.times) return f.code;
    }
    return kOk;
  }

  // With the lock held, after the log or the script changed.
  void Recheck() { mQuiet.store(!mKeepCalls && mFailures.empty(), std::memory_order_relaxed); }

  std::vector<std::string> mCalls;
  bool mKeepCalls = true;
  std::vector<StepFailure> mFailures;
  std::map<std::string, int, std::less<>> mCounts;
  std::atomic<bool> mQuiet{false};
};

MemoryDisplayDevice::MemoryDisplayDevice(MemoryDisplayConfig config)
    : MemoryDisplayDevice(std::make_shared<ScriptHost>(), std::move(config)) {}

MemoryDisplayDevice::MemoryDisplayDevice(std::shared_ptr<ScriptHost> host, MemoryDisplayConfig config)
    : MemorySurfaceDevice(host, config.videoMemoryBytes, config.pitchPadding),
      mFakeHost(std::move(host)),
      mConfig(std::move(config)) {
  mFakeHost->mFailures = mConfig.failures;
  mFakeHost->Recheck();
}

MemoryDisplayDevice::~MemoryDisplayDevice() = default;

DesktopInfo MemoryDisplayDevice::Desktop() {
  std::lock_guard lock(mFakeHost->Mutex());
  return {mConfig.desktopSize, mConfig.desktopFormat, std::max(mConfig.refreshHz, 0)};
}

void MemoryDisplayDevice::FlipToDesktop() {
  std::lock_guard lock(mFakeHost->Mutex());
  if (mFakeHost->mKeepCalls) mFakeHost->mCalls.emplace_back("FlipToDesktop");
}

void MemoryDisplayDevice::Present() {
  std::lock_guard lock(mFakeHost->Mutex());
  if (mFakeHost->mKeepCalls) mFakeHost->mCalls.emplace_back("Present");
  ++mPresentCount;
  std::shared_ptr<MemorySurface> primary = CurrentPrimary();
  if (!primary || primary->IsLost()) return;
  if (!mKeepFrames) {
    primary->TakeDirty();
    return;
  }
  Rect visible = VisibleRect();
  CapturedFrame frame;
  frame.size = {visible.width, visible.height};
  frame.format = primary->Format();
  // Whole rows at a time: tests that draw every frame capture every frame, so
  // a cleared frame's buffer is filled again rather than a fresh one zeroed.
  const size_t width = static_cast<size_t>(std::max(visible.width, 0));
  if (!mSpareBuffers.empty()) {
    frame.pixels = std::move(mSpareBuffers.back());
    mSpareBuffers.pop_back();
  }
  frame.pixels.resize(width * static_cast<size_t>(std::max(visible.height, 0)));
  const int bpp = primary->Format().BytesPerPixel() == 2 ? 2 : 4;
  for (int y = 0; y < visible.height; ++y) {
    const uint8_t* row = primary->Row(visible.y + y) + static_cast<size_t>(visible.x) * bpp;
    uint32_t* out = frame.pixels.data() + static_cast<size_t>(y) * width;
    if (bpp == 4) {
      std::memcpy(out, row, width * 4);
    } else {
      for (size_t x = 0; x < width; ++x) {
        uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        out[x] = v;
      }
    }
  }
  primary->TakeDirty();
  mFrames.push_back(std::move(frame));
}

void MemoryDisplayDevice::FailStep(const std::string& step, HResult code, int skip, int times) {
  std::lock_guard lock(mFakeHost->Mutex());
  mFakeHost->mFailures.push_back({step, code, skip, times});
  mFakeHost->mCounts.erase(step);  // count this step's calls from now on
  mFakeHost->Recheck();
}

void MemoryDisplayDevice::ClearFailures() {
  std::lock_guard lock(mFakeHost->Mutex());
  mFakeHost->mFailures.clear();
  mFakeHost->mCounts.clear();
  mFakeHost->Recheck();
}

void MemoryDisplayDevice::SetDesktopFormat(const PixelFormat& format) {
  std::lock_guard lock(mFakeHost->Mutex());
  mConfig.desktopFormat = format;
}

void MemoryDisplayDevice::SetRefreshHz(int hz) {
  std::lock_guard lock(mFakeHost->Mutex());
  mConfig.refreshHz = hz;
}

std::vector<std::string> MemoryDisplayDevice::Calls() const {
  std::lock_guard lock(mFakeHost->Mutex());
  return mFakeHost->mCalls;
}

void MemoryDisplayDevice::KeepCalls(bool on) {
  std::lock_guard lock(mFakeHost->Mutex());
  mFakeHost->mKeepCalls = on;
  mFakeHost->Recheck();
}

void MemoryDisplayDevice::ClearCalls() {
  std::lock_guard lock(mFakeHost->Mutex());
  mFakeHost->mCalls.clear();
}

std::vector<CapturedFrame> MemoryDisplayDevice::Frames() const {
  std::lock_guard lock(mFakeHost->Mutex());
  return mFrames;
}

void MemoryDisplayDevice::ClearFrames() {
  std::lock_guard lock(mFakeHost->Mutex());
  for (CapturedFrame& frame : mFrames) {
    if (mSpareBuffers.size() >= kSpareBufferLimit) break;
    mSpareBuffers.push_back(std::move(frame.pixels));
  }
  mFrames.clear();
}

void MemoryDisplayDevice::KeepFrames(bool on) {
  std::lock_guard lock(mFakeHost->Mutex());
  mKeepFrames = on;
}

int MemoryDisplayDevice::PresentCount() const {
  std::lock_guard lock(mFakeHost->Mutex());
  return mPresentCount;
}

PixelFormat MemoryDisplayDevice::DesktopFormat() {
  std::lock_guard lock(mFakeHost->Mutex());
  return mConfig.desktopFormat;
}

std::optional<PixelFormat> MemoryDisplayDevice::ModeFormat(int bits) {
  switch (bits) {
    case 32: return mConfig.fullScreen32;
    case 16: return mConfig.fullScreen16;
    // Accepted as a real card would; making the primary then refuses them.
    case 24: return PixelFormat::RGB888();
    case 8: return PixelFormat::Indexed8();
    default: return std::nullopt;
  }
}

Size MemoryDisplayDevice::WindowedPrimarySize(Window* window) {
  (void)window;
  return mConfig.desktopSize;
}

Point MemoryDisplayDevice::WindowedOrigin(Window* window) {
  (void)window;
  return mConfig.clientOrigin;
}

int MemoryDisplayDevice::RefreshHz() { return mConfig.refreshHz; }

}  // namespace platform
