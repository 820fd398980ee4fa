#pragma once
// Music by integer song id, chosen by the caller. Besides play, stop, pause and
// resume a song can fade: a fade sets a volume step, and Update (once per
// application update) moves each song's volume toward its ceiling or toward 0.
// This base class is the silent player: every operation does nothing.
#include <string>

namespace Kiln {

class MusicInterface {
 public:
  virtual ~MusicInterface() = default;

  virtual bool LoadMusic(int songId, const std::string& fileName);
  // offset: a module's order, a stream's byte position; -1 continues a stream
  // where it stood.
  virtual void PlayMusic(int songId, int offset, bool noLoop);
  virtual void StopMusic(int songId);
  virtual void PauseMusic(int songId);
  virtual void ResumeMusic(int songId);
  virtual void StopAllMusic();
  virtual void UnloadMusic(int songId);
  virtual void UnloadAllMusic();
  virtual void PauseAllMusic();
  virtual void ResumeAllMusic();
  // speed: the volume change per Update.
  virtual void FadeIn(int songId, int offset, double speed, bool noLoop);
  virtual void FadeOut(int songId, bool stopSong, double speed);
  virtual void FadeOutAll(bool stopSong, double speed);
  virtual void SetSongVolume(int songId, double volume);
  virtual void SetSongMaxVolume(int songId, double volume);
  virtual bool IsPlaying(int songId);
  virtual void SetVolume(double volume);
  virtual void SetMusicAmplify(int songId, double amplification);
  virtual void Update();
};

}  // namespace Kiln
