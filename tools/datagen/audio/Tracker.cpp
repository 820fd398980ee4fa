// Sections: the module file (header, patterns, instruments); the mixer that
// renders a song to PCM for the streamed tracks.
#include "Tracker.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "Synth.h"

namespace datagen::audio {

namespace {

// --- the module file -----------------------------------------------------------------------

constexpr int kKeyOff = 97;
constexpr int kMaxChannels = 32;
constexpr int kEnvelopePoints = 12;

void Put8(Bytes& out, int v) { out.push_back(static_cast<std::uint8_t>(v)); }
void Put16(Bytes& out, int v) {
  Put8(out, v & 0xFF);
  Put8(out, (v >> 8) & 0xFF);
}
void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, static_cast<int>(v & 0xFFFF));
  Put16(out, static_cast<int>(v >> 16));
}
void PutText(Bytes& out, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) Put8(out, i < text.size() ? text[i] : 0);
}

// The module's note number: 1 is the lowest C, 49 middle C.
int ModuleNote(int midi) {
  // Middle C, MIDI 60, gives 60 - 11 = 49. The accepted MIDI range is 12 to 107, which maps to
  // notes 1 to 96 and keeps 97 free for the key-off.
  const int note = midi - 11;
  if (note < 1 || note > 96)
    throw std::runtime_error("note " + std::to_string(midi) + " is outside the module's range");
  return note;
}

struct Cell {
  int note = 0;
  int instrument = 0;
  int volume = 0;
};

// Every row and channel, with key-offs where a held note ends and nothing
// new starts in its place.
std::vector<Cell> LayOut(const Song& song) {
  std::vector<Cell> cells(static_cast<std::size_t>(song.rows) * song.channels);
  auto at = [&](int row, int channel) -> Cell& {
    return cells[static_cast<std::size_t>(row) * song.channels + channel];
  };
  // Key-offs go in first and the notes second, so a note that starts on the row where another one
  // ends overwrites the key-off. A note that runs up to the last row or past it gets no key-off
  // cell.
  for (const Note& n : song.notes) {
    if (n.length > 0 && n.row + n.length < song.rows) {
      Cell& end = at(n.row + n.length, n.channel);
      if (end.note == 0) end.note = kKeyOff;
    }
  }
  for (const Note& n : song.notes) {
    if (n.row < 0 || n.row >= song.rows || n.channel < 0 || n.channel >= song.channels) {
      throw std::runtime_error(song.title + ": a note lies outside the song");
    }
    // Instruments count from 1 here because 0 marks an absent field. The volume column stores 0x10
    // to 0x50 for volumes 0 to 64, so even a silent note has a non-zero volume and its field is
    // written.
    at(n.row, n.channel) = Cell{ModuleNote(n.midi), n.instrument + 1, 0x10 + std::clamp(n.volume, 0, 64)};
  }
  return cells;
}

