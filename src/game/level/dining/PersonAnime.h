#pragma once
// One customer type's animation set: the picture files of the type, named
// animations made of timed frames, and the offsets every frame is drawn with.
// Animation 0 is eating (a short cheer), 1 the idle loop, 2 angry. The set is
// read from and written back to its own XML file; its pictures are loaded
// through the level's picture queue the first time a level needs them and then
// stay until the set goes.
#include <memory>
#include <string>
#include <vector>

#include "game/data/CatalogueFile.h"
#include "game/data/PersonTypes.h"

namespace Kiln {

class ByteSource;
class Image;
class LevelImageQueue;

class PersonAnime {
 public:
  static constexpr int kEatAnime = 0;
  static constexpr int kIdleAnime = 1;
  static constexpr int kAngryAnime = 2;
  static constexpr int kDefaultMoodDownTime = 60;

  struct State {
    int mImage = 0;  // index into mImageNames
    int mTime = 0;   // ticks the frame stays (at least one)
    int mShiftX = 0;
    int mShiftY = 0;
    bool operator==(const State&) const = default;
  };
  struct Anime {
    std::string mName;
    std::vector<State> mStates;
    bool operator==(const Anime&) const = default;
  };

  PersonAnime() = default;
  PersonAnime(const PersonAnime&) = delete;
  PersonAnime& operator=(const PersonAnime&) = delete;
  ~PersonAnime();

  // Reads a set file through the file layer. A file that cannot be opened, or
  // one that breaks part way, leaves the set as it was; the result says which,
  // a broken file with its name and line.
  CatalogueResult Load(const std::string& fileName);
  // The same over bytes already at hand (source null: the file could not be opened).
  CatalogueResult Read(const std::string& fileName, std::unique_ptr<ByteSource> source);
  // Writes the set to the file it was read from; false when nothing could be
  // written (the old file then stays).
  bool Save() const;

  // Queues one request per picture name, once; the pictures arrive in mImages
  // when the queue is loaded. The slots must not move until then, so nothing
  // may add pictures to the set between the queueing and the loading pass.
  void LoadImages(LevelImageQueue& queue);
  // Deletes the loaded pictures; the next LoadImages queues them again.
  void UnloadImages();

  // The picture of frame `frame` of animation `anime`; null when there is no
  // such frame, its picture index is outside the set, or its picture is not loaded.
  const State* FindState(int anime, int frame) const;
  Image* StateImage(const State& state) const;
  // Content equality (file name, pictures and type offsets not compared).
  bool SameContent(const PersonAnime& other) const;

  std::vector<Image*> mImages;  // owned; one slot per name while loaded, else empty
  std::vector<std::string> mImageNames;
  std::vector<Anime> mAnimes;
  int mMoodDownTime = kDefaultMoodDownTime;
  int mShiftY = 0;
  int mShiftX = 0;
  bool mImagesLoaded = false;
  std::string mName;
  std::string mFileName;
  // Per restaurant, the seat offsets of the type (from the customer-type list).
  ShiftGroups mShiftGroups;
};

}  // namespace Kiln
