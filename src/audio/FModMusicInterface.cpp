#include "audio/WavWriter.h"
#include "audio/FModMusicInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Common.h"
#include "files/FileUtils.h"
#include "audio/FModLibrary.h"
#include "files/PakInterface.h"
#include "platform/Platform.h"

namespace Kiln {

using wav::PutId;
using wav::PutU32;

namespace {

using Lib = platform::SampleLibrary;

int LoopMode(bool loop) { return loop ? Lib::kLoopOn : Lib::kLoopOff; }

int Scaled(double volume, int scale) {
  const double value = volume * scale;
  if (!(value > 0.0)) return 0;
  return value > 100000.0 ? 100000 : static_cast<int>(value);
}


}  // namespace

FModMusicInterface::FModMusicInterface(platform::SoundDevice* device) { LoadFModDLL(device); }

FModMusicInterface::~FModMusicInterface() {
  // Songs live in the shared library, which the sound manager may keep alive: hand
  // them back rather than leave them there.
  for (const auto& [songId, info] : mMusicMap) {
    if (info.mModule != 0) {
      Library().SongFree(info.mModule);
    } else {
      Library().StopSound(songId);
      Library().SampleFree(info.mSample);
    }
  }
  mMusicMap.clear();
  FreeFModDLL();
}

platform::SampleLibrary& FModMusicInterface::Library() { return *gFModInstance->mLibrary; }

FModMusicInfo* FModMusicInterface::Find(int songId) {
  const auto it = mMusicMap.find(songId);
  return it == mMusicMap.end() ? nullptr : &it->second;
}

void FModMusicInterface::SetOnLibrary(int songId, const FModMusicInfo& info) {
  if (info.mModule != 0) {
    Library().SongSetMasterVolume(info.mModule,
                                  Scaled(info.mVolume * mMasterVolume, mMaxModuleVolume));
  } else {
    Library().SetVolume(songId, Scaled(info.mVolume * mMasterVolume, mMaxSampleVolume));
  }
}

void FModMusicInterface::StopSong(int songId, const FModMusicInfo& info) {
  if (info.mModule != 0) {
    Library().SongStop(info.mModule);
  } else {
    Library().StopSound(songId);
  }
}

bool FModMusicInterface::AddSong(int songId, const FModMusicInfo& info) {
  if (mMusicMap.emplace(songId, info).second) return true;
  // The id keeps its first song; the new one would never be freed.
  if (info.mModule != 0) Library().SongFree(info.mModule);
  if (info.mSample != nullptr) Library().SampleFree(info.mSample);
  return true;
}

// --- loading ------------------------------------------------------------------------

bool FModMusicInterface::LoadMusic(int songId, const std::string& fileName) {
  std::unique_ptr<ByteSource> file = OpenFileSource(fileName);
  if (!file) return false;
  FModMusicInfo info;
  info.mModule = Library().SongLoad(std::move(file));
  if (info.mModule == 0) return false;
  return AddSong(songId, info);
}

bool FModMusicInterface::LoadSample(int songId, const std::string& name, bool loop) {
  FModMusicInfo info;
  info.mSample = LoadSampleFile(name);
  if (info.mSample == nullptr) return false;
  info.mLoop = loop;
  return AddSong(songId, info);
}

bool FModMusicInterface::LoadSampleIntroLoop(int songId, const std::string& introName,
                                             const std::string& loopName, bool loop) {
  platform::PcmSample* intro = LoadSampleFile(introName);
  platform::PcmSample* body = LoadSampleFile(loopName);
  const auto freeBoth = [&] {
    if (intro != nullptr) Library().SampleFree(intro);
    if (body != nullptr) Library().SampleFree(body);
  };
  if (intro == nullptr || body == nullptr) {
    freeBoth();
    return false;
  }

  int introRate = 0;
  int bodyRate = 0;
  Library().SampleGetDefaults(intro, &introRate, nullptr, nullptr, nullptr);
  Library().SampleGetDefaults(body, &bodyRate, nullptr, nullptr, nullptr);
  const uint32_t introMode = Library().SampleGetMode(intro);
  const uint32_t bodyMode = Library().SampleGetMode(body);
  const uint32_t introLength = Library().SampleGetLength(intro);
  const uint32_t bodyLength = Library().SampleGetLength(body);
  if (introRate != bodyRate || introMode != bodyMode) {
    freeBoth();
    return false;
  }

  const uint64_t frames = static_cast<uint64_t>(introLength) + bodyLength;
  const uint32_t bytesPerFrame =
      ((introMode & Lib::kModeMono) != 0 ? 1 : 2) * ((introMode & Lib::kMode8Bits) != 0 ? 1 : 2);
  if (frames * bytesPerFrame > platform::kMaxPcmBytes) {
    freeBoth();
    return false;
  }
  platform::PcmSample* joined =
      Library().SampleAlloc(-1, static_cast<int>(frames), introMode | Lib::kModeLoopNormal,
                            introRate, 255, 128, 0);
  if (joined == nullptr) {
    freeBoth();
    return false;
  }

  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0;
  uint32_t n2 = 0;
  const uint32_t introBytes = introLength * bytesPerFrame;
  const uint32_t bodyBytes = bodyLength * bytesPerFrame;
  if (Library().SampleLock(joined, 0, static_cast<int>(introBytes + bodyBytes), &p1, &p2, &n1,
                           &n2)) {
    auto* dst = static_cast<uint8_t*>(p1);
    void* s1 = nullptr;
    void* s2 = nullptr;
    uint32_t m1 = 0;
    uint32_t m2 = 0;
    if (introBytes > 0 &&
        Library().SampleLock(intro, 0, static_cast<int>(introBytes), &s1, &s2, &m1, &m2)) {
      std::memcpy(dst, s1, std::min(m1, n1));
      Library().SampleUnlock(intro, s1, s2, m1, m2);
    }
    if (bodyBytes > 0 &&
        Library().SampleLock(body, 0, static_cast<int>(bodyBytes), &s1, &s2, &m1, &m2)) {
      if (n1 > introBytes) std::memcpy(dst + introBytes, s1, std::min(m1, n1 - introBytes));
      Library().SampleUnlock(body, s1, s2, m1, m2);
    }
    Library().SampleUnlock(joined, p1, p2, n1, n2);
  }
  freeBoth();
  // The loop is given as its start and its length.
  Library().SampleSetLoopPoints(joined, static_cast<int>(introLength),
                                static_cast<int>(bodyLength));

  FModMusicInfo info;
  info.mSample = joined;
  info.mLoop = loop;
  return AddSong(songId, info);
}

platform::PcmSample* FModMusicInterface::LoadSampleFile(const std::string& name) {
  // Named by the base name only: two songs of one name in different folders share it.
  const std::string cachePath = GetAppDataFolder() + "cached\\" + GetFileBaseName(name) + ".wav";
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
  WriteSampleCache(cachePath, sample);
  return sample;
}

// A plain WAV file: no source stamp, so the copy is used as long as it exists.
void FModMusicInterface::WriteSampleCache(const std::string& cachePath,
                                          platform::PcmSample* sample) {
  const uint32_t mode = Library().SampleGetMode(sample);
  int rate = 0;
  Library().SampleGetDefaults(sample, &rate, nullptr, nullptr, nullptr);
  const uint32_t channels = (mode & Lib::kModeMono) != 0 ? 1 : 2;
  const uint32_t bits = (mode & Lib::kMode8Bits) != 0 ? 8 : 16;
  const uint32_t blockAlign = bits * channels / 8;
  const uint64_t dataSize = static_cast<uint64_t>(Library().SampleGetLength(sample)) * blockAlign;
  if (dataSize == 0 || dataSize > platform::kMaxPcmBytes) return;

  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0;
  uint32_t n2 = 0;
  if (!Library().SampleLock(sample, 0, static_cast<int>(dataSize), &p1, &p2, &n1, &n2)) return;
  std::vector<uint8_t> file;
  file.reserve(44 + n1);
  wav::PutHeader(file, static_cast<uint32_t>(dataSize) + 36,
                 platform::PcmFormat{static_cast<int>(channels), rate, static_cast<int>(bits)});
  PutId(file, "data");
  PutU32(file, static_cast<uint32_t>(dataSize));
  const auto* bytes = static_cast<const uint8_t*>(p1);
  file.insert(file.end(), bytes, bytes + n1);
  Library().SampleUnlock(sample, p1, p2, n1, n2);

  wav::WriteWholeFile(cachePath, file);
}

// --- playing ------------------------------------------------------------------------

void FModMusicInterface::PlayMusic(int songId, int offset, bool noLoop) {
  FModMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  info->mVolume = info->mVolumeCap;
  info->mVolumeAdd = 0.0;
  if (info->mModule != 0) {
    SetOnLibrary(songId, *info);
    Library().SongSetLooping(info->mModule, LoopMode(!noLoop));
    Library().SongPlay(info->mModule);
    Library().SongSetOrder(info->mModule, offset);
  } else {
    // A sample song loops as it was loaded; offset and noLoop mean nothing to it.
    Library().PlaySound(songId, info->mSample);
    Library().SetLoopMode(songId, LoopMode(info->mLoop));
    SetOnLibrary(songId, *info);
  }
}

void FModMusicInterface::StopMusic(int songId) {
  FModMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  info->mVolume = 0.0;
  StopSong(songId, *info);
}

void FModMusicInterface::PauseMusic(int songId) {
  const FModMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  if (info->mModule != 0) {
    Library().SongSetPaused(info->mModule, true);
  } else {
    Library().SetPaused(songId, true);
  }
}

void FModMusicInterface::ResumeMusic(int songId) {
  const FModMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  if (info->mModule != 0) {
    Library().SongSetPaused(info->mModule, false);
  } else {
    Library().SetPaused(songId, false);
  }
}

void FModMusicInterface::StopAllMusic() {
  for (auto& [songId, info] : mMusicMap) {
    info.mVolume = 0.0;
    StopSong(songId, info);
  }
}

// This player keeps its songs until it is destroyed.
void FModMusicInterface::UnloadMusic(int) {}
void FModMusicInterface::UnloadAllMusic() {}
void FModMusicInterface::PauseAllMusic() {}
void FModMusicInterface::ResumeAllMusic() {}
void FModMusicInterface::SetSongMaxVolume(int, double) {}
void FModMusicInterface::SetMusicAmplify(int, double) {}

bool FModMusicInterface::IsPlaying(int songId) {
  const FModMusicInfo* info = Find(songId);
  if (info == nullptr) return false;
  // A sample song sounds on the channel of its id.
  if (info->mModule == 0) return Library().IsPlaying(songId);
  return Library().SongIsPlaying(info->mModule);
}

// --- fades and volumes --------------------------------------------------------------

void FModMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop) {
  FModMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  info->mVolumeAdd = speed;
  if (info->mModule == 0) {
    if (!Library().IsPlaying(songId)) {
      Library().PlaySound(songId, info->mSample);
      Library().SetLoopMode(songId, LoopMode(info->mLoop));
    }
    SetOnLibrary(songId, *info);
  } else {
    SetOnLibrary(songId, *info);
    Library().SongSetLooping(info->mModule, LoopMode(!noLoop));
    if (!Library().SongIsPlaying(info->mModule)) Library().SongPlay(info->mModule);
    if (offset != -1) Library().SongSetOrder(info->mModule, offset);
  }
}

