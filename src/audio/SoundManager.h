#pragma once
// Sound effects by id: the interface the application, the resource manager and the
// game use. 256 sound ids, each with a file name, a base volume and a base pan;
// instances play in a fixed number of channels.
#include <memory>
#include <string>

#include "audio/SoundInstance.h"

namespace platform {
class Window;
}

namespace Kiln {

constexpr unsigned int kMaxSourceSounds = 256;
constexpr int kMaxSoundChannels = 32;

class SoundManager {
 public:
  virtual ~SoundManager() = default;

  virtual bool Initialized() = 0;
  // The id already holding this name, else a free id loaded with it; -1 on failure.
  virtual int FindOrLoadSound(const std::string& fileName) = 0;
  // fileName has no extension: the readers try their own in a fixed order.
  virtual bool LoadSound(unsigned int id, const std::string& fileName) = 0;
  virtual void ReleaseSound(unsigned int id) = 0;
  // The effects volume, applied to every instance.
  virtual void SetVolume(double volume) = 0;
  virtual bool SetBaseVolume(unsigned int id, double volume) = 0;
  virtual bool SetBasePan(unsigned int id, int pan) = 0;
  // A new instance of the sound in a free channel; null for an id above 255, for
  // an id without a sound, or when every channel is busy. The manager and the
  // caller share the instance, so a caller never holds one that was deleted.
  virtual std::shared_ptr<SoundInstance> GetSoundInstance(unsigned int id) = 0;
  virtual void ReleaseSounds() = 0;
  virtual void ReleaseChannels() = 0;
  // The output gain of this process, 0..1; the user's system mixer is never touched.
  virtual double GetMasterVolume() = 0;
  virtual void SetMasterVolume(double volume) = 0;
  virtual void ReservedHook() = 0;
  virtual void SetCooperativeWindow(platform::Window* window, bool isWindowed) = 0;
  virtual void StopAllSounds() = 0;
  virtual int GetFreeSoundId() = 0;
  virtual int GetNumSounds() = 0;
};

}  // namespace Kiln
