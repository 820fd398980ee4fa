// The sound manager and its instances: ids, channels, volumes and the sweep of
// finished instances. Loading sound files is in DSoundLoader.cpp.
#include "audio/DSoundManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "audio/FModLibrary.h"
#include "platform/Mixer.h"
#include "platform/Platform.h"

namespace Kiln {

namespace {

// Finished instances are swept at most this often (milliseconds); between sweeps a
// channel search still takes over the channels it finds released.
constexpr uint32_t kSweepIntervalMs = 1000;
// AdjustPitch raises this to the number of semitones, so 12 of them double the frequency and -12
// halve it.
constexpr double kSemitone = 1.0594630943592953;  // 2 to the power 1/12

uint32_t NowMs() { return platform::Current().clock->NowMs(); }

}  // namespace

// The curve maps 1.0 to 0 and 0.5 to (log10(5.5) - 1) * 2333, about -605. At 0.05 it still gives
// -1956, while 0.04 gives -2021, which falls past the -2000 limit and becomes full silence.
int VolumeToAttenuation(double volume) {
  if (!(volume > 0.0)) return platform::kVolumeMin;  // silence, also for NaN
  const double curve = (std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0;
  // Above full volume the device has nothing louder to give.
  if (curve >= 0.0) return platform::kVolumeMax;
  const int attenuation = static_cast<int>(curve);
  return attenuation < -2000 ? platform::kVolumeMin : attenuation;
}

// --- construction -------------------------------------------------------------------

DSoundManager::DSoundManager(platform::SoundDevice* device, bool useFMod) : mDevice(device), mUseFMod(useFMod) {
  // This comes before the early return because the header gives this array no initial values, and
  // GetSoundInstance reads it with or without a device.
  std::fill(std::begin(mBaseVolumes), std::end(mBaseVolumes), 1.0);
  if (mDevice == nullptr) return;

  // The library reference is taken only with a device and mUseFMod set; the destructor tests the
  // same two conditions, so takes and drops stay paired.
  if (mUseFMod) {
    LoadFModDLL(mDevice);
    platform::SampleLibrary& library = *gFModInstance->mLibrary;
    library.SetWindow(nullptr);
    library.SetBufferSize(200);
    library.Init(44100, 64, 2);
  }
  // If the device refuses the first cooperation mode, the manager settles for the other one and
  // leaves the output format as it is.
  if (mDevice->SetCooperation(true) != platform::kOk) {
    mDevice->SetCooperation(false);
    return;
  }
  mDevice->SetOutputFormat(platform::PcmFormat{2, 44100, 16});
}

DSoundManager::~DSoundManager() {
  if (mTap != nullptr) {
    platform::Mixer* mixer = mDevice->OutputMixer().get();
    if (mixer != nullptr) {
      platform::MixerGuard guard(*mixer);
      mixer->SetVoiceTap(nullptr);
    }
  }
  // Channels go first: Detach clears each instance's manager pointer, so an instance a caller
  // still holds does not reach into a destroyed manager.
  ReleaseChannels();
  ReleaseSounds();
  if (mDevice != nullptr && mUseFMod) {
    if (gFModInstance != nullptr) gFModInstance->mLibrary->Close();
    FreeFModDLL();
  }
}

bool DSoundManager::Initialized() { return mDevice != nullptr; }

// --- ids ----------------------------------------------------------------------------

int DSoundManager::FindOrLoadSound(const std::string& fileName) {
  // Looks the name up first and otherwise loads into the highest free id, or returns -1 when no id
  // is free or loading fails. Without a device nothing gets stored, so each call ends on the same
  // id, kMaxSourceSounds - 1.
  int freeId = -1;
  {
    // The block ends the lock before LoadSound runs, because decoding must not hold up the main
    // thread; LoadSound takes the lock again for its short table updates.
    std::lock_guard<CriticalSection> guard(mCritSect);
    // Only ids holding a sound carry a name, so an empty name matches nothing.
    if (!fileName.empty()) {
      for (unsigned int id = 0; id < kMaxSourceSounds; ++id) {
        if (mSourceFileNames[id] == fileName) return static_cast<int>(id);
      }
    }
    for (int id = kMaxSourceSounds - 1; id >= 0; --id) {
      if (!mSourceSounds[id]) {
        freeId = id;
        break;
      }
    }
  }
  if (freeId < 0) return -1;
  return LoadSound(static_cast<unsigned int>(freeId), fileName) ? freeId : -1;
}

// The id's base volume and base pan stay as they are, so the next sound loaded there starts with
// them.
void DSoundManager::ReleaseSound(unsigned int id) {
  if (id >= kMaxSourceSounds) return;
  std::lock_guard<CriticalSection> guard(mCritSect);
  if (mSourceSounds[id]) {
    mSourceSounds[id].reset();
    mSourceFileNames[id].clear();
  }
}

void DSoundManager::ReleaseSounds() {
  std::lock_guard<CriticalSection> guard(mCritSect);
  for (unsigned int id = 0; id < kMaxSourceSounds; ++id) {
    mSourceSounds[id].reset();
    // A name left behind would let FindOrLoadSound hand out an id without a sound.
    mSourceFileNames[id].clear();
  }
}

// Searches upward from 0, while FindOrLoadSound picks from the top, so the two hand out ids from
// opposite ends. The id is not reserved: it counts as free until a sound is stored in it.
int DSoundManager::GetFreeSoundId() {
  std::lock_guard<CriticalSection> guard(mCritSect);
  for (unsigned int id = 0; id < kMaxSourceSounds; ++id) {
    if (!mSourceSounds[id]) return static_cast<int>(id);
  }
  return -1;
}

int DSoundManager::GetNumSounds() {
  std::lock_guard<CriticalSection> guard(mCritSect);
  int count = 0;
  for (const auto& buffer : mSourceSounds) count += buffer ? 1 : 0;
  return count;
}

// --- volumes ------------------------------------------------------------------------

void DSoundManager::SetVolume(double volume) {
  // The new value must be stored before the loop, since RehupVolume reads mMasterVolume back from
  // the manager.
  std::lock_guard<CriticalSection> guard(mCritSect);
  mMasterVolume = volume;
  for (auto& instance : mPlayingSounds) {
    if (instance) instance->RehupVolume();
  }
}

double DSoundManager::GetEffectsVolume() {
  std::lock_guard<CriticalSection> guard(mCritSect);
  return mMasterVolume;
}

// Instances already handed out keep their old base volume; GetSoundInstance copies the value into
// new ones only. SetBasePan works the same way.
bool DSoundManager::SetBaseVolume(unsigned int id, double volume) {
  if (id >= kMaxSourceSounds) return false;
  std::lock_guard<CriticalSection> guard(mCritSect);
  mBaseVolumes[id] = volume;
  return true;
}

bool DSoundManager::SetBasePan(unsigned int id, int pan) {
  if (id >= kMaxSourceSounds) return false;
  std::lock_guard<CriticalSection> guard(mCritSect);
  mBasePans[id] = pan;
  return true;
}

// This is the device's system volume, not mMasterVolume, which belongs to the effects and is set
// through SetVolume.
double DSoundManager::GetMasterVolume() { return mDevice != nullptr ? mDevice->SystemVolume() : 1.0; }

void DSoundManager::SetMasterVolume(double volume) {
  if (mDevice != nullptr) mDevice->SetSystemVolume(volume);
}

void DSoundManager::ReservedHook() {}

void DSoundManager::SetCooperativeWindow(platform::Window*, bool) {
  if (mDevice != nullptr) mDevice->SetCooperation(false);
}

// --- channels -----------------------------------------------------------------------

std::shared_ptr<SoundInstance> DSoundManager::GetSoundInstance(unsigned int id) {
  if (id >= kMaxSourceSounds) return nullptr;
  // Held to the end, since the channel found must still be free when the instance is put in it,
  // and the source buffer must not be released while it is being duplicated.
  std::lock_guard<CriticalSection> guard(mCritSect);
  const int channel = FindFreeChannel();
  if (channel < 0) return nullptr;

  std::shared_ptr<DSoundInstance> instance;
  if (mDevice != nullptr) {
    // An id without a sound gives null when there is a device; without one, any valid id gives a
    // silent instance, so callers see no failure.
    if (!mSourceSounds[id]) return nullptr;
    instance = std::make_shared<DSoundInstance>(this, mSourceSounds[id].get());
  } else {
    instance = std::make_shared<DSoundInstance>(this, nullptr);
  }
  // The manager and the caller share the instance. It keeps its channel until it counts as
  // released, even if the caller drops its pointer at once.
  mPlayingSounds[channel] = instance;
  instance->mSoundId = static_cast<int>(id);
  if (instance->mSoundBuffer) instance->mSoundBuffer->SetTapTag(static_cast<int>(id));
  instance->SetBasePan(mBasePans[id]);
  instance->SetBaseVolume(mBaseVolumes[id]);
  return instance;
}

// --- the tap --------------------------------------------------------------------------

void DSoundManager::StartSoundTap() {
  // A fresh object on each call is what resets the counts. The callback holds its own share of it,
  // so the counters outlive a manager that lets go of them.
  auto tap = std::make_shared<SoundTap>();
  mTap = tap;
  platform::Mixer* mixer = mDevice != nullptr ? mDevice->OutputMixer().get() : nullptr;
  if (mixer == nullptr) return;
  platform::MixerGuard guard(*mixer);
  mixer->SetVoiceTap([tap](int tag) {
    // The callback runs on the audio thread while NoteStarted and ReadSoundTap run elsewhere, so
    // each of them takes this mutex.
    std::lock_guard lock(tap->mMutex);
    if (tag == platform::kMusicTapTag) {
      ++tap->mReadings.mMusicHeard;
    } else {
      ++tap->mReadings.mHeard[static_cast<unsigned int>(tag)];
    }
  });
}

SoundTapReadings DSoundManager::ReadSoundTap() {
  if (mTap == nullptr) return {};
  // The return value is copied before the lock is dropped, so the counts belong to one moment.
  std::lock_guard lock(mTap->mMutex);
  return mTap->mReadings;
}

void DSoundManager::NoteStarted(int id) {
  if (mTap == nullptr || id < 0) return;
  std::lock_guard lock(mTap->mMutex);
  ++mTap->mReadings.mStarted[static_cast<unsigned int>(id)];
}

// The caller must hold mCritSect. Returns the lowest usable channel, or -1 when every channel
// holds an unreleased instance.
int DSoundManager::FindFreeChannel() {
  const uint32_t now = NowMs();
  // Unsigned subtraction survives the wrap of the clock: from 4294967040 to 200 it gives 456, so
  // no sweep is due yet.
  if (now - mLastReleaseTick > kSweepIntervalMs) {
    for (int channel = 0; channel < kMaxSoundChannels; ++channel) {
      if (mPlayingSounds[channel] && mPlayingSounds[channel]->IsReleased()) DeleteChannel(channel);
    }
    mLastReleaseTick = now;
  }
  for (int channel = 0; channel < kMaxSoundChannels; ++channel) {
    if (!mPlayingSounds[channel]) return channel;
    if (mPlayingSounds[channel]->IsReleased()) {
      DeleteChannel(channel);
      return channel;
    }
  }
  return -1;
}

void DSoundManager::DeleteChannel(int channel) {
  // Resetting the pointer drops only the manager's share; Detach is what silences an instance that
  // a caller still holds.
  if (mPlayingSounds[channel]) mPlayingSounds[channel]->Detach();
  mPlayingSounds[channel].reset();
}

void DSoundManager::ReleaseChannels() {
  std::lock_guard<CriticalSection> guard(mCritSect);
  for (int channel = 0; channel < kMaxSoundChannels; ++channel) DeleteChannel(channel);
}

void DSoundManager::StopAllSounds() {
  std::lock_guard<CriticalSection> guard(mCritSect);
  for (auto& instance : mPlayingSounds) {
    if (!instance) continue;
    // Stop clears the auto-release wish, but a stopped one-shot must still go.
    const bool autoRelease = instance->mAutoRelease;
    instance->Stop();
    // With the wish restored, the next IsReleased call finds a one-shot that has played and is now
    // silent, and frees its channel.
    instance->mAutoRelease = autoRelease;
  }
}

// --- instances ----------------------------------------------------------------------

DSoundInstance::DSoundInstance(DSoundManager* manager, platform::SoundBuffer* sourceBuffer) : mSoundManager(manager) {
  // Each instance plays its own duplicate, so position, volume, pan and pitch can differ between
  // instances of one sound.
  if (sourceBuffer != nullptr && manager->mDevice != nullptr) {
    const platform::HResult result = manager->mDevice->Duplicate(sourceBuffer, &mSoundBuffer);
    if (result != platform::kOk || !mSoundBuffer) {
      // One sound fewer is better than ending the program: the instance stays silent.
      DebugPrintf("Sound buffer could not be duplicated: %s\n", GetDirectXErrorName(result).c_str());
      mSoundBuffer.reset();
    } else {
      mDefaultFrequency = mSoundBuffer->Frequency();
    }
  }
  RehupVolume();
}

DSoundInstance::~DSoundInstance() = default;

void DSoundInstance::Detach() {
  if (mSoundBuffer) mSoundBuffer->Stop();
  mSoundBuffer.reset();
  // From here on RehupVolume returns early and Play no longer counts starts, so a shell held by a
  // caller works without the manager.
  mSoundManager = nullptr;
  mReleased = true;
}

void DSoundInstance::Release() {
  Stop();
  // Only marks the instance: the buffer and the channel are given up when FindFreeChannel next
  // comes across the flag.
  mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume) {
  mBaseVolume = volume;
  RehupVolume();
}

void DSoundInstance::SetBasePan(int pan) {
  mBasePan = pan;
  RehupPan();
}

void DSoundInstance::SetVolume(double volume) {
  mVolume = volume;
  RehupVolume();
}

void DSoundInstance::SetPan(int pan) {
  mPan = pan;
  RehupPan();
}

void DSoundInstance::AdjustPitch(double semitones) {
  if (!mSoundBuffer) return;
  // Counted from the default frequency, not the current one, so calls do not add up: 12 semitones
  // on a 22050 Hz sound give about 44100 however often they are set, and 0 restores the original
  // pitch.
  double frequency = std::pow(kSemitone, semitones) * mDefaultFrequency;
  if (!(frequency >= platform::kFrequencyMin)) frequency = platform::kFrequencyMin;  // NaN too
  if (frequency > platform::kFrequencyMax) frequency = platform::kFrequencyMax;
  mSoundBuffer->SetFrequency(static_cast<uint32_t>(frequency));
}

bool DSoundInstance::Play(bool looping, bool autoRelease) {
  // Stop rewinds the buffer but also clears mAutoRelease, so the new wish has to be stored after
  // it.
  Stop();
  mHasPlayed = true;
  // Counted before the buffer check, so a start is noted for a silent instance too.
  if (mSoundManager != nullptr) mSoundManager->NoteStarted(mSoundId);
  mAutoRelease = autoRelease;
  if (!mSoundBuffer) return false;
  return mSoundBuffer->Play(looping) == platform::kOk;
}

void DSoundInstance::Stop() {
  if (mSoundBuffer) {
    mSoundBuffer->Stop();
    mSoundBuffer->SetPosition(0);
  }
  // A sound stopped by hand can be played again: without the wish it keeps its channel until
  // Release is called.
  mAutoRelease = false;
}

bool DSoundInstance::IsPlaying() { return mHasPlayed && mSoundBuffer && mSoundBuffer->IsPlaying(); }

bool DSoundInstance::IsReleased() {
  // The query itself releases a finished one-shot. The mHasPlayed test protects an instance that
  // was handed out but not started yet, which is also not playing.
  if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying()) Release();
  return mReleased;
}

double DSoundInstance::GetVolume() { return mVolume; }

void DSoundInstance::RehupVolume() {
  if (!mSoundBuffer || mSoundManager == nullptr) return;
  // The three factors multiply before the curve is applied: 0.5 * 1.0 * 0.8 is 0.4, which comes
  // out as -786.
  const double volume = mVolume * mBaseVolume * mSoundManager->mMasterVolume;
  mSoundBuffer->SetVolume(VolumeToAttenuation(volume));
}

void DSoundInstance::RehupPan() {
  if (!mSoundBuffer) return;
  // Base pan and pan may each be a full side: the device takes only one side's worth.
  const long long pan = static_cast<long long>(mPan) + mBasePan;
  mSoundBuffer->SetPan(static_cast<int>(std::clamp<long long>(pan, platform::kPanLeft, platform::kPanRight)));
}

}  // namespace Kiln
