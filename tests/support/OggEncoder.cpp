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

namespace {

// The page checksum: CRC-32 with the polynomial 0x04C11DB7, most significant bit
// first, from zero, over the page with its checksum field zeroed.
uint32_t PageChecksum(const uint8_t* page, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= uint32_t(page[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

}  // namespace

Bytes WithoutOggEndFlag(Bytes file) {
  size_t at = 0, last = 0;
  while (at + 27 <= file.size()) {
    last = at;
    const size_t segments = file[at + 26];
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += file[at + 27 + i];
    at += length;
  }
  const size_t length = at - last;
  uint8_t* page = file.data() + last;
  page[5] &= uint8_t(~0x04);
  for (int i = 0; i < 4; ++i) page[22 + i] = 0;
  const uint32_t crc = PageChecksum(page, length);
  for (int i = 0; i < 4; ++i) page[22 + i] = uint8_t(crc >> (8 * i));
  return file;
}

}  // namespace testsupport
