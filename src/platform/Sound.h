#pragma once
// The sound device: static PCM buffers played through one in-process mixer
// (44100 Hz, 16-bit, stereo). A buffer can be duplicated so one sound plays
// several times at once; every duplicate shares the samples and has its own
// position, volume, pan and frequency.
#include <cstdint>
#include <memory>

#include "platform/Types.h"

namespace platform {

// Result codes of the sound device. The numbers are the ones the sound manager's
// messages and the debug aids name, so they keep their historical values.
constexpr HResult DSERR_ALLOCATED = static_cast<HResult>(0x8878000Au);
constexpr HResult DSERR_CONTROLUNAVAIL = static_cast<HResult>(0x8878001Eu);
constexpr HResult DSERR_INVALIDPARAM = static_cast<HResult>(0x80070057u);
constexpr HResult DSERR_INVALIDCALL = static_cast<HResult>(0x88780032u);
constexpr HResult DSERR_GENERIC = static_cast<HResult>(0x80004005u);
constexpr HResult DSERR_PRIOLEVELNEEDED = static_cast<HResult>(0x88780046u);
constexpr HResult DSERR_OUTOFMEMORY = static_cast<HResult>(0x8007000Eu);
constexpr HResult DSERR_BADFORMAT = static_cast<HResult>(0x88780064u);
constexpr HResult DSERR_UNSUPPORTED = static_cast<HResult>(0x80004001u);
constexpr HResult DSERR_NODRIVER = static_cast<HResult>(0x88780078u);
constexpr HResult DSERR_ALREADYINITIALIZED = static_cast<HResult>(0x88780082u);
constexpr HResult DSERR_NOAGGREGATION = static_cast<HResult>(0x80040110u);
constexpr HResult DSERR_BUFFERLOST = static_cast<HResult>(0x88780096u);
constexpr HResult DSERR_OTHERAPPHASPRIO = static_cast<HResult>(0x887800A0u);
constexpr HResult DSERR_UNINITIALIZED = static_cast<HResult>(0x887800AAu);
constexpr HResult DSERR_NOINTERFACE = static_cast<HResult>(0x80004002u);
constexpr HResult DSERR_ACCESSDENIED = static_cast<HResult>(0x80070005u);

// Limits of the buffer controls, in the units the callers use.
constexpr int kVolumeMin = -10000;  // hundredths of a decibel: silence
constexpr int kVolumeMax = 0;
constexpr int kPanLeft = -10000;
constexpr int kPanRight = 10000;
constexpr uint32_t kFrequencyMin = 100;
constexpr uint32_t kFrequencyMax = 100000;
constexpr uint32_t kBufferBytesMin = 4;
constexpr uint32_t kBufferBytesMax = 0x0FFFFFFF;

// The mixer's own output: every buffer and music channel is resampled to it.
constexpr int kMixRate = 44100;

// Linear PCM: 1 or 2 channels, 8-bit unsigned or 16-bit signed little-endian samples.
struct PcmFormat {
  int channels = 2;
  int rate = kMixRate;
  int bits = 16;

  int BlockAlign() const { return channels * bits / 8; }
  int BytesPerSecond() const { return BlockAlign() * rate; }
  bool IsPlayable() const {
    return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate >= static_cast<int>(kFrequencyMin) &&
           rate <= static_cast<int>(kFrequencyMax);
  }
  bool operator==(const PcmFormat&) const = default;
};

// Gain of a volume in hundredths of a decibel: 10^(v / 2000).
double GainOfVolume(int hundredthsDb);

class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;

  // Write access to the ring of PCM bytes from offset: the first region runs to the
  // end of the buffer at most, the second (null, 0 when not needed) continues from
  // the start. The regions hold the buffer's bytes; they reach the mixer at Unlock.
  // One lock at a time.
  virtual HResult Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2) = 0;
  virtual HResult Unlock() = 0;

  // Plays from the current position; a looping buffer wraps, another stops at its end
  // and rewinds. Stop keeps the position: callers rewind with SetPosition(0).
  virtual HResult Play(bool loop) = 0;
  virtual HResult Stop() = 0;
  virtual HResult SetPosition(uint32_t byteOffset) = 0;

  virtual HResult SetVolume(int hundredthsDb) = 0;  // kVolumeMin..kVolumeMax
  virtual HResult SetPan(int hundredthsDb) = 0;     // kPanLeft..kPanRight, negative = left
  virtual HResult SetFrequency(uint32_t hz) = 0;    // kFrequencyMin..kFrequencyMax
  virtual uint32_t Frequency() = 0;

  virtual bool IsPlaying() = 0;
  virtual PcmFormat Format() = 0;
  // Names what the buffer sounds for the mixer's tap (Mixer::SetVoiceTap).
  virtual void SetTapTag(int tag) { (void)tag; }
};

class Mixer;

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;

  // Exclusive access means nothing here; the application mutes itself on focus loss.
  virtual HResult SetCooperation(bool priority) = 0;
  // The format asked of the output; the mixer always produces 44100 Hz 16-bit
  // stereo and the backend converts when the hardware wants another.
  virtual HResult SetOutputFormat(const PcmFormat& format) = 0;
  // A static buffer with every control, silent until written.
  virtual HResult CreateBuffer(const PcmFormat& format, uint32_t bytes, std::unique_ptr<SoundBuffer>* out) = 0;
  // A buffer over the same samples with its own play state, stopped at position 0,
  // with the source's frequency, volume and pan.
  virtual HResult Duplicate(SoundBuffer* source, std::unique_ptr<SoundBuffer>* out) = 0;

  // The "master" volume, 0..1: an output gain of this process only. The user's system
  // mixer is never touched.
  virtual double SystemVolume() = 0;
  virtual void SetSystemVolume(double volume) = 0;

  // The mixer the music engine plays through.
  virtual std::shared_ptr<Mixer> OutputMixer() = 0;
};

// The real device: the mixer in an SDL audio callback. Null when no audio output
// can be opened; the callers then run silent.
std::unique_ptr<SoundDevice> CreateSdlSoundDevice();

}  // namespace platform
