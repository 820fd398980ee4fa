// Tracker modules through our music engine: open, play a little, jump, free.
// Nothing a module file says may crash the engine or the mixer.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Music.h"
#include "platform/SoundFiles.h"
#include "platform/headless/NullSoundDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::NullSoundDevice device;
  static platform::MusicEngine engine(device);
  std::string error;
  const uint32_t handle = engine.OpenModule(Kiln::MakeMemorySource(std::vector<uint8_t>(data, data + size)), &error);
  if (handle == 0) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (!engine.IsModule(handle)) __builtin_trap();
  engine.SetLoop(handle, true);
  engine.Play(handle, true);
  int16_t out[2 * 256];
  for (int i = 0; i < 4; ++i) device.Mix(out, 256);
  engine.SetModuleOrder(handle, size % 7, static_cast<int>(size % 64));
  device.Mix(out, 256);
  engine.Free(handle);
  return 0;
}
