// The game's music, written as lead sheets: a key, a tempo, a band, a groove
// and sections of chords and melody. One arranger turns each sheet into a song.
//
// Sections: the notation (melody tokens, chords); the arranger; the sheets,
// one per composition; the track list.
//
// Melody notation: space-separated tokens DEGREE:LENGTH. DEGREE is the scale
// degree (1 = tonic; 8, 9, 10... climb past the octave), optionally preceded by
// '#' or 'b' and followed by ' (an octave up) or , (an octave down); "-" is a
// rest. LENGTH counts sixteenth notes (a bar holds 16); a token without one
// keeps the previous length. Chords are roman numerals on the key's scale, one
// per bar ("I/V" splits a bar); a trailing 7 adds the seventh.
#include "Music.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "Instruments.h"
#include "Synth.h"

namespace datagen::audio {

namespace {

// --- notation -----------------------------------------------------------------------------------

constexpr int kRowsPerBar = 16;
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Semitones above the tonic of a 1-based degree, any number of octaves up.
int DegreeSemitones(int degree, bool minor) {
  const int index = degree - 1;
  const int octave = index >= 0 ? index / 7 : -((-index + 6) / 7);
  const int step = index - octave * 7;
  return octave * 12 + (minor ? kMinor[step] : kMajor[step]);
}

std::vector<std::string> Split(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

struct Token {
  bool rest = false;
  int degree = 1;
  int shift = 0;   // semitones from accidentals and octave marks
  int length = 4;  // sixteenths
};

std::vector<Token> Tokens(const std::string& text) {
  std::vector<Token> out;
  int length = 4;
  for (const std::string& word : Split(text)) {
    const std::size_t colon = word.find(':');
    if (colon != std::string::npos) {
      length = std::stoi(word.substr(colon + 1));
      if (length < 1) throw std::runtime_error("a note of no length in '" + word + "'");
    }
    Token token;
    token.length = length;
    const std::string pitch = word.substr(0, colon);
    token.rest = pitch == "-";
    if (!token.rest) {
      std::size_t at = 0;
      if (!pitch.empty() && (pitch[0] == '#' || pitch[0] == 'b')) token.shift = pitch[at++] == '#' ? 1 : -1;
      std::size_t digits = at;
      while (digits < pitch.size() && std::isdigit(static_cast<unsigned char>(pitch[digits]))) ++digits;
      if (digits == at) throw std::runtime_error("no scale degree in '" + word + "'");
      token.degree = std::stoi(pitch.substr(at, digits - at));
      for (std::size_t i = digits; i < pitch.size(); ++i) {
        if (pitch[i] == '\'')
          token.shift += 12;
        else if (pitch[i] == ',')
          token.shift -= 12;
        else
          throw std::runtime_error("unknown mark in '" + word + "'");
      }
    }
    out.push_back(token);
  }
  return out;
}

int TotalLength(const std::string& text) {
  int total = 0;
  for (const Token& t : Tokens(text)) total += t.length;
  return total;
}

struct Chord {
  int degree = 1;
  bool seventh = false;
};

Chord ParseChord(const std::string& text) {
  static const char* const kNumerals[] = {"vii", "iii", "vi", "iv", "ii", "v", "i"};
  static const int kDegrees[] = {7, 3, 6, 4, 2, 5, 1};
  std::string lower;
  for (const char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int i = 0; i < 7; ++i) {
    const std::string numeral = kNumerals[i];
    if (lower.rfind(numeral, 0) == 0) {
      const std::string rest = lower.substr(numeral.size());
      if (rest.empty() || rest == "7") return Chord{kDegrees[i], rest == "7"};
    }
  }
  throw std::runtime_error("unknown chord '" + text + "'");
}

// --- the arranger ------------------------------------------------------------------------------

struct Section {
  std::string chords;  // one numeral per bar
  std::string melody;
};

struct Groove {
  std::string kick, snare, hat;  // 16 steps a bar: x hit, o soft, O open hi-hat
  std::string bass;              // melody tokens, degrees counted from the chord's root
  std::string comp;              // 16 steps: x stab, X accent, a broken chord, H hold
  std::string fill;              // the snare of the bar before the loop starts again
};

struct Band {
  Instrument (*lead)() = nullptr;
  int leadTonic = 72;  // the MIDI note of degree 1 in the melody
  Instrument (*comp)() = nullptr;
  Instrument (*pad)() = nullptr;      // held chords under everything, or none
  Instrument (*doubler)() = nullptr;  // plays the melody again, higher and softer
  int doublerShift = 12;
  int leadVolume = 60;
  int compVolume = 36;
};

struct Sheet {
  std::string title;
  int bpm = 120;
  int tonic = 60;  // the key; only its pitch class matters
  bool minor = false;
  Band band;
  Groove groove;
  std::vector<Section> sections;
  std::vector<int> form;  // sections in playing order
};

enum Channel { kLead, kDouble, kComp1, kComp2, kComp3, kBass, kKick, kSnare, kHat, kPad1, kPad2, kPad3, kChannels };
constexpr int kPan[kChannels] = {128, 176, 84, 112, 140, 128, 128, 150, 184, 60, 128, 196};

// Where the notes of a chord sit: each of its tones once, in the octave from `low`.
std::vector<int> Voicing(const Chord& chord, const Sheet& sheet, int low) {
  std::vector<int> degrees = {chord.degree, chord.degree + 2, chord.degree + 4};
  if (chord.seventh) degrees = {chord.degree, chord.degree + 2, chord.degree + 6};
  std::vector<int> notes;
  for (const int d : degrees) {
    const int pc = (sheet.tonic + DegreeSemitones(d, sheet.minor)) % 12;
    notes.push_back(low + ((pc - low) % 12 + 12) % 12);
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

int BassRoot(const Chord& chord, const Sheet& sheet) {
  const int pc = (sheet.tonic + DegreeSemitones(chord.degree, sheet.minor)) % 12;
  return 36 + ((pc - 36) % 12 + 12) % 12;
}

class Arranger {
 public:
  explicit Arranger(const Sheet& sheet) : mSheet(sheet) {
    mSong.title = sheet.title;
    mSong.bpm = sheet.bpm;
    mSong.channels = kChannels;
    mSong.pan.assign(kPan, kPan + kChannels);
    mLead = Add(sheet.band.lead());
    mComp = Add(sheet.band.comp());
    mBass = Add(Bass());
    mKick = Add(Kick());
    mSnare = Add(Snare());
    mHat = Add(HiHat());
    mOpenHat = Add(OpenHat());
    if (sheet.band.pad) mPad = Add(sheet.band.pad());
    if (sheet.band.doubler) mDoubler = Add(sheet.band.doubler());
  }

  Song Arrange() {
    int bar = 0;
    for (std::size_t i = 0; i < mSheet.form.size(); ++i) {
      const Section& section = mSheet.sections.at(mSheet.form[i]);
      const bool last = i + 1 == mSheet.form.size();
      bar = PlaySection(section, bar, last);
    }
    mSong.rows = bar * kRowsPerBar;
    if (mSong.rows % kRowsPerPattern != 0) {
      throw std::runtime_error(mSheet.title + ": the form must last a multiple of four bars");
    }
    return std::move(mSong);
  }

 private:
  int Add(Instrument in) {
    mSong.instruments.push_back(std::move(in));
    return static_cast<int>(mSong.instruments.size()) - 1;
  }

  void Play(int row, int channel, int midi, int instrument, int volume, int length) {
    mSong.notes.push_back(Note{row, channel, midi, instrument, volume, length});
  }

  // The chord sounding at each row of the section.
  std::vector<Chord> ChordsByRow(const Section& section) const {
    std::vector<Chord> rows;
    for (const std::string& bar : Split(section.chords)) {
      const std::size_t slash = bar.find('/');
      if (slash == std::string::npos) {
        rows.insert(rows.end(), kRowsPerBar, ParseChord(bar));
      } else {
        rows.insert(rows.end(), kRowsPerBar / 2, ParseChord(bar.substr(0, slash)));
        rows.insert(rows.end(), kRowsPerBar / 2, ParseChord(bar.substr(slash + 1)));
      }
    }
    return rows;
  }

  int PlaySection(const Section& section, int firstBar, bool lastInForm) {
    const std::vector<Chord> chords = ChordsByRow(section);
    const int bars = static_cast<int>(chords.size()) / kRowsPerBar;
    const int first = firstBar * kRowsPerBar;
    PlayMelody(section, first, static_cast<int>(chords.size()));
    for (int b = 0; b < bars; ++b) {
      const int row = first + b * kRowsPerBar;
      const auto barChords =
          std::vector<Chord>(chords.begin() + b * kRowsPerBar, chords.begin() + (b + 1) * kRowsPerBar);
      PlayBass(barChords, row);
      PlayComp(barChords, row);
      PlayPad(barChords, row);
      const bool fill = lastInForm && b == bars - 1 && !mSheet.groove.fill.empty();
      PlayDrums(row, fill);
    }
    return firstBar + bars;
  }

  void PlayMelody(const Section& section, int first, int rows) {
    const Band& band = mSheet.band;
    const std::vector<Note> melody =
        ParseMelody(section.melody, band.leadTonic, mSheet.minor, first, kLead, mLead, band.leadVolume);
    for (const Note& n : melody) {
      mSong.notes.push_back(n);
      if (mDoubler >= 0) {
        Play(n.row, kDouble, n.midi + band.doublerShift, mDoubler, band.leadVolume / 3, n.length);
      }
    }
    const int written = TotalLength(section.melody);
    if (written != rows) {
      throw std::runtime_error(mSheet.title + ": a melody lasts " + std::to_string(written) +
                               " sixteenths where its chords last " + std::to_string(rows));
    }
  }

  void PlayBass(const std::vector<Chord>& bar, int row) {
    int offset = 0;
    for (const Token& t : Tokens(mSheet.groove.bass)) {
      if (!t.rest && offset < kRowsPerBar) {
        const Chord& chord = bar[offset];
        const int midi = BassRoot(chord, mSheet) + t.shift +
                         DegreeSemitones(chord.degree + t.degree - 1, mSheet.minor) -
                         DegreeSemitones(chord.degree, mSheet.minor);
        Play(row + offset, kBass, midi, mBass, 56, t.length);
      }
      offset += t.length;
    }
  }

  void PlayComp(const std::vector<Chord>& bar, int row) {
    const std::string& pattern = mSheet.groove.comp;
    const bool held = mSong.instruments[mComp].loopLength > 0;
    int arpeggio = 0;
    for (int step = 0; step < kRowsPerBar && step < static_cast<int>(pattern.size()); ++step) {
      const char c = pattern[step];
      if (c == '.') continue;
      const std::vector<int> tones = Voicing(bar[step], mSheet, 55);
      const int volume = c == 'X' ? mSheet.band.compVolume + 12 : mSheet.band.compVolume;
      if (c == 'a') {
        // A broken chord rings on across three channels, one note after another.
        const int tone = arpeggio % 4 == 3 ? tones[0] + 12 : tones[arpeggio % 4];
        Play(row + step, kComp1 + arpeggio % 3, tone, mComp, volume - 6, held ? 3 : 0);
        ++arpeggio;
        continue;
      }
      int length = c == 'H' ? NextEvent(pattern, step) - step : 2;
      for (std::size_t v = 0; v < tones.size(); ++v) {
        Play(row + step, kComp1 + static_cast<int>(v), tones[v], mComp, volume, length);
      }
    }
  }

  static int NextEvent(const std::string& pattern, int step) {
    for (int s = step + 1; s < kRowsPerBar && s < static_cast<int>(pattern.size()); ++s) {
      if (pattern[s] != '.') return s;
    }
    return kRowsPerBar;
  }

  void PlayPad(const std::vector<Chord>& bar, int row) {
    if (mPad < 0) return;
    for (int half = 0; half < kRowsPerBar; half += kRowsPerBar / 2) {
      // A pad changes only where the chord does.
      if (half > 0 && bar[half].degree == bar[0].degree) continue;
      const int length =
          half == 0 && bar[kRowsPerBar / 2].degree != bar[0].degree ? kRowsPerBar / 2 : kRowsPerBar - half;
      const std::vector<int> tones = Voicing(bar[half], mSheet, 57);
      for (std::size_t v = 0; v < tones.size(); ++v) {
        Play(row + half, kPad1 + static_cast<int>(v), tones[v], mPad, 44, length);
      }
    }
  }

  void PlayDrums(int row, bool fill) {
    const Groove& g = mSheet.groove;
    Hits(g.kick, row, kKick, mKick);
    Hits(fill ? g.fill : g.snare, row, kSnare, mSnare);
    for (int step = 0; step < kRowsPerBar && step < static_cast<int>(g.hat.size()); ++step) {
      const char c = g.hat[step];
      if (c == 'O')
        Play(row + step, kHat, 60, mOpenHat, 48, 0);
      else if (c != '.')
        Play(row + step, kHat, 60, mHat, c == 'x' ? 56 : 34, 0);
    }
  }

  void Hits(const std::string& pattern, int row, int channel, int instrument) {
    for (int step = 0; step < kRowsPerBar && step < static_cast<int>(pattern.size()); ++step) {
      if (pattern[step] == 'x') Play(row + step, channel, 60, instrument, 60, 0);
      if (pattern[step] == 'o') Play(row + step, channel, 60, instrument, 34, 0);
    }
  }

  const Sheet& mSheet;
  Song mSong;
  int mLead = -1, mComp = -1, mBass = -1, mKick = -1, mSnare = -1, mHat = -1, mOpenHat = -1;
  int mPad = -1, mDoubler = -1;
};

Song Arrange(const Sheet& sheet) { return Arranger(sheet).Arrange(); }

// --- the sheets -----------------------------------------------------------------------------------
// Each restaurant has its own key, tempo, band and groove, so the player hears
// where they are before they look.

// The title: a warm, hopeful tune on flute over piano arpeggios and strings.
const Sheet kTitle = {
    .title = "Emberdish",
    .bpm = 112,
    .tonic = 65,  // F major
    .band = {.lead = Flute,
             .leadTonic = 77,
             .comp = Piano,
             .pad = Strings,
             .doubler = Bells,
             .leadVolume = 58,
             .compVolume = 34},
    .groove = {"x.......x.x.....", "....x.......x...", "..o...o...o...o.", "1:6 5:2 8:4 5:4", "a.a.a.a.a.a.a.a.",
               "....x.......xxxx"},
    .sections =
        {
            {"I vi IV V I vi ii V",
             "5:4 3:2 5:2 8:6 7:2  6:4 5:2 3:2 1:8  4:4 6:2 8:2 10:6 9:2  9:4 8:2 7:2 5:8 "
             "5:4 3:2 5:2 8:6 9:2  10:4 9:2 8:2 6:8  6:2 8:2 6:2 4:2 2:4 4:4  7,:4 2:4 5:8"},
            {"IV V iii vi ii V I V",
             "8:2 8:2 8:2 10:2 8:4 6:4  7:2 7:2 7:2 9:2 7:4 5:4  5:2 7:2 10:4 9:2 7:2 5:4  6:8 -:4 3:4 "
             "4:4 6:4 8:4 6:4  5:4 7:4 9:4 11:4  10:6 8:2 5:8  2:4 5,:4 7,:4 2:4"},
        },
    .form = {0, 1, 0},
};

// The map: an easy stroll on marimba and mandolin.
const Sheet kMap = {
    .title = "The Map",
    .bpm = 96,
    .tonic = 67,  // G major
    .band = {.lead = Marimba, .leadTonic = 79, .comp = Mandolin, .leadVolume = 64, .compVolume = 40},
    .groove = {"x.......x.......", "............o...", "o.o.x.o.o.o.x.o.", "1:8 5:8", "a.a.a.a.a.a.a.a.", ""},
    .sections =
        {
            {"I IV I V I IV V I",
             "1:2 3:2 5:4 3:2 5:2 6:4  8:4 6:4 4:4 -:4  3:2 5:2 8:4 7:2 6:2 5:4  2:4 5:4 7,:4 -:4 "
             "1:2 3:2 5:4 3:2 5:2 6:4  8:4 10:4 9:2 8:2 6:4  7:4 5:4 2:4 4:4  3:4 1:4 -:8"},
            {"vi iii IV I ii V I V",
             "6:4 8:4 6:2 5:2 3:4  5:4 7:4 5:2 3:2 2:4  4:2 6:2 8:4 6:2 8:2 10:4  8:8 5:8 "
             "6:4 4:4 2:4 4:4  5:4 7:4 9:8  8:4 5:4 3:4 5:4  2:8 5,:8"},
        },
    .form = {0, 1},
};

// Restaurant 1, the roadside diner: vibraphone, seventh chords on piano, walking bass.
const Sheet kDiner = {
    .title = "Roadside Diner",
    .bpm = 120,
    .tonic = 58,  // B flat major
    .band = {.lead = Vibes, .leadTonic = 70, .comp = Piano, .leadVolume = 60, .compVolume = 32},
    .groove = {"x.........x.....", "....o.......o...", "x...x..ox...x..o", "1:4 3:4 5:4 6:4", "x.....x.........",
               "....o.......oooo"},
    .sections =
        {
            {"I7 vi7 ii7 V7 iii7 vi7 ii7 V7",
             "5:3 6:1 5:3 3:1 1:4 7,:4  1:3 3:1 5:3 6:1 8:8  8:3 7:1 6:3 4:1 2:4 4:4  5:8 -:4 7,:4 "
             "3:3 5:1 7:3 9:1 8:4 7:4  6:3 5:1 6:3 8:1 10:8  9:3 8:1 6:3 4:1 2:3 4:1 6:4  5:12 -:4"},
            {"IV7 IV7 iii7 vi7 ii7 V7 I7 V7",
             "8:4 10:4 8:2 6:2 4:4  3:3 4:1 6:4 8:8  7:4 9:4 7:2 5:2 3:4  3:3 2:1 1:4 6,:8 "
             "2:3 4:1 6:3 8:1 10:4 8:4  9:3 7:1 5:3 4:1 2:8  1:3 3:1 5:3 7:1 8:8  7:4 5:4 4:4 2:4"},
        },
    .form = {0, 1},
};

// Restaurant 2, the seaside grill: steel drum over off-beat marimba chords.
const Sheet kSeaside = {
    .title = "Seaside Grill",
    .bpm = 104,
    .tonic = 62,  // D major
    .band = {.lead = SteelDrum, .leadTonic = 74, .comp = Marimba, .leadVolume = 60, .compVolume = 32},
    .groove = {"x.....x...x.....", "....x.......x...", "o.oxo.oxo.oxo.ox", "1:6 1:2 5:4 3:4", "..x...x...x...x.",
               "....x.......x.xx"},
    .sections =
        {
            {"I IV V I I IV V I",
             "1:3 3:3 5:2 6:2 5:2 3:4  4:3 6:3 8:2 6:4 4:4  5:3 7:3 9:2 7:2 5:2 2:4  3:3 1:3 1:10 "
             "1:3 3:3 5:2 8:2 5:2 3:4  6:3 8:3 10:2 8:4 6:4  7:3 5:3 2:2 4:2 5:2 7:4  8:6 -:10"},
            {"IV V iii vi ii V I V",
             "8:2 8:1 8:1 6:2 8:4 -:2 4:4  7:2 7:1 7:1 5:2 7:4 -:2 2:4  5:3 7:3 5:2 3:4 -:4  6:3 8:3 6:2 3:8 "
             "4:3 6:3 8:2 6:2 4:2 2:4  5:3 7:3 9:2 7:2 5:2 4:4  3:4 5:4 8:8  7:2 6:2 5:2 4:2 3:2 2:2 7,:4"},
        },
    .form = {0, 1},
};

// Restaurant 3, the garden bistro: accordion and mandolin, oom-pah bass.
const Sheet kBistro = {
    .title = "Garden Bistro",
    .bpm = 132,
    .tonic = 60,  // C major
    .band = {.lead = Accordion, .leadTonic = 72, .comp = Mandolin, .leadVolume = 60, .compVolume = 46},
    .groove = {"x.......x.......", "....o.......o...", "..o...o...o...o.", "1:4 -:4 5,:4 -:4", "....x.......x...",
               "....o.......o.xx"},
    .sections =
        {
            {"I IV V7 I I IV V7 I",
             "5:2 5:2 6:2 5:2 3:4 1:4  4:2 6:2 8:2 6:2 4:4 6:4  5:2 7:2 9:2 7:2 5:2 4:2 2:4  3:4 1:4 5,:4 -:4 "
             "5:2 5:2 6:2 5:2 8:4 5:4  6:2 8:2 10:2 8:2 6:4 4:4  7:2 9:2 11:2 9:2 7:2 5:2 2:2 4:2  3:4 8:4 1:4 -:4"},
            {"vi iii IV I ii V I V",
             "3:2 4:2 3:2 2:2 1:4 6,:4  2:2 3:2 2:2 1:2 7,:4 5,:4  1:2 2:2 3:2 4:2 6:4 8:4  8:2 7:2 8:2 10:2 8:8 "
             "6:2 5:2 4:2 6:2 8:4 6:4  7:2 6:2 5:2 7:2 9:4 7:4  8:4 10:4 12:4 10:4  9:2 8:2 7:2 6:2 5:4 2:4"},
        },
    .form = {0, 0, 1, 0},
};

// Restaurant 4, the lantern house: a pentatonic koto tune over soft strings.
const Sheet kLanternHouse = {
    .title = "Lantern House",
    .bpm = 100,
    .tonic = 57,  // A minor
    .minor = true,
    .band = {.lead = Koto, .leadTonic = 69, .comp = Bells, .pad = Strings, .leadVolume = 62, .compVolume = 20},
    .groove = {"x.......x.......", "", "o...o...o...o...", "1:8 5:8", "a.......a.......", "........o...o.o."},
    .sections =
        {
            {"i VI iii VII i iv VII i",
             "8:4 7:2 5:2 4:4 5:4  3:4 4:2 3:2 1:8  3:2 5:2 7:4 5:2 7:2 8:4  7:4 5:4 4:8 "
             "5:2 7:2 8:4 10:4 8:4  11:4 10:2 8:2 7:4 8:4  7:2 8:2 7:2 5:2 4:4 2:4  1:12 -:4"},
            {"iv v VI VII iv v VI v",
             "4:4 6:4 8:4 6:4  5:4 7:4 9:4 7:4  6:2 8:2 10:4 8:2 6:2 3:4  7:6 5:2 4:8 "
             "8:2 10:2 11:4 10:2 8:2 6:4  7:2 9:2 12:4 9:2 7:2 5:4  3:4 5:4 6:4 5:4  5:8 7,:8"},
        },
    .form = {0, 1},
};

// Restaurant 5, the grand palace: piano, brass stabs, disco beat.
const Sheet kGrandPalace = {
    .title = "Grand Palace",
    .bpm = 124,
    .tonic = 57,  // A major
    .band = {.lead = Piano, .leadTonic = 69, .comp = Brass, .pad = Strings, .leadVolume = 60, .compVolume = 34},
    .groove = {"x...x...x...x...", "....x.......x...", "..O...O...O...O.", "1:2 8:2 1:2 8:2 1:2 8:2 1:2 8:2",
               "x.....x...x.....", "....x.......xxxx"},
    .sections =
        {
            {"I iii IV V I iii ii V",
             "1:2 3:2 5:2 8:4 7:2 5:4  7:4 5:2 3:2 5:8  6:2 8:2 10:2 8:4 6:2 4:4  5:2 7:2 9:4 7:8 "
             "8:2 10:2 12:2 10:4 8:2 5:4  7:2 9:2 7:2 5:2 3:8  4:2 6:2 8:2 6:2 4:2 2:2 4:4  5:8 -:8"},
            {"vi IV I V vi IV ii V",
             "6:4 8:4 10:4 8:4  8:2 6:2 4:4 6:8  5:4 8:4 10:4 12:4  11:4 9:4 7:8 "
             "10:2 10:2 8:2 10:6 12:4  11:2 10:2 8:2 6:6 8:4  6:4 8:4 9:4 11:4  12:8 9:4 7:4"},
        },
    .form = {0, 1},
};

// Comic scenes on the map: a tiptoeing mandolin, light and curious.
const Sheet kComics = {
    .title = "Comics",
    .bpm = 116,
    .tonic = 62,  // D major
    .band = {.lead = Mandolin, .leadTonic = 74, .comp = Marimba, .leadVolume = 64, .compVolume = 42},
    .groove = {"x.......x.......", "", "..o...o...o...o.", "1:2 -:6 5,:2 -:6", "....x.......x...", ""},
    .sections =
        {
            {"I vi ii V I vi IV V",
             "1:2 -:2 3:2 -:2 5:2 -:2 6:2 5:2  6:2 -:2 8:2 -:2 6:2 5:2 3:4  2:2 -:2 4:2 -:2 6:2 -:2 8:2 6:2  "
             "7:2 5:2 2:2 5:2 7:8  8:2 -:2 8:2 7:2 6:2 -:2 5:4  6:2 -:2 6:2 5:2 3:2 -:2 1:4  "
             "4:2 6:2 8:2 6:2 4:2 3:2 2:4  5,:2 7,:2 2:2 4:2 5:8"},
        },
    .form = {0},
};

// Mini-game levels: a bell tune in D minor, a little mysterious.
const Sheet kBonus = {
    .title = "Bonus",
    .bpm = 104,
    .tonic = 62,  // D minor
    .minor = true,
    .band = {.lead = Bells, .leadTonic = 74, .comp = Koto, .pad = Strings, .leadVolume = 50, .compVolume = 30},
    .groove = {"x.......x.......", "", "..o...o...o...o.", "1:4 -:4 1:4 5:4", "a.a.a.a.a.a.a.a.", ""},
    .sections =
        {
            {"i VI iv v i VI VII i",
             "5:2 4:2 3:2 1:2 5:4 8:4  6:4 5:2 3:2 1:8  4:2 6:2 8:2 6:2 4:4 1:4  2:4 5,:4 7,:8 "
             "8:2 7:2 5:2 3:2 5:4 8:4  10:4 8:2 6:2 3:8  2:2 4:2 7:2 9:2 7:4 4:4  1:8 -:8"},
        },
    .form = {0},
};

// The end of the game: a proud anthem on brass and strings, bells on top.
const Sheet kFinal = {
    .title = "Finale",
    .bpm = 100,
    .tonic = 60,  // C major
    .band = {.lead = Brass,
             .leadTonic = 72,
             .comp = Piano,
             .pad = Strings,
             .doubler = Bells,
             .leadVolume = 56,
             .compVolume = 30},
    .groove = {"x.......x.......", "....x.......x..x", "o.o.o.o.o.o.o.o.", "1:8 5:8", "a.a.a.a.a.a.a.a.",
               "....x...x.x.xxxx"},
    .sections =
        {
            {"I V vi iii IV I ii V",
             "8:8 7:4 8:4  9:8 7:4 5:4  6:8 8:4 10:4  7:8 5:4 3:4  4:4 6:4 8:4 6:4  5:4 8:4 10:8  "
             "9:4 8:4 6:4 4:4  5:12 7:4"},
            {"IV V iii vi ii V I I",
             "8:4 10:4 12:4 11:4  10:4 9:4 7:4 5:4  7:4 10:4 9:4 7:4  8:12 6:4  6:4 9:4 11:4 9:4  "
             "12:8 11:4 9:4  10:4 9:4 10:4 12:4  8:8 -:8"},
        },
    .form = {0, 1},
};

}  // namespace

std::vector<Note> ParseMelody(const std::string& notes, int tonic, bool minor, int firstRow, int channel,
                              int instrument, int volume) {
  std::vector<Note> out;
  int row = firstRow;
  for (const Token& t : Tokens(notes)) {
    if (!t.rest) {
      out.push_back(
          Note{row, channel, tonic + DegreeSemitones(t.degree, minor) + t.shift, instrument, volume, t.length});
    }
    row += t.length;
  }
  return out;
}

bool Track::Streamed() const { return file.size() > 4 && file.substr(file.size() - 4) == ".ogg"; }

// The order of this list is the order of "music\music.xml".
const std::vector<Track>& MusicTracks() {
  static const std::vector<Track> tracks = {
      {"Title", "music/title.ogg", [] { return Arrange(kTitle); }},
      {"Map", "music/map.xm", [] { return Arrange(kMap); }},
      {"Level_1", "music/diner.xm", [] { return Arrange(kDiner); }},
      {"Level_2", "music/seaside.xm", [] { return Arrange(kSeaside); }},
      {"Level_3", "music/bistro.xm", [] { return Arrange(kBistro); }},
      {"Level_4", "music/lantern_house.xm", [] { return Arrange(kLanternHouse); }},
      {"Level_5", "music/grand_palace.ogg", [] { return Arrange(kGrandPalace); }},
      {"Bonus", "music/bonus.xm", [] { return Arrange(kBonus); }},
      {"Comics", "music/comics.xm", [] { return Arrange(kComics); }},
      {"Final", "music/finale.ogg", [] { return Arrange(kFinal); }},
  };
  return tracks;
}

}  // namespace datagen::audio
