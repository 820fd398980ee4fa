#include "audio/FModLibrary.h"

#include <mutex>

#include "platform/Mixer.h"

namespace Kiln {

FMOD_INSTANCE* gFModInstance = nullptr;

namespace {

// The manager and a music player may take and drop their references on different
// threads during start-up and shutdown.
std::mutex gFModLock;
int gFModRefCount = 0;

}  // namespace

FMOD_INSTANCE::FMOD_INSTANCE(platform::SoundDevice* device) {
  if (device == nullptr) {
    mSilentDevice =
        std::make_unique<platform::MixerSoundDevice>(std::make_shared<platform::Mixer>());
    device = mSilentDevice.get();
  }
  mEngine = platform::CreateMusicEngine(*device);
  mLibrary = std::make_unique<platform::SampleLibrary>(*mEngine);
}

FMOD_INSTANCE::~FMOD_INSTANCE() {
  // The library's samples and songs live in the engine: free them first.
  mLibrary.reset();
  mEngine.reset();
}

void LoadFModDLL(platform::SoundDevice* device) {
  std::lock_guard<std::mutex> guard(gFModLock);
  ++gFModRefCount;
  if (gFModInstance == nullptr) gFModInstance = new FMOD_INSTANCE(device);
}

void FreeFModDLL() {
  std::lock_guard<std::mutex> guard(gFModLock);
  if (gFModInstance == nullptr) return;
  if (--gFModRefCount < 1) {
    delete gFModInstance;
    gFModInstance = nullptr;
    gFModRefCount = 0;
  }
}

}  // namespace Kiln
