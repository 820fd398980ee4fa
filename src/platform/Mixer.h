#pragma once
// The one in-process mixer under the sound device and the music engine. Every
// voice that sounds (a playing buffer, a stream, a module, a sample channel) is in
// its active list; the backend pulls 44100 Hz 16-bit stereo from it. Voices, gains
// and PCM bytes are touched only under the mixer's lock, which is the audio
// device's own lock on the SDL backend, so the loading thread, the main thread and
// the audio thread never see a half-changed list.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Sound.h"

namespace platform {

// The tap tag of every music track (streams and modules); sound effects are
// tagged with their sound ids, which stay far below it.
constexpr int kMusicTapTag = 0x40000000;

// Frames over which gain changes, resumes and stops are smoothed (about 1.5 ms):
// long enough to hide the step, short enough to follow a slider at once.
constexpr int kRampFrames = 64;

// The loudest sample the mix puts out (-0.5 dB below full scale): a sum of
// voices above it is turned down as a whole rather than cut off.
constexpr float kLimiterCeiling = 30900.0f;
// Per frame, the share of the way back to full gain the limiter recovers
// (about 10 ms to come most of the way back), and how near full gain counts as there.
constexpr float kLimiterRelease = 1.0f / 441.0f;
constexpr float kLimiterSnap = 1.0e-4f;

// PCM bytes shared by a buffer and its duplicates, or held by a music sample.
struct PcmStore {
  PcmFormat format;
  std::vector<uint8_t> bytes;

  uint32_t Frames() const {
    const int align = format.BlockAlign();
    return align > 0 ? static_cast<uint32_t>(bytes.size() / static_cast<size_t>(align)) : 0;
  }
};

struct StereoGain {
  float left = 1.0f;
  float right = 1.0f;
  bool operator==(const StereoGain&) const = default;
};

// Something the mixer can sound. Render produces raw frames; the mixer applies the
// gain, so every kind of voice gets the same smoothing.
class Voice {
 public:
  virtual ~Voice() = default;
  // Writes up to `frames` interleaved stereo frames (full scale +-32768) into out and
  // returns how many; fewer than asked means the voice has reached its end.
  virtual int Render(float* out, int frames) = 0;
  // Called under the lock, on the audio thread, when the voice has ended by itself.
  virtual void OnEnded() {}
  // What the voice sounds for the mixer's tap (a sound id); -1 for none. Under the lock.
  void SetTapTag(int tag) { mTapTag = tag; }

 private:
  friend class Mixer;
  int mTapTag = -1;
  bool mActive = false;
  StereoGain mGain;    // what is applied now
  StereoGain mTarget;  // what the ramp moves to
  StereoGain mStep;
  int mRampLeft = 0;
  float mLastLeft = 0.0f;  // the last frame it contributed, for the stop tail
  float mLastRight = 0.0f;
};

// Calls the sound fake can make fail, for tests of the callers' error paths.
enum class SoundCall { CreateBuffer, Duplicate, Lock, Play, SetFrequency };

class Mixer {
 public:
  // Without lock functions the mixer guards itself with its own mutex.
  Mixer();
  Mixer(std::function<void()> lock, std::function<void()> unlock);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  void Lock();
  void Unlock();

  // --- everything below: the caller holds the lock ---------------------------------
  // Starts sounding a voice; with fadeIn its gain rises from 0 (a resume in the middle
  // of a waveform would otherwise click).
  void Start(Voice* voice, bool fadeIn);
  // Takes a voice out of the list; its last value decays over kRampFrames.
  void Stop(Voice* voice);
  bool IsActive(const Voice* voice) const { return voice->mActive; }
  // Sets the gain, ramping when the voice is sounding.
  void SetGain(Voice* voice, StereoGain gain);

  // Told, once per mixed chunk, the tag of every tagged voice whose samples reached
  // the output (at least one step of the 16-bit scale after every gain): what a
  // listener would have heard, for checks without speakers. Null turns it off.
  using VoiceTap = std::function<void(int tag)>;
  void SetVoiceTap(VoiceTap tap) { mVoiceTap = std::move(tap); }

  float OutputGain() const { return mOutputGainTarget; }
  void SetOutputGain(float gain) { mOutputGainTarget = gain; }