void PutPattern(Bytes& out, const std::vector<Cell>& cells, int firstRow, int channels) {
  // The packed size stands in the pattern header ahead of the cells, so they are gathered here
  // first. An empty cell takes one byte (0x80), a key-off two (0x81, 97) and a note four (0x87 and
  // its three fields).
  Bytes data;
  for (int row = firstRow; row < firstRow + kRowsPerPattern; ++row) {
    for (int c = 0; c < channels; ++c) {
      const Cell& cell = cells[static_cast<std::size_t>(row) * channels + c];
      // Packed cells: a mask byte says which fields follow.
      const int mask = (cell.note ? 1 : 0) | (cell.instrument ? 2 : 0) | (cell.volume ? 4 : 0);
      Put8(data, 0x80 | mask);
      if (cell.note) Put8(data, cell.note);
      if (cell.instrument) Put8(data, cell.instrument);
      if (cell.volume) Put8(data, cell.volume);
    }
  }
  Put32(out, 9);
  Put8(out, 0);
  Put16(out, kRowsPerPattern);
  Put16(out, static_cast<int>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

void PutEnvelope(Bytes& out, const Instrument& in, int* points) {
  std::vector<std::pair<int, int>> env;
  if (in.loopLength > 0) {
    // Times are running totals, and the floor of one tick per stage keeps them strictly rising.
    // Attack 1, decay 6, sustain 48 and release 8 give (0,0), (1,64), (7,48) and (15,0). With no
    // attack the envelope starts at 64.
    env = {{0, in.attackTicks > 0 ? 0 : 64},
           {std::max(1, in.attackTicks), 64},
           {std::max(1, in.attackTicks) + std::max(1, in.decayTicks), in.sustain},
           {std::max(1, in.attackTicks) + std::max(1, in.decayTicks) + std::max(1, in.releaseTicks), 0}};
  }
  *points = static_cast<int>(env.size());
  // All twelve slots are written, the unused ones as zeros, because the envelope has a fixed size
  // of 48 bytes in the instrument header.
  for (int i = 0; i < kEnvelopePoints; ++i) {
    Put16(out, i < *points ? env[i].first : 0);
    Put16(out, i < *points ? env[i].second : 0);
  }
}

// Signed 1/128 semitones from the sample's true pitch to its named note.
int Finetune(const Instrument& in) {
  if (in.baseHz <= 0) return 0;
  // A sample that sounds sharp gets a negative value. If the named note is 440 Hz and the sample
  // 441 Hz, this is about -0.039 semitones, which times 128 rounds to -5.
  const double semitones = 12 * std::log2(NoteHz(in.baseMidi) / in.baseHz);
  return std::clamp(static_cast<int>(std::lround(semitones * 128)), -128, 127);
}

// Semitones from the tracker's middle C at its reference rate to the sample's
// own note at its own rate.
int RelativeNote(const Instrument& in) {
  int octaves = 0;
  // Counts the doublings from the reference rate up to the sample's rate. 33452 Hz takes two, so a
  // sample of note 60 gets 24 + 60 - 60 = 24. A rate such as 16000 stops at 16726, fails the
  // comparison below and throws.
  for (int r = kReferenceRate; r < in.rate; r *= 2) ++octaves;
  if (kReferenceRate << octaves != in.rate) throw std::runtime_error(in.name + ": unsupported sample rate");
  return 12 * octaves + 60 - in.baseMidi;
}

void PutInstrument(Bytes& out, const Instrument& in) {
  // The instrument header's length counts itself and everything down to the 22 zero bytes. A field
  // added, dropped or resized in between shifts all that a player reads after it.
  Put32(out, 263);
  PutText(out, in.name, 22);
  Put8(out, 0);
  Put16(out, 1);  // one sample
  Put32(out, 40);
  for (int i = 0; i < 96; ++i) Put8(out, 0);  // every key plays that sample
  int points = 0;
  PutEnvelope(out, in, &points);
  // The panning envelope still takes its 48 bytes, though its point count below is 0.
  for (int i = 0; i < kEnvelopePoints * 2; ++i) Put16(out, 0);  // no panning envelope
  Put8(out, points);
  Put8(out, 0);
  Put8(out, 2);  // sustain at the third point
  Put8(out, 0);
  Put8(out, 0);
  Put8(out, 0);
  Put8(out, 0);
  Put8(out, 0);
  Put8(out, points > 0 ? 1 | 2 : 0);  // envelope on, with sustain
  Put8(out, 0);
  Put8(out, 0);  // sine vibrato
  Put8(out, 0);
  Put8(out, in.vibratoDepth);
  Put8(out, in.vibratoRate);
  Put16(out, 1024);  // fade-out after release
  for (int i = 0; i < 22; ++i) Put8(out, 0);

  const std::vector<std::int16_t> pcm = ToPcm16(in.sample);
  // Length and loop bounds are given in bytes, two for each 16-bit sample, while Instrument holds
  // them in samples.
  Put32(out, static_cast<std::uint32_t>(pcm.size() * 2));
  Put32(out, static_cast<std::uint32_t>(in.loopStart * 2));
  Put32(out, static_cast<std::uint32_t>(in.loopLength * 2));
  Put8(out, in.volume);
  Put8(out, Finetune(in) & 0xFF);
  Put8(out, (in.loopLength > 0 ? 1 : 0) | 0x10);  // forward loop, 16-bit
  Put8(out, 128);
  Put8(out, RelativeNote(in) & 0xFF);
  Put8(out, 0);
  PutText(out, in.name, 22);
  // Samples are stored as differences from the previous one.
  std::int16_t previous = 0;
  // The difference wraps at 16 bits, and the player's running sum wraps back. A jump from 30000 to
  // -30000 is -60000, stored as 5536, and 30000 + 5536 wraps to -30000.
  for (const std::int16_t v : pcm) {
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v - previous)));
    previous = v;
  }
}

}  // namespace

