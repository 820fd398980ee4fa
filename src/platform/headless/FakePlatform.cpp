/*
 * Assembles the full test bundle and gives tests typed access to the parts they drive. The
 * constructor installs the clock first, because the window system needs the base clock it returns,
 * and serves the window system last, once that exists. Desktop and window system share the
 * bundle's mainThreadTasks, so work posted by either runs when the main thread runs its tasks.
 * Text goes through a wrapper that puts off making the real rasteriser.
 */
#include "platform/headless/FakePlatform.h"

#include <mutex>

#include "platform/posix/PosixFileSystem.h"

namespace platform {

namespace {

// Opening the font configuration takes a while; most tests never draw text.
class LazyTextRasteriser final : public TextRasteriser {
 public:
  FontHandle Open(const std::string& face, int emPixels, bool bold, bool italic, bool underline) override {
    return Real().Open(face, emPixels, bold, italic, underline);
  }
  FontHandle Copy(FontHandle font) override { return Real().Copy(font); }
  void Close(FontHandle font) override { Real().Close(font); }
  FontMetrics Metrics(FontHandle font) override { return Real().Metrics(font); }
  int Width(FontHandle font, const std::string& text) override { return Real().Width(font, text); }
  Coverage Render(FontHandle font, const std::string& text) override { return Real().Render(font, text); }
  std::string FaceFile(FontHandle font) override { return Real().FaceFile(font); }

 private:
  TextRasteriser& Real() {
    // When several threads make the first call together, one creates the rasteriser and the others
    // wait for it. If creation throws, the flag stays unset and the next call tries again.
    std::call_once(mOnce, [this] { mReal = CreateTextRasteriser(); });
    return *mReal;
  }
  std::once_flag mOnce;
  std::unique_ptr<TextRasteriser> mReal;
};

}  // namespace

FakePlatform::FakePlatform(const FakeConfig& config) {
  auto virtualClock = std::make_unique<VirtualClock>(config.startMs);
  virtualClock->SetAutoAdvanceMs(config.autoAdvanceMs);
  // The returned base clock goes to the window system in place of the serving one. Main-thread
  // sleeps are served by waiting on the window system, whose WaitEvents sleeps on its own clock;
  // given the serving clock, it would come back to itself.
  platform::Clock& base = InstallClock(std::move(virtualClock));
  files = std::make_unique<PosixFileSystem>();
  settings = std::make_unique<MemorySettingsStore>();
  desktop = std::make_unique<FakeDesktop>(mainThreadTasks);
  windows = std::make_unique<FakeWindowSystem>(base, mainThreadTasks, config.window);
  display = std::make_unique<MemoryDisplayDevice>(config.display);
  text = std::make_unique<LazyTextRasteriser>();
  sound = std::make_unique<NullSoundDevice>();
  // Real sockets: tests talk to servers of their own on the loopback address.
  network = CreatePosixNetwork();
  ServeWindowSystem();
}

FakePlatform::~FakePlatform() {
  // A test that forgot to clear the current bundle must not leave it dangling.
  if (HasCurrent() && &Current() == this) SetCurrent(nullptr);
}

// Two steps down: the bundle's clock is the main-thread wrapper, and the virtual clock is its
// base.
VirtualClock& FakePlatform::Clock() { return static_cast<VirtualClock&>(static_cast<MainThreadClock&>(*clock).Base()); }
MemorySettingsStore& FakePlatform::Settings() { return static_cast<MemorySettingsStore&>(*settings); }
FakeDesktop& FakePlatform::Desktop() { return static_cast<FakeDesktop&>(*desktop); }
FakeWindowSystem& FakePlatform::Windows() { return static_cast<FakeWindowSystem&>(*windows); }
MemoryDisplayDevice& FakePlatform::Display() { return static_cast<MemoryDisplayDevice&>(*display); }
NullSoundDevice& FakePlatform::Sound() { return static_cast<NullSoundDevice&>(*sound); }

}  // namespace platform
