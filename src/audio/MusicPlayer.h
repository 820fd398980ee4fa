#pragma once
// The one music player: songs by id in a map, volumes and fades stepped once per
// Update. What a library flavour does differently is its Flavour, which owns the
// library reference and carries out each call on it:
//
//   using Song                  the map's record; it has mVolume, mVolumeAdd,
//                               mVolumeCap and mStopOnFade
//   kNoLoopStopsOnFade          PlayMusic and FadeIn take noLoop as "stop when a
//                               fade-out ends"
//   kSilentSongsFadeOut         FadeOut of a song at volume 0 still starts a fade
//   kSongControls               unloading, pausing everything, volume ceilings and
//                               amplification; without them those calls do nothing
//   Flavour(device)             takes the library; its destructor drops it
//   Close(songs)                hands the songs back as the player goes
//   Load(file, song) -> bool    a new song's handles; false when nothing loaded
//   Free(song)                  frees a song that never played
//   Play / FadeIn(id, song, offset, noLoop), Stop(id, song), SetPaused(id, song, b)
//   IsPlaying(id, song), Apply(id, song)   (Apply: the song's volume to the library)
//   SetVolume(volume, songs)
//   with kSongControls: IsPaused(id, song), Amplify(song, amplification)
#include <map>
#include <string>

#include "audio/MusicInterface.h"
#include "platform/Sound.h"

namespace Kiln {

template <class Flavour>
class MusicPlayer : public MusicInterface {
 public:
  using Song = typename Flavour::Song;

  // A null device plays silently.
  explicit MusicPlayer(platform::SoundDevice* device) : mFlavour(device) {}
  ~MusicPlayer() override { mFlavour.Close(mMusicMap); }
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // --- loading ------------------------------------------------------------------------

  bool LoadMusic(int songId, const std::string& fileName) override {
    Song song;
    if (!mFlavour.Load(fileName, song)) return false;
    return AddSong(songId, song);
  }

  void UnloadMusic(int songId) override {
    if constexpr (Flavour::kSongControls) {
      Song* song = Find(songId);
      if (song == nullptr) return;
      StopMusic(songId);
      mFlavour.Free(*song);
      mMusicMap.erase(songId);
    }
  }

  void UnloadAllMusic() override {
    if constexpr (Flavour::kSongControls) {
      StopAllMusic();
      for (const auto& [songId, song] : mMusicMap) mFlavour.Free(song);
      mMusicMap.clear();
    }
  }

  // --- playing ------------------------------------------------------------------------

  void PlayMusic(int songId, int offset, bool noLoop) override {
    Song* song = Find(songId);
    if (song == nullptr) return;
    song->mVolume = song->mVolumeCap;
    song->mVolumeAdd = 0.0;
    if constexpr (Flavour::kNoLoopStopsOnFade) song->mStopOnFade = noLoop;
    mFlavour.Play(songId, *song, offset, noLoop);
  }

  void StopMusic(int songId) override {
    if (Song* song = Find(songId)) Stop(songId, *song);
  }

  void StopAllMusic() override {
    for (auto& [songId, song] : mMusicMap) Stop(songId, song);
  }

  void PauseMusic(int songId) override {
    if (const Song* song = Find(songId)) mFlavour.SetPaused(songId, *song, true);
  }

  void ResumeMusic(int songId) override {
    if (const Song* song = Find(songId)) mFlavour.SetPaused(songId, *song, false);
  }

  // Only songs that play are paused, and only paused ones resumed, so a stopped song
  // stays stopped.
  void PauseAllMusic() override {
    if constexpr (Flavour::kSongControls) {
      for (const auto& [songId, song] : mMusicMap) {
        if (mFlavour.IsPlaying(songId, song)) mFlavour.SetPaused(songId, song, true);
      }
    }
  }

  void ResumeAllMusic() override {
    if constexpr (Flavour::kSongControls) {
      for (const auto& [songId, song] : mMusicMap) {
        if (mFlavour.IsPaused(songId, song)) mFlavour.SetPaused(songId, song, false);
      }
    }
  }

  bool IsPlaying(int songId) override {
    const Song* song = Find(songId);
    return song != nullptr && mFlavour.IsPlaying(songId, *song);
  }

  // --- fades and volumes --------------------------------------------------------------

  // The fade starts from the song's current volume.
  void FadeIn(int songId, int offset, double speed, bool noLoop) override {
    Song* song = Find(songId);
    if (song == nullptr) return;
    song->mVolumeAdd = speed;
    if constexpr (Flavour::kNoLoopStopsOnFade) song->mStopOnFade = noLoop;
    mFlavour.FadeIn(songId, *song, offset, noLoop);
  }

  void FadeOut(int songId, bool stopSong, double speed) override {
    Song* song = Find(songId);
    if (song == nullptr) return;
    if (Flavour::kSilentSongsFadeOut || song->mVolume != 0.0) song->mVolumeAdd = -speed;
    song->mStopOnFade = stopSong;
  }

  void FadeOutAll(bool stopSong, double speed) override {
    for (auto& [songId, song] : mMusicMap) {
      song.mVolumeAdd = -speed;
      song.mStopOnFade = stopSong;
    }
  }

  void SetSongVolume(int songId, double volume) override {
    Song* song = Find(songId);
    if (song == nullptr) return;
    song->mVolume = volume;
    mFlavour.Apply(songId, *song);
  }

  void SetSongMaxVolume(int songId, double volume) override {
    if constexpr (Flavour::kSongControls) {
      Song* song = Find(songId);
      if (song == nullptr) return;
      song->mVolumeCap = volume;
      if (volume < song->mVolume) song->mVolume = volume;
      mFlavour.Apply(songId, *song);
    }
  }

  void SetVolume(double volume) override { mFlavour.SetVolume(volume, mMusicMap); }

  void SetMusicAmplify(int songId, double amplification) override {
    if constexpr (Flavour::kSongControls) {
      if (const Song* song = Find(songId)) mFlavour.Amplify(*song, amplification);
    }
  }

  // A fade-out stops its song only on the update that takes it below 0, so one that
  // lands exactly on 0 stops an update later.
  void Update() override {
    for (auto& [songId, song] : mMusicMap) {
      if (song.mVolumeAdd == 0.0) continue;
      song.mVolume += song.mVolumeAdd;
      if (song.mVolume > song.mVolumeCap) {
        song.mVolume = song.mVolumeCap;
        song.mVolumeAdd = 0.0;
      } else if (song.mVolume < 0.0) {
        song.mVolume = 0.0;
        song.mVolumeAdd = 0.0;
        if (song.mStopOnFade) mFlavour.Stop(songId, song);
      }
      mFlavour.Apply(songId, song);
    }
  }

  std::map<int, Song> mMusicMap;

 protected:
  Song* Find(int songId) {
    const auto it = mMusicMap.find(songId);
    return it == mMusicMap.end() ? nullptr : &it->second;
  }

  // The id keeps its first song; the new one is freed, else nothing ever would.
  bool AddSong(int songId, const Song& song) {
    if (!mMusicMap.emplace(songId, song).second) mFlavour.Free(song);
    return true;
  }

  Flavour mFlavour;

 private:
  void Stop(int songId, Song& song) {
    song.mVolume = 0.0;
    mFlavour.Stop(songId, song);
  }
};

}  // namespace Kiln
