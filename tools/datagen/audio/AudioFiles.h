// Writing sounds in the three file kinds the game reads: 16-bit PCM WAV, AU
// (8-bit mu-law) and Ogg Vorbis.
#pragma once

#include <cstdint>
#include <vector>

namespace datagen::audio {

using Bytes = std::vector<std::uint8_t>;

// Floats in -1..1 to 16-bit, clamped (the mastering keeps them inside anyway).
std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples);

// RIFF "WAVE" with exactly a 16-byte PCM "fmt " chunk and a "data" chunk; an odd
// data size never occurs with 16-bit frames, so no pad byte is ever needed.
Bytes EncodeWav(const std::vector<std::int16_t>& interleaved, int channels, int rate);

// ".snd" with a 24-byte header, mu-law (encoding 1). Each sample takes the code
// whose decoded value, by the game's own table, is nearest.
Bytes EncodeAu(const std::vector<std::int16_t>& mono, int rate);

// Ogg Vorbis at the given quality (-0.1 .. 1.0); a fixed stream serial keeps
// the bytes the same from run to run.
Bytes EncodeOgg(const std::vector<float>& interleaved, int channels, int rate, float quality);

}  // namespace datagen::audio
