#pragma once
// The sound device without hardware: the same mixer, pulled by the test. Tests
// play buffers and music, then call Mix and look at the samples.
#include <cstdint>
#include <memory>

#include "platform/Mixer.h"
#include "platform/Sound.h"

namespace platform {

class NullSoundDevice : public MixerSoundDevice {
 public:
  NullSoundDevice();

  // The next `frames` frames of output: interleaved stereo, 44100 Hz.
  void Mix(int16_t* out, int frames);
  // Makes the next `times` calls of a kind fail with code (CreateBuffer, Duplicate,
  // Lock, Play, SetFrequency), to drive the callers' error paths.
  void FailNext(SoundCall call, HResult code, int times = 1);
  // Voices sounding now: playing buffers, streams, modules and sample channels.
  int ActiveVoices();
};

}  // namespace platform
