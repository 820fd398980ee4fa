// Ogg Vorbis fixtures through the data generator's encoder.
#include <cmath>

#include "audio/AudioFiles.h"
#include "support/SoundFixtures.h"

namespace testsupport {

Bytes EncodeOggSine(int rate, int channels, int frames, double hz) {
  std::vector<float> interleaved;
  interleaved.reserve(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    const float v = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * hz * i / rate));
    for (int c = 0; c < channels; ++c) interleaved.push_back(v);
  }
  return datagen::audio::EncodeOgg(interleaved, channels, rate, 0.4f);
}

}  // namespace testsupport
