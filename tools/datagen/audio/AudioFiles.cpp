/*
 * Builds sound files as byte vectors in memory, with each header size computed from the sample
 * count before any sample is written. Float samples pass through ToPcm16 first; WAV stores the
 * result unchanged, while AU maps each value to a mu-law code through a sorted table.
 */
#include "AudioFiles.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/WavWriter.h"
#include "platform/SoundFiles.h"

namespace datagen::audio {

std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples) {
  std::vector<std::int16_t> out(samples.size());
  // Clamping before scaling keeps results within -32767..32767, so the cast cannot overflow.
  std::transform(samples.begin(), samples.end(), out.begin(),
                 [](float v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); });
  return out;
}

Bytes EncodeWav(const std::vector<std::int16_t>& interleaved, int channels, int rate) {
  const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
  Bytes out;
  out.reserve(44 + dataBytes);
  // The RIFF size leaves out its own first 8 bytes: 100 samples give 200 data bytes, 236 here and
  // 244 in all.
  Kiln::wav::PutHeader(out, 36 + dataBytes, platform::PcmFormat{channels, rate, 16});
  Kiln::wav::PutId(out, "data");
  Kiln::wav::PutU32(out, dataBytes);
  for (const std::int16_t v : interleaved) Kiln::wav::PutU16(out, static_cast<std::uint16_t>(v));
  return out;
}

namespace {

void PutBe32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The 256 codes sorted by the value the game decodes them to, for a nearest search.
struct MuLawCodes {
  std::array<std::pair<int, std::uint8_t>, 256> byValue;
  MuLawCodes() {
    for (int code = 0; code < 256; ++code) {
      byValue[code] = {platform::MuLawSample(static_cast<std::uint8_t>(code)), static_cast<std::uint8_t>(code)};
    }
    std::sort(byValue.begin(), byValue.end());
  }
  std::uint8_t Nearest(int value) const {
    // Code 0 sorts first among equal values, so this finds the first entry not below value.
    // Between 10 and 20, 14 steps back to 10, while a tie at 15 stays at 20.
    auto it = std::lower_bound(byValue.begin(), byValue.end(), std::make_pair(value, std::uint8_t{0}));
    if (it == byValue.end()) return byValue.back().second;
    if (it != byValue.begin() && value - std::prev(it)->first < it->first - value) --it;
    return it->second;
  }
};

}  // namespace

Bytes EncodeAu(const std::vector<std::int16_t>& mono, int rate) {
  // Built once, on the first call, and only read afterwards, so concurrent jobs can share it.
  static const MuLawCodes codes;
  Bytes out{'.', 's', 'n', 'd'};
  PutBe32(out, 24);
  PutBe32(out, static_cast<std::uint32_t>(mono.size()));
  PutBe32(out, 1);  // 8-bit mu-law
  PutBe32(out, static_cast<std::uint32_t>(rate));
  PutBe32(out, 1);
  for (const std::int16_t v : mono) out.push_back(codes.Nearest(v));
  return out;
}

}  // namespace datagen::audio
