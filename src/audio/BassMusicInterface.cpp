#include "audio/BassMusicInterface.h"

#include <mutex>

#include "base/Common.h"
#include "files/PakInterface.h"
#include "platform/Mixer.h"

namespace Kiln {

BASS_INSTANCE* gBassInstance = nullptr;

namespace {

std::mutex gBassLock;
int gBassRefCount = 0;

// Flag bits of the library: loop, and the ramping bits it ignores.
constexpr uint32_t kFlagLoop = platform::StreamLibrary::kFlagLoop;
constexpr uint32_t kFlagsModulePlay = 0x8200;
constexpr uint32_t kFlagsModuleFade = 0x200;
constexpr uint32_t kFlagsModuleLoad = 0x204;

// An order number as the library's position: bit 31 set, sign-extended to 64 bits.
uint64_t OrderPosition(int order) {
  const uint32_t value = (static_cast<uint32_t>(order) & 0xFFFF) | 0x80000000u;
  return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(value)));
}

// 0..100 for the library from a linear volume; never below 0, which an unsigned
// option would read as loudest.
int Percent(double volume) {
  const double percent = volume * 100.0;
  if (!(percent > 0.0)) return 0;
  return percent > 100000.0 ? 100000 : static_cast<int>(percent);
}

}  // namespace

// --- the shared library -----------------------------------------------------------------

BASS_INSTANCE::BASS_INSTANCE(platform::SoundDevice* device) {
  if (device == nullptr) {
    mSilentDevice =
        std::make_unique<platform::MixerSoundDevice>(std::make_shared<platform::Mixer>());
    device = mSilentDevice.get();
  }
  mEngine = platform::CreateMusicEngine(*device);
  mLibrary = std::make_unique<platform::StreamLibrary>(*mEngine);
}

BASS_INSTANCE::~BASS_INSTANCE() {
  mLibrary.reset();
  mEngine.reset();
}

void LoadBassDLL(platform::SoundDevice* device) {
  std::lock_guard<std::mutex> guard(gBassLock);
  ++gBassRefCount;
  if (gBassInstance == nullptr) gBassInstance = new BASS_INSTANCE(device);
}

void FreeBassDLL() {
  std::lock_guard<std::mutex> guard(gBassLock);
  if (gBassInstance == nullptr) return;
  if (--gBassRefCount < 1) {
    delete gBassInstance;
    gBassInstance = nullptr;
    gBassRefCount = 0;
  }
}

// --- construction -------------------------------------------------------------------

BassMusicInterface::BassMusicInterface(platform::SoundDevice* device) {
  LoadBassDLL(device);
  // Starting the library must leave the output volume as the user had it.
  const double outputVolume = device != nullptr ? device->SystemVolume() : 1.0;
  Library().Init(1, 44100, 0, nullptr);
  Library().SetConfig(0, 2000);
  if (device != nullptr) device->SetSystemVolume(outputVolume);
  Library().Start();
  mMaxMusicVolume = 40;
}

BassMusicInterface::~BassMusicInterface() {
  Library().Stop();
  Library().Free();
  FreeBassDLL();
}

platform::StreamLibrary& BassMusicInterface::Library() { return *gBassInstance->mLibrary; }

BassMusicInfo* BassMusicInterface::Find(int songId) {
  const auto it = mMusicMap.find(songId);
  return it == mMusicMap.end() ? nullptr : &it->second;
}

void BassMusicInterface::SetOnLibrary(const BassMusicInfo& info) {
  Library().ChannelSetAttributes(info.GetHandle(), platform::StreamLibrary::kFrequencyUnchanged,
                                 Percent(info.mVolume),
                                 platform::StreamLibrary::kPanUnchanged);
}

void BassMusicInterface::FreeHandles(const BassMusicInfo& info) {
  if (info.mHStream != 0) {
    Library().StreamFree(info.mHStream);
  } else if (info.mHMusic != 0) {
    Library().MusicFree(info.mHMusic);
  }
}

// --- loading ------------------------------------------------------------------------

bool BassMusicInterface::LoadMusic(int songId, const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  const std::string extension =
      dot == std::string::npos ? std::string() : StringToLower(fileName.substr(dot + 1));

  BassMusicInfo info;
  if (extension == "wav" || extension == "ogg" || extension == "mp3") {
    info.mHStream = Library().StreamCreateFile(OpenFileSource(fileName), 0, 0, 0);
  } else {
    std::unique_ptr<ByteSource> file = OpenFileSource(fileName);
    if (!file) return false;
    info.mHMusic = Library().MusicLoad(std::move(file), 0, 0, kFlagsModuleLoad, 0);
  }
  if (info.GetHandle() == 0) return false;

  // The id keeps its first song; the second handle would otherwise never be freed.
  if (!mMusicMap.emplace(songId, info).second) FreeHandles(info);
  return true;
}

void BassMusicInterface::UnloadMusic(int songId) {
  BassMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  StopMusic(songId);
  FreeHandles(*info);
  mMusicMap.erase(songId);
}

void BassMusicInterface::UnloadAllMusic() {
  StopAllMusic();
  for (const auto& [songId, info] : mMusicMap) FreeHandles(info);
  mMusicMap.clear();
}

// --- playing ------------------------------------------------------------------------

void BassMusicInterface::PlayModuleAt(const BassMusicInfo& info, int offset, uint32_t flags) {
  Library().ChannelStop(info.mHMusic);
  Library().ChannelSetPosition(info.mHMusic, OrderPosition(offset));
  Library().ChannelSetFlags(info.mHMusic, flags);
  Library().ChannelPlay(info.mHMusic, false);
}

