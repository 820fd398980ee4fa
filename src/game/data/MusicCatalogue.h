#pragma once
// The game's music by composition: "music\music.xml" names each composition's
// track files, every track is registered with the music player under its own
// song id, and a screen or level plays a composition by name. A composition of
// several tracks plays one random track at a time, once; its owner calls
// KeepPlaying each update to start another when it ends. A composition of one
// track repeats it.
#include <functional>
#include <string>
#include <vector>

namespace Kiln {

class MusicInterface;
class XMLParser;

inline constexpr const char* kMusicCatalogueFileName = "music\\music.xml";

struct MusicComposition {
  std::string mName;
  std::vector<int> mTracks;  // song ids, in file order
};

class MusicCatalogue {
 public:
  // Draws a non-negative number for the random track; the C runtime's rand by
  // default, which the application seeds at start-up.
  using RandomSource = std::function<int()>;

  // Plays through the given player (null: the catalogue is read but nothing plays).
  explicit MusicCatalogue(MusicInterface* music, RandomSource random = nullptr);

  // Appends the file's compositions; each Sound with a file takes the next song
  // id, counted over the whole file, and is loaded under it whether or not the
  // player can read it. A Sound before any Composition has nothing to join and
  // is skipped. A file that cannot be opened adds nothing; one that breaks part
  // way keeps what came before. False in both cases, with the reason in
  // GetErrorText.
  bool Load(const std::string& fileName = kMusicCatalogueFileName);
  bool Read(XMLParser& parser);

  // Starts every composition of that name in catalogue order; the last stays
  // chosen. Several tracks: a random one, played once. One track: it repeats. No
  // track: nothing plays. An unknown name changes nothing.
  void PlayComposition(const std::string& name);
  // Starts a random track of the chosen composition, played once (the same track
  // may come again). Nothing without a chosen composition that has tracks.
  void PlayRandomTrack();
  // The song id of the chosen composition's current track; -1 when there is none.
  int GetCurrentTrack() const;
  // Once per update: when the current track has stopped, starts another random
  // track of the composition.
  void KeepPlaying();

  const std::string& GetErrorText() const { return mError; }
  // The tracks the player could not load (missing or damaged), each with its
  // file: their compositions play on with what is left, or in silence.
  const std::vector<std::string>& TrackProblems() const { return mTrackProblems; }

  std::vector<MusicComposition> mCompositions;
  int mCurrentComposition = -1;
  int mCurrentTrack = -1;

 private:
  int RandomTrackOf(const MusicComposition& composition);

  MusicInterface* mMusic;
  RandomSource mRandom;
  int mNextSongId = 0;
  std::string mError;
  std::vector<std::string> mTrackProblems;
};

}  // namespace Kiln
