#pragma once
// Sound effects over the platform's sound device: one static buffer per loaded
// sound and one duplicate per playing instance, so a sound can play several times
// at once. Without a device the manager still answers: loading succeeds, nothing
// is stored, and instances are silent.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "audio/SoundManager.h"
#include "base/Debug.h"
#include "platform/Sound.h"
#include "platform/SoundFiles.h"

namespace Kiln {

class DSoundInstance;

// What a check without speakers hears: per sound id, how often the game started
// it and in how many mixed chunks its samples reached the output; music as the
// chunks any track was heard in.
struct SoundTapReadings {
  std::map<unsigned int, int> mStarted;
  std::map<unsigned int, int> mHeard;
  int mMusicHeard = 0;
};

// Hundredths of a decibel for a linear volume: a logarithmic curve on which 1.0 is
// 0 and everything below about 0.0433 is silence (-10000).
int VolumeToAttenuation(double volume);

class DSoundManager : public SoundManager {
 public:
  // A null device runs the manager without sound. With useFMod the sample library
  // starts as well, and ".mp3" effects load through it.
  DSoundManager(platform::SoundDevice* device, bool useFMod);
  ~DSoundManager() override;
  DSoundManager(const DSoundManager&) = delete;
  DSoundManager& operator=(const DSoundManager&) = delete;

  bool Initialized() override;
  int FindOrLoadSound(const std::string& fileName) override;
  bool LoadSound(unsigned int id, const std::string& fileName) override;
  void ReleaseSound(unsigned int id) override;
  void SetVolume(double volume) override;
  bool SetBaseVolume(unsigned int id, double volume) override;
  bool SetBasePan(unsigned int id, int pan) override;
  std::shared_ptr<SoundInstance> GetSoundInstance(unsigned int id) override;
  void ReleaseSounds() override;
  void ReleaseChannels() override;
  double GetMasterVolume() override;
  void SetMasterVolume(double volume) override;
  void ReservedHook() override;
  void SetCooperativeWindow(platform::Window* window, bool isWindowed) override;
  void StopAllSounds() override;
  int GetFreeSoundId() override;
  int GetNumSounds() override;

  // The effects volume every instance multiplies in.
  double GetEffectsVolume();

  // Counts from now on what is started and what is heard (from zero). For checks
  // only: it costs the mixer a comparison per sample of every sound. Without a
  // mixing device nothing is ever heard.
  void StartSoundTap();
  SoundTapReadings ReadSoundTap();
  platform::SoundDevice* GetDevice() const { return mDevice; }

 private:
  friend class DSoundInstance;

  // --- loading (sound files and the WAV cache) ---
  struct LoadedSound;
  bool ReadWaveFile(const std::string& fileName, LoadedSound* out);
  using Decoder = std::optional<platform::PcmData> (*)(ByteSource&, std::string*);
  bool DecodeFile(const std::string& fileName, Decoder decode, LoadedSound* out);
  bool ReadOggFile(const std::string& fileName, LoadedSound* out);
  bool ReadAUFile(const std::string& fileName, LoadedSound* out);
  bool ReadMp3File(const std::string& fileName, LoadedSound* out);
  bool FillBuffer(const platform::PcmFormat& format, const uint8_t* bytes, uint32_t size, LoadedSound* out);
  bool WriteWavCache(const std::string& cachePath, const LoadedSound& sound, const std::string& sourceName);
  void InstallSound(unsigned int id, const std::string& fileName, LoadedSound* sound);

  int FindFreeChannel();
  void DeleteChannel(int channel);

  // Shared with the mixer's callback, which runs on the audio thread.
  struct SoundTap {
    std::mutex mMutex;
    SoundTapReadings mReadings;
  };
  void NoteStarted(int id);

  platform::SoundDevice* mDevice;
  std::unique_ptr<platform::SoundBuffer> mSourceSounds[kMaxSourceSounds];
  std::string mSourceFileNames[kMaxSourceSounds];
  uint32_t mSourceDataSizes[kMaxSourceSounds] = {};
  double mBaseVolumes[kMaxSourceSounds];
  int mBasePans[kMaxSourceSounds] = {};
  std::shared_ptr<DSoundInstance> mPlayingSounds[kMaxSoundChannels];
  double mMasterVolume = 1.0;
  uint32_t mLastReleaseTick = 0;
  bool mUseFMod;
  std::shared_ptr<SoundTap> mTap;
  // The loading thread fills the id tables while the main thread plays from them.
  CriticalSection mCritSect;
};

class DSoundInstance : public SoundInstance {
 public:
  // A null source makes a silent instance.
  DSoundInstance(DSoundManager* manager, platform::SoundBuffer* sourceBuffer);
  ~DSoundInstance() override;
  DSoundInstance(const DSoundInstance&) = delete;
  DSoundInstance& operator=(const DSoundInstance&) = delete;

  void Release() override;
  void SetBaseVolume(double volume) override;
  void SetBasePan(int pan) override;
  void AdjustPitch(double semitones) override;
  void SetVolume(double volume) override;
  void SetPan(int pan) override;
  bool Play(bool looping, bool autoRelease) override;
  void Stop() override;
  bool IsPlaying() override;
  bool IsReleased() override;
  double GetVolume() override;

 private:
  friend class DSoundManager;

  void RehupVolume();
  void RehupPan();
  // The manager lets go of the instance: the buffer goes, and a caller still
  // holding it keeps a silent, released shell.
  void Detach();

  DSoundManager* mSoundManager;
  std::unique_ptr<platform::SoundBuffer> mSoundBuffer;
  int mSoundId = -1;
  bool mAutoRelease = false;
  bool mHasPlayed = false;
  bool mReleased = false;
  int mBasePan = 0;
  double mBaseVolume = 1.0;
  int mPan = 0;
  double mVolume = 1.0;
  uint32_t mDefaultFrequency = 44100;
};

}  // namespace Kiln
