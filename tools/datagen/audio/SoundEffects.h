// Every sound effect the game plays: its id, its file, and how it is made.
#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace datagen::audio {

enum class SoundFile { Wav, Ogg, Au };

struct SoundEffect {
  std::string id;     // the manifest id, e.g. "SOUND_CLICK"
  std::string group;  // the manifest group that loads it
  std::string path;   // without extension, as the manifest names it
  SoundFile kind = SoundFile::Wav;
  int rate = 22050;
  double peakDb = -3;  // how loud its loudest moment is: quiet clicks, proud fanfares
  Signal (*make)(int rate) = nullptr;

  std::string Extension() const;
};

const std::vector<SoundEffect>& SoundEffects();

}  // namespace datagen::audio