  // Adds frames of every active voice into out (interleaved stereo), the sum
  // kept under kLimiterCeiling by turning it down, never by cutting it off.
  void MixLocked(int16_t* out, int frames);
  int ActiveVoices() const { return static_cast<int>(mActive.size()); }

  // Fault injection for the fake device: the next `times` calls of that kind fail.
  void FailNext(SoundCall call, HResult code, int times);
  HResult TakeFault(SoundCall call);

 private:
  struct Tail {
    float left, right;
    int framesLeft;
    int from = 0;  // the first frame of the next chunk it fades over
  };

  // Takes an active voice out of the mix; its fade starts at frame `from` of
  // the next chunk mixed (the one it ended in, when it ended while mixing).
  void Retire(Voice* voice, int from);
  void MixChunk(int16_t* out, int frames);
  // Adds n rendered frames of a voice to acc at its gain; returns the loudest
  // sample added when Tapped (someone listens for the voice), else 0.
  template <bool Tapped>
  static float AddVoice(Voice& voice, const float* __restrict in, float* __restrict acc, int n);

  std::function<void()> mLock;
  std::function<void()> mUnlock;
  VoiceTap mVoiceTap;
  std::recursive_mutex mOwnMutex;
  std::vector<Voice*> mActive;
  std::vector<Tail> mTails;
  std::vector<float> mAcc;
  std::vector<float> mScratch;
  float mOutputGain = 1.0f;
  float mOutputGainTarget = 1.0f;
  float mLimiterGain = 1.0f;  // 1 while the sum fits under the ceiling
  struct Fault {
    SoundCall call;
    HResult code;
    int times;
  };
  std::vector<Fault> mFaults;
};

class MixerGuard {
 public:
  explicit MixerGuard(Mixer& mixer) : mMixer(mixer) { mMixer.Lock(); }
  ~MixerGuard() { mMixer.Unlock(); }
  MixerGuard(const MixerGuard&) = delete;
  MixerGuard& operator=(const MixerGuard&) = delete;

 private:
  Mixer& mMixer;
};

// A voice over PCM bytes in memory: sound buffers and music samples. Plays from
// its position at `frequency`, resampled linearly; with loop it repeats the loop
// region, otherwise it ends after the last frame.
class PcmVoice : public Voice {
 public:
  explicit PcmVoice(std::shared_ptr<PcmStore> store);

  int Render(float* out, int frames) override;

  const std::shared_ptr<PcmStore>& Store() const { return mStore; }
  void SetStore(std::shared_ptr<PcmStore> store) { mStore = std::move(store); }
  void SetFrequency(uint32_t hz);
  void SetLoop(bool loop) { mLoop = loop; }
  bool Loop() const { return mLoop; }
  // Loop region in frames; an empty or out-of-range region means the whole sound.
  void SetLoopRegion(uint32_t start, uint32_t length);
  void SetFramePosition(uint32_t frame) { mPosition = static_cast<uint64_t>(frame) << 32; }
  uint32_t FramePosition() const { return static_cast<uint32_t>(mPosition >> 32); }

 private:
  template <int Channels, int Bits>
  int RenderAs(float* out, int frames);

  std::shared_ptr<PcmStore> mStore;
  uint64_t mPosition = 0;       // frames, 32.32 fixed point
  uint64_t mStep = 1ull << 32;  // frames of the source per output frame
  bool mLoop = false;
  uint32_t mLoopStart = 0;
  uint32_t mLoopLength = 0;  // 0: the whole sound
};

// The device half shared by the SDL and the fake backend: buffers over one mixer.
class MixerSoundDevice : public SoundDevice {
 public:
  explicit MixerSoundDevice(std::shared_ptr<Mixer> mixer);

  HResult SetCooperation(bool priority) override;
  HResult SetOutputFormat(const PcmFormat& format) override;
  HResult CreateBuffer(const PcmFormat& format, uint32_t bytes, std::unique_ptr<SoundBuffer>* out) override;
  HResult Duplicate(SoundBuffer* source, std::unique_ptr<SoundBuffer>* out) override;
  double SystemVolume() override;
  void SetSystemVolume(double volume) override;
  std::shared_ptr<Mixer> OutputMixer() override { return mMixer; }

 protected:
  std::shared_ptr<Mixer> mMixer;
};

}  // namespace platform
