// The game's sound effects, each a short recipe over the synthesiser.
//
// Sections: instruments every recipe shares (bells, blips, whooshes, thuds);
// the kitchen and the board; rewards and results; shops and the map; the
// ambience the comic scenes play; the table of ids.
//
// Art direction: the kitchen is warm and wooden, rewards are bright bells in
// C major climbing higher the better the deed, failures are soft and falling,
// never harsh. Frequent sounds (clicks, selects, swaps) sit well below the
// rewards so that a busy board does not tire the ear.
#include "SoundEffects.h"

#include <cmath>

namespace datagen::audio {

namespace {

// --- shared instruments ------------------------------------------------------------------

// Partials of a small bright bell and of a glass: slightly stretched, so they
// ring rather than hum.
constexpr std::initializer_list<double> kBell = {1.0, 2.0, 3.01, 4.2, 5.43};
constexpr std::initializer_list<double> kGlass = {1.0, 2.32, 4.25, 6.63};
// Ratios to the struck pitch. They are far from whole numbers, which makes the ring metallic: a
// 1000 Hz clink has partials at 1000, 2710, 5120 and 8310 Hz.
constexpr std::initializer_list<double> kPlate = {1.0, 2.71, 5.12, 8.31};
// The second partial sits just under two octaves above the first, the wooden bar's typical
// overtone.
constexpr std::initializer_list<double> kMarimba = {1.0, 3.93, 9.2};

// Notes of the reward arpeggios (MIDI): C major from C6 up.
constexpr double kC6 = 84, kE6 = 88, kG6 = 91, kC7 = 96, kE7 = 100;

Signal Bell(double midi, double seconds, int rate, double decay = 0.35) {
  return Struck(NoteHz(midi), seconds, kBell, decay, rate);
}

// The low-pass takes the edge off the upper partials, so the note knocks rather than rings.
Signal Marimba(double midi, double seconds, int rate) {
  Signal s = Struck(NoteHz(midi), seconds, kMarimba, 0.18, rate);
  LowPass(s, Constant(5000));
  return s;
}

// The common short beep: seconds sets the length of the buffer and decay how fast the note dies
// inside it. Callers keep decay well below seconds so that the end of the buffer does not cut a
// loud note.
Signal Blip(Waveform shape, const Curve& hz, double seconds, double decay, int rate) {
  Signal s = Tone(shape, seconds, hz, rate);
  AttackDecay(s, 0.003, decay);
  return s;
}

// Noise swept through a band: air, swishes, engines passing.
Signal Whoosh(double fromHz, double toHz, double seconds, std::uint32_t seed, int rate, double q = 2.0) {
  Signal s = WhiteNoise(seconds, seed, rate);
  BandPass(s, Glide(fromHz, toHz, seconds), q);
  // Half a sine wave: silent at both ends and loudest in the middle, so the noise starts and stops
  // without a click. For the 0.2 s swap the peak is at 0.1 s.
  Shape(s, [seconds](double t) { return std::sin(M_PI * t / seconds); });
  return s;
}

// Something soft landing: a falling sine under a puff of dark noise.
Signal Thud(double hz, double seconds, std::uint32_t seed, int rate) {
  // The other values follow from hz and seconds. Thud(70, 0.6, ...) falls from 70 to 35 Hz with a
  // decay of 0.12 s, under noise cut at 420 Hz that decays twice as fast, in 0.06 s.
  Signal body = Tone(Waveform::Sine, seconds, Glide(hz, hz * 0.5, seconds), rate);
  AttackDecay(body, 0.002, seconds / 5);
  Signal puff = WhiteNoise(seconds, seed, rate);
  LowPass(puff, Constant(hz * 6));
  AttackDecay(puff, 0.001, seconds / 10);
  MixInto(body, puff, 0, 0.6);
  return body;
}

Signal Clink(double hz, double seconds, int rate) { return Struck(hz, seconds, kPlate, 0.06, rate); }

// Several notes one after another, each made by the voice given.
template <typename Voice>
Signal Arpeggio(std::initializer_list<double> notes, double step, Voice voice) {
  // The voice renders each note in full, and step is the distance between note starts. Notes
  // longer than step therefore ring over the ones that follow, which is how the bell arpeggios
  // build up a chord.
  std::vector<Signal> parts;
  for (const double note : notes) parts.push_back(voice(note));
  return Sequence(parts, step);
}

// A soft brass-like chord: detuned saws through a closing filter.
Signal Brass(std::initializer_list<double> notes, double seconds, int rate) {
  Signal chord = Silence(seconds, rate);
  for (const double note : notes) {
    for (const double detune : {-0.06, 0.06}) {
      // Two saws lie 0.12 semitone apart and beat slowly against each other, which thickens the
      // note. The gain is fixed per saw, so a chord of four notes carries more energy than a
      // single note in the same recipe.
      MixInto(chord, Tone(Waveform::Saw, seconds, Constant(NoteHz(note + detune)), rate), 0, 0.25);
    }
  }
  LowPass(chord, Glide(3500, 900, seconds));
  // A 30 ms attack, a release over the last 250 ms and an accent that settles from 1.0 to 0.8.
  // Notes shorter than the release are already fading as they start: with seconds = 0.14, at t =
  // 0.03 the attack is 1, the release 0.44 and the accent 0.95, giving about 0.42. Short chords
  // are thus softer than held ones. The clamp at zero keeps the release from going negative and
  // inverting the wave.
  Shape(chord, [seconds](double t) {
    const double attack = std::min(1.0, t / 0.03);
    const double release = std::min(1.0, (seconds - t) / 0.25);
    return attack * std::max(0.0, release) * (0.8 + 0.2 * std::exp(-t / 0.1));
  });
  return chord;
}

// Random bright pings over a span: fairy dust for magic moments.
Signal Sparkle(double seconds, int count, double lowMidi, double highMidi, std::uint32_t seed, int rate) {
  Noise pick(seed);
  // The extra 0.4 s is the length of one ping, so a ping starting at the very end of the span
  // still has room to ring.
  Signal s = Silence(seconds + 0.4, rate);
  for (int i = 0; i < count; ++i) {
    // Each ping gets its own slot and a random place within it, so the pings are irregular but
    // leave no long gaps. With seconds = 0.5 and count = 10, slots are 0.05 s wide and ping 3
    // starts between 0.15 and 0.20 s.
    const double at = seconds * i / count + pick.Between(0, seconds / count);
    // Rounding to a whole MIDI note keeps the pings on the semitones of the scale, in tune with
    // the bells and chords they decorate.
    const double note = std::round(pick.Between(lowMidi, highMidi));
    MixInto(s, Struck(NoteHz(note), 0.4, kGlass, 0.08, rate), at, pick.Between(0.3, 0.7));
  }
  return s;
}

// A voiced sound through two vowel formants: grunts, meows.
Signal Voice(const Curve& pitch, double seconds, double formant1, double formant2, int rate) {
  const Signal source = Tone(Waveform::Saw, seconds, pitch, rate);
  // The filters work in place, so each formant needs its own copy of the source. They run side by
  // side and are then summed; one after the other they would remove nearly everything. The
  // formants stay put while the pitch moves, as in a real throat.
  Signal low = source, high = source;
  BandPass(low, Constant(formant1), 5);
  BandPass(high, Constant(formant2), 6);
  MixInto(low, high, 0, 0.6);
  return low;
}

// --- the kitchen and the board -----------------------------------------------------------

Signal Click(int rate) {
  // The tonal part gives the click its pitch, and the 10 ms of high noise mixed in below gives it
  // a hard front edge.
  Signal s = Blip(Waveform::Triangle, Glide(1800, 1100, 0.04), 0.05, 0.012, rate);
  Signal tick = WhiteNoise(0.01, 11, rate);
  HighPass(tick, 3000);
  AttackDecay(tick, 0.0005, 0.002);
  MixInto(s, tick, 0, 0.5);
  return s;
}

Signal Select(int rate) {
  // A wooden tock: the piece is lifted.
  Signal s = Marimba(79, 0.18, rate);
  MixInto(s, Blip(Waveform::Sine, Glide(900, 600, 0.05), 0.06, 0.02, rate), 0, 0.4);
  return s;
}

// The band rises, so the swap seems to speed up. A q below the default of 2 keeps it broad and
// airy.
Signal Move(int rate) { return Whoosh(500, 2200, 0.2, 21, rate, 1.5); }

Signal Match(int rate) {
  // The last bell starts at 0.10 s, while the first two still ring, so the three notes are heard
  // as one C major chord.
  Signal s = Arpeggio({kC6, kE6, kG6}, 0.05, [rate](double n) { return Bell(n, 0.45, rate, 0.18); });
  Signal pop = Blip(Waveform::Sine, Glide(300, 900, 0.04), 0.06, 0.02, rate);
  MixInto(s, pop, 0, 0.7);
  return s;
}

Signal Match5(int rate) {
  Signal s = Arpeggio({kC6, kE6, kG6, kC7, kE7}, 0.055, [rate](double n) { return Bell(n, 0.6, rate, 0.22); });
  // The sparkle enters at 0.18 s, just before the fifth bell at 4 * 0.055 = 0.22 s, so it grows
  // out of the run instead of following it.
  MixInto(s, Sparkle(0.5, 10, 96, 108, 51, rate), 0.18, 0.5);
  return s;
}

Signal Lightning(int rate) {
  // A zap falling from the sky, then crackling discharge.
  Signal zap = Tone(Waveform::Saw, 0.35, Glide(2400, 90, 0.35), rate);
  AttackDecay(zap, 0.002, 0.12);
  Signal crackle = WhiteNoise(0.9, 61, rate);
  Noise gate(62);
  double open = 1;
  for (std::size_t i = 0; i < crackle.samples.size(); ++i) {
    // The gate picks a new state once per 180 samples, open or down to a tenth, which chops the
    // noise into crackles. The step is counted in samples, so its length depends on the rate:
    // about 8 ms at 22050 Hz, half that at 44100 Hz.
    if (i % 180 == 0) open = gate.Next() > 0.2 ? 1 : 0.1;
    crackle.samples[i] *= static_cast<float>(open);
  }
  HighPass(crackle, 1200);
  AttackDecay(crackle, 0.005, 0.25);
  MixInto(zap, crackle, 0.02, 0.6);
  MixInto(zap, Thud(70, 0.6, 63, rate), 0, 0.8);
  return zap;
}

Signal AppearBomb(int rate) {
  Signal s = Blip(Waveform::Sine, Glide(200, 900, 0.25), 0.3, 0.2, rate);
  Signal fuse = WhiteNoise(0.5, 71, rate);
  BandPass(fuse, Constant(5000), 3);
  // Rises for 0.1 s and then dies away, peaking at 0.5 * exp(-1/3), about 0.36. As the fuse is
  // mixed in at 0.1 s, its peak comes at 0.2 s, while the rising blip still sounds.
  Shape(fuse, [](double t) { return 0.5 * std::min(1.0, t / 0.1) * std::exp(-t / 0.3); });
  MixInto(s, fuse, 0.1);
  return s;
}

Signal Bomb(int rate) {
  Signal blast = WhiteNoise(1.2, 81, rate);
  // The closing filter turns a bright crack into a dull rumble. The sine below it supplies the
  // weight and is mixed louder than the noise, at 1.2.
  LowPass(blast, Glide(4000, 200, 0.8));
  AttackDecay(blast, 0.003, 0.25);
  Signal boom = Tone(Waveform::Sine, 1.0, Glide(90, 32, 0.6), rate);
  AttackDecay(boom, 0.002, 0.3);
  MixInto(blast, boom, 0, 1.2);
  return blast;
}

Signal AppearIcecream(int rate) {
  Signal s = Sparkle(0.5, 9, 88, 103, 91, rate);
  MixInto(s, Blip(Waveform::Sine, Glide(600, 1800, 0.3), 0.35, 0.15, rate), 0, 0.4);
  return s;
}

Signal GetBonusCoin(int rate) {
  // Two square notes, B5 then E6: the universal sound of a coin.
  Signal first = Blip(Waveform::Square, Constant(NoteHz(83)), 0.08, 0.05, rate);
  Signal second = Blip(Waveform::Square, Constant(NoteHz(88)), 0.45, 0.12, rate);
  Signal s = first;
  MixInto(s, second, 0.07);
  // Filtered after both notes are mixed, so the two squares lose the same harsh top.
  LowPass(s, Constant(6000));
  return s;
}

Signal TakeCharge(int rate) {
  Signal s = Tone(Waveform::Saw, 0.3, Glide(300, 1400, 0.25), rate);
  LowPass(s, Constant(2500));
  AttackDecay(s, 0.01, 0.12);
  MixInto(s, Bell(kG6, 0.3, rate, 0.1), 0.18, 0.5);
  return s;
}

Signal ChargeWorking(int rate) {
  // An electric hum that swells, with sparks.
  Signal hum = Tone(Waveform::Saw, 1.0, Constant(110), rate);
  // 220.7 Hz is deliberately not the exact octave: it drifts against the 220 Hz harmonic of the
  // 110 Hz saw and gives a slow beat of 0.7 per second.
  MixInto(hum, Tone(Waveform::Saw, 1.0, Constant(220.7), rate), 0, 0.5);
  LowPass(hum, Constant(1400));
  Tremolo(hum, 12, 0.4);
  Shape(hum, [](double t) { return std::min(1.0, t / 0.1) * std::min(1.0, (1.0 - t) / 0.3); });
  Signal sparks = WhiteNoise(1.0, 101, rate);
  HighPass(sparks, 2500);
  Noise gate(102);
  for (std::size_t i = 0; i < sparks.samples.size(); ++i) {
    // Drawn for each sample: values under 0.97 are cut to a twentieth, so rare single samples
    // stand out as sparks over a faint hiss.
    if (gate.Next() < 0.97) sparks.samples[i] *= 0.05f;
  }
  MixInto(hum, sparks, 0, 0.3);
  return hum;
}

Signal CoffeeReady(int rate) {
  // The machine's two-tone ding.
  Signal s = Bell(81, 0.9, rate, 0.3);
  // Five semitones below the first bell, which is still ringing when this one starts.
  MixInto(s, Bell(76, 0.8, rate, 0.3), 0.2);
  return s;
}

Signal GiveCoffee(int rate) {
  // Coffee poured into a cup: a bubbling, rising stream, then a clink.
  Signal pour = WhiteNoise(0.7, 111, rate);
  BandPass(pour, Glide(700, 1400, 0.7), 4);
  Noise bubbles(112);
  double level = 1;
  for (std::size_t i = 0; i < pour.samples.size(); ++i) {
    // A new level each 300 samples, about 14 ms at 22050 Hz, makes the steady noise bubble. Like
    // the other gates counted in samples, it runs faster at a higher rate.
    if (i % 300 == 0) level = bubbles.Between(0.4, 1.0);
    pour.samples[i] *= static_cast<float>(level);
  }
  Shape(pour, [](double t) { return std::min(1.0, t / 0.05) * std::min(1.0, (0.7 - t) / 0.15); });
  // At 0.68 s the pour has faded to (0.7 - 0.68) / 0.15, about 0.13, so the clink is heard
  // clearly.
  MixInto(pour, Clink(2400, 0.3, rate), 0.68, 0.5);
  return pour;
}

Signal NewPerson(int rate) {
  // The little bell over the restaurant door.
  return Arpeggio({93, 96, 93, 96}, 0.07, [rate](double n) { return Bell(n, 0.5, rate, 0.15); });
}

Signal PersonAngry(int rate) {
  // "Hmph!": a short, low, falling grunt.
  Signal s = Voice(Glide(170, 95, 0.3), 0.35, 450, 1200, rate);
  // The attack takes 20 ms and the decay begins at once, so there is no held vowel: that makes it
  // a grunt and not a call.
  Shape(s, [](double t) { return std::min(1.0, t / 0.02) * std::exp(-t / 0.15); });
  return s;
}

Signal PersonLeave(int rate) {
  // Two sad falling notes, like a muted horn.
  Signal s = Silence(0.8, rate);
  MixInto(s, Brass({67}, 0.3, rate), 0);
  Signal second = Brass({62}, 0.5, rate);
  // Brass has already filtered this note from 3500 to 900 Hz. The second, lower pass muffles it
  // further, so it sounds sadder than the first.
  LowPass(second, Glide(1500, 500, 0.5));
  MixInto(s, second, 0.28);
  return s;
}

Signal TakeTray(int rate) {
  Signal s = Clink(1800, 0.2, rate);
  // 30 ms is too short to hear as two events, so the clinks merge into one rattle of metal.
  MixInto(s, Clink(2350, 0.2, rate), 0.03, 0.7);
  return s;
}

Signal PutTray(int rate) {
  // Down on the stove, and the food starts to sizzle.
  Signal s = Thud(140, 0.2, 131, rate);
  Signal sizzle = WhiteNoise(0.6, 132, rate);
  HighPass(sizzle, 3000);
  Noise crackle(133);
  // Random for each sample but never below 0.4, so the sizzle is rough without breaking up.
  for (float& v : sizzle.samples) v *= static_cast<float>(0.4 + 0.6 * std::fabs(crackle.Next()));
  Shape(sizzle, [](double t) { return std::min(1.0, t / 0.05) * std::exp(-t / 0.25); });
  MixInto(s, sizzle, 0.02, 0.5);
  MixInto(s, Clink(1600, 0.15, rate), 0, 0.5);
  return s;
}

// Twelve semitones below E7, the same pitch as kE6.
Signal DishReady(int rate) { return Bell(kE7 - 12, 1.0, rate, 0.35); }

// --- rewards and results -----------------------------------------------------------------

Signal Placing(std::initializer_list<double> notes, bool sparkle, int rate) {
  Signal s = Arpeggio(notes, 0.07, [rate](double n) { return Bell(n, 0.6, rate, 0.2); });
  if (sparkle) MixInto(s, Sparkle(0.6, 12, 96, 110, 141, rate), 0.15, 0.45);
  return s;
}

Signal GoodPlacing(int rate) { return Placing({kE6, kG6}, false, rate); }
Signal ExcellentPlacing(int rate) { return Placing({kC6, kE6, kG6}, false, rate); }
Signal IncrediblePlacing(int rate) { return Placing({kC6, kE6, kG6, kC7}, true, rate); }

Signal MainGoal(int rate) {
  Signal s = Brass({72, 76, 79}, 0.16, rate);
  // Starts 0.02 s after the short chord has ended, and the added top C makes the held chord sound
  // like an arrival.
  MixInto(s, Brass({72, 76, 79, 84}, 0.8, rate), 0.18);
  return s;
}

Signal ExpertGoal(int rate) {
  // Chords on D and E step up to the held C major. They are 0.14 s long and 0.15 s apart, so each
  // is heard separately.
  Signal s = Brass({74, 77, 81}, 0.14, rate);
  MixInto(s, Brass({76, 79, 83}, 0.14, rate), 0.15);
  MixInto(s, Brass({72, 76, 79, 84}, 0.9, rate), 0.3);
  MixInto(s, Sparkle(0.8, 14, 96, 108, 151, rate), 0.35, 0.4);
  return s;
}

Signal GetMoney(int rate) {
  // The till: a mechanical clack, then two bright rings.
  Signal s = WhiteNoise(0.05, 161, rate);
  // A band around 2500 Hz and a decay of 12 ms turn the noise into a clack that is nearly gone
  // when the first bell starts at 0.05 s.
  BandPass(s, Constant(2500), 2);
  AttackDecay(s, 0.001, 0.012);
  MixInto(s, Bell(kC7, 0.5, rate, 0.12), 0.05, 0.7);
  MixInto(s, Bell(kE7, 0.6, rate, 0.18), 0.12, 0.8);
  return s;
}

Signal TimeIsUp(int rate) {
  // Beeps of 0.16 s start 0.22 s apart, which leaves 0.06 s of silence between them. The 5 ms rise
  // and 20 ms fall in the envelope prevent clicks at the edges.
  return Arpeggio({81, 81, 81}, 0.22, [rate](double n) {
    // A round alarm beep: a triangle with a touch of its octave, never a buzz.
    Signal beep = Tone(Waveform::Triangle, 0.16, Constant(NoteHz(n)), rate);
    MixInto(beep, Tone(Waveform::Sine, 0.16, Constant(NoteHz(n + 12)), rate), 0, 0.3);
    Shape(beep, [](double t) { return std::min(1.0, t / 0.005) * std::min(1.0, (0.16 - t) / 0.02); });
    return beep;
  });
}

Signal SkipReady(int rate) {
  return Arpeggio({kG6, kC7}, 0.08, [rate](double n) { return Marimba(n, 0.4, rate); });
}

Signal LevelComplete(int rate) {
  // A little victory tune: run up, a held chord, a bell on top.
  Signal s = Arpeggio({72, 76, 79}, 0.12, [rate](double n) { return Brass({n}, 0.14, rate); });
  // 0.36 is three steps of 0.12 s, the moment a fourth note of the run would start. Change the
  // step and this time, and that of the bell, must move too.
  MixInto(s, Brass({72, 76, 79, 84}, 1.0, rate), 0.36);
  MixInto(s, Bell(kC7, 1.2, rate, 0.4), 0.36, 0.5);
  // Applied last so that run, chord and bell all sit in the same room.
  Room(s, 0.5, 0.25);
  return s;
}

Signal LevelFailed(int rate) {
  // Gently down through the minor: a shrug, not a punishment.
  Signal s = Arpeggio({67, 66, 65}, 0.3, [rate](double n) { return Brass({n}, 0.32, rate); });
  Signal last = Brass({64, 55}, 0.9, rate);
  LowPass(last, Glide(1500, 400, 0.9));
  MixInto(s, last, 0.9);
  return s;
}

Signal LevelCompleteCount(int rate) { return Blip(Waveform::Triangle, Constant(NoteHz(96)), 0.06, 0.02, rate); }

Signal HintAppear(int rate) {
  // A soft bubble rising out of the page.
  Signal s = Blip(Waveform::Sine, Glide(300, 1200, 0.12), 0.25, 0.08, rate);
  MixInto(s, Bell(kG6, 0.4, rate, 0.12), 0.1, 0.4);
  return s;
}

Signal ClickHint(int rate) {
  Signal s = Sparkle(0.5, 10, 84, 100, 181, rate);
  // The noise sweeps up for 0.5 s, the same span over which the pings are spread, so both finish
  // together.
  MixInto(s, Whoosh(1500, 5000, 0.5, 182, rate), 0, 0.4);
  return s;
}

Signal FindItem(int rate) {
  Signal s = Bell(kG6, 0.6, rate, 0.2);
  // The second bell follows after 60 ms while the first still rings, so the pair reads as one
  // bright rise.
  MixInto(s, Bell(kC7, 0.6, rate, 0.25), 0.06);
  MixInto(s, Sparkle(0.3, 5, 100, 108, 191, rate), 0.08, 0.4);
  return s;
}

// --- shops and the map ------------------------------------------------------------------------

Signal Buy(int rate) {
  // A handful of coins falling into the till.
  Signal s = Silence(0.8, rate);
  Noise drop(201);
  // Coins start 0.06 s apart with up to 0.03 s of jitter, so they sound uneven yet keep their
  // order. The last starts at 0.38 s at the latest, just after the till comes in at 0.35 s.
  for (int i = 0; i < 6; ++i) {
    MixInto(s, Struck(drop.Between(2600, 3600), 0.3, kGlass, 0.05, rate), 0.05 + i * 0.06 + drop.Between(0, 0.03),
            drop.Between(0.4, 0.8));
  }
  MixInto(s, GetMoney(rate), 0.35, 0.8);
  return s;
}

Signal BuildRestaurant(int rate) {
  // Three hammer knocks, then the job-done chime.
  Signal s = Silence(1.3, rate);
  for (int i = 0; i < 3; ++i) {
    // Each knock has its own seed, so the noise in the three blows differs and they do not sound
    // like one sample repeated.
    Signal knock = Thud(220, 0.15, 211 + i, rate);
    MixInto(knock, Clink(900, 0.1, rate), 0, 0.3);
    MixInto(s, knock, i * 0.22);
  }
  // The last knock starts at 0.44 s and ends at 0.59 s, so the chime at 0.7 s follows a short
  // pause.
  MixInto(s, Arpeggio({kC6, kG6, kC7}, 0.08, [rate](double n) { return Bell(n, 0.6, rate, 0.2); }), 0.7);
  return s;
}

// Adds one rocket to the signal passed in, starting at the time given: whistle for 0.5 s, burst at
// 0.5 s, sparkle at 0.55 s. It uses both seed and seed + 1, so two rockets need seeds at least two
// apart to sound different.
Signal Firework(double at, std::uint32_t seed, int rate, Signal& into) {
  Signal whistle = Tone(Waveform::Sine, 0.5, Glide(900, 2600, 0.5), rate);
  // The whistle does not fade. It holds its level until 0.5 s, where the burst starts and covers
  // its abrupt end.
  Shape(whistle, [](double t) { return 0.3 * std::min(1.0, t / 0.1); });
  MixInto(into, whistle, at);
  Signal pop = WhiteNoise(0.6, seed, rate);
  LowPass(pop, Glide(6000, 800, 0.4));
  AttackDecay(pop, 0.002, 0.12);
  MixInto(into, pop, at + 0.5);
  MixInto(into, Sparkle(0.5, 14, 96, 112, seed + 1, rate), at + 0.55, 0.4);
  return into;
}

Signal ExpertFireMap(int rate) {
  Signal s = Silence(1.8, rate);
  Firework(0, 221, rate, s);
  // Launched 0.4 s after the first, so its whistle is climbing when the first one bursts at 0.5 s.
  Firework(0.4, 231, rate, s);
  return s;
}

Signal NewRecipe(int rate) {
  // "Ta-da!"
  Signal s = Brass({69, 72, 76}, 0.15, rate);
  // The short pickup chord ends at 0.15 s, leaving a breath of 0.02 s before the long one.
  MixInto(s, Brass({72, 76, 79, 84}, 0.8, rate), 0.17);
  MixInto(s, Sparkle(0.5, 8, 96, 108, 241, rate), 0.2, 0.4);
  return s;
}

Signal Continue(int rate) {
  return Arpeggio({kE6, kG6}, 0.06, [rate](double n) { return Marimba(n, 0.3, rate); });
}

// --- ambience of the comic scenes --------------------------------------------------------------

Signal Airplane(int rate) {
  // A small propeller plane passing overhead: the pitch falls as it goes by.
  const double seconds = 3.0;
  Signal engine = Tone(Waveform::Saw, seconds, Glide(120, 90, seconds), rate);
  // Both glides fall by the same ratio, so the square stays exactly one octave under the saw.
  MixInto(engine, Tone(Waveform::Square, seconds, Glide(60, 45, seconds), rate), 0, 0.6);
  Tremolo(engine, 28, 0.5);
  LowPass(engine, Constant(1200));
  MixInto(engine, Whoosh(400, 300, seconds, 251, rate, 0.8), 0, 0.4);
  // The squared sine is zero at both ends and 1 at 1.5 s. Squaring makes the approach gentler:
  // half the level is reached at 0.75 s.
  Shape(engine, [seconds](double t) { return std::pow(std::sin(M_PI * t / seconds), 2); });
  return engine;
}

// The motor shared by the two cars and the machine. The caller's pitch curve drives both
// oscillators, so any curve works, and the caller adds its own envelope because none is applied
// here.
Signal Engine(const Curve& hz, double seconds, std::uint32_t seed, int rate) {
  Signal s = Tone(Waveform::Saw, seconds, hz, rate);
  MixInto(s,
          Tone(
              Waveform::Pulse25, seconds, [&hz](double t) { return hz(t) * 0.5; }, rate),
          0, 0.7);
  LowPass(s, Constant(900), 1.5);
  Signal rumble = WhiteNoise(seconds, seed, rate);
  LowPass(rumble, Constant(300));
  MixInto(s, rumble, 0, 0.5);
  return s;
}

Signal CarFast(int rate) {
  const double seconds = 2.0;
  Signal s = Engine(Glide(150, 95, seconds), seconds, 261, rate);
  MixInto(s, Whoosh(300, 1200, seconds, 262, rate), 0, 0.6);
  // A bell curve centred on 0.9 s, when the car is nearest. It starts at exp(-4), about 0.02, and
  // has sunk to about 0.003 at 2.0 s, so neither end needs a separate fade.
  Shape(s, [](double t) { return std::exp(-std::pow((t - 0.9) / 0.45, 2)); });
  return s;
}

Signal CarGo(int rate) {
  // Starter, idle, then off into the distance.
  const double seconds = 2.6;
  // Three stretches: the starter climbs from 40 to 56 Hz, the engine catches with a small jump to
  // 60 Hz and idles, and from 1.2 s it revs up to 158 Hz at the end.
  Curve rev = [](double t) { return t < 0.4 ? 40 + 40 * t : t < 1.2 ? 60 : 60 + 70 * (t - 1.2); };
  Signal s = Engine(rev, seconds, 271, rate);
  // The fade covers the last second, while the revs still climb, so the car seems to drive off
  // rather than stop.
  Shape(s, [seconds](double t) { return std::min(1.0, t / 0.2) * std::min(1.0, (seconds - t) / 1.0); });
  return s;
}

Signal Cat(int rate) {
  // "Mi-aow": the pitch rises then falls while the vowel opens.
  Curve pitch = [](double t) { return t < 0.25 ? 520 + 500 * t : 645 - 300 * (t - 0.25); };
  Signal s = Voice(pitch, 0.75, 900, 2200, rate);
  Shape(s, [](double t) { return std::min(1.0, t / 0.05) * std::min(1.0, (0.75 - t) / 0.2); });
  Tremolo(s, 6, 0.15);
  return s;
}

Signal CloseDoor(int rate) {
  Signal s = Thud(90, 0.5, 281, rate);
  // Comes 30 ms after the thud, so the door is heard to hit the frame and then catch.
  Signal latch = Clink(1300, 0.12, rate);
  MixInto(s, latch, 0.03, 0.5);
  return s;
}

Signal OpenDoor(int rate) {
  // The latch, then a slow wooden creak.
  Signal s = Clink(1300, 0.12, rate);
  // Two slow swings, about 1.1 and 3.7 a second, are not multiples of each other, so the creak
  // does not sound regular. The pitch stays between 250 and 510 Hz.
  Curve wobble = [](double t) { return 380 + 90 * std::sin(7 * t) + 40 * std::sin(23 * t); };
  Signal creak = Tone(Waveform::Saw, 0.9, wobble, rate);
  BandPass(creak, Constant(1100), 4);
  // A deep tremolo at 31 Hz breaks the tone into the separate slips of wood on wood.
  Tremolo(creak, 31, 0.7);
  Shape(creak, [](double t) { return std::sin(M_PI * t / 0.9); });
  MixInto(s, creak, 0.1, 0.8);
  return s;
}

Signal Disorder(int rate) {
  // Dishes crashing: many clinks and a heavy landing.
  Signal s = Thud(110, 0.4, 291, rate);
  Noise pick(292);
  for (int i = 0; i < 14; ++i) {
    // Pitch, start and loudness all vary, so the clinks scatter over 0.8 s like plates of
    // different sizes.
    MixInto(s, Clink(pick.Between(900, 3200), 0.25, rate), pick.Between(0, 0.8), pick.Between(0.3, 0.8));
  }
  return s;
}

Signal Glass(int rate) {
  // The same partials as the coins in Buy, but a decay of 0.4 s instead of 0.05 s lets them sing
  // as a glass does. The second strike, a major third higher, starts 20 ms later.
  Signal s = Struck(2093, 1.2, kGlass, 0.4, rate);
  MixInto(s, Struck(2637, 1.0, kGlass, 0.35, rate), 0.02, 0.6);
  return s;
}

Signal PhoneCall(int rate) {
  // Two rings of an old telephone bell.
  Signal s = Silence(2.4, rate);
  // Each ring lasts 0.9 s, so there is a pause of 0.4 s between them, and the second ends at 2.2
  // s, inside the 2.4 s buffer.
  for (const double at : {0.0, 1.3}) {
    Signal ring = Struck(1200, 0.9, kBell, 0.3, rate);
    MixInto(ring, Struck(1500, 0.9, kBell, 0.3, rate), 0, 0.7);
    // Nearly full depth, 18 times a second: this imitates the hammer beating between the two
    // bells.
    Tremolo(ring, 18, 0.9);
    Shape(ring, [](double t) { return std::min(1.0, (0.9 - t) / 0.1); });
    MixInto(s, ring, at);
  }
  return s;
}

Signal Rain(int rate) {
  const double seconds = 3.0;
  Signal s = WhiteNoise(seconds, 301, rate);
  LowPass(s, Constant(4000));
  HighPass(s, 400);
  // Lowered before the drops are added, so their gains of 0.1 to 0.35 are set against the quieter
  // background.
  Gain(s, 0.35);
  Noise drops(302);
  for (int i = 0; i < 60; ++i) {
    Signal drop = Blip(Waveform::Sine, Glide(drops.Between(1800, 3500), 900, 0.02), 0.03, 0.008, rate);
    // The latest start is 2.95 s and a drop lasts 0.03 s, so all of them end inside the 3 s of
    // rain.
    MixInto(s, drop, drops.Between(0, seconds - 0.05), drops.Between(0.1, 0.35));
  }
  Shape(s, [seconds](double t) { return std::min(1.0, t / 0.4) * std::min(1.0, (seconds - t) / 0.6); });
  return s;
}

Signal SingingBirds(int rate) {
  const double seconds = 3.0;
  Signal s = Silence(seconds, rate);
  Noise song(311);
  for (int phrase = 0; phrase < 7; ++phrase) {
    const double start = phrase * 0.42 + song.Between(0, 0.1);
    const double base = song.Between(2800, 4200);
    // The cast drops the fraction: a draw of 2.7 adds two chirps and gives a phrase of four.
    const int chirps = 2 + static_cast<int>(song.Between(0, 3));
    for (int c = 0; c < chirps; ++c) {
      // The pitch rises by a fifth to a half of the phrase's base. The base is shared, so the
      // chirps of one phrase sound like the same bird.
      Signal chirp = Tone(Waveform::Sine, 0.07, Glide(base, base * song.Between(1.2, 1.5), 0.07), rate);
      Shape(chirp, [](double t) { return std::sin(M_PI * t / 0.07); });
      // Starts are 0.085 s apart and a chirp lasts 0.07 s, so there is a tiny rest between them.
      MixInto(s, chirp, start + c * 0.085, song.Between(0.4, 0.8));
    }
  }
  Shape(s, [seconds](double t) { return std::min(1.0, (seconds - t) / 0.3); });
  return s;
}

Signal Tree(int rate) {
  // Leaves in the wind: rustling noise that swells and settles.
  const double seconds = 2.6;
  Signal s = WhiteNoise(seconds, 321, rate);
  BandPass(
      s, [](double t) { return 2500 + 1500 * std::sin(2.4 * t); }, 1.2);
  Noise flutter(322);
  double level = 1;
  for (std::size_t i = 0; i < s.samples.size(); ++i) {
    // A new level about each 10 ms at 22050 Hz gives the flutter of separate leaves.
    if (i % 220 == 0) level = flutter.Between(0.5, 1.0);
    s.samples[i] *= static_cast<float>(level);
  }
  // The power of 1.5 needs a base that is not negative, or the result is not a number. The sine
  // meets this as long as t stays between 0 and seconds.
  Shape(s, [seconds](double t) { return std::pow(std::sin(M_PI * t / seconds), 1.5); });
  return s;
}

Signal WorkingMotor(int rate) {
  const double seconds = 2.0;
  Signal s = Engine(Constant(75), seconds, 331, rate);
  // 300 Hz is four times the motor's 75 Hz, so the whine blends with the engine as one of its
  // harmonics.
  MixInto(s, Tone(Waveform::Sine, seconds, Constant(300), rate), 0, 0.2);
  Tremolo(s, 9, 0.25);
  Shape(s, [seconds](double t) { return std::min(1.0, t / 0.2) * std::min(1.0, (seconds - t) / 0.3); });
  return s;
}

}  // namespace

// The file names in the table carry no extension, so the kind alone decides it. A new kind needs a
// case here.
std::string SoundEffect::Extension() const {
  switch (kind) {
    case SoundFile::Wav: return ".wav";
    case SoundFile::Ogg: return ".ogg";
    case SoundFile::Au: return ".au";
  }
  return "";
}

// --- the table ------------------------------------------------------------------------------
// Peak levels: -12 dB for the sounds a player hears hundreds of times a level,
// -8 for everyday events, -4 for rewards, -2 for the big moments. Ambience sits
// under the comic's music at -8 to -10.

const std::vector<SoundEffect>& SoundEffects() {
  using K = SoundFile;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Ids and file names are independent: SOUND_APPEAR_ICECREAM, for one, uses
  // sounds/appear_bonus_coin. Changing a row's rate also changes the pace of recipes that count
  // samples, such as Lightning, GiveCoffee and Tree.
  static const std::vector<SoundEffect> table = {
      {"SOUND_CONTINUE", "TitleScreen", "sounds/continue", K::Wav, 22050, -8, Continue},
      {"SOUND_AIROPLANE", "Game", "sounds/airplane", K::Wav, 22050, -10, Airplane},
      {"SOUND_APPEAR_BOMB", "Game", "sounds/appear_bomb", K::Wav, 22050, -6, AppearBomb},
      {"SOUND_APPEAR_ICECREAM", "Game", "sounds/appear_bonus_coin", K::Wav, 44100, -5, AppearIcecream},
      {"SOUND_BOMB", "Game", "sounds/bomb", K::Wav, 22050, -2, Bomb},
      {"SOUND_BUILD_RESTORAN", "Game", "sounds/build_restaurant", K::Wav, 22050, -4, BuildRestaurant},
      {"SOUND_BUY", "Game", "sounds/buy", K::Wav, 22050, -4, Buy},
      {"SOUND_CAR_FAST", "Game", "sounds/car_fast", K::Wav, 22050, -8, CarFast},
      {"SOUND_CAR_GO", "Game", "sounds/car_go", K::Au, 22050, -8, CarGo},
      {"SOUND_CAT", "Game", "sounds/cat", K::Wav, 22050, -8, Cat},
      {"SOUND_CLICK", "Game", "sounds/click", K::Wav, 22050, -12, Click},
      {"SOUND_CLICK_HINT_HO", "Game", "sounds/hint_wand", K::Wav, 44100, -6, ClickHint},
      {"SOUND_CLOSE_DOOR", "Game", "sounds/door_close", K::Wav, 22050, -6, CloseDoor},
      {"SOUND_COFFEE_READY", "Game", "sounds/coffee_ready", K::Wav, 22050, -6, CoffeeReady},
      {"SOUND_DISORDER", "Game", "sounds/dishes_crash", K::Au, 22050, -5, Disorder},
      {"SOUND_EXCELLENT_PLACING", "Game", "sounds/placing_excellent", K::Wav, 22050, -4, ExcellentPlacing},
      {"SOUND_EXPERT_FIRE_MAP", "Game", "sounds/fireworks", K::Wav, 22050, -4, ExpertFireMap},
      {"SOUND_EXPERT_GOAL", "Game", "sounds/expert_goal", K::Ogg, 44100, -2, ExpertGoal},
      {"SOUND_FIND_ITEM", "Game", "sounds/find_item", K::Wav, 44100, -5, FindItem},
      {"SOUND_GET_BONUS_COIN", "Game", "sounds/bonus_coin", K::Wav, 22050, -6, GetBonusCoin},
      {"SOUND_GET_MONEY", "Game", "sounds/money", K::Wav, 22050, -7, GetMoney},
      {"SOUND_GIVE_COFFEE", "Game", "sounds/coffee_pour", K::Wav, 22050, -7, GiveCoffee},
      {"SOUND_GLASS", "Game", "sounds/glass", K::Wav, 44100, -8, Glass},
      {"SOUND_GOOD_PLACING", "Game", "sounds/placing_good", K::Wav, 22050, -5, GoodPlacing},
      {"SOUND_HINT_APPEAR", "Game", "sounds/hint", K::Wav, 22050, -8, HintAppear},
      {"SOUND_INCREDIBLE_PLACING", "Game", "sounds/placing_incredible", K::Wav, 44100, -3, IncrediblePlacing},
      {"SOUND_LEVEL_COMPLETE", "Game", "sounds/level_complete", K::Ogg, 44100, -2, LevelComplete},
      {"SOUND_LEVEL_COMPLETE_COUNT", "Game", "sounds/count_tick", K::Wav, 22050, -12, LevelCompleteCount},
      {"SOUND_LEVEL_FAILED", "Game", "sounds/level_failed", K::Wav, 22050, -4, LevelFailed},
      {"SOUND_LIGHTING", "Game", "sounds/lightning", K::Wav, 22050, -3, Lightning},
      {"SOUND_LM_WORKING", "Game", "sounds/charge_working", K::Wav, 22050, -6, ChargeWorking},
      {"SOUND_MAIN_GOAL", "Game", "sounds/goal", K::Wav, 22050, -3, MainGoal},
      {"SOUND_MATCH", "Game", "sounds/match", K::Wav, 22050, -9, Match},
      {"SOUND_MATCH5", "Game", "sounds/match5", K::Wav, 44100, -5, Match5},
      {"SOUND_MOVE", "Game", "sounds/swap", K::Wav, 22050, -12, Move},
      {"SOUND_NEW_PERSON", "Game", "sounds/door_bell", K::Wav, 22050, -8, NewPerson},
      {"SOUND_NEW_RECEIP_AVAILABLE", "Game", "sounds/new_recipe", K::Wav, 22050, -3, NewRecipe},
      {"SOUND_OPEN_DOOR", "Game", "sounds/door_open", K::Wav, 22050, -5, OpenDoor},
      {"SOUND_PERSON_ANGRY", "Game", "sounds/angry", K::Wav, 22050, -6, PersonAngry},
      {"SOUND_PERSON_LEAVE", "Game", "sounds/leave", K::Wav, 22050, -7, PersonLeave},
      {"SOUND_PHONE_CALL", "Game", "sounds/phone", K::Wav, 22050, -5, PhoneCall},
      {"SOUND_TOBREL_READY", "Game", "sounds/dish_ready", K::Wav, 22050, -7, DishReady},
      {"SOUND_PUT_TOBREL", "Game", "sounds/tray_put", K::Wav, 22050, -6, PutTray},
      {"SOUND_RAIN", "Game", "sounds/rain", K::Ogg, 22050, -10, Rain},
      {"SOUND_SELECT", "Game", "sounds/select", K::Wav, 22050, -12, Select},
      {"SOUND_SINGING_BIRDS", "Game", "sounds/birds", K::Ogg, 44100, -10, SingingBirds},
      {"SOUND_SKIP_READY", "Game", "sounds/skip_ready", K::Wav, 22050, -6, SkipReady},
      {"SOUND_TAKE_LM", "Game", "sounds/charge_take", K::Wav, 22050, -7, TakeCharge},
      {"SOUND_TAKE_TOBREL", "Game", "sounds/tray_take", K::Wav, 22050, -9, TakeTray},
      {"SOUND_TIME_IS_UP", "Game", "sounds/time_up", K::Wav, 22050, -12, TimeIsUp},
      {"SOUND_TREE", "Game", "sounds/leaves", K::Au, 22050, -10, Tree},
      {"SOUND_WORKING_MOTOR", "Game", "sounds/motor", K::Au, 22050, -9, WorkingMotor},
  };
  return table;
}

}  // namespace datagen::audio
