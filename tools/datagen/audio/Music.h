// The game's music: every composition of "music\music.xml" and how each is
// played (written as a module, or rendered and shipped as Ogg Vorbis).
#pragma once

#include <string>
#include <vector>

#include "Tracker.h"

namespace datagen::audio {

struct Track {
  std::string composition;  // the name screens and levels ask for
  std::string file;         // "music/<name>.xm" or ".ogg"
  Song (*compose)() = nullptr;
  bool Streamed() const;  // Ogg Vorbis rather than a module
};

const std::vector<Track>& MusicTracks();

// Tokens of the melody notation, exposed for tests: see Music.cpp.
std::vector<Note> ParseMelody(const std::string& notes, int tonic, bool minor, int firstRow, int channel,
                              int instrument, int volume);

}  // namespace datagen::audio