void BassMusicInterface::PlayStreamAt(const BassMusicInfo& info, int offset, bool noLoop) {
  Library().ChannelSetFlags(info.mHStream, noLoop ? 0 : kFlagLoop);
  // Offset -1 continues where the stream stood; anything else starts over.
  Library().ChannelPlay(info.mHStream, offset != -1);
  if (offset > 0) Library().ChannelSetPosition(info.mHStream, static_cast<uint64_t>(offset));
}

void BassMusicInterface::PlayMusic(int songId, int offset, bool noLoop) {
  BassMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  info->mVolume = info->mVolumeCap;
  info->mVolumeAdd = 0.0;
  info->mStopOnFade = noLoop;
  SetOnLibrary(*info);
  Library().ChannelStop(info->GetHandle());
  if (info->mHMusic != 0) {
    PlayModuleAt(*info, offset, (noLoop ? 0 : kFlagLoop) | kFlagsModulePlay);
  } else {
    PlayStreamAt(*info, offset, noLoop);
  }
}

void BassMusicInterface::StopMusic(int songId) {
  BassMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  info->mVolume = 0.0;
  Library().ChannelStop(info->GetHandle());
}

void BassMusicInterface::StopAllMusic() {
  for (auto& [songId, info] : mMusicMap) {
    info.mVolume = 0.0;
    Library().ChannelStop(info.GetHandle());
  }
}

void BassMusicInterface::PauseMusic(int songId) {
  if (BassMusicInfo* info = Find(songId)) Library().ChannelPause(info->GetHandle());
}

void BassMusicInterface::ResumeMusic(int songId) {
  if (BassMusicInfo* info = Find(songId)) Library().ChannelPlay(info->GetHandle(), false);
}

void BassMusicInterface::PauseAllMusic() {
  for (const auto& [songId, info] : mMusicMap) {
    if (Library().ChannelIsActive(info.GetHandle()) == platform::StreamLibrary::kActivePlaying) {
      Library().ChannelPause(info.GetHandle());
    }
  }
}

void BassMusicInterface::ResumeAllMusic() {
  for (const auto& [songId, info] : mMusicMap) {
    if (Library().ChannelIsActive(info.GetHandle()) == platform::StreamLibrary::kActivePaused) {
      Library().ChannelPlay(info.GetHandle(), false);
    }
  }
}

bool BassMusicInterface::IsPlaying(int songId) {
  const BassMusicInfo* info = Find(songId);
  return info != nullptr &&
         Library().ChannelIsActive(info->GetHandle()) == platform::StreamLibrary::kActivePlaying;
}

// --- fades and volumes --------------------------------------------------------------

void BassMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop) {
  BassMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  // The fade starts from the song's current volume.
  info->mVolumeAdd = speed;
  info->mStopOnFade = noLoop;
  Library().ChannelStop(info->GetHandle());
  SetOnLibrary(*info);
  if (info->mHMusic != 0) {
    if (offset == -1) {
      Library().ChannelPlay(info->mHMusic, true);
    } else {
      PlayModuleAt(*info, offset, (noLoop ? 0 : kFlagLoop) | kFlagsModuleFade);
    }
  } else {
    PlayStreamAt(*info, offset, noLoop);
  }
}

void BassMusicInterface::FadeOut(int songId, bool stopSong, double speed) {
  BassMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  if (info->mVolume != 0.0) info->mVolumeAdd = -speed;
  info->mStopOnFade = stopSong;
}

void BassMusicInterface::FadeOutAll(bool stopSong, double speed) {
  for (auto& [songId, info] : mMusicMap) {
    info.mVolumeAdd = -speed;
    info.mStopOnFade = stopSong;
  }
}

void BassMusicInterface::SetSongVolume(int songId, double volume) {
  BassMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  info->mVolume = volume;
  SetOnLibrary(*info);
}

void BassMusicInterface::SetSongMaxVolume(int songId, double volume) {
  BassMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  info->mVolumeCap = volume;
  if (volume < info->mVolume) info->mVolume = volume;
  SetOnLibrary(*info);
}

void BassMusicInterface::SetVolume(double volume) {
  const int percent = Percent(volume);
  Library().SetConfig(platform::StreamLibrary::kConfigModuleVolume, static_cast<uint32_t>(percent));
  Library().SetConfig(platform::StreamLibrary::kConfigStreamVolume, static_cast<uint32_t>(percent));
}

void BassMusicInterface::SetMusicAmplify(int songId, double amplification) {
  const BassMusicInfo* info = Find(songId);
  if (info == nullptr) return;
  Library().MusicSetAttribute(info->GetHandle(), platform::StreamLibrary::kAttribAmplify,
                              static_cast<uint32_t>(Percent(amplification)));
}

void BassMusicInterface::Update() {
  for (auto& [songId, info] : mMusicMap) {
    if (info.mVolumeAdd == 0.0) continue;
    info.mVolume += info.mVolumeAdd;
    if (info.mVolume > info.mVolumeCap) {
      info.mVolume = info.mVolumeCap;
      info.mVolumeAdd = 0.0;
    } else if (info.mVolume < 0.0) {
      info.mVolume = 0.0;
      info.mVolumeAdd = 0.0;
      if (info.mStopOnFade) Library().ChannelStop(info.GetHandle());
    }
    SetOnLibrary(info);
  }
}

}  // namespace Kiln
