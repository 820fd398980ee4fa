#pragma once
// The levels the application plays at: the music and effects volumes (0..1),
// the mutes in force and which of them the program made itself, the mute on
// focus loss, and the volumes the replay's sound toggle brings back. Muting
// keeps the volumes: only what the devices are given drops to 0, and the
// application hands them that.
#include <algorithm>
#include <utility>

namespace Kiln {

class SoundLevels {
 public:
  double Music() const { return mMusic; }
  double Sfx() const { return mSfx; }
  void SetMusic(double volume) { mMusic = volume; }
  void SetSfx(double volume) { mSfx = volume; }
  // What the devices play at.
  double HeardMusic() const { return Muted() ? 0.0 : mMusic; }
  double HeardSfx() const { return Muted() ? 0.0 : mSfx; }

  // ---- mutes ----
  // Mutes nest: each Mute needs its Unmute. Automatic ones (focus loss, the
  // replay's fast-forward) are counted apart, so that only the player's own
  // mute is kept between runs.
  bool Muted() const { return mMuteCount > 0; }
  int MuteCount() const { return mMuteCount; }
  int AutoMuteCount() const { return mAutoMuteCount; }
  void Mute(bool autoMute) {
    ++mMuteCount;
    if (autoMute) ++mAutoMuteCount;
  }
  // False when nothing was muted: an extra Unmute is ignored.
  bool Unmute(bool autoMute) {
    if (mMuteCount <= 0) return false;
    --mMuteCount;
    if (autoMute && mAutoMuteCount > 0) --mAutoMuteCount;
    return true;
  }
  bool PlayerMuted() const { return mMuteCount - mAutoMuteCount > 0; }
  // The player's mutes as the settings kept them.
  void RestorePlayerMutes(int count) { mMuteCount = std::max(count, 0); }

  // Losing the focus or being minimised mutes (the default).
  bool MuteOnFocusLoss() const { return mMuteOnFocusLoss; }
  void SetMuteOnFocusLoss(bool mute) { mMuteOnFocusLoss = mute; }

  // The replay's fast-forward holds one automatic mute while it runs: true when
  // this call changed whether it does.
  bool SetFastForwardMuted(bool muted) { return std::exchange(mFastForwardMuted, muted) != muted; }

  // ---- the replay's sound toggle ----
  // The volumes a replay started with, brought back when it ends.
  void RememberVolumes() { mSavedMusic = mMusic, mSavedSfx = mSfx; }
  double SavedMusic() const { return mSavedMusic; }
  double SavedSfx() const { return mSavedSfx; }
  // Silences what plays, remembering it; brings back what was remembered for
  // what is silent.
  void ToggleSilence() {
    Toggle(mMusic, mSavedMusic);
    Toggle(mSfx, mSavedSfx);
  }

 private:
  static void Toggle(double& volume, double& saved) {
    if (volume != 0) {
      saved = std::exchange(volume, 0.0);
    } else {
      volume = saved;
    }
  }

  double mMusic = 0.85, mSfx = 0.85;
  double mSavedMusic = 0.0, mSavedSfx = 0.0;
  int mMuteCount = 0;
  int mAutoMuteCount = 0;
  bool mMuteOnFocusLoss = true;
  bool mFastForwardMuted = false;
};

}  // namespace Kiln
