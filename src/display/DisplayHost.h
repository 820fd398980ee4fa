#pragma once
// What the display needs of whoever owns it, so that it never sees the
// application itself. The configuration goes in as a value at each Init and the
// outcome comes back as a value; only what the display must ask while it runs
// (the 3-D test's stored results, the window's state, the main-thread queue) is
// reached through these interfaces.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class DisplayDevice;
class RenderSystem;
}  // namespace platform

namespace Kiln {

class ImageHost;

// The 3-D capability test keeps its results in the settings store between runs
// and, while a demo is recorded or replayed, carries them in the demo stream.
class Test3DHost {
 public:
  virtual ~Test3DHost() = default;
  // False when the owner keeps no settings: the results then live only in memory.
  virtual bool HasSettingsStore() const = 0;
  // *size: in, the room at data; out, the bytes stored.
  virtual bool RegistryRead(const std::string& valueName, uint32_t* type, uint8_t* data, uint32_t* size,
                            bool outsideDemo = false) = 0;
  virtual bool RegistryWrite(const std::string& valueName, uint32_t type, const uint8_t* data, uint32_t size,
                             bool outsideDemo = false) = 0;
  virtual bool ReplayingDemo() const = 0;
  // Records the value while recording, replaces it with the recorded one while
  // replaying, and leaves it alone otherwise.
  virtual void SyncDemoString(std::string& text) = 0;
  virtual void SyncDemoBool(bool& value) = 0;
};

// What the display reads from its owner's settings at each Init.
struct DisplayConfig {
  int width = 640, height = 480;  // the draw buffer the owner wants
  int fullScreenBits = 16;
  bool pageFlip = true;    // full screen presents by flipping
  bool run3DTest = false;  // run the 3-D capability test once
  bool auto3D = false;     // switch 3-D on when that test passes cleanly
  int min3DVidMemoryMB = 6, rec3DVidMemoryMB = 14;
};

// What an Init tells its owner besides the drawn surfaces.
struct DisplayInitResult {
  int code = 0;                       // a DDInterface::RESULT_ code
  bool refreshRateClamped = false;    // the monitor's rate was outside 60-100 Hz
  bool test3DResultsChanged = false;  // the 3-D test ran and its stored results changed
};

class DisplayHost : public Test3DHost {
 public:
  // Images the display makes (draw image, cursor areas) register here.
  virtual ImageHost* DisplayImageHost() = 0;
  // Null when the machine has none.
  virtual platform::DisplayDevice* DisplayDevice() = 0;
  virtual platform::RenderSystem* RenderSystem() = 0;
  // No 3-D scene starts while the window is minimised.
  virtual bool WindowMinimized() const = 0;
  // A full-screen flip is replaced by a blit while a system popup is up.
  virtual bool InSystemPopup() const = 0;
  // Runs the task on the main thread during its next wait.
  virtual void PostToMainThread(std::function<void()> task) = 0;
};

}  // namespace Kiln
