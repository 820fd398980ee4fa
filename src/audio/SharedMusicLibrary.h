#pragma once
// A music library over its own engine, one instance for the process, counted by
// its users. It plays through the given sound device, or through an output nobody
// hears when there is none, so that its users behave the same either way.
#include <memory>
#include <mutex>

#include "platform/Mixer.h"
#include "platform/Music.h"
#include "platform/Sound.h"

namespace Kiln {

template <class Library>
class SharedMusicLibrary {
 public:
  explicit SharedMusicLibrary(platform::SoundDevice* device) {
    if (device == nullptr) {
      mSilentDevice = std::make_unique<platform::MixerSoundDevice>(std::make_shared<platform::Mixer>());
      device = mSilentDevice.get();
    }
    mEngine = platform::CreateMusicEngine(*device);
    mLibrary = std::make_unique<Library>(*mEngine);
  }
  virtual ~SharedMusicLibrary() {
    // The library's samples and songs live in the engine: free them first.
    mLibrary.reset();
    mEngine.reset();
  }
  SharedMusicLibrary(const SharedMusicLibrary&) = delete;
  SharedMusicLibrary& operator=(const SharedMusicLibrary&) = delete;

  std::unique_ptr<platform::SoundDevice> mSilentDevice;
  std::unique_ptr<platform::MusicEngine> mEngine;
  std::unique_ptr<Library> mLibrary;
};

// The users' count of one process-wide instance. The sound manager and a music
// player may take and drop their references on different threads during start-up
// and shutdown.
struct LibraryReferences {
  std::mutex lock;
  int count = 0;
};

// Takes a reference, making the instance on the device when there is none yet.
template <class Instance>
void AcquireShared(std::unique_ptr<Instance>& instance, LibraryReferences& references, platform::SoundDevice* device) {
  std::lock_guard<std::mutex> guard(references.lock);
  ++references.count;
  if (instance == nullptr) instance = std::make_unique<Instance>(device);
}

// Drops a reference; the last one deletes the instance.
template <class Instance>
void ReleaseShared(std::unique_ptr<Instance>& instance, LibraryReferences& references) {
  std::lock_guard<std::mutex> guard(references.lock);
  if (instance == nullptr) return;
  if (--references.count < 1) {
    instance.reset();
    references.count = 0;
  }
}

}  // namespace Kiln
