// Sound buffers over the mixer, and the device half both backends share.
#include <cmath>
#include <cstring>
#include <new>

#include "platform/Mixer.h"
#include "platform/Sound.h"

namespace platform {

// Lets callers create, fill, play and duplicate PCM buffers on a shared mixer. The device makes a
// buffer over a shared sample store, and each buffer owns the voice that the mixer plays. Samples
// reach the store through Lock, which stages a copy, and then Unlock, which writes it back;
// duplicates share that store but have their own voice, gain and lock state. Play and Stop add the
// voice to the mixer or take it off under MixerGuard. Volume and pan go through the decibel
// conversion here: -2000 gives 10^-1, a gain of 0.1.
double GainOfVolume(int hundredthsDb) {
  if (hundredthsDb <= kVolumeMin) return 0.0;  // the bottom of the scale is silence
  return std::pow(10.0, static_cast<double>(hundredthsDb) / 2000.0);
}

namespace {

class MixerBuffer;

// The buffer's voice: tells its buffer when a one-shot play has run out.
class BufferVoice : public PcmVoice {
 public:
  explicit BufferVoice(std::shared_ptr<PcmStore> store) : PcmVoice(std::move(store)) {}
  // A buffer that played to its end is stopped and rewound.
  void OnEnded() override { SetFramePosition(0); }
};

class MixerBuffer : public SoundBuffer {
 public:
  // The store is copied into both members, not moved, because the last initializer still reads the
  // format's rate through it. Playback therefore starts out at the rate of the samples.
  MixerBuffer(std::shared_ptr<Mixer> mixer, std::shared_ptr<PcmStore> store)
      : mMixer(std::move(mixer)), mStore(store), mVoice(store), mFrequency(static_cast<uint32_t>(store->format.rate)) {}

  ~MixerBuffer() override {
    // The mixer may hold a pointer to mVoice, so the voice is taken off it under the guard before
    // the members are destroyed.
    MixerGuard guard(*mMixer);
    mMixer->Stop(&mVoice);
  }

  HResult Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2) override {
    if (!p1 || !n1) return DSERR_INVALIDPARAM;
    MixerGuard guard(*mMixer);
    if (const HResult fault = mMixer->TakeFault(SoundCall::Lock); fault != kOk) return fault;
    const uint32_t size = static_cast<uint32_t>(mStore->bytes.size());
    if (mLocked) return DSERR_INVALIDCALL;
    // A lock may cover the whole ring from any offset inside it, but never zero bytes and never
    // more than the ring holds.
    if (bytes == 0 || bytes > size || offset >= size) return DSERR_INVALIDPARAM;
    // With a 100-byte buffer, offset 80 and 30 bytes, the first region gets 20 bytes and the
    // second gets the 10 at the start of the ring.
    const uint32_t first = std::min(bytes, size - offset);
    const uint32_t second = bytes - first;
    // A range that wraps needs somewhere to report its second part. This is checked before
    // anything is staged, so a refusal leaves the buffer unlocked.
    if (second > 0 && (!p2 || !n2)) return DSERR_INVALIDPARAM;
    // The caller writes into a copy; Unlock hands it to the mixer under the lock, so
    // the audio thread never reads half-written samples of a playing duplicate.
    try {
      mStaging.assign(mStore->bytes.begin() + offset, mStore->bytes.begin() + offset + first);
      mStaging.insert(mStaging.end(), mStore->bytes.begin(), mStore->bytes.begin() + second);
    } catch (const std::bad_alloc&) {
      mStaging.clear();
      return DSERR_OUTOFMEMORY;
    }
    // Set only once staging has succeeded. The offset and first length are kept because Unlock
    // receives no arguments and must find the same split again.
    mLocked = true;
    mLockOffset = offset;
    mLockFirst = first;
    *p1 = mStaging.data();
    *n1 = first;
    if (p2) *p2 = second > 0 ? mStaging.data() + first : nullptr;
    if (n2) *n2 = second;
    return kOk;
  }