void FModMusicInterface::FadeOut(int songId, bool stopSong, double speed) {
  FModMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  info->mStopOnFade = stopSong;
  info->mVolumeAdd = -speed;
}

void FModMusicInterface::FadeOutAll(bool stopSong, double speed) {
  for (auto& [songId, info] : mMusicMap) {
    info.mVolumeAdd = -speed;
    info.mStopOnFade = stopSong;
  }
}

void FModMusicInterface::SetSongVolume(int songId, double volume) {
  FModMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  info->mVolume = volume;
  SetOnLibrary(songId, *info);
}

void FModMusicInterface::SetVolume(double volume) {
  mMasterVolume = volume;
  for (const auto& [songId, info] : mMusicMap) SetOnLibrary(songId, info);
}

void FModMusicInterface::Update() {
  for (auto& [songId, info] : mMusicMap) {
    if (info.mVolumeAdd == 0.0) continue;
    info.mVolume += info.mVolumeAdd;
    if (info.mVolume > info.mVolumeCap) {
      info.mVolume = info.mVolumeCap;
      info.mVolumeAdd = 0.0;
    } else if (info.mVolume < 0.0) {
      info.mVolume = 0.0;
      info.mVolumeAdd = 0.0;
      if (info.mStopOnFade) StopSong(songId, info);
    }
    SetOnLibrary(songId, info);
  }
}

}  // namespace Kiln
