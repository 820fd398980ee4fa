#pragma once
// The music engine: streams (.wav, .ogg, .mp3) decoded while they play, tracker
// modules, and whole samples on numbered channels, all sounding through the sound
// device's mixer. Files arrive as byte sources, opened by the caller's file layer.
//
// Two thin libraries sit on top with the numbers the music players pass:
// StreamLibrary addresses streams and modules by handle, SampleLibrary plays
// samples on channels and songs. The players port call for call onto them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Sound.h"
#include "platform/SoundFiles.h"

namespace platform {

struct PcmStore;

// A sound decoded whole, for the sample channels.
class PcmSample {
 public:
  PcmSample(const PcmFormat& format, std::vector<uint8_t> bytes);
  ~PcmSample();

  PcmFormat Format() const;
  uint32_t Frames() const;
  uint32_t Bytes() const;
  // The loop region, in frames; by default the whole sample.
  uint32_t LoopStart() const { return mLoopStart; }
  uint32_t LoopLength() const { return mLoopLength; }

 private:
  friend class MusicEngine;
  std::shared_ptr<PcmStore> mStore;
  uint32_t mLoopStart = 0;
  uint32_t mLoopLength = 0;
  bool mLocked = false;
  uint32_t mLockOffset = 0;
  uint32_t mLockFirst = 0;
  std::vector<uint8_t> mStaging;
};

class Mixer;

class MusicEngine {
 public:
  // States a handle reports.
  static constexpr int kStopped = 0;
  static constexpr int kPlaying = 1;
  static constexpr int kPaused = 3;
  // Sample channels are numbered 0..kMaxChannels-1.
  static constexpr int kMaxChannels = 4096;

  explicit MusicEngine(SoundDevice& device);
  ~MusicEngine();
  MusicEngine(const MusicEngine&) = delete;
  MusicEngine& operator=(const MusicEngine&) = delete;

  // --- streams and modules by handle (0 is never a handle) ---------------------------
  // The file is read whole at once (the audio thread never waits on the disk) and
  // decoded as it plays. A failure gives 0 and, when asked, the reason.
  uint32_t OpenStream(ByteSourcePtr file, std::string* error = nullptr);
  uint32_t OpenModule(ByteSourcePtr file, std::string* error = nullptr);
  bool Free(uint32_t handle);
  void FreeAll();
  bool IsStream(uint32_t handle) const;
  bool IsModule(uint32_t handle) const;

  // Plays from where the handle stands, or from the start with restart. A handle
  // that played to its end starts over.
  bool Play(uint32_t handle, bool restart);
  bool Stop(uint32_t handle);  // keeps the position
  bool Pause(uint32_t handle);
  int State(uint32_t handle);  // kStopped, kPlaying or kPaused
  bool SetLoop(uint32_t handle, bool loop);
  bool SetModuleOrder(uint32_t handle, int order, int row = 0);
  // A byte offset in the decoded stream: 16-bit frames of the stream's channel count.
  bool SetStreamBytePos(uint32_t handle, uint64_t bytes);
  bool SetVolume(uint32_t handle, int volume);    // 0..100
  bool SetAmplify(uint32_t handle, int percent);  // modules only; 100 = as written
  void SetGlobalVolume(int volume);               // streams and modules, 0..100
  void SetGlobalStreamVolume(int volume);
  void SetGlobalModuleVolume(int volume);
  void StopAll();

  // --- samples on channels ---------------------------------------------------------------
  std::unique_ptr<PcmSample> LoadSample(ByteSourcePtr file, std::string* error = nullptr);
  // A silent sample to be filled through LockSample.
  std::unique_ptr<PcmSample> CreateSample(const PcmFormat& format, uint32_t frames);
  // Byte access with the sound buffer's ring semantics; the bytes reach the channels
  // at UnlockSample.
  bool LockSample(PcmSample& sample, uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2);
  bool UnlockSample(PcmSample& sample);
  // The loop region as a start and a length in frames.
  bool SetLoopPoints(PcmSample& sample, uint32_t start, uint32_t length);

