// A song as a tracker sees it: sampled instruments, channels and notes on rows.
// The same song is written as an extended tracker module (played by the game's
// module player) or mixed here to PCM for the tracks we ship as Ogg Vorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AudioFiles.h"

namespace datagen::audio {

// Instruments are sampled at the tracker's reference rate times a power of
// two, which makes their relative note a whole number: four times for bright
// ones, less for dull ones (basses, drums) to keep modules small.
constexpr int kReferenceRate = 8363;
constexpr int kInstrumentRate = kReferenceRate * 4;
constexpr int kDullInstrumentRate = kReferenceRate * 2;
constexpr int kBassInstrumentRate = kReferenceRate;

struct Instrument {
  std::string name;
  int rate = kInstrumentRate;  // one of the rates above
  std::vector<float> sample;   // peak near 1
  int baseMidi = 60;           // the note the sample sounds
  double baseHz = 0;           // its exact pitch when that is not the tempered one (loops)
  // Loop region in samples; no loop plays the sample once.
  std::size_t loopStart = 0;
  std::size_t loopLength = 0;
  // Volume envelope for looped instruments, in ticks: a rise, a fall to the
  // sustain level (0..64) held until the note ends, then a release.
  int attackTicks = 1;
  int decayTicks = 6;
  int sustain = 48;
  int releaseTicks = 8;
  int volume = 64;  // 0..64
  // Gentle automatic vibrato: depth in 1/16 semitone, speed in the tracker's units.
  int vibratoDepth = 0;
  int vibratoRate = 0;
};

struct Note {
  int row = 0;
  int channel = 0;
  int midi = 60;
  int instrument = 0;  // index into Song::instruments
  int volume = 64;     // 1..64
  int length = 0;      // rows until the key is released; 0 lets it ring
};

struct Song {
  std::string title;
  int bpm = 120;  // with 6 ticks a row, four rows are one beat
  int rows = 0;   // a multiple of kRowsPerPattern
  int channels = 8;
  std::vector<int> pan;  // per channel, 0 (left) .. 255 (right)
  std::vector<Instrument> instruments;
  std::vector<Note> notes;
};

constexpr int kRowsPerPattern = 64;
constexpr int kTicksPerRow = 6;

Bytes WriteModule(const Song& song);
// The song once through, stereo interleaved at the given rate, with a soft
// room and the notes still ringing at the end folded back onto the start so
// that the loop is seamless.
std::vector<float> RenderSong(const Song& song, int rate);

}  // namespace datagen::audio
