// Reading the generated sounds and music back with the game's own readers, and
// measuring them: a file that our readers refuse, that clips, that sits off
// centre or that is all but silent stops the generator.
#pragma once

#include <string>
#include <vector>

#include "AudioFiles.h"
#include "Synth.h"

namespace datagen::audio {

struct FileLevels {
  std::string file;
  double seconds = 0;
  Levels levels;
};

// A sound effect through the sound manager's decoders (WAV, AU, Ogg).
FileLevels CheckSound(const std::string& file, const Bytes& bytes);
// A track through the music engine (streams and modules), mixed as the game would.
FileLevels CheckMusic(const std::string& file, const Bytes& bytes, bool streamed);

// Limits the checks hold every file to.
constexpr double kMaxPeak = 0.985;  // under full scale: no clipping anywhere
constexpr double kMaxDc = 0.01;
constexpr double kMinRms = 0.01;  // audible at the game's volume

}  // namespace datagen::audio