  // Plays a sample from its start on a channel, replacing what the channel played.
  // The channel keeps the samples alive even when the sample is freed.
  bool PlaySampleOn(int channel, const PcmSample& sample, bool loop);
  bool StopChannel(int channel);
  bool PauseChannel(int channel, bool paused);
  bool SetChannelVolume(int channel, int volume);  // 0..100
  bool SetChannelLoop(int channel, bool loop);
  // True while the channel holds a sound that has not ended, paused or not.
  bool ChannelPlaying(int channel);

 private:
  struct Track;
  struct Channel;

  Track* FindTrack(uint32_t handle) const;
  Channel* FindChannel(int channel) const;
  uint32_t AddTrack(std::unique_ptr<Track> track);
  void ApplyTrackGain(Track& track);
  void ApplyChannelGain(Channel& channel);
  void JumpTo(Track& track);

  std::shared_ptr<Mixer> mMixer;
  std::map<uint32_t, std::unique_ptr<Track>> mTracks;
  std::map<int, std::unique_ptr<Channel>> mChannels;
  uint32_t mNextHandle = 1;
  int mStreamVolume = 100;
  int mModuleVolume = 100;
};

std::unique_ptr<MusicEngine> CreateMusicEngine(SoundDevice& device);

// Whether an extended module's headers announce more patterns, instruments or
// samples than the file holds (other kinds of module: false). recordsWalked,
// when given, counts the records the check stepped over, which a file can make
// no larger than its own length whatever counts its headers claim.
bool ModuleCutShort(const std::vector<uint8_t>& bytes, uint64_t* recordsWalked = nullptr);

// --- the library the streaming player calls ------------------------------------------------
// Handles are the engine's. Flags, options and positions are the numbers the player
// passes; results are true/false (handles: 0 on failure).
class StreamLibrary {
 public:
  static constexpr uint32_t kFlagLoop = 4;            // flag bit: loop
  static constexpr uint32_t kConfigStreamVolume = 5;  // global volumes, 0..100
  static constexpr uint32_t kConfigModuleVolume = 6;
  static constexpr uint64_t kModulePosition = 0x80000000;  // position bit: an order, not bytes
  static constexpr uint32_t kActiveStopped = 0;
  static constexpr uint32_t kActivePlaying = 1;
  static constexpr uint32_t kActivePaused = 3;
  static constexpr int kFrequencyUnchanged = -1;
  static constexpr int kVolumeUnchanged = -1;
  static constexpr int kPanUnchanged = -101;
  static constexpr uint32_t kAttribAmplify = 0;

  explicit StreamLibrary(MusicEngine& engine) : mEngine(engine) {}

  // Output runs from the engine's creation; these only say so.
  bool Init(int device, uint32_t frequency, uint32_t flags, void* window);
  bool Start();
  // Stops every handle; Free also frees them.
  bool Stop();
  bool Free();
  // Options 5 and 6 set the global stream and module volumes; others are accepted.
  bool SetConfig(uint32_t option, uint32_t value);

  // offset and length pick a part of the file (length 0: to its end).
  uint32_t StreamCreateFile(ByteSourcePtr file, uint64_t offset, uint64_t length, uint32_t flags);
  uint32_t MusicLoad(ByteSourcePtr file, uint64_t offset, uint32_t length, uint32_t flags, uint32_t frequency);
  bool StreamFree(uint32_t handle);
  bool MusicFree(uint32_t handle);

  bool ChannelPlay(uint32_t handle, bool restart);
  bool ChannelStop(uint32_t handle);
  bool ChannelPause(uint32_t handle);
  uint32_t ChannelIsActive(uint32_t handle);
  // Bit 4 is the loop; ramping bits (0x200, 0x8200) mean nothing here.
  bool ChannelSetFlags(uint32_t handle, uint32_t flags);
  // Module: kModulePosition | order (low 16 bits) | row << 16. Stream: a byte offset.
  bool ChannelSetPosition(uint32_t handle, uint64_t position);
  // Volume 0..100 or kVolumeUnchanged; frequency and pan stay as they are.
  bool ChannelSetAttributes(uint32_t handle, int frequency, int volume, int pan);
  // kAttribAmplify: percent, 100 = as written.
  bool MusicSetAttribute(uint32_t handle, uint32_t attribute, uint32_t value);

