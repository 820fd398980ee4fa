// The generator's small synthesiser: mono float signals in -1..1 built from
// oscillators, noise, envelopes and filters. Sound effects and the music's
// instruments are both made from these pieces, so they share one voice.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace datagen::audio {

struct Signal {
  int rate = 22050;
  std::vector<float> samples;

  double Seconds() const { return static_cast<double>(samples.size()) / rate; }
  std::size_t Frames(double seconds) const { return static_cast<std::size_t>(seconds * rate + 0.5); }
};

// Deterministic noise: every sound seeds its own generator, so one sound's
// change never moves another's bytes.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : mState(seed * 2654435761u + 1) {}
  double Next();  // uniform in -1..1
  double Between(double low, double high);

 private:
  std::uint32_t mState;
};

enum class Waveform { Sine, Triangle, Square, Saw, Pulse25 };

// A function of time in seconds since the start of the signal.
using Curve = std::function<double(double t)>;
Curve Constant(double value);
// From `from` to `to` over `seconds`, exponentially (pitch sweeps sound even).
Curve Glide(double from, double to, double seconds);

Signal Silence(double seconds, int rate = 22050);
// An oscillator whose frequency follows the curve; band-limited enough for
// effects at our rates (square and saw are softened by a gentle low pass).
Signal Tone(Waveform shape, double seconds, const Curve& hz, int rate = 22050);
Signal WhiteNoise(double seconds, std::uint32_t seed, int rate = 22050);
// A struck object: partials at the given ratios of the fundamental, each
// decaying faster the higher it sits (bells, glasses, plates, marimbas).
Signal Struck(double hz, double seconds, std::initializer_list<double> ratios, double decay, int rate = 22050);

// --- shaping, in place -------------------------------------------------------------------
// Linear attack, then exponential decay with the given time constant.
void AttackDecay(Signal& s, double attack, double decayTime);
// Multiplies by an arbitrary gain curve.
void Shape(Signal& s, const Curve& gain);
// Short fades at both ends so nothing starts or stops with a click.
void Declick(Signal& s, double seconds = 0.004);
// Amplitude modulation: depth 0..1 at the given rate.
void Tremolo(Signal& s, double hz, double depth);
void Gain(Signal& s, double gain);

// --- filters, in place ---------------------------------------------------------------------
void LowPass(Signal& s, const Curve& cutoffHz, double resonance = 0.707);
void HighPass(Signal& s, double cutoffHz);
void BandPass(Signal& s, const Curve& centreHz, double q);
// Removes any constant offset (a one-pole high pass at a few hertz).
void RemoveDc(Signal& s);
// A small room: a few feedback echoes, mixed under the dry signal.
void Room(Signal& s, double size, double mix);

// --- combining -----------------------------------------------------------------------------
// Adds `part` into `into` at `atSeconds`, growing `into` when needed.
void MixInto(Signal& into, const Signal& part, double atSeconds, double gain = 1.0);
// A sequence of parts, each starting `step` seconds after the previous.
Signal Sequence(const std::vector<Signal>& parts, double step);

// Scales to the given peak in dBFS (e.g. -3) after removing DC and declicking.
void Master(Signal& s, double peakDb);

// Frequency of a MIDI note (69 = A 440 Hz).
double NoteHz(double midi);

struct Levels {
  double peak = 0;  // 0..1
  double rms = 0;
  double dc = 0;
};
Levels Measure(const std::vector<float>& samples);
Levels Measure(const std::vector<std::int16_t>& samples);

}  // namespace datagen::audio
