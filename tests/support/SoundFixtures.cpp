#include "support/SoundFixtures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

void Put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutBe16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void PutBe32(Bytes& out, uint32_t v) {
  PutBe16(out, v >> 16);
  PutBe16(out, v & 0xFFFF);
}

// Writes bits most significant first, as MPEG audio frames are laid out.
class BitWriter {
 public:
  explicit BitWriter(Bytes& out) : mOut(out) {}
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (mBit == 0) mOut.push_back(0);
      if ((value >> i) & 1u) mOut.back() |= static_cast<uint8_t>(0x80 >> mBit);
      mBit = (mBit + 1) % 8;
    }
  }

 private:
  Bytes& mOut;
  int mBit = 0;
};

}  // namespace

Bytes SinePcm16(int rate, int channels, int frames, double hz, double amplitude) {
  std::vector<int16_t> samples;
  samples.reserve(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
    for (int c = 0; c < channels; ++c) samples.push_back(static_cast<int16_t>(std::lround(v)));
  }
  return Pcm16Bytes(samples);
}

Bytes Pcm16Bytes(const std::vector<int16_t>& samples) {
  Bytes out;
  out.reserve(samples.size() * 2);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

Bytes FmtBody(int tag, int channels, int rate, int bits, int extraBytes) {
  Bytes body;
  const int align = channels * bits / 8;
  Put16(body, static_cast<uint32_t>(tag));
  Put16(body, static_cast<uint32_t>(channels));
  Put32(body, static_cast<uint32_t>(rate));
  Put32(body, static_cast<uint32_t>(rate * align));
  Put16(body, static_cast<uint32_t>(align));
  Put16(body, static_cast<uint32_t>(bits));
  if (extraBytes > 0) {
    Put16(body, static_cast<uint32_t>(extraBytes - 2));
    body.resize(16 + static_cast<size_t>(extraBytes), 0);
  }
  return body;
}

Bytes RiffWave(const std::vector<Chunk>& chunks, bool pad) {
  Bytes out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const Chunk& chunk : chunks) {
    out.insert(out.end(), chunk.id.begin(), chunk.id.begin() + 4);
    Put32(out, static_cast<uint32_t>(chunk.body.size()));
    out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    if (pad && (chunk.body.size() & 1) != 0) out.push_back(0);
  }
  const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
  return out;
}

Bytes Wav(int channels, int rate, int bits, const Bytes& pcm) {
  return RiffWave({{"fmt ", FmtBody(1, channels, rate, bits)}, {"data", pcm}});
}