Bytes WriteModule(const Song& song) {
  if (song.rows <= 0 || song.rows % kRowsPerPattern != 0)
    throw std::runtime_error(song.title + ": rows must fill whole patterns");
  if (song.channels < 1 || song.channels > kMaxChannels) throw std::runtime_error(song.title + ": too many channels");
  const int patterns = song.rows / kRowsPerPattern;
  Bytes out;
  PutText(out, "Extended Module: ", 17);
  PutText(out, song.title, 20);
  Put8(out, 0x1A);
  PutText(out, "datagen", 20);
  Put16(out, 0x0104);
  // Header size counted from this field: 4 bytes for itself, eight 16-bit values and the 256-byte
  // order table.
  Put32(out, 276);
  Put16(out, patterns);
  Put16(out, 0);  // loops back to the first pattern
  Put16(out, song.channels);
  Put16(out, patterns);
  Put16(out, static_cast<int>(song.instruments.size()));
  Put16(out, 1);  // linear frequencies
  Put16(out, kTicksPerRow);
  Put16(out, song.bpm);
  // The order table plays the patterns once each in sequence. It has a fixed 256 entries, so the
  // rest are filled with zeros.
  for (int i = 0; i < 256; ++i) Put8(out, i < patterns ? i : 0);
  const std::vector<Cell> cells = LayOut(song);
  for (int p = 0; p < patterns; ++p) PutPattern(out, cells, p * kRowsPerPattern, song.channels);
  for (const Instrument& in : song.instruments) PutInstrument(out, in);
  return out;
}

// --- rendering to PCM -------------------------------------------------------------------------

namespace {

// One channel's playing note. RenderSong replaces the whole voice when a note starts, and Next
// moves it on by one output frame per call. A null instrument means silence.
struct Voice {
  const Instrument* instrument = nullptr;
  double position = 0;
  double step = 0;
  double gain = 0;
  double age = 0;          // ticks since the note began
  double releasedAt = -1;  // tick of the key-off, or -1 while held

  double Envelope() const {
    const Instrument& in = *instrument;
    if (in.loopLength == 0) {
      // Unlooped samples ring out, and a key-off damps them quickly.
      return releasedAt < 0 ? 1.0 : std::max(0.0, 1.0 - (age - releasedAt) / 1.5);
    }
    const double a = std::max(1, in.attackTicks), d = std::max(1, in.decayTicks);
    const double s = in.sustain / 64.0;
    // Level while the key is down, from 0 to 1. With attack 1, decay 6 and sustain 48, tick 4 is
    // halfway through the fall to 0.75 and gives 1 - 0.25 * 3 / 6 = 0.875.
    auto held = [&](double t) {
      if (t < a) return in.attackTicks > 0 ? t / a : 1.0;
      if (t < a + d) return 1.0 + (s - 1.0) * (t - a) / d;
      return s;
    };
    if (releasedAt < 0) return held(age);
    // The release fades from the level reached at the key-off, not from the sustain level, so a
    // note let go during its attack or decay does not jump in volume.
    const double from = held(releasedAt);
    return std::max(0.0, from * (1.0 - (age - releasedAt) / std::max(1, in.releaseTicks)));
  }

  float Next(double ticksPerSample, double seconds) {
    if (!instrument) return 0;
    const Instrument& in = *instrument;
    const std::size_t size = in.sample.size();
    if (position >= static_cast<double>(size)) {
      instrument = nullptr;
      return 0;
    }
    const std::size_t i = static_cast<std::size_t>(position);
    const double frac = position - static_cast<double>(i);
    // Linear interpolation towards the following sample. At the loop's end that neighbour is the
    // loop's first sample, which avoids a click at the seam, and past the end of an unlooped
    // sample it is 0.
    std::size_t j = i + 1;
    if (in.loopLength > 0 && j >= in.loopStart + in.loopLength) j = in.loopStart;
    const double next = j < size ? in.sample[j] : 0.0;
    const double v = in.sample[i] + (next - in.sample[i]) * frac;
    double vibrato = 1.0;
    if (in.vibratoDepth > 0) {
      const double cycleTicks = 256.0 / std::max(1, in.vibratoRate);
      // Depth 16 swings one semitone each way, a twelfth of an octave. The phase runs on the
      // note's age, so each note starts at its true pitch.
      vibrato = std::pow(2.0, in.vibratoDepth / 16.0 / 12.0 * std::sin(6.283185307 * age / cycleTicks));
    }
    position += step * vibrato;
    if (in.loopLength > 0 && position >= static_cast<double>(in.loopStart + in.loopLength)) {
      // Subtracting the length instead of jumping to loopStart keeps the fraction, so the loop
      // stays in tune.
      position -= static_cast<double>(in.loopLength);
    }
    age += ticksPerSample;
    (void)seconds;
    return static_cast<float>(v * gain * Envelope());
  }
};

// Cosine and sine keep the summed power of both sides constant. Pan 0 is fully left, 255 fully
// right, and 128 gives about 0.70 and 0.71.
double PanLeft(int pan) { return std::cos(pan / 255.0 * 1.5707963); }
double PanRight(int pan) { return std::sin(pan / 255.0 * 1.5707963); }

}  // namespace

