#pragma once
// Music through the streaming library: ".wav", ".ogg" and ".mp3" files become
// streams decoded while they play, every other file a tracker module. The library
// is one instance for the process, counted by its users.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "audio/MusicPlayer.h"
#include "audio/SharedMusicLibrary.h"

namespace Kiln {

class BASS_INSTANCE : public SharedMusicLibrary<platform::StreamLibrary> {
 public:
  using SharedMusicLibrary::SharedMusicLibrary;
};

// The process's instance; null while nobody holds a reference.
extern std::unique_ptr<BASS_INSTANCE> gBassInstance;

void LoadBassDLL(platform::SoundDevice* device);
void FreeBassDLL();

struct BassMusicInfo {
  uint32_t mHMusic = 0;   // module handle, or 0
  uint32_t mHStream = 0;  // stream handle, or 0
  double mVolume = 0.0;
  double mVolumeAdd = 0.0;  // change per Update; 0 when no fade runs
  double mVolumeCap = 1.0;  // ceiling: the target of fade-ins and of PlayMusic
  bool mStopOnFade = false;

  uint32_t GetHandle() const { return mHMusic != 0 ? mHMusic : mHStream; }
};

// A song is one channel handle of the library; the library can free everything at
// once, and it is stopped and freed that way when the player goes.
class BassFlavour {
 public:
  using Song = BassMusicInfo;
  static constexpr bool kNoLoopStopsOnFade = true;
  static constexpr bool kSilentSongsFadeOut = false;
  static constexpr bool kSongControls = true;

  explicit BassFlavour(platform::SoundDevice* device);
  ~BassFlavour();
  BassFlavour(const BassFlavour&) = delete;
  BassFlavour& operator=(const BassFlavour&) = delete;

  void Close(const std::map<int, Song>& songs);
  bool Load(const std::string& fileName, Song& song);
  void Free(const Song& song);
  void Play(int songId, const Song& song, int offset, bool noLoop);
  void FadeIn(int songId, const Song& song, int offset, bool noLoop);
  void Stop(int songId, const Song& song);
  void SetPaused(int songId, const Song& song, bool paused);
  bool IsPlaying(int songId, const Song& song);
  bool IsPaused(int songId, const Song& song);
  void Apply(int songId, const Song& song);
  void SetVolume(double volume, const std::map<int, Song>& songs);
  void Amplify(const Song& song, double amplification);

 private:
  platform::StreamLibrary& Library();
  // Jumps a module to an order and starts it with the given flags.
  void PlayModuleAt(const Song& song, int offset, uint32_t flags);
  void PlayStreamAt(const Song& song, int offset, bool noLoop);
};

extern template class MusicPlayer<BassFlavour>;

class BassMusicInterface : public MusicPlayer<BassFlavour> {
 public:
  // A null device plays silently.
  explicit BassMusicInterface(platform::SoundDevice* device) : MusicPlayer(device) {}

  // The scale of the global volume of libraries without a configuration entry;
  // ours has one, so it is kept only as the system has it.
  int mMaxMusicVolume = 40;
};

}  // namespace Kiln