Bytes Au(uint32_t encoding, uint32_t rate, uint32_t channels, const Bytes& data, uint32_t dataSizeField) {
  Bytes out{'.', 's', 'n', 'd'};
  PutBe32(out, 24);
  PutBe32(out, dataSizeField);
  PutBe32(out, encoding);
  PutBe32(out, rate);
  PutBe32(out, channels);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

Bytes Au(uint32_t encoding, uint32_t rate, uint32_t channels, const Bytes& data) {
  return Au(encoding, rate, channels, data, static_cast<uint32_t>(data.size()));
}

Bytes MpegLayer1Tone(int frames) {
  Bytes out;
  for (int f = 0; f < frames; ++f) {
    Bytes frame;
    BitWriter bits(frame);
    bits.Put(0xFFF, 12);  // sync
    bits.Put(1, 1);       // MPEG-1
    bits.Put(3, 2);       // Layer I
    bits.Put(1, 1);       // no CRC
    bits.Put(12, 4);      // 384 kbit/s
    bits.Put(1, 2);       // 48000 Hz
    bits.Put(0, 1);       // no padding
    bits.Put(0, 1);       // private
    bits.Put(3, 2);       // single channel
    bits.Put(0, 2);       // mode extension
    bits.Put(0, 4);       // copyright, original, emphasis
    // Bit allocation: subband 1 gets 4-bit samples (code 3), all others none.
    for (int sb = 0; sb < 32; ++sb) bits.Put(sb == 1 ? 3 : 0, 4);
    bits.Put(8, 6);                                 // scale factor of subband 1
    for (int s = 0; s < 12; ++s) bits.Put(0xE, 4);  // a steady, strong value
    frame.resize(384, 0);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

Bytes TinyModule(const std::vector<int>& orders) {
  constexpr int kSampleBytes = 64;
  Bytes out(20, 0);  // title
  const char* title = "kiln test";
  for (int i = 0; title[i]; ++i) out[i] = static_cast<uint8_t>(title[i]);
  for (int s = 0; s < 31; ++s) {
    Bytes header(30, 0);
    if (s == 0) {
      header[22] = 0;
      header[23] = kSampleBytes / 2;  // length in words
      header[24] = 0;                 // finetune
      header[25] = 64;                // volume
      header[26] = 0;
      header[27] = 0;  // loop start
      header[28] = 0;
      header[29] = kSampleBytes / 2;  // loop length in words
    } else {
      header[29] = 1;  // "no loop" is a length of one word
    }
    out.insert(out.end(), header.begin(), header.end());
  }
  out.push_back(static_cast<uint8_t>(orders.size()));
  out.push_back(127);
  Bytes table(128, 0);
  for (size_t i = 0; i < orders.size(); ++i) table[i] = static_cast<uint8_t>(orders[i]);
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), {'M', '.', 'K', '.'});

  auto note = [](int sample, int period, int effect, int param) {
    return Bytes{static_cast<uint8_t>((sample & 0xF0) | (period >> 8)), static_cast<uint8_t>(period & 0xFF),
                 static_cast<uint8_t>(((sample & 0x0F) << 4) | effect), static_cast<uint8_t>(param)};
  };
  Bytes silent(64 * 4 * 4, 0);
  Bytes sounding(64 * 4 * 4, 0);
  const Bytes row0 = note(1, 428, 0xF, 1);  // the sample at C-2, one tick per row
  const Bytes row1 = note(0, 0, 0xD, 0);    // break to the next order
  std::copy(row0.begin(), row0.end(), sounding.begin());
  std::copy(row1.begin(), row1.end(), sounding.begin() + 16);
  out.insert(out.end(), silent.begin(), silent.end());
  out.insert(out.end(), sounding.begin(), sounding.end());
  for (int i = 0; i < kSampleBytes; ++i) out.push_back(i < kSampleBytes / 2 ? 0x60 : 0xA0);
  return out;
}

Bytes TinyExtendedModule(bool packed, int frames) {
  Bytes out(17 + 20, 0);
  std::memcpy(out.data(), "Extended Module: ", 17);
  out.push_back(0x1A);
  out.resize(out.size() + 20, 0);  // tracker name
  Put16(out, 0x0104);
  Put32(out, 276);                  // the rest of the header, from here
  Put16(out, 1);                    // song length
  Put16(out, 0);                    // restart
  Put16(out, 2);                    // channels
  Put16(out, 1);                    // patterns
  Put16(out, 1);                    // instruments
  Put16(out, 1);                    // linear frequencies
  Put16(out, 6);                    // ticks per row
  Put16(out, 125);                  // beats per minute
  out.resize(out.size() + 256, 0);  // the order table: pattern 0

  // 16 rows: the note (C-4, instrument 1) on the first, the rest empty.
  Bytes rows{0x83, 49, 1};
  rows.resize(rows.size() + 16 * 2 - 1, 0x80);
  Put32(out, 9);
  out.push_back(0);  // packing
  Put16(out, 16);
  Put16(out, static_cast<uint32_t>(rows.size()));
  out.insert(out.end(), rows.begin(), rows.end());

  Bytes instrument;
  Put32(instrument, 263);
  instrument.resize(instrument.size() + 22 + 1, 0);  // name, type
  Put16(instrument, 1);                              // samples
  Put32(instrument, 40);                             // sample header size
  instrument.resize(263, 0);                         // keymap, envelopes, vibrato, fade-out
  out.insert(out.end(), instrument.begin(), instrument.end());

  Bytes sample;
  Put32(sample, static_cast<uint32_t>(frames));
  Put32(sample, 0);  // loop start
  Put32(sample, 0);  // loop length
  sample.insert(sample.end(), {64, 0, 0, 128, 0, static_cast<uint8_t>(packed ? 0xAD : 0)});
  sample.resize(40, 0);  // name
  out.insert(out.end(), sample.begin(), sample.end());

  // A square wave of 16 samples at +48 and 16 at -48: steps of 0, +48 (the
  // first), -96 and +96. Plain samples store each step as a byte; packed ones
  // store the step's index into the table, low half of a byte first.
  const int8_t table[16] = {0, 48, -96, 96};
  std::vector<uint8_t> steps;
  for (int i = 0; i < frames; ++i) steps.push_back(i == 0 ? 1 : i % 32 == 0 ? 3 : i % 32 == 16 ? 2 : 0);
  if (!packed) {
    for (uint8_t step : steps) out.push_back(static_cast<uint8_t>(table[step]));
    return out;
  }
  for (int8_t step : table) out.push_back(static_cast<uint8_t>(step));
  for (size_t i = 0; i < steps.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(steps[i] | (i + 1 < steps.size() ? steps[i + 1] << 4 : 0)));
  }
  return out;
}

std::vector<int16_t> ChannelOf(const std::vector<int16_t>& stereo, int channel) {
  std::vector<int16_t> out;
  out.reserve(stereo.size() / 2);
  for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

int ZeroCrossings(const std::vector<int16_t>& samples) {
  int crossings = 0;
  int last = 0;
  for (int16_t s : samples) {
    if (s == 0) continue;
    const int sign = s > 0 ? 1 : -1;
    if (last != 0 && sign != last) ++crossings;
    last = sign;
  }
  return crossings;
}

}  // namespace testsupport
