#pragma once
// Music through the sample library: tracker modules as songs, and whole decoded
// samples, each playing on the channel numbered by its song id. A sample song may
// be joined from an intro and a loop, so that the loop repeats without the intro.
// Samples decoded from ".ogg" files are kept as plain WAV files in the cache folder.
#include <cstdint>
#include <map>
#include <string>

#include "audio/MusicInterface.h"
#include "platform/Music.h"
#include "platform/Sound.h"

namespace Kiln {

struct FModMusicInfo {
  platform::PcmSample* mSample = nullptr;   // the song as a sample, or null
  uint32_t mModule = 0;                     // the song as a module, or 0
  double mVolume = 0.0;
  double mVolumeAdd = 0.0;
  double mVolumeCap = 1.0;
  bool mStopOnFade = false;
  bool mLoop = false;   // a sample song loops
};

class FModMusicInterface : public MusicInterface {
 public:
  // A null device plays silently.
  explicit FModMusicInterface(platform::SoundDevice* device);
  ~FModMusicInterface() override;
  FModMusicInterface(const FModMusicInterface&) = delete;
  FModMusicInterface& operator=(const FModMusicInterface&) = delete;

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

  // Names without extension: the intro plays once, then the loop repeats when loop
  // is set. Both must have one rate and one sample format.
  bool LoadSampleIntroLoop(int songId, const std::string& introName, const std::string& loopName,
                           bool loop);
  bool LoadSample(int songId, const std::string& name, bool loop);

  std::map<int, FModMusicInfo> mMusicMap;
  double mMasterVolume = 1.0;
  int mMaxModuleVolume = 100;
  int mMaxSampleVolume = 100;

 private:
  platform::SampleLibrary& Library();
  FModMusicInfo* Find(int songId);
  void SetOnLibrary(int songId, const FModMusicInfo& info);
  void StopSong(int songId, const FModMusicInfo& info);
  // The cached WAV copy, else name + ".ogg" (written to the cache); null when neither loads.
  platform::PcmSample* LoadSampleFile(const std::string& name);
  void WriteSampleCache(const std::string& cachePath, platform::PcmSample* sample);
  bool AddSong(int songId, const FModMusicInfo& info);
};

}  // namespace Kiln
