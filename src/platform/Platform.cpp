#include "platform/Platform.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "base/Debug.h"

namespace platform {

namespace {
std::atomic<Platform*> gCurrent{nullptr};
}

// ---------------------------------------------------------------------------
// MainThreadClock

MainThreadClock::MainThreadClock(std::unique_ptr<Clock> base)
    : mBase(std::move(base)), mMainThread(std::this_thread::get_id()) {}

void MainThreadClock::SleepMs(uint32_t ms) {
  if (mWindows == nullptr || !OnMainThread()) {
    mBase->SleepMs(ms);
    return;
  }
  // The wait ends early when an event arrives; the caller asked for the whole
  // time, so wait again, and when the wait could not pass any time (an event is
  // already waiting) sleep the rest in small steps, serving the tasks between.
  const uint32_t start = mBase->NowMs();
  for (;;) {
    uint32_t elapsed = mBase->NowMs() - start;
    if (elapsed >= ms) return;
    uint32_t before = mBase->NowMs();
    mWindows->WaitEvents(ms - elapsed);
    if (mBase->NowMs() == before) mBase->SleepMs(1);
  }
}

// ---------------------------------------------------------------------------
// Platform

Platform::Platform() = default;

Platform::~Platform() {
  // The floors above go before the services they stand on (the pack's mappings).
  DropAttached();
  // Services with threads of their own go first, while the rest still stands;
  // the display watches the window system's windows, so it goes before them; the
  // window system waits on the clock, which goes last. The sound device's mixer
  // runs on the audio thread.
  sound.reset();
  display.reset();
  windows.reset();
  text.reset();
  desktop.reset();
  settings.reset();
  files.reset();
  clock.reset();
}

Clock& Platform::InstallClock(std::unique_ptr<Clock> base) {
  auto serving = std::make_unique<MainThreadClock>(std::move(base));
  Clock& raw = serving->Base();
  clock = std::move(serving);
  return raw;
}

size_t Platform::NextSlot() {
  static std::atomic<size_t> next{0};
  const size_t slot = next.fetch_add(1);
  if (slot >= kMaxAttached) {
    std::fputs("platform::Platform: more attached kinds than slots\n", stderr);
    std::abort();
  }
  return slot;
}

void Platform::DropAttached() {
  for (size_t i = 0; i < kMaxAttached; ++i) {
    if (mOwned[i]) mAttached[i].store(nullptr, std::memory_order_release);
    mOwned[i].reset();
  }
}

MainThreadClock* Platform::ServingClock() { return dynamic_cast<MainThreadClock*>(clock.get()); }

void Platform::ServeWindowSystem() {
  if (MainThreadClock* serving = ServingClock()) serving->SetWindowSystem(windows.get());
}

Platform& Current() {
  Platform* current = gCurrent.load(std::memory_order_acquire);
  if (current == nullptr) {
    // A null bundle would crash somewhere far from the cause; say what is missing.
    std::fputs(
        "platform::Current(): no platform is set; main() or the test fixture "
        "must call platform::SetCurrent() before the framework runs\n",
        stderr);
    std::abort();
  }
  return *current;
}

bool HasCurrent() { return gCurrent.load(std::memory_order_acquire) != nullptr; }

namespace {

// The framework's debug text goes to the current desktop; before a desktop is
// there, and after it has gone, to stderr.
void DesktopDebugOutput(const std::string& text) {
  Platform* current = gCurrent.load(std::memory_order_acquire);
  if (current != nullptr && current->desktop) {
    current->desktop->DebugOutput(text);
    return;
  }
  std::fputs(text.c_str(), stderr);
}

}  // namespace

void SetCurrent(Platform* platform) {
  gCurrent.store(platform, std::memory_order_release);
  Kiln::SetDebugOutput(platform != nullptr ? &DesktopDebugOutput : nullptr);
}

}  // namespace platform
