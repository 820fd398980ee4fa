#pragma once
// Music through the streaming library: ".wav", ".ogg" and ".mp3" files become
// streams decoded while they play, every other file a tracker module. The library
// is one instance for the process, counted by its users.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "audio/MusicInterface.h"
#include "platform/Music.h"
#include "platform/Sound.h"

namespace Kiln {

class BASS_INSTANCE {
 public:
  // Plays through the device, or through an output nobody hears when there is none.
  explicit BASS_INSTANCE(platform::SoundDevice* device);
  virtual ~BASS_INSTANCE();
  BASS_INSTANCE(const BASS_INSTANCE&) = delete;
  BASS_INSTANCE& operator=(const BASS_INSTANCE&) = delete;

  std::unique_ptr<platform::SoundDevice> mSilentDevice;
  std::unique_ptr<platform::MusicEngine> mEngine;
  std::unique_ptr<platform::StreamLibrary> mLibrary;
};

// The process's instance; null while nobody holds a reference.
extern BASS_INSTANCE* gBassInstance;

void LoadBassDLL(platform::SoundDevice* device);
void FreeBassDLL();

struct BassMusicInfo {
  uint32_t mHMusic = 0;    // module handle, or 0
  uint32_t mHStream = 0;   // stream handle, or 0
  double mVolume = 0.0;
  double mVolumeAdd = 0.0;   // change per Update; 0 when no fade runs
  double mVolumeCap = 1.0;   // ceiling: the target of fade-ins and of PlayMusic
  bool mStopOnFade = false;

  uint32_t GetHandle() const { return mHMusic != 0 ? mHMusic : mHStream; }
};

class BassMusicInterface : public MusicInterface {
 public:
  // A null device plays silently.
  explicit BassMusicInterface(platform::SoundDevice* device);
  ~BassMusicInterface() override;
  BassMusicInterface(const BassMusicInterface&) = delete;
  BassMusicInterface& operator=(const BassMusicInterface&) = delete;

  bool LoadMusic(int songId, const std::string& fileName) override;
  void PlayMusic(int songId, int offset, bool noLoop) override;
  void StopMusic(int songId) override;
  void PauseMusic(int songId) override;
  void ResumeMusic(int songId) override;
  void StopAllMusic() override;
  void UnloadMusic(int songId) override;
  void UnloadAllMusic() override;
  void PauseAllMusic() override;
  void ResumeAllMusic() override;
  void FadeIn(int songId, int offset, double speed, bool noLoop) override;
  void FadeOut(int songId, bool stopSong, double speed) override;
  void FadeOutAll(bool stopSong, double speed) override;
  void SetSongVolume(int songId, double volume) override;
  void SetSongMaxVolume(int songId, double volume) override;
  bool IsPlaying(int songId) override;
  void SetVolume(double volume) override;
  void SetMusicAmplify(int songId, double amplification) override;
  void Update() override;

  std::map<int, BassMusicInfo> mMusicMap;
  // The scale of the global volume of libraries without a configuration entry;
  // ours has one, so it is kept only as the system has it.
  int mMaxMusicVolume = 40;

 private:
  platform::StreamLibrary& Library();
  BassMusicInfo* Find(int songId);
  void SetOnLibrary(const BassMusicInfo& info);
  // Jumps a module to an order and starts it with the given flags.
  void PlayModuleAt(const BassMusicInfo& info, int offset, uint32_t flags);
  void PlayStreamAt(const BassMusicInfo& info, int offset, bool noLoop);
  void FreeHandles(const BassMusicInfo& info);
};

}  // namespace Kiln
