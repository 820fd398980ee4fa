/*
 * Lets the caller pull mixed samples from the mixer it creates and script failures on it, with
 * MixerGuard held around each use, as MixLocked needs.
 */
#include "platform/headless/NullSoundDevice.h"

namespace platform {

NullSoundDevice::NullSoundDevice() : MixerSoundDevice(std::make_shared<Mixer>()) {}

void NullSoundDevice::Mix(int16_t* out, int frames) {
  MixerGuard guard(*mMixer);
  mMixer->MixLocked(out, frames);
}

void NullSoundDevice::FailNext(SoundCall call, HResult code, int times) {
  MixerGuard guard(*mMixer);
  mMixer->FailNext(call, code, times);
}

int NullSoundDevice::ActiveVoices() {
  MixerGuard guard(*mMixer);
  return mMixer->ActiveVoices();
}

}  // namespace platform