 private:
  MusicEngine& mEngine;
};

// --- the library the sample player calls ---------------------------------------------------
// Samples belong to the library until SampleFree; songs are engine handles.
class SampleLibrary {
 public:
  static constexpr uint32_t kModeLoopOff = 0x1;
  static constexpr uint32_t kModeLoopNormal = 0x2;
  static constexpr uint32_t kMode8Bits = 0x8;
  static constexpr uint32_t kMode16Bits = 0x10;
  static constexpr uint32_t kModeMono = 0x20;
  static constexpr uint32_t kModeStereo = 0x40;
  // Loop arguments of SetLoopMode and SongSetLooping: 1 off, 2 on.
  static constexpr int kLoopOff = 1;
  static constexpr int kLoopOn = 2;

  explicit SampleLibrary(MusicEngine& engine) : mEngine(engine) {}
  ~SampleLibrary();
  SampleLibrary(const SampleLibrary&) = delete;
  SampleLibrary& operator=(const SampleLibrary&) = delete;

  // Set-up calls: the engine needs none of them.
  bool SetWindow(void* window);
  bool SetBufferSize(int milliseconds);
  bool Init(int mixRate, int maxChannels, uint32_t flags);
  void Close();

  // index is ignored (-1 in every call); mode, offset and length: 0 for a whole file.
  PcmSample* SampleLoad(int index, ByteSourcePtr file, uint32_t mode, int offset, int length);
  PcmSample* SampleAlloc(int index, int frames, uint32_t mode, int frequency, int volume, int pan, int priority);
  bool SampleFree(PcmSample* sample);
  uint32_t SampleGetMode(PcmSample* sample);
  bool SampleGetDefaults(PcmSample* sample, int* frequency, int* volume, int* pan, int* priority);
  uint32_t SampleGetLength(PcmSample* sample);  // frames
  bool SampleLock(PcmSample* sample, int offset, int length, void** p1, void** p2, uint32_t* n1, uint32_t* n2);
  bool SampleUnlock(PcmSample* sample, void* p1, void* p2, uint32_t n1, uint32_t n2);
  // Start and length in frames: the loop is [start, start + length).
  bool SampleSetLoopPoints(PcmSample* sample, int start, int length);

  // Plays on the channel given; returns it, or -1.
  int PlaySound(int channel, PcmSample* sample);
  bool StopSound(int channel);
  bool SetVolume(int channel, int volume);  // 0..100
  bool SetPaused(int channel, bool paused);
  bool SetLoopMode(int channel, int mode);  // kLoopOff / kLoopOn
  // Playing or paused: a channel whose sound has not ended.
  bool IsPlaying(int channel);

  uint32_t SongLoad(ByteSourcePtr file);
  bool SongFree(uint32_t song);
  bool SongPlay(uint32_t song);  // from the start
  bool SongStop(uint32_t song);
  bool SongSetLooping(uint32_t song, int mode);  // kLoopOff / kLoopOn
  bool SongSetOrder(uint32_t song, int order);
  bool SongSetPaused(uint32_t song, bool paused);
  bool SongSetMasterVolume(uint32_t song, int volume);  // 0..100
  bool SongIsPlaying(uint32_t song);

  // Samples loaded or allocated and not yet freed: what a careless caller leaks.
  size_t SampleCount() const { return mSamples.size(); }

 private:
  struct SampleEntry {
    std::unique_ptr<PcmSample> sample;
    uint32_t mode = kModeLoopOff;
    int frequency = 0;
    int volume = 100;
    int pan = 128;
    int priority = 0;
  };
  SampleEntry* Find(PcmSample* sample);
  PcmSample* Adopt(std::unique_ptr<PcmSample> sample, uint32_t mode, int volume, int pan, int priority);

  MusicEngine& mEngine;
  std::map<PcmSample*, SampleEntry> mSamples;
  std::vector<uint32_t> mSongs;
};

}  // namespace platform
