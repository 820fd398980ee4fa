// The band: every instrument the music uses, sampled from the synthesiser at the
// tracker's rate. Looped instruments hold a whole number of cycles so the loop
// never clicks; struck and plucked ones ring out on their own.
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace datagen::audio {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Loops: 128 cycles of a 64-sample period (about C5) in 8192 samples, and a
// second voice one cycle faster for a slow, even chorus.
constexpr std::size_t kLoopLength = 8192;
constexpr int kLoopCycles = 128;
constexpr int kLoopBaseMidi = 72;

void Normalise(std::vector<float>& samples, double peak = 0.9) {
  float top = 0;
  for (const float v : samples) top = std::max(top, std::fabs(v));
  if (top > 0) {
    for (float& v : samples) v = static_cast<float>(v * peak / top);
  }
}

// partials[h-1] is the weight of harmonic h.
Instrument Looped(const std::string& name, std::initializer_list<double> partials, double chorus) {
  Instrument in;
  in.name = name;
  in.baseMidi = kLoopBaseMidi;
  // The ear hears the two voices' weighted middle.
  in.baseHz = static_cast<double>(kInstrumentRate) * (kLoopCycles + chorus / (1 + chorus)) / kLoopLength;
  in.sample.assign(kLoopLength, 0.0f);
  int h = 1;
  for (const double weight : partials) {
    for (std::size_t n = 0; n < kLoopLength; ++n) {
      const double x = kTwoPi * h * static_cast<double>(n) / kLoopLength;
      in.sample[n] +=
          static_cast<float>(weight * (std::sin(x * kLoopCycles) + chorus * std::sin(x * (kLoopCycles + 1) + h)));
    }
    ++h;
  }
  Normalise(in.sample);
  in.loopStart = 0;
  in.loopLength = kLoopLength;
  return in;
}

Instrument OneShot(const std::string& name, int baseMidi, Signal s) {
  Instrument in;
  in.name = name;
  in.baseMidi = baseMidi;
  in.rate = s.rate;
  // Samples are kept short to keep modules small: the last quarter fades out so
  // the cut is never heard.
  const double fadeFrom = s.Seconds() * 0.75, fade = s.Seconds() * 0.25;
  Shape(s, [=](double t) { return t < fadeFrom ? 1.0 : std::max(0.0, 1.0 - (t - fadeFrom) / fade); });
  Declick(s, 0.002);
  in.sample = std::move(s.samples);
  Normalise(in.sample);
  return in;
}

Signal StruckAt(int midi, double seconds, std::initializer_list<double> ratios, double decay,
                int rate = kDullInstrumentRate) {
  return Struck(NoteHz(midi), seconds, ratios, decay, rate);
}

// A plucked string: a burst of noise circulating in a damped delay line.
Instrument Pluck(const std::string& name, double brightness, double seconds) {
  const int period = 64;
  Signal s = Silence(seconds, kDullInstrumentRate);
  Noise noise(7);
  // The string starts bent like a triangle (where it was plucked) with some grit
  // on it: the triangle gives the note a firm fundamental, the grit the pluck.
  std::vector<double> line(period);
  double grit = 0;
  for (int k = 0; k < period; ++k) {
    const double shape = k < period / 2 ? 4.0 * k / period - 1 : 3 - 4.0 * k / period;
    grit = 0.6 * grit + 0.4 * noise.Next();
    line[k] = 0.7 * shape + 0.5 * grit;
  }
  double previous = 0;
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    const std::size_t k = i % period;
    const double out = line[k];
    line[k] = 0.996 * (brightness * out + (1 - brightness) * previous);
    previous = out;
    s.samples[i] = static_cast<float>(out);
  }
  RemoveDc(s);
  Instrument in = OneShot(name, 60, s);
  // The averaging filter delays the loop by half a sample.
  in.baseHz = static_cast<double>(kDullInstrumentRate) / (period + 0.5);
  return in;
}

}  // namespace

Instrument Flute() {
  Instrument in = Looped("flute", {1.0, 0.25, 0.12, 0.04}, 0.3);
  in.attackTicks = 2, in.decayTicks = 6, in.sustain = 52, in.releaseTicks = 6;
  in.vibratoDepth = 3, in.vibratoRate = 10;
  return in;
}

