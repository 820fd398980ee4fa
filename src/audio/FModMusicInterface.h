#pragma once
// Music through the sample library: tracker modules as songs, and whole decoded
// samples, each playing on the channel numbered by its song id. A sample song may
// be joined from an intro and a loop, so that the loop repeats without the intro.
// Samples decoded from ".ogg" files are kept as plain WAV files in the cache folder.
#include <cstdint>
#include <map>
#include <string>

#include "audio/MusicPlayer.h"
#include "platform/Music.h"
#include "platform/Sound.h"

namespace Kiln {

struct FModMusicInfo {
  platform::PcmSample* mSample = nullptr;  // the song as a sample, or null
  uint32_t mModule = 0;                    // the song as a module, or 0
  double mVolume = 0.0;
  double mVolumeAdd = 0.0;
  double mVolumeCap = 1.0;
  bool mStopOnFade = false;
  bool mLoop = false;  // a sample song loops
};

// A song is a module or a sample on the channel of its id. Songs stay until the
// player goes; the library is shared with the sound manager, so they are handed
// back one by one then. The music volume scales each song's own.
class FModFlavour {
 public:
  using Song = FModMusicInfo;
  static constexpr bool kNoLoopStopsOnFade = false;
  static constexpr bool kSilentSongsFadeOut = true;
  static constexpr bool kSongControls = false;

  explicit FModFlavour(platform::SoundDevice* device);
  ~FModFlavour();
  FModFlavour(const FModFlavour&) = delete;
  FModFlavour& operator=(const FModFlavour&) = delete;

  void Close(const std::map<int, Song>& songs);
  bool Load(const std::string& fileName, Song& song);
  void Free(const Song& song);
  void Play(int songId, const Song& song, int offset, bool noLoop);
  void FadeIn(int songId, const Song& song, int offset, bool noLoop);
  void Stop(int songId, const Song& song);
  void SetPaused(int songId, const Song& song, bool paused);
  bool IsPlaying(int songId, const Song& song);
  void Apply(int songId, const Song& song);
  void SetVolume(double volume, const std::map<int, Song>& songs);

  platform::SampleLibrary& Library();

  double mMasterVolume = 1.0;
  int mMaxModuleVolume = 100;
  int mMaxSampleVolume = 100;

 private:
  // A sample song starts on its channel looping as it was loaded.
  void StartSample(int songId, const Song& song);
};

extern template class MusicPlayer<FModFlavour>;

class FModMusicInterface : public MusicPlayer<FModFlavour> {
 public:
  // A null device plays silently.
  explicit FModMusicInterface(platform::SoundDevice* device) : MusicPlayer(device) {}

  // Names without extension: the intro plays once, then the loop repeats when loop
  // is set. Both must have one rate and one sample format.
  bool LoadSampleIntroLoop(int songId, const std::string& introName, const std::string& loopName, bool loop);
  bool LoadSample(int songId, const std::string& name, bool loop);

 private:
  platform::SampleLibrary& Library() { return mFlavour.Library(); }
  // The cached WAV copy, else name + ".ogg" (written to the cache); null when neither loads.
  platform::PcmSample* LoadSampleFile(const std::string& name);
  void WriteSampleCache(const std::string& cachePath, platform::PcmSample* sample);
  // The intro's bytes, then the loop's, in one sample that loops over the second part.
  platform::PcmSample* JoinSamples(platform::PcmSample* intro, platform::PcmSample* body);
};

}  // namespace Kiln
