#pragma once
// One playing copy of a loaded sound effect. Volumes are linear factors (1.0 is
// full volume); pans are in hundredths of a decibel, negative to the left.
namespace Kiln {

class SoundInstance {
 public:
  virtual ~SoundInstance() = default;

  // Stops the sound; the manager frees the instance at its next sweep. An instance
  // that is freed while a caller still holds it turns silent: every call on it is
  // safe and does nothing.
  virtual void Release() = 0;
  virtual void SetBaseVolume(double volume) = 0;
  virtual void SetBasePan(int pan) = 0;
  virtual void AdjustPitch(double semitones) = 0;
  virtual void SetVolume(double volume) = 0;
  virtual void SetPan(int pan) = 0;
  // With autoRelease the instance releases itself once it has finished playing.
  virtual bool Play(bool looping, bool autoRelease) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() = 0;
  virtual bool IsReleased() = 0;
  virtual double GetVolume() = 0;
};

}  // namespace Kiln
