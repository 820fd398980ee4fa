#pragma once
// The hidden-object search of "PixelHunt" levels. Objects hidden in the level's
// scene wait to be found; up to three persons at a time on the panel at the
// right each want a few of them. A found object flies to the person who wanted
// it, and a person whose wanted objects have all arrived pays a coin and leaves.
//
// Two files describe a hunt: the person file (Load) with the persons and the
// objects each may want, and the group file (LoadGroups) with the objects hidden
// in the scene, in groups that each carry a scene patch. Setup (Prepare) then
// picks what every person wants and attaches objects to the scene's pictures.
#include <memory>
#include <string>
#include <vector>

#include "base/PropagateConst.h"
#include "graphics/Rect.h"

namespace Kiln {

class ByteSource;
class Comics;
class ComicsHost;
class ComicsImage;
class ComicsPatch;
class Graphics;
class Image;
class MemoryImage;
class ParticleEmitter;
struct PlayerProfile;

// What the hunt needs of the application around the level: pictures, the
// scene host, sounds, the player, the cursor, text and the effect templates.
// Every operation is the game's to carry out; there are no defaults.
class PixelHuntHost {
 public:
  virtual ~PixelHuntHost() = default;
  // A new picture owned by the caller, with the 32-bit texture format asked
  // for; null when the file gives none.
  virtual MemoryImage* LoadImageFile(const std::string& fileName) = 0;
  // The host the scene's patches are built for; null when none.
  virtual ComicsHost* SceneHost() = 0;
  virtual void PlaySample(int soundId) = 0;
  // The current player; null when there is none.
  virtual PlayerProfile* CurrentPlayer() = 0;
  // Whether the named effect template is loaded.
  virtual bool HasEffect(const std::string& name) = 0;
  virtual void SetCursor(int cursor) = 0;
  // Draws text wrapped into a rectangle (line spacing, justification 0 centred).
  virtual void DrawWrappedText(Graphics* g, int x, int y, int w, int h, const std::string& text, int lineSpacing,
                               int justify) = 0;
};

// What the hunt asks of the level it is part of: the level's scene, its
// effects layer, its tutorial, its clock, its purse and its guests served.
// The level carries these out itself.
class PixelHuntLevel {
 public:
  virtual ~PixelHuntLevel() = default;
  // The level's scene; null when none.
  virtual Comics* Scene() = 0;
  // A copy of the named effect fired into the level's effects, drawn additively;
  // null when the template is not loaded or the effects are full.
  virtual ParticleEmitter* SpawnEffect(const std::string& name, float x, float y) = 0;
  // Draws the level's effects layer (a hint's burst shows over its object).
  virtual void RenderEffects(Graphics* g) = 0;
  // The hunt's own lesson is still to be read: its clicks wait until then.
  virtual bool LessonPending() = 0;
  // A tutorial hint is shown; CheckHintDone passes a click to it and tells
  // whether it was closed.
  virtual bool HintShown() = 0;
  virtual bool CheckHintDone(int x, int y, int click) = 0;
  // A paying person's coin arcs from (startX, startY) to the money display.
  virtual void LaunchCoin(int x, int y, int startX, int startY) = 0;
  // The level's counters of bonus coins and served persons; a bonus coin is
  // booked with the dollar it adds to the player's money.
  virtual void AddBonusCoin() = 0;
  virtual void AddServed() = 0;
  // Seconds left on the level clock.
  virtual int TimeLeft() = 0;
};

// One picture placement of a hidden object: its centre in screen pixels, its
// turn in half turns and its scale. The tint values are kept as read.
struct PixelObjectImage {
  Image* mImage = nullptr;  // the entry's own picture or the object's main one
  float mX = 0.0f, mY = 0.0f;
  double mAngle = 0.0;
  double mScale = 1.0;
  int mTransparency = 0;
  int mRed = 0;
  int mBlue = 0;
  int mGreen = 0;
};

// A hidden object of a group, or an object a person wants; the two correspond
// when their names are equal.
struct PixelObject {
  explicit PixelObject(PixelHuntHost* app) : mApp(app) {}
  PixelObject(const PixelObject&) = delete;
  PixelObject& operator=(const PixelObject&) = delete;
  ~PixelObject();

  // The current image entry; null before setup or without entries.
  PixelObjectImage* CurrentImage();
  const PixelObjectImage* CurrentImage() const;

  std::unique_ptr<MemoryImage> mImage;                   // main picture
  std::vector<std::unique_ptr<MemoryImage>> mOwnImages;  // pictures the entries load themselves
  std::string mName;
  std::string mLanguageText;
  int mStartX = 0, mStartY = 0;
  int mTargetX = 0, mTargetY = 0;
  bool mFound = false;
  bool mDrawnByScene = false;
  std::string mNameBeforeDraw;
  std::string mCheckComicsImage;
  int mFindTicks = 0;
  bool mPresent = false;
  bool mHinted = false;
  int mHintTicks = 0;
  int mCurrentImage = -1;
  std::vector<PixelObjectImage> mImages;
  PropagateConst<PixelHuntHost*> mApp;
};

class PixelHunt {
 public:
  using PixelObject = Kiln::PixelObject;
  using ObjectImage = PixelObjectImage;

