/*
 * Runs a finished file from memory through the platform decoders or music engine, measures the
 * samples that come out, and throws at the first failed requirement. Effects are measured as
 * decoded, music as the mixer renders it. Both paths end in the same level test, so a returned
 * FileLevels has already passed it.
 */
#include "AudioCheck.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/Mixer.h"
#include "platform/Music.h"
#include "platform/SoundFiles.h"

namespace datagen::audio {

namespace {

void Require(bool ok, const std::string& file, const std::string& what) {
  if (!ok) throw std::runtime_error(file + ": " + what);
}

void RequireSensible(const FileLevels& f) {
  // Each limit is phrased as what must hold, so a NaN level fails too: comparisons with NaN are
  // false.
  Require(f.levels.peak < kMaxPeak, f.file, "clips (peak " + std::to_string(f.levels.peak) + ")");
  Require(std::fabs(f.levels.dc) < kMaxDc, f.file, "is off centre (DC " + std::to_string(f.levels.dc) + ")");
  Require(f.levels.rms > kMinRms, f.file, "is nearly silent (RMS " + std::to_string(f.levels.rms) + ")");
}

constexpr int kMixRate = platform::kMixRate;
// Music is measured over its first minute, which covers every generated loop.
constexpr int kMusicSeconds = 60;

}  // namespace

FileLevels CheckSound(const std::string& file, const Bytes& bytes) {
  std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(bytes);
  std::string error;
  const std::optional<platform::PcmData> pcm = platform::DecodeSoundFile(*source, &error);
  Require(pcm.has_value(), file, "unreadable: " + error);
  Require(pcm->format.bits == 16 && pcm->format.channels == 1, file, "is not 16-bit mono");
  Require(pcm->format.rate == 22050 || pcm->format.rate == 44100, file, "has an unexpected rate");
  // The format checks above make two bytes one sample and one sample one frame, so 11025 samples
  // at 22050 Hz last 0.5 seconds.
  std::vector<std::int16_t> samples(pcm->bytes.size() / 2);
  std::memcpy(samples.data(), pcm->bytes.data(), samples.size() * 2);
  FileLevels f{file, static_cast<double>(samples.size()) / pcm->format.rate, Measure(samples)};
  RequireSensible(f);
  return f;
}

FileLevels CheckMusic(const std::string& file, const Bytes& bytes, bool streamed) {
  auto mixer = std::make_shared<platform::Mixer>();
  platform::MixerSoundDevice device(mixer);
  platform::MusicEngine engine(device);
  std::string error;
  const std::uint32_t handle = streamed ? engine.OpenStream(Kiln::MakeMemorySource(bytes), &error)
                                        : engine.OpenModule(Kiln::MakeMemorySource(bytes), &error);
  Require(handle != 0, file, "refused by the music engine: " + error);
  // Looping is set before playback so that a track shorter than the minute repeats instead of
  // leaving silence that would lower the RMS.
  Require(engine.SetLoop(handle, true) && engine.Play(handle, true), file, "does not play");
  std::vector<std::int16_t> mixed(static_cast<std::size_t>(kMixRate) * kMusicSeconds * 2, 0);
  {
    platform::MixerGuard guard(*mixer);
    // The length is passed in frames, half the buffer's element count, since each stereo frame
    // fills two.
    mixer->MixLocked(mixed.data(), kMixRate * kMusicSeconds);
  }
  FileLevels f{file, kMusicSeconds, Measure(mixed)};
  RequireSensible(f);
  return f;
}

}  // namespace datagen::audio
