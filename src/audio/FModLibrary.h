#pragma once
// The sample library shared by the sound manager (".mp3" effects) and the sample
// music player: one instance for the process, counted by its users.
#include <memory>

#include "audio/SharedMusicLibrary.h"

namespace Kiln {

class FMOD_INSTANCE : public SharedMusicLibrary<platform::SampleLibrary> {
 public:
  using SharedMusicLibrary::SharedMusicLibrary;
};

// The process's instance; null while nobody holds a reference.
extern std::unique_ptr<FMOD_INSTANCE> gFModInstance;

// Takes a reference, making the instance on the device when there is none yet.
void LoadFModDLL(platform::SoundDevice* device);
// Drops a reference; the last one deletes the instance.
void FreeFModDLL();

}  // namespace Kiln