  HResult Unlock() override {
    MixerGuard guard(*mMixer);
    if (!mLocked) return DSERR_INVALIDCALL;
    // The whole staged range goes back, so bytes the caller left alone return to what they were at
    // Lock. The second copy has length zero when the range did not wrap.
    std::memcpy(mStore->bytes.data() + mLockOffset, mStaging.data(), mLockFirst);
    std::memcpy(mStore->bytes.data(), mStaging.data() + mLockFirst, mStaging.size() - mLockFirst);
    mLocked = false;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity for the
    // life of the buffer.
    std::vector<uint8_t>().swap(mStaging);
    return kOk;
  }

  HResult Play(bool loop) override {
    MixerGuard guard(*mMixer);
    if (const HResult fault = mMixer->TakeFault(SoundCall::Play); fault != kOk) return fault;
    // The loop flag is set even when the voice is already active, so a second Play can switch
    // looping on or off without restarting the sound or moving its position.
    mVoice.SetLoop(loop);
    if (!mMixer->IsActive(&mVoice)) {
      ApplyGain();
      // The flag tells the mixer whether the voice starts somewhere other than frame 0, as after a
      // Stop in the middle.
      mMixer->Start(&mVoice, mVoice.FramePosition() != 0);
    }
    return kOk;
  }

  HResult Stop() override {
    MixerGuard guard(*mMixer);
    mMixer->Stop(&mVoice);
    return kOk;
  }

  HResult SetPosition(uint32_t byteOffset) override {
    MixerGuard guard(*mMixer);
    if (byteOffset >= mStore->bytes.size()) return DSERR_INVALIDPARAM;
    // The division rounds down to a whole frame: in 16-bit stereo, 4 bytes a frame, byte 10
    // becomes frame 2.
    mVoice.SetFramePosition(byteOffset / static_cast<uint32_t>(mStore->format.BlockAlign()));
    return kOk;
  }

  HResult SetVolume(int hundredthsDb) override {
    if (hundredthsDb < kVolumeMin || hundredthsDb > kVolumeMax) return DSERR_INVALIDPARAM;
    MixerGuard guard(*mMixer);
    mVolume = hundredthsDb;
    ApplyGain();
    return kOk;
  }

  HResult SetPan(int hundredthsDb) override {
    if (hundredthsDb < kPanLeft || hundredthsDb > kPanRight) return DSERR_INVALIDPARAM;
    MixerGuard guard(*mMixer);
    mPan = hundredthsDb;
    ApplyGain();
    return kOk;
  }

  HResult SetFrequency(uint32_t hz) override {
    if (hz < kFrequencyMin || hz > kFrequencyMax) return DSERR_INVALIDPARAM;
    MixerGuard guard(*mMixer);
    if (const HResult fault = mMixer->TakeFault(SoundCall::SetFrequency); fault != kOk) {
      return fault;
    }
    mFrequency = hz;
    mVoice.SetFrequency(hz);
    return kOk;
  }

  uint32_t Frequency() override {
    MixerGuard guard(*mMixer);
    return mFrequency;
  }

  bool IsPlaying() override {
    MixerGuard guard(*mMixer);
    return mMixer->IsActive(&mVoice);
  }

  // Needs no guard: the format is set before the store is given to a buffer and is not written
  // afterwards in this code.
  PcmFormat Format() override { return mStore->format; }

  void SetTapTag(int tag) override {
    MixerGuard guard(*mMixer);
    mVoice.SetTapTag(tag);
  }

  // --- for Duplicate ---
  Mixer* OwnerMixer() const { return mMixer.get(); }
  std::unique_ptr<MixerBuffer> MakeDuplicate() {
    // The copy is allocated before the guard is taken, so the mixer is not held up by it. It
    // shares mStore; only volume, pan and frequency are carried over, not the position, loop flag
    // or lock.
    auto copy = std::make_unique<MixerBuffer>(mMixer, mStore);
    MixerGuard guard(*mMixer);
    copy->mVolume = mVolume;
    copy->mPan = mPan;
    copy->mFrequency = mFrequency;
    copy->mVoice.SetFrequency(mFrequency);
    copy->ApplyGain();
    return copy;
  }