Instrument Accordion() {
  Instrument in = Looped("accordion", {1.0, 0.7, 0.55, 0.4, 0.3, 0.22, 0.15, 0.1, 0.06}, 0.6);
  in.attackTicks = 1, in.decayTicks = 4, in.sustain = 50, in.releaseTicks = 4;
  in.volume = 44;
  return in;
}

Instrument Strings() {
  Instrument in = Looped("strings", {1.0, 0.5, 0.33, 0.22, 0.15, 0.1}, 0.45);
  in.attackTicks = 10, in.decayTicks = 8, in.sustain = 56, in.releaseTicks = 14;
  in.volume = 30;
  return in;
}

Instrument Brass() {
  Instrument in = Looped("brass", {1.0, 0.8, 0.6, 0.45, 0.35, 0.25, 0.18, 0.12, 0.08, 0.05}, 0.5);
  in.attackTicks = 1, in.decayTicks = 5, in.sustain = 40, in.releaseTicks = 4;
  in.volume = 40;
  return in;
}

Instrument Piano() {
  Signal s = StruckAt(72, 1.2, {1.0, 2.0, 3.0, 4.01, 5.02, 6.04}, 0.45);
  return OneShot("piano", 72, s);
}

Instrument Marimba() { return OneShot("marimba", 72, StruckAt(72, 0.9, {1.0, 3.93, 9.2}, 0.22)); }

Instrument SteelDrum() {
  Signal s = StruckAt(72, 1.0, {1.0, 2.0, 3.0, 3.94, 5.9}, 0.3);
  LowPass(s, Constant(6000));
  return OneShot("steel drum", 72, s);
}

Instrument Vibes() {
  Signal s = StruckAt(72, 1.4, {1.0, 4.0, 10.0}, 0.7);
  Tremolo(s, 5.5, 0.3);
  return OneShot("vibraphone", 72, s);
}

Instrument Bells() { return OneShot("bells", 84, StruckAt(84, 1.0, {1.0, 2.0, 3.01, 4.2, 5.43}, 0.4)); }

Instrument Mandolin() { return Pluck("mandolin", 0.62, 0.9); }
Instrument Koto() { return Pluck("koto", 0.5, 1.2); }

Instrument Bass() {
  // A round finger bass: a few harmonics, the upper ones dying first.
  Signal s = StruckAt(48, 1.3, {1.0, 2.0, 3.0}, 0.6, kBassInstrumentRate);
  Signal thump = Tone(Waveform::Triangle, 0.05, Glide(260, 130, 0.05), kBassInstrumentRate);
  AttackDecay(thump, 0.001, 0.015);
  MixInto(s, thump, 0, 0.5);
  LowPass(s, Constant(1800));
  Instrument in = OneShot("bass", 48, s);
  in.volume = 58;
  return in;
}

Instrument Kick() {
  Signal s = Tone(Waveform::Sine, 0.4, Glide(150, 42, 0.12), kDullInstrumentRate);
  AttackDecay(s, 0.001, 0.12);
  Signal click = WhiteNoise(0.01, 17, kDullInstrumentRate);
  LowPass(click, Constant(3000));
  MixInto(s, click, 0, 0.4);
  Instrument in = OneShot("kick", 60, s);
  in.volume = 56;
  return in;
}

Instrument Snare() {
  Signal s = WhiteNoise(0.25, 19, kDullInstrumentRate);
  BandPass(s, Constant(3500), 0.8);
  AttackDecay(s, 0.001, 0.06);
  Signal body = Tone(Waveform::Triangle, 0.15, Glide(220, 170, 0.1), kDullInstrumentRate);
  AttackDecay(body, 0.001, 0.04);
  MixInto(s, body, 0, 0.8);
  Instrument in = OneShot("snare", 60, s);
  in.volume = 40;
  return in;
}

// Cymbals: high-passed noise, closed short or open long.
Instrument Cymbal(const std::string& name, double seconds, std::uint32_t seed, double lowestHz, double decay,
                  int volume) {
  Signal s = WhiteNoise(seconds, seed, kInstrumentRate);
  HighPass(s, lowestHz);
  AttackDecay(s, 0.0005, decay);
  Instrument in = OneShot(name, 60, s);
  in.volume = volume;
  return in;
}

Instrument HiHat() { return Cymbal("hihat", 0.08, 23, 7000, 0.018, 26); }
Instrument OpenHat() { return Cymbal("open hihat", 0.35, 29, 6500, 0.1, 22); }

}  // namespace datagen::audio
