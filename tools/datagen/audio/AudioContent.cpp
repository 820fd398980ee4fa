// Sounds and music: every effect and track is made, written and read back with
// the game's own readers on the worker pool; "music\music.xml" lists the tracks.
#include <cmath>
#include <sstream>

#include "../Datagen.h"
#include "AudioCheck.h"
#include "AudioFiles.h"
#include "Music.h"
#include "SoundEffects.h"

namespace datagen {

namespace {

using namespace audio;

// Music is mixed at this rate for the tracks we stream; quality keeps each
// under a few hundred kilobytes.
constexpr int kStreamRate = 44100;
constexpr float kStreamQuality = 0.0f;
// Streamed music peaks lower than the effects, to sit as loud as the modules
// and leave room for the effects on top.
constexpr double kMusicPeakDb = -6;
constexpr float kSoundQuality = 0.4f;

Bytes EncodeSound(const SoundEffect& effect, const Signal& s) {
  switch (effect.kind) {
    case SoundFile::Wav: return EncodeWav(ToPcm16(s.samples), 1, s.rate);
    case SoundFile::Au: return EncodeAu(ToPcm16(s.samples), s.rate);
    case SoundFile::Ogg: return EncodeOgg(s.samples, 1, s.rate, kSoundQuality);
  }
  return {};
}

void MakeSound(Output& out, const SoundEffect& effect) {
  Signal s = effect.make(effect.rate);
  Master(s, effect.peakDb);
  const std::string file = effect.path + effect.Extension();
  const Bytes bytes = EncodeSound(effect, s);
  CheckSound(file, bytes);
  out.Bytes(file, bytes);
}

Bytes StreamedTrack(const Song& song) {
  std::vector<float> pcm = RenderSong(song, kStreamRate);
  Signal left, right;
  left.rate = right.rate = kStreamRate;
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
    left.samples.push_back(pcm[i]);
    right.samples.push_back(pcm[i + 1]);
  }
  RemoveDc(left);
  RemoveDc(right);
  const double peak = std::max(Measure(left.samples).peak, Measure(right.samples).peak);
  const double gain = peak > 0 ? std::pow(10.0, kMusicPeakDb / 20.0) / peak : 1.0;
  for (std::size_t i = 0; i < left.samples.size(); ++i) {
    pcm[i * 2] = static_cast<float>(left.samples[i] * gain);
    pcm[i * 2 + 1] = static_cast<float>(right.samples[i] * gain);
  }
  return EncodeOgg(pcm, 2, kStreamRate, kStreamQuality);
}

void MakeTrack(Output& out, const Track& track) {
  const Song song = track.compose();
  const Bytes bytes = track.Streamed() ? StreamedTrack(song) : WriteModule(song);
  CheckMusic(track.file, bytes, track.Streamed());
  out.Bytes(track.file, bytes);
}

std::string MusicCatalogueXml() {
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Music>\n";
  for (const Track& track : MusicTracks()) {
    xml << "  <Composition Name=\"" << track.composition << "\"><Sound file=\"" << track.file << "\"/></Composition>\n";
  }
  xml << "</Music>\n";
  return xml.str();
}

}  // namespace

void GenerateAudio(Output& out) {
  // The music takes longest: queued first, it is not left running alone at the end.
  for (const Track& track : MusicTracks()) {
    out.Later([&out, &track] { MakeTrack(out, track); });
  }
  for (const SoundEffect& effect : SoundEffects()) {
    out.Later([&out, &effect] { MakeSound(out, effect); });
  }
  out.Text("music\\music.xml", MusicCatalogueXml());
}

std::vector<ManifestEntry> AudioManifest() {
  std::vector<ManifestEntry> entries;
  for (const SoundEffect& effect : SoundEffects()) {
    entries.push_back(ManifestEntry{effect.group, "Sound", effect.id, effect.path, {}});
  }
  return entries;
}

}  // namespace datagen
