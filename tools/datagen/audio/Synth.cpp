/*
 * Generators such as Tone, WhiteNoise and Struck fill a buffer obtained from Silence, and the
 * shaping and filter functions then rewrite that buffer in place. Curves are evaluated at seconds
 * from the signal's start, so the signal's rate ties sample indexes to time. Intermediate results
 * are not clamped and may pass 1 when partials, echoes or parts add up. Master therefore belongs
 * at the end of a chain, where it measures the peak and scales it to the target.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace datagen::audio {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// One second-order section; coefficients recomputed as the curve moves.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  // The last two inputs and outputs. Set leaves them alone, so a moving cutoff continues the
  // waveform instead of restarting it.
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  // Dividing by a0 here lets Run leave that term out.
  void Set(double b0n, double b1n, double b2n, double a0, double a1n, double a2n) {
    b0 = b0n / a0;
    b1 = b1n / a0;
    b2 = b2n / a0;
    a1 = a1n / a0;
    a2 = a2n / a0;
  }
  void LowPass(double hz, double q, int rate) {
    // The clamp keeps w between 0 and pi, so sin(w) and, for positive q, alpha stay positive and
    // the feedback stays stable. At 22050 Hz the ceiling is 9922.5 Hz.
    const double w = kTwoPi * std::clamp(hz, 10.0, rate * 0.45) / rate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
  void HighPass(double hz, double q, int rate) {
    const double w = kTwoPi * std::clamp(hz, 10.0, rate * 0.45) / rate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
  void BandPass(double hz, double q, int rate) {
    const double w = kTwoPi * std::clamp(hz, 10.0, rate * 0.45) / rate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    // These coefficients give a gain of 1 at the centre for any q; a higher q only narrows the
    // band.
    Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
  }
  double Run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value must be saved before the newer one replaces it.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Coefficients follow a curve in steps this many samples long: smooth to the ear,
// cheap to compute.
constexpr std::size_t kCurveStep = 16;

// Configure runs at sample 0, so the pass-through defaults of Biquad never reach the output. Each
// call starts with empty filter history.
template <typename Configure>
void RunFilter(Signal& s, Configure configure) {
  Biquad f;
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    if (i % kCurveStep == 0) configure(f, static_cast<double>(i) / s.rate);
    s.samples[i] = static_cast<float>(f.Run(s.samples[i]));
  }
}

// Expects phase in 0..1, with 1 excluded. Triangle rises from -1 at 0 through 0 at 0.25 to 1 at
// 0.5. Pulse25 averages -0.5, an offset that RemoveDc takes out later.
double Wave(Waveform shape, double phase) {
  switch (shape) {
    case Waveform::Sine: return std::sin(kTwoPi * phase);
    case Waveform::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case Waveform::Square: return phase < 0.5 ? 1 : -1;
    case Waveform::Pulse25: return phase < 0.25 ? 1 : -1;
    case Waveform::Saw: return 2 * phase - 1;
  }
  return 0;
}

}  // namespace

// Xorshift steps turn a nonzero state into another nonzero one, while zero would repeat forever.
// The constructor's + 1 gives seed 0 a state of 1.
double Noise::Next() {
  mState ^= mState << 13;
  mState ^= mState >> 17;
  mState ^= mState << 5;
  return static_cast<double>(mState) / 2147483647.5 - 1.0;
}

double Noise::Between(double low, double high) { return low + (Next() + 1) * 0.5 * (high - low); }

Curve Constant(double value) {
  return [value](double) { return value; };
}

// Both ends must be nonzero with the same sign, and seconds positive. Glide(400, 100, 1) passes
// 200 at half a second, the midpoint in pitch, and holds 100 after the end.
Curve Glide(double from, double to, double seconds) {
  return [=](double t) {
    const double k = std::clamp(t / seconds, 0.0, 1.0);
    return from * std::pow(to / from, k);
  };
}

Signal Silence(double seconds, int rate) {
  Signal s;
  s.rate = rate;
  s.samples.assign(s.Frames(seconds), 0.0f);
  return s;
}

Signal Tone(Waveform shape, double seconds, const Curve& hz, int rate) {
  Signal s = Silence(seconds, rate);
  double phase = 0;
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    s.samples[i] = static_cast<float>(Wave(shape, phase));
    // Accumulating phase, rather than multiplying frequency by time, keeps the wave continuous
    // while the pitch moves. The wrap below keeps it in the range Wave needs.
    phase += hz(static_cast<double>(i) / rate) / rate;
    phase -= std::floor(phase);
  }
  // Hard edges alias at these rates; take the fizz off above the audible partials.
  if (shape != Waveform::Sine && shape != Waveform::Triangle) LowPass(s, Constant(rate * 0.3));
  return s;
}

Signal WhiteNoise(double seconds, std::uint32_t seed, int rate) {
  Signal s = Silence(seconds, rate);
  Noise noise(seed);
  for (float& v : s.samples) v = static_cast<float>(noise.Next());
  return s;
}

Signal Struck(double hz, double seconds, std::initializer_list<double> ratios, double decay, int rate) {
  Signal s = Silence(seconds, rate);
  double weight = 1.0;
  for (const double ratio : ratios) {
    const double f = hz * ratio;
    if (f < rate * 0.45) {
      // A partial at ratio 4 dies away in half the time of the fundamental.
      const double tau = decay / std::sqrt(ratio);
      for (std::size_t i = 0; i < s.samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        s.samples[i] += static_cast<float>(weight * std::sin(kTwoPi * f * t) * std::exp(-t / tau));
      }
    }
    // Applied to skipped partials too, so dropping one near the rate limit leaves the loudness of
    // the others unchanged.
    weight *= 0.6;
  }
  Declick(s, 0.001);
  return s;
}

void AttackDecay(Signal& s, double attack, double decayTime) {
  Shape(s, [=](double t) {
    // With attack 0 this branch is never taken, which avoids dividing by zero. Both branches meet
    // at gain 1.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decayTime);
  });
}

void Shape(Signal& s, const Curve& gain) {
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    s.samples[i] = static_cast<float>(s.samples[i] * gain(static_cast<double>(i) / s.rate));
  }
}

void Declick(Signal& s, double seconds) {
  // Capping at half the length stops the two fades from overlapping in very short signals. If n is
  // 0, nothing is faded.
  const std::size_t n = std::min(s.Frames(seconds), s.samples.size() / 2);
  for (std::size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    s.samples[i] *= k;
    s.samples[s.samples.size() - 1 - i] *= k;
  }
}

void Tremolo(Signal& s, double hz, double depth) {
  // Gain starts at 1 and dips to 1 - depth halfway through each cycle.
  Shape(s, [=](double t) { return 1 - depth * 0.5 * (1 - std::cos(kTwoPi * hz * t)); });
}

void Gain(Signal& s, double gain) {
  for (float& v : s.samples) v = static_cast<float>(v * gain);
}

void LowPass(Signal& s, const Curve& cutoffHz, double resonance) {
  RunFilter(s, [&](Biquad& f, double t) { f.LowPass(cutoffHz(t), resonance, s.rate); });
}

void HighPass(Signal& s, double cutoffHz) {
  RunFilter(s, [&](Biquad& f, double) { f.HighPass(cutoffHz, 0.707, s.rate); });
}

void BandPass(Signal& s, const Curve& centreHz, double q) {
  RunFilter(s, [&](Biquad& f, double t) { f.BandPass(centreHz(t), q, s.rate); });
}

void RemoveDc(Signal& s) {
  // A one-pole high pass near 8 Hz: inaudible, but it keeps the mean at zero.
  const double r = 1.0 - kTwoPi * 8.0 / s.rate;
  double x1 = 0, y1 = 0;
  for (float& v : s.samples) {
    // The difference cancels a constant input, and the r * y1 term restores the frequencies above
    // the cutoff. x1 must take v before v is overwritten.
    const double y = v - x1 + r * y1;
    x1 = v;
    y1 = y;
    v = static_cast<float>(y);
  }
}

void Room(Signal& s, double size, double mix) {
  // Three feedback combs at unrelated lengths give a soft, even tail.
  const double lengths[] = {0.0297, 0.0371, 0.0411};
  // The tail lasts about nine repeats of the longest comb at any size, by which time 0.55 per
  // repeat has fallen to roughly half a percent.
  const std::size_t tail = s.Frames(size * 1.5);
  std::vector<float> wet(s.samples.size() + tail, 0.0f);
  for (const double length : lengths) {
    // A delay of at least one sample keeps each comb reading entries already written.
    const std::size_t delay = std::max<std::size_t>(1, s.Frames(length * size * 4));
    std::vector<float> line(wet.size(), 0.0f);
    for (std::size_t i = 0; i < line.size(); ++i) {
      const float dry = i < s.samples.size() ? s.samples[i] : 0.0f;
      line[i] = dry + (i >= delay ? 0.55f * line[i - delay] : 0.0f);
      // Only the delayed line is added, so the direct sound is not doubled.
      if (i >= delay) wet[i] += line[i - delay] / 3.0f;
    }
  }
  s.samples.resize(wet.size(), 0.0f);
  for (std::size_t i = 0; i < wet.size(); ++i) s.samples[i] += static_cast<float>(mix * wet[i]);
}

// Samples are added one for one without resampling, so both signals need the same rate; atSeconds
// must not be negative.
void MixInto(Signal& into, const Signal& part, double atSeconds, double gain) {
  const std::size_t at = into.Frames(atSeconds);
  if (into.samples.size() < at + part.samples.size()) {
    into.samples.resize(at + part.samples.size(), 0.0f);
  }
  for (std::size_t i = 0; i < part.samples.size(); ++i) {
    into.samples[at + i] += static_cast<float>(gain * part.samples[i]);
  }
}

// Parts longer than step overlap and add: three half-second parts at step 0.2 last 0.9 seconds.
Signal Sequence(const std::vector<Signal>& parts, double step) {
  Signal out = Silence(0, parts.empty() ? 22050 : parts.front().rate);
  for (std::size_t i = 0; i < parts.size(); ++i) MixInto(out, parts[i], step * i);
  return out;
}

void Master(Signal& s, double peakDb) {
  RemoveDc(s);
  Declick(s);
  // Measured after the two steps above because both can change the peak. Silence has peak 0 and is
  // left unscaled.
  const Levels levels = Measure(s.samples);
  if (levels.peak > 0) Gain(s, std::pow(10.0, peakDb / 20.0) / levels.peak);
}

// Twelve steps double the frequency, and fractions are allowed: 60 gives about 261.6 Hz.
double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

namespace {
// Dividing by full puts both sample types on one scale, so a 16-bit -32768 has peak 1. Empty input
// returns zeros before the divisions by size.
template <typename T>
Levels MeasureOf(const std::vector<T>& samples, double full) {
  Levels l;
  if (samples.empty()) return l;
  double sum = 0, squares = 0;
  for (const T v : samples) {
    const double x = v / full;
    l.peak = std::max(l.peak, std::fabs(x));
    sum += x;
    squares += x * x;
  }
  l.dc = sum / samples.size();
  l.rms = std::sqrt(squares / samples.size());
  return l;
}
}  // namespace

Levels Measure(const std::vector<float>& samples) { return MeasureOf(samples, 1.0); }
Levels Measure(const std::vector<std::int16_t>& samples) { return MeasureOf(samples, 32768.0); }

}  // namespace datagen::audio