std::vector<float> RenderSong(const Song& song, int rate) {
  // At 120 bpm a tick lasts 2.5 / 120 = 0.0208 s and a row of six ticks 0.125 s, so four rows make
  // a half-second beat.
  const double secondsPerTick = 2.5 / song.bpm;
  const double ticksPerSample = 1.0 / (secondsPerTick * rate);
  const double rowSeconds = secondsPerTick * kTicksPerRow;
  const std::size_t songFrames = static_cast<std::size_t>(song.rows * rowSeconds * rate);
  const std::size_t tailFrames = static_cast<std::size_t>(rate * 3);

  std::map<int, std::vector<const Note*>> byRow;
  std::map<std::pair<int, int>, bool> startsAt;
  for (const Note& n : song.notes) {
    byRow[n.row].push_back(&n);
    startsAt[{n.row, n.channel}] = true;
  }
  std::map<int, std::vector<int>> releasesAt;
  for (const Note& n : song.notes) {
    // A note starting on that row and channel replaces the voice, so no release is queued for it.
    // This matches the key-off cells that LayOut writes.
    if (n.length > 0 && !startsAt.count({n.row + n.length, n.channel})) {
      releasesAt[n.row + n.length].push_back(n.channel);
    }
  }

  Signal left = Silence(0, rate), right = Silence(0, rate);
  left.samples.assign(songFrames + tailFrames, 0.0f);
  right.samples.assign(songFrames + tailFrames, 0.0f);
  std::vector<Voice> voices(song.channels);
  for (int row = 0; row * rowSeconds * rate < static_cast<double>(left.samples.size()); ++row) {
    if (row == song.rows) {
      // Held notes end with the song: what rings into the next time round is
      // only their release and the struck notes' natural decay.
      for (Voice& v : voices) {
        if (v.instrument && v.instrument->loopLength > 0 && v.releasedAt < 0) v.releasedAt = v.age;
      }
    }
    if (row < song.rows) {
      // A release acts on whatever the channel is playing by then, even if a later note has taken
      // it over, just as a key-off cell would.
      for (const int channel : releasesAt[row]) {
        if (voices[channel].instrument) voices[channel].releasedAt = voices[channel].age;
      }
      for (const Note* n : byRow[row]) {
        const Instrument& in = song.instruments.at(n->instrument);
        const double base = in.baseHz > 0 ? in.baseHz : NoteHz(in.baseMidi);
        Voice v;
        v.instrument = &in;
        // Sample frames to advance per output frame. A 33452 Hz instrument playing its own note at
        // 44100 Hz steps 0.759, and an octave higher 1.517.
        v.step = NoteHz(n->midi) / base * in.rate / rate;
        v.gain = n->volume / 64.0 * in.volume / 64.0;
        voices[n->channel] = v;
      }
    }
    // Both bounds come from the row number, not from an added-up row length, so rounding does not
    // build up and each row starts exactly where the previous one stopped.
    const std::size_t from = static_cast<std::size_t>(row * rowSeconds * rate);
    const std::size_t to = std::min(left.samples.size(), static_cast<std::size_t>((row + 1) * rowSeconds * rate));
    for (int c = 0; c < song.channels; ++c) {
      const int pan = c < static_cast<int>(song.pan.size()) ? song.pan[c] : 128;
      const double l = PanLeft(pan), r = PanRight(pan);
      for (std::size_t i = from; i < to; ++i) {
        const float v = voices[c].Next(ticksPerSample, 0);
        left.samples[i] += static_cast<float>(v * l);
        right.samples[i] += static_cast<float>(v * r);
      }
    }
  }

  // The room is applied to song and tail together, before the fold below, so its effect on the
  // tail is carried round to the start as well.
  Room(left, 0.7, 0.18);
  Room(right, 0.75, 0.18);
  // What still rings past the end belongs to the start of the next time round.
  std::vector<float> out(songFrames * 2);
  for (std::size_t i = 0; i < songFrames; ++i) {
    const std::size_t wrapped = i + songFrames;
    out[i * 2] = left.samples[i] + (wrapped < left.samples.size() ? left.samples[wrapped] : 0.0f);
    out[i * 2 + 1] = right.samples[i] + (wrapped < right.samples.size() ? right.samples[wrapped] : 0.0f);
  }
  return out;
}

}  // namespace datagen::audio
