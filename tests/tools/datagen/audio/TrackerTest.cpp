// Songs written as modules and mixed to PCM: a note sounds at its pitch in the
// game's module player and in our own mix alike (the sample's rate, relative
// note and fine-tune all meet there), held notes end at their key-off, and the
// melody notation reads as written.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/Instruments.h"
#include "audio/Music.h"
#include "audio/Tracker.h"
#include "platform/Mixer.h"
#include "platform/Music.h"

namespace {

using namespace datagen::audio;

Song OneNote(Instrument instrument, int midi, int length) {
  Song song;
  song.title = "test";
  song.bpm = 125;
  song.rows = kRowsPerPattern;
  song.channels = 1;
  song.pan = {128};
  song.instruments = {std::move(instrument)};
  song.notes = {Note{0, 0, midi, 0, 64, length}};
  return song;
}

// Left channel of the module as the game's music engine plays it.
std::vector<float> PlayModule(const Song& song, int frames) {
  auto mixer = std::make_shared<platform::Mixer>();
  platform::MixerSoundDevice device(mixer);
  platform::MusicEngine engine(device);
  std::string error;
  const std::uint32_t handle = engine.OpenModule(Kiln::MakeMemorySource(WriteModule(song)), &error);
  EXPECT_NE(handle, 0u) << error;
  EXPECT_TRUE(engine.Play(handle, true));
  std::vector<std::int16_t> mixed(static_cast<std::size_t>(frames) * 2);
  platform::MixerGuard guard(*mixer);
  mixer->MixLocked(mixed.data(), frames);
  std::vector<float> left;
  for (int i = 0; i < frames; ++i) left.push_back(mixed[i * 2] / 32768.0f);
  return left;
}

std::vector<float> MixOwn(const Song& song, int frames) {
  const std::vector<float> stereo = RenderSong(song, platform::kMixRate);
  std::vector<float> left;
  for (int i = 0; i < frames; ++i) left.push_back(stereo[i * 2]);
  return left;
}

// The strongest frequency between half and twice the expected one, by a
// windowed single-frequency transform of a stretch after the attack: the
// fundamental of every instrument here is its loudest partial, so an octave or
// a semitone off shows. The window is long enough to average out the slow
// beating of chorused voices.
double Power(const std::vector<float>& s, double hz) {
  const int rate = platform::kMixRate, from = rate / 5, window = rate * 6 / 10;
  double re = 0, im = 0;
  for (int i = 0; i < window; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * i / window);
    const double phase = 2 * M_PI * hz * i / rate;
    re += s[from + i] * hann * std::cos(phase);
    im += s[from + i] * hann * std::sin(phase);
  }
  return re * re + im * im;
}

double Pitch(const std::vector<float>& s, double expected) {
  auto search = [&](double centre, double span, double step) {
    double best = centre, bestPower = -1;
    for (double cents = -span; cents <= span; cents += step) {
      const double hz = centre * std::pow(2.0, cents / 1200);
      const double power = Power(s, hz);
      if (power > bestPower) bestPower = power, best = hz;
    }
    return best;
  };
  const double coarse = search(expected * std::pow(2.0, 50 / 1200.0), 1250, 20);
  return search(coarse, 20, 1);
}

double Rms(const std::vector<float>& s, int from, int to) {
  double sum = 0;
  for (int i = from; i < to; ++i) sum += s[i] * s[i];
  return std::sqrt(sum / (to - from));
}

struct PitchCase {
  const char* name;
  Instrument (*make)();
  int midi;
};

class NotePitchTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(NotePitchTest, SoundsAtItsPitchInThePlayerAndInOurMix) {
  const PitchCase& c = GetParam();
  const Song song = OneNote(c.make(), c.midi, 0);
  const double expected = 440.0 * std::pow(2.0, (c.midi - 69) / 12.0);
  const int frames = platform::kMixRate;
  EXPECT_NEAR(Pitch(PlayModule(song, frames), expected), expected, expected * 0.006) << "module";
  EXPECT_NEAR(Pitch(MixOwn(song, frames), expected), expected, expected * 0.006) << "own mix";
}

INSTANTIATE_TEST_SUITE_P(Instruments, NotePitchTest,
                         ::testing::Values(PitchCase{"LoopedFlute", Flute, 69},
                                           PitchCase{"LoopedStringsLow", Strings, 57},
                                           PitchCase{"StruckPiano", Piano, 64}, PitchCase{"Bass", Bass, 45},
                                           PitchCase{"PluckedMandolin", Mandolin, 67}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrackerTest, AHeldNoteFallsSilentAfterItsKeyOff) {
  // Four rows at 125 bpm is half a second; the release takes a few ticks more.
  const Song song = OneNote(Flute(), 69, 4);
  const int rate = platform::kMixRate;
  for (const auto& pcm : {PlayModule(song, rate), MixOwn(song, rate)}) {
    const double held = Rms(pcm, rate / 10, rate / 5);
    EXPECT_GT(held, 0.02);
    EXPECT_LT(Rms(pcm, rate * 8 / 10, rate), held / 30) << "more than a faint echo";
  }
}

TEST(TrackerTest, RefusesWhatAModuleCannotHold) {
  Song tooHigh = OneNote(Flute(), 120, 0);
  EXPECT_THROW(WriteModule(tooHigh), std::runtime_error);
  Song ragged = OneNote(Flute(), 69, 0);
  ragged.rows = 50;
  EXPECT_THROW(WriteModule(ragged), std::runtime_error);
}

TEST(MelodyTest, ReadsDegreesAccidentalsOctavesRestsAndLengths) {
  // C major from middle C: 1, 3 up an octave, a rest, flat 7 an octave down, 5 kept at length 2.
  const std::vector<Note> notes = ParseMelody("1:4 3':2 -:2 b7,:8 5:2 5", 60, false, 16, 0, 0, 64);
  ASSERT_EQ(notes.size(), 5u);
  const int rows[] = {16, 20, 24, 32, 34};
  const int midi[] = {60, 76, 58, 67, 67};
  const int lengths[] = {4, 2, 8, 2, 2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(notes[i].row, rows[i]) << i;
    EXPECT_EQ(notes[i].midi, midi[i]) << i;
    EXPECT_EQ(notes[i].length, lengths[i]) << i;
  }
  // A minor's third is flat.
  EXPECT_EQ(ParseMelody("3:4", 57, true, 0, 0, 0, 64).at(0).midi, 60);
  for (const char* bad : {"x:4", "3:0", "3%:2"}) {
    EXPECT_THROW(ParseMelody(bad, 60, false, 0, 0, 0, 64), std::exception) << bad;
  }
}

}  // namespace
