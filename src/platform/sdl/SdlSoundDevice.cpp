// The real sound device: our mixer in an SDL audio callback.
#include <SDL.h>

#include "platform/Mixer.h"
#include "platform/Sound.h"

namespace platform {

namespace {

// Frames per callback: about 23 ms, small enough for effects to start promptly.
constexpr Uint16 kCallbackFrames = 1024;

class SdlSoundDevice : public MixerSoundDevice {
 public:
  SdlSoundDevice(std::shared_ptr<Mixer> mixer, SDL_AudioDeviceID device)
      : MixerSoundDevice(std::move(mixer)), mDevice(device) {}

  ~SdlSoundDevice() override {
    // Closing waits for a running callback; buffers that outlive the device keep the
    // mixer alive and simply are not heard any more.
    SDL_CloseAudioDevice(mDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  SDL_AudioDeviceID mDevice;
};

// SDL holds the device lock around the callback, the same lock the mixer takes.
void AudioCallback(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(user);
  mixer->MixLocked(reinterpret_cast<int16_t*>(stream), len / 4);
}

}  // namespace

std::unique_ptr<SoundDevice> CreateSdlSoundDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  // The device id is known only after opening; the lock functions read it then.
  auto deviceId = std::make_shared<SDL_AudioDeviceID>(0);
  auto mixer = std::make_shared<Mixer>([deviceId] { SDL_LockAudioDevice(*deviceId); },
                                       [deviceId] { SDL_UnlockAudioDevice(*deviceId); });
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kCallbackFrames;
  want.callback = AudioCallback;
  want.userdata = mixer.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts when the hardware wants another format.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  *deviceId = device;
  auto result = std::make_unique<SdlSoundDevice>(mixer, device);
  SDL_PauseAudioDevice(device, 0);
  return result;
}

}  // namespace platform