 private:
  // Volume and pan in hundredths of a decibel: the pan attenuates the far channel.
  void ApplyGain() {
    const double gain = GainOfVolume(mVolume);
    // The near channel keeps full gain. Pan 2000 (right) leaves right at gain and multiplies left
    // by GainOfVolume(-2000), 0.1; at either end of the range the far channel is silent.
    const double left = mPan > 0 ? gain * GainOfVolume(-mPan) : gain;
    const double right = mPan < 0 ? gain * GainOfVolume(mPan) : gain;
    mMixer->SetGain(&mVoice, StereoGain{static_cast<float>(left), static_cast<float>(right)});
  }

  std::shared_ptr<Mixer> mMixer;
  std::shared_ptr<PcmStore> mStore;
  BufferVoice mVoice;
  int mVolume = 0;
  int mPan = 0;
  uint32_t mFrequency;
  bool mLocked = false;
  uint32_t mLockOffset = 0;
  uint32_t mLockFirst = 0;
  std::vector<uint8_t> mStaging;
};

}  // namespace

// --- the device half --------------------------------------------------------------------

MixerSoundDevice::MixerSoundDevice(std::shared_ptr<Mixer> mixer) : mMixer(std::move(mixer)) {}

HResult MixerSoundDevice::SetCooperation(bool) { return kOk; }

HResult MixerSoundDevice::SetOutputFormat(const PcmFormat& format) {
  // The format is only checked and not stored, since the mixer's output does not depend on it.
  return format.IsPlayable() ? kOk : DSERR_BADFORMAT;
}

HResult MixerSoundDevice::CreateBuffer(const PcmFormat& format, uint32_t bytes, std::unique_ptr<SoundBuffer>* out) {
  if (!out) return DSERR_INVALIDPARAM;
  // Cleared first, so each failure below leaves the caller with null and not an earlier buffer.
  out->reset();
  {
    MixerGuard guard(*mMixer);
    if (const HResult fault = mMixer->TakeFault(SoundCall::CreateBuffer); fault != kOk) {
      return fault;
    }
  }
  if (!format.IsPlayable()) return DSERR_BADFORMAT;
  if (bytes < kBufferBytesMin || bytes > kBufferBytesMax) return DSERR_INVALIDPARAM;
  try {
    auto store = std::make_shared<PcmStore>();
    store->format = format;
    // Silence: 8-bit samples are unsigned, centred on 128.
    store->bytes.assign(bytes, format.bits == 8 ? 0x80 : 0x00);
    *out = std::make_unique<MixerBuffer>(mMixer, std::move(store));
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  return kOk;
}

HResult MixerSoundDevice::Duplicate(SoundBuffer* source, std::unique_ptr<SoundBuffer>* out) {
  if (!out) return DSERR_INVALIDPARAM;
  out->reset();
  auto* buffer = dynamic_cast<MixerBuffer*>(source);
  // The cast gives null for a null source or another kind of buffer. A buffer of a different mixer
  // is refused too, because its duplicate would play there and not on this device.
  if (!buffer || buffer->OwnerMixer() != mMixer.get()) return DSERR_INVALIDPARAM;
  {
    // The scope ends the guard before MakeDuplicate, which takes it again itself.
    MixerGuard guard(*mMixer);
    if (const HResult fault = mMixer->TakeFault(SoundCall::Duplicate); fault != kOk) return fault;
  }
  try {
    *out = buffer->MakeDuplicate();
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  return kOk;
}

double MixerSoundDevice::SystemVolume() {
  MixerGuard guard(*mMixer);
  return mMixer->OutputGain();
}

void MixerSoundDevice::SetSystemVolume(double volume) {
  if (!(volume >= 0.0)) volume = 0.0;  // NaN too
  if (volume > 1.0) volume = 1.0;
  MixerGuard guard(*mMixer);
  mMixer->SetOutputGain(static_cast<float>(volume));
}

}  // namespace platform