  static constexpr int kHintRecharge = 3000;
  static constexpr int kHintEnd = 151;
  static constexpr int kHintBurstTick = 61;
  static constexpr int kFindTicks = 150;
  static constexpr int kLeaveTicks = 150;
  static constexpr int kSlots = 3;

  struct GroupObject {
    GroupObject();
    GroupObject(GroupObject&&) noexcept;
    GroupObject& operator=(GroupObject&&) noexcept;
    ~GroupObject();

    std::string mScriptFileName;
    std::vector<int> mWeights;
    int mQuantityObject = 2;
    std::vector<PropagateConst<std::unique_ptr<PixelObject>>> mObjects;
    PropagateConst<std::unique_ptr<ComicsPatch>> mPatch;
  };

  struct HuntPerson {
    explicit HuntPerson(PixelHuntHost* app) : mApp(app) {}
    HuntPerson(const HuntPerson&) = delete;
    HuntPerson& operator=(const HuntPerson&) = delete;
    ~HuntPerson();

    void Update();
    // Where the wanted objects beside the person's slot stand (their flights
    // go there), and their drawing.
    void PlaceWanted(bool pictures, bool texts);
    void DrawWanted(Graphics* g, bool pictures, bool texts);

    std::string mName;
    std::unique_ptr<MemoryImage> mImage;
    int mX = 0, mY = 0;
    int mQuantityObject = 0;
    std::vector<int> mWeights;
    std::vector<PropagateConst<std::unique_ptr<PixelObject>>> mWanted;
    bool mShown = false;
    int mLeaveTicks = 0;
    bool mDone = false;
    int mSlot = -1;
    PropagateConst<PixelHuntHost*> mApp;
  };

  struct PersonList {
    explicit PersonList(PixelHuntHost* app) : mApp(app) {}
    // Who stands on the panel and where, with their wanted objects: set after
    // every update and again as the panel is drawn, so that what a click can
    // match never depends on how often the screen was drawn.
    void Place();
    void Draw(Graphics* g);

    PropagateConst<PixelHuntHost*> mApp;
    bool mContour = false;
    bool mLanguage = false;
    std::vector<PropagateConst<std::unique_ptr<HuntPerson>>> mPersons;
  };

  // Both are lent for the hunt's life; null only where a test leaves them out.
  PixelHunt(PixelHuntHost* app, PixelHuntLevel* level);
  PixelHunt(const PixelHunt&) = delete;
  PixelHunt& operator=(const PixelHunt&) = delete;
  ~PixelHunt();

  // --- files and setup -----------------------------------------------------------
  // Fills the person list (made empty first when there is none). A file that
  // cannot be opened adds nothing; a broken one adds nothing and is reported.
  void Load(const std::string& personFile);
  // Appends the file's groups, then runs Prepare.
  void LoadGroups(const std::string& groupFile);
  // The same from bytes that are not on disk; source null: cannot be opened.
  void Load(const std::string& personFile, std::unique_ptr<ByteSource> source);
  void LoadGroups(const std::string& groupFile, std::unique_ptr<ByteSource> source);
  // Patches for the groups, object positions, attachment to the scene's
  // pictures, and the pick of what every person wants.
  void Prepare();
  // Problems met while reading, each naming the file and the line.
  const std::vector<std::string>& Problems() const { return mProblems; }

  // --- play ------------------------------------------------------------------------
  void Update();
  void MouseDown(int x, int y, int clickCode);
  void UpdateCursor(int x, int y);
  // 255 when the click took an object, 0 otherwise.
  int FindAt(int x, int y);
  static bool IsOpaqueAt(Image* picture, int x, int y);
  static int FindOpaqueNear(Image* picture, int x, int y);
  Rect AddRectPolygon(int x, int y, int width, int height);
  bool PointInPolygon(int x, int y) const;
  // No wanted object is left to find (the hunt has been completed).
  bool IsComplete() const { return !mPersonList || mPersonList->mPersons.empty(); }
  // A found object is still flying to a wanted one.
  bool IsObjectFlying() const;

  // --- drawing ---------------------------------------------------------------------
  void Draw(Graphics* g);
  void DrawObject(Graphics* g, PixelObject& object);
  // The clock's text: 95 seconds show as "1:35", 65 as "1:05".
  static std::string ClockText(int seconds);
  // The scene draws the objects attached to one of its pictures.
  void DrawAttached(Graphics* g, ComicsImage* node);

  std::vector<GroupObject> mGroups;
  PropagateConst<std::unique_ptr<PersonList>> mPersonList;
  int mHintRecharge = 0;
  bool mHintReady = true;
  PropagateConst<PixelHuntHost*> mApp;
  PropagateConst<PixelHuntLevel*> mLevel;
  std::vector<int> mPolygonX, mPolygonY;

 private:
  void Pay(HuntPerson& person);
  void HandOver(PixelObject& object);
  bool MatchWanted(PixelObject& object);
  // Removes the object from every scene picture it is attached to.
  void Detach(PixelObject* object);
  void Pick(HuntPerson& person, bool language);
  std::vector<std::string> mProblems;
};

}  // namespace Kiln
