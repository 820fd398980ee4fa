/*
 * Plays songs through the shared sample library, in two kinds: modules, addressed by the handle in
 * mModule, and decoded samples, played on the channel numbered like the song id. A nonzero mModule
 * selects the kind wherever a song is started, stopped, paused or given a volume. The flavour
 * takes a library reference when it is built and drops it when destroyed, and every library call
 * in between relies on it. Sample songs come from a WAV cache or an ".ogg" file, can be joined
 * from an intro and a loop part, and are then registered with AddSong.
 */
#include "audio/FModMusicInterface.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/FModLibrary.h"
#include "audio/WavWriter.h"
#include "base/Common.h"
#include "files/FileUtils.h"
#include "files/PakInterface.h"
#include "platform/Platform.h"

namespace Kiln {

using wav::PutId;
using wav::PutU32;

namespace {

using Lib = platform::SampleLibrary;

int LoopMode(bool loop) { return loop ? Lib::kLoopOn : Lib::kLoopOff; }

// Truncates to a whole step: 0.5 on a scale of 255 gives 127. Negative values and NaN become 0,
// and the upper cap is applied before the cast, because converting a double too large for int is
// undefined.
int Scaled(double volume, int scale) {
  const double value = volume * scale;
  if (!(value > 0.0)) return 0;
  return value > 100000.0 ? 100000 : static_cast<int>(value);
}

// Gives 4 for 16-bit stereo and 1 for 8-bit mono; a mode without the mono or 8-bit flag counts as
// stereo or 16-bit.
uint32_t BytesPerFrame(uint32_t mode) {
  return ((mode & Lib::kModeMono) != 0 ? 1 : 2) * ((mode & Lib::kMode8Bits) != 0 ? 1 : 2);
}

}  // namespace

// Explicit instantiation: the template's members for this flavour are compiled into this file.
template class MusicPlayer<FModFlavour>;

// --- the library reference ----------------------------------------------------------

FModFlavour::FModFlavour(platform::SoundDevice* device) { LoadFModDLL(device); }

FModFlavour::~FModFlavour() { FreeFModDLL(); }

// Songs live in the shared library, which the sound manager may keep alive: hand
// them back rather than leave them there.
void FModFlavour::Close(const std::map<int, Song>& songs) {
  for (const auto& [songId, song] : songs) {
    if (song.mModule != 0) {
      Library().SongFree(song.mModule);
    } else {
      // The channel is stopped before its sample is freed, so nothing is still playing from that
      // memory.
      Library().StopSound(songId);
      Library().SampleFree(song.mSample);
    }
  }
}

platform::SampleLibrary& FModFlavour::Library() { return *gFModInstance->mLibrary; }

bool FModFlavour::Load(const std::string& fileName, Song& song) {
  std::unique_ptr<ByteSource> file = OpenFileSource(fileName);
  if (!file) return false;
  // The library takes over the open file. A handle of 0 means failure, and it is also the value
  // that marks a sample song elsewhere, so a failed song must not be kept as a module.
  song.mModule = Library().SongLoad(std::move(file));
  return song.mModule != 0;
}

void FModFlavour::Free(const Song& song) {
  if (song.mModule != 0) Library().SongFree(song.mModule);
  if (song.mSample != nullptr) Library().SampleFree(song.mSample);
}

// --- playing ------------------------------------------------------------------------

void FModFlavour::StartSample(int songId, const Song& song) {
  // The loop mode is set on the channel, not on the sample, so it follows the call that starts the
  // sample there.
  Library().PlaySound(songId, song.mSample);
  Library().SetLoopMode(songId, LoopMode(song.mLoop));
}

void FModFlavour::Play(int songId, const Song& song, int offset, bool noLoop) {
  if (song.mModule != 0) {
    // A module carries its own volume, so it can be set before the first note; a sample's volume
    // goes to its channel and is set after the start.
    Apply(songId, song);
    Library().SongSetLooping(song.mModule, LoopMode(!noLoop));
    Library().SongPlay(song.mModule);
    Library().SongSetOrder(song.mModule, offset);
  } else {
    // A sample song loops as it was loaded; offset and noLoop mean nothing to it.
    StartSample(songId, song);
    Apply(songId, song);
  }
}

// A song that still sounds goes on from where it is.
void FModFlavour::FadeIn(int songId, const Song& song, int offset, bool noLoop) {
  // No volume is ramped here: Apply just sets the song's current mVolume. A sample already playing
  // is not restarted and also keeps its loop mode.
  if (song.mModule == 0) {
    if (!Library().IsPlaying(songId)) StartSample(songId, song);
    Apply(songId, song);
  } else {
    Apply(songId, song);
    Library().SongSetLooping(song.mModule, LoopMode(!noLoop));
    if (!Library().SongIsPlaying(song.mModule)) Library().SongPlay(song.mModule);
    // An offset of -1 keeps the module's position; any other value jumps even when the song was
    // already playing.
    if (offset != -1) Library().SongSetOrder(song.mModule, offset);
  }
}

void FModFlavour::Stop(int songId, const Song& song) {
  if (song.mModule != 0) {
    Library().SongStop(song.mModule);
  } else {
    Library().StopSound(songId);
  }
}

void FModFlavour::SetPaused(int songId, const Song& song, bool paused) {
  if (song.mModule != 0) {
    Library().SongSetPaused(song.mModule, paused);
  } else {
    Library().SetPaused(songId, paused);
  }
}

// A sample song sounds on the channel of its id.
bool FModFlavour::IsPlaying(int songId, const Song& song) {
  if (song.mModule == 0) return Library().IsPlaying(songId);
  return Library().SongIsPlaying(song.mModule);
}

// --- volumes ------------------------------------------------------------------------

void FModFlavour::Apply(int songId, const Song& song) {
  // Song and master volume multiply before scaling: 0.5 and 0.5 with a maximum of 200 give 50.
  // Modules and samples have separate maximums.
  const double volume = song.mVolume * mMasterVolume;
  if (song.mModule != 0) {
    Library().SongSetMasterVolume(song.mModule, Scaled(volume, mMaxModuleVolume));
  } else {
    Library().SetVolume(songId, Scaled(volume, mMaxSampleVolume));
  }
}

void FModFlavour::SetVolume(double volume, const std::map<int, Song>& songs) {
  mMasterVolume = volume;
  // Each song is updated, playing or not, because the library holds the scaled product and does
  // not know the master volume.
  for (const auto& [songId, song] : songs) Apply(songId, song);
}

// --- sample songs -------------------------------------------------------------------

bool FModMusicInterface::LoadSample(int songId, const std::string& name, bool loop) {
  FModMusicInfo song;
  song.mSample = LoadSampleFile(name);
  if (song.mSample == nullptr) return false;
  // Only remembered here; StartSample turns it into the channel's loop mode at each start.
  song.mLoop = loop;
  return AddSong(songId, song);
}

bool FModMusicInterface::LoadSampleIntroLoop(int songId, const std::string& introName, const std::string& loopName,
                                             bool loop) {
  platform::PcmSample* intro = LoadSampleFile(introName);
  platform::PcmSample* body = LoadSampleFile(loopName);
  // JoinSamples copies the audio, so both parts are freed right after it whether or not the join
  // worked, and also when just one of them loaded.
  platform::PcmSample* joined = intro != nullptr && body != nullptr ? JoinSamples(intro, body) : nullptr;
  if (intro != nullptr) Library().SampleFree(intro);
  if (body != nullptr) Library().SampleFree(body);
  if (joined == nullptr) return false;

  FModMusicInfo song;
  song.mSample = joined;
  song.mLoop = loop;
  return AddSong(songId, song);
}

platform::PcmSample* FModMusicInterface::JoinSamples(platform::PcmSample* intro, platform::PcmSample* body) {
  int introRate = 0;
  int bodyRate = 0;
  Library().SampleGetDefaults(intro, &introRate, nullptr, nullptr, nullptr);
  Library().SampleGetDefaults(body, &bodyRate, nullptr, nullptr, nullptr);
  const uint32_t introMode = Library().SampleGetMode(intro);
  const uint32_t bodyMode = Library().SampleGetMode(body);
  const uint32_t introLength = Library().SampleGetLength(intro);
  const uint32_t bodyLength = Library().SampleGetLength(body);
  // The parts are copied byte by byte without conversion, so a different rate or sample format
  // cannot be joined.
  if (introRate != bodyRate || introMode != bodyMode) return nullptr;

  // Added in 64 bits so that two long parts cannot wrap around; the size is checked before
  // anything is narrowed to int.
  const uint64_t frames = static_cast<uint64_t>(introLength) + bodyLength;
  const uint32_t bytesPerFrame = BytesPerFrame(introMode);
  if (frames * bytesPerFrame > platform::kMaxPcmBytes) return nullptr;
  platform::PcmSample* joined =
      Library().SampleAlloc(-1, static_cast<int>(frames), introMode | Lib::kModeLoopNormal, introRate, 255, 128, 0);
  if (joined == nullptr) return nullptr;

  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0;
  uint32_t n2 = 0;
  const uint32_t introBytes = introLength * bytesPerFrame;
  const uint32_t bodyBytes = bodyLength * bytesPerFrame;
  // The loop is given as its start and its length.
  Library().SampleSetLoopPoints(joined, static_cast<int>(introLength), static_cast<int>(bodyLength));
  if (!Library().SampleLock(joined, 0, static_cast<int>(introBytes + bodyBytes), &p1, &p2, &n1, &n2)) {
    return joined;
  }
  auto* dst = static_cast<uint8_t*>(p1);
  void* s1 = nullptr;
  void* s2 = nullptr;
  uint32_t m1 = 0;
  uint32_t m2 = 0;
  if (introBytes > 0 && Library().SampleLock(intro, 0, static_cast<int>(introBytes), &s1, &s2, &m1, &m2)) {
    std::memcpy(dst, s1, std::min(m1, n1));
    Library().SampleUnlock(intro, s1, s2, m1, m2);
  }
  if (bodyBytes > 0 && Library().SampleLock(body, 0, static_cast<int>(bodyBytes), &s1, &s2, &m1, &m2)) {
    // The test comes before the subtraction, which is unsigned and would wrap to a huge size. In
    // 16-bit stereo, an intro of 1000 frames puts the body at byte 4000.
    if (n1 > introBytes) std::memcpy(dst + introBytes, s1, std::min(m1, n1 - introBytes));
    Library().SampleUnlock(body, s1, s2, m1, m2);
  }
  Library().SampleUnlock(joined, p1, p2, n1, n2);
  return joined;
}

// The cached copy wins and the ".ogg" is then not opened; a cached file the library cannot load
// falls through to the source. For "music/title" the copy is "title.wav" in the cache folder.
// Returns null when neither loads, and otherwise a sample that must be freed through the library.
platform::PcmSample* FModMusicInterface::LoadSampleFile(const std::string& name) {
  // Named by the base name only: two songs of one name in different folders share it.
  const std::string cachePath = GetCacheFolder() + GetFileBaseName(name) + ".wav";
  MakeDirectories(GetFileDirectory(cachePath));

  if (std::unique_ptr<ByteSource> cached = OpenFileSource(cachePath)) {
    if (platform::PcmSample* sample = Library().SampleLoad(-1, std::move(cached), 0, 0, 0)) {
      return sample;
    }
  }
  std::unique_ptr<ByteSource> source = OpenFileSource(name + ".ogg");
  if (!source) return nullptr;
  platform::PcmSample* sample = Library().SampleLoad(-1, std::move(source), 0, 0, 0);
  if (sample == nullptr) return nullptr;
  // A cache that could not be written does not matter to the caller: the decoded sample is
  // returned either way.
  WriteSampleCache(cachePath, sample);
  return sample;
}

// A plain WAV file: no source stamp, so the copy is used as long as it exists.
void FModMusicInterface::WriteSampleCache(const std::string& cachePath, platform::PcmSample* sample) {
  const uint32_t mode = Library().SampleGetMode(sample);
  int rate = 0;
  Library().SampleGetDefaults(sample, &rate, nullptr, nullptr, nullptr);
  const uint32_t channels = (mode & Lib::kModeMono) != 0 ? 1 : 2;
  const uint32_t bits = (mode & Lib::kMode8Bits) != 0 ? 8 : 16;
  // For 16-bit stereo this is 16 * 2 / 8 = 4 bytes per frame, which turns the length in frames
  // into bytes.
  const uint32_t blockAlign = bits * channels / 8;
  const uint64_t dataSize = static_cast<uint64_t>(Library().SampleGetLength(sample)) * blockAlign;
  // An empty or oversized sample gets no cache file, so it is decoded from its source each time.
  if (dataSize == 0 || dataSize > platform::kMaxPcmBytes) return;

  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0;
  uint32_t n2 = 0;
  if (!Library().SampleLock(sample, 0, static_cast<int>(dataSize), &p1, &p2, &n1, &n2)) return;
  std::vector<uint8_t> file;
  file.reserve(44 + n1);
  // The RIFF size leaves out its own first 8 bytes: a 44-byte header plus the data, less 8, is the
  // data size plus 36.
  wav::PutHeader(file, static_cast<uint32_t>(dataSize) + 36,
                 platform::PcmFormat{static_cast<int>(channels), rate, static_cast<int>(bits)});
  PutId(file, "data");
  PutU32(file, static_cast<uint32_t>(dataSize));
  const auto* bytes = static_cast<const uint8_t*>(p1);
  file.insert(file.end(), bytes, bytes + n1);
  // The audio has been copied into the vector by now, so the sample is not kept locked during the
  // disk write.
  Library().SampleUnlock(sample, p1, p2, n1, n2);

  wav::WriteWholeFile(cachePath, file);
}

}  // namespace Kiln
