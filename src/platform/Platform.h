#pragma once
// The bundle of platform services. main() makes the real one and makes it
// current; tests make fakes. Framework code reaches the system only through it.
#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/Display.h"
#include "platform/FileSystem.h"
#include "platform/Network.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "platform/Sound.h"
#include "platform/TextRasteriser.h"
#include "platform/Threads.h"
#include "platform/Window.h"

namespace platform {

// The clock that the bundle hands out. Its sleeps on the main thread are the
// window system's waits, so that work posted to the main thread (the cursor
// thread's presents, instance notices) runs while the application sleeps; other
// threads, and every thread while there is no window system, sleep on the clock
// underneath. A sleep lasts its full time either way.
class MainThreadClock final : public Clock {
 public:
  explicit MainThreadClock(std::unique_ptr<Clock> base);

  uint32_t NowMs() override { return mBase->NowMs(); }
  uint64_t PerfCounter() override { return mBase->PerfCounter(); }
  uint64_t PerfFrequency() override { return mBase->PerfFrequency(); }
  uint64_t CycleStamp() override { return mBase->CycleStamp(); }
  void SleepMs(uint32_t ms) override;
  LocalTime Now() override { return mBase->Now(); }

  // The clock underneath: the window system waits on it.
  Clock& Base() { return *mBase; }
  void SetWindowSystem(WindowSystem* windows) { mWindows = windows; }
  // The thread whose sleeps serve the window system: the one that made the clock,
  // until this names another.
  void SetMainThread(std::thread::id id) { mMainThread = id; }
  bool OnMainThread() const { return std::this_thread::get_id() == mMainThread; }

 private:
  std::unique_ptr<Clock> mBase;
  WindowSystem* mWindows = nullptr;
  std::thread::id mMainThread;
};

class Platform {
 public:
  Platform();
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // First, so that it outlives every service: threads of the services (the
  // single-instance listener) post to it until their owner is gone.
  MainThreadTasks mainThreadTasks;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<FileSystem> files;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<Desktop> desktop;
  // The main window and its events; null when no window can be shown at all.
  std::unique_ptr<WindowSystem> windows;
  // The screen and its surfaces; null when there is none.
  std::unique_ptr<DisplayDevice> display;
  std::unique_ptr<TextRasteriser> text;
  // Sound output, mixed in-process; the music players make their engines on it.
  // Null when no audio output opens: the game then runs silent.
  std::unique_ptr<SoundDevice> sound;
  // Client TCP connections (the crash report upload).
  std::unique_ptr<Network> network;
  // Makes the 3-D devices of the display's 3-D mode; null when there is none
  // (the display then stays in 2-D).
  std::unique_ptr<RenderSystem> render;
  // Still to come, with its own service: JPEG 2000 decoder.

  // The code page of the program's text; set before the bundle is made current.
  CodePage codePage = CodePage::Windows1252;

  // Makes clock a MainThreadClock over base, serving windows on the calling
  // thread's sleeps; returns the base clock (the window system waits on it).
  Clock& InstallClock(std::unique_ptr<Clock> base);
  // Has the installed clock serve the current window system.
  void ServeWindowSystem();
  MainThreadClock* ServingClock();

  // ---- objects of the floors above ----------------------------------------
  // The few process-wide objects of the floors above (the file layer's pack, the
  // host of memory images, the application) hang on the bundle rather than on
  // process-wide pointers of their own, so that Current() stays the only one.
  // The bundle does not know their types: each floor reaches its own through a
  // typed function of its own. Reads take no lock: loaders and drawing read them
  // on every file and image, and the crash path reads the application.
  template <class T>
  T* Attached() const {
    return static_cast<T*>(mAttached[SlotOf<T>()].load(std::memory_order_acquire));
  }
  // Not owned; null detaches.
  template <class T>
  void Attach(T* object) {
    mAttached[SlotOf<T>()].store(object, std::memory_order_release);
  }
  // The attached object, made with make() by the first caller (on any thread)
  // and owned by the bundle from then on.
  template <class T, class Make>
  T& AttachedOrMade(Make make) {
    if (T* object = Attached<T>()) return *object;
    std::lock_guard lock(mAttachLock);
    if (T* object = Attached<T>()) return *object;
    std::unique_ptr<T> made = make();
    T* raw = made.get();
    mOwned[SlotOf<T>()] = std::shared_ptr<void>(std::move(made));
    Attach(raw);
    return *raw;
  }

 private:
  static constexpr size_t kMaxAttached = 8;
  static size_t NextSlot();
  template <class T>
  static size_t SlotOf() {
    static const size_t slot = NextSlot();
    return slot;
  }
  void DropAttached();

  std::array<std::atomic<void*>, kMaxAttached> mAttached{};
  std::array<std::shared_ptr<void>, kMaxAttached> mOwned;
  std::mutex mAttachLock;
};

// The process-wide bundle: the program's one "current" pointer. main() (or a test
// fixture, a benchmark, a tool) sets it before the framework runs and clears it
// after; nothing else sets it. Framework code that is not handed a bundle reads
// it, and so reaches the objects attached to it (the pack, the image host, the
// application). It must exist because the system services are one per process
// and code deep in loaders, codecs and the crash path has no owner to ask.
// Calling Current() while none is set ends the program with a message saying so.
Platform& Current();
bool HasCurrent();
void SetCurrent(Platform* platform);  // null clears

// The real bundle: SDL2 and POSIX (platform/sdl). productVersion is the program's
// own version text ("v. 1.0.8"), reported for its own program file. When SDL's
// video cannot start, the bundle has no window system and no display, and error
// says why.
std::unique_ptr<Platform> CreateLinux(const std::string& productVersion = {}, std::string* error = nullptr);

}  // namespace platform
