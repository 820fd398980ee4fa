#pragma once
// The sample library shared by the sound manager (".mp3" effects) and the sample
// music player: one instance for the process, counted by its users. It plays
// through the given sound device, or through an output nobody hears when there is
// none, so that its users behave the same either way.
#include <memory>

#include "platform/Music.h"
#include "platform/Sound.h"

namespace Kiln {

class FMOD_INSTANCE {
 public:
  explicit FMOD_INSTANCE(platform::SoundDevice* device);
  virtual ~FMOD_INSTANCE();
  FMOD_INSTANCE(const FMOD_INSTANCE&) = delete;
  FMOD_INSTANCE& operator=(const FMOD_INSTANCE&) = delete;

  std::unique_ptr<platform::SoundDevice> mSilentDevice;
  std::unique_ptr<platform::MusicEngine> mEngine;
  std::unique_ptr<platform::SampleLibrary> mLibrary;
};

// The process's instance; null while nobody holds a reference.
extern FMOD_INSTANCE* gFModInstance;

// Takes a reference, making the instance on the device when there is none yet.
void LoadFModDLL(platform::SoundDevice* device);
// Drops a reference; the last one deletes the instance.
void FreeFModDLL();

}  // namespace Kiln
