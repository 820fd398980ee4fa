#pragma once
// Scripted scenes: a list of nodes (pictures, customer figures, rectangles,
// texts, particle effects, procedural drawings and procedures) that appear, move,
// fade, scale, turn, change colour, play sounds and animate on a timeline counted
// in update ticks, plus one named variable the owning screen polls, timed and
// click pauses, a global shift of the whole picture, and click events that apply
// patch scripts. Scenes come from XML scripts (ComicsLoader.cpp).
//
// The owner creates a scene with its host, loads a script, calls Update once per
// tick and Draw inside its own draw, passes clicks with MouseDown where the screen
// is interactive, and reads mVarName / mVarValue and nodes by mName.
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/comics/ComicsHost.h"

namespace Kiln {

class Font;
class Graphics;
class Image;
class MemoryImage;
class ParticleEmitter;
class ComicsPictures;
class ParticleManager;
class XMLParser;
struct PixelObject;

// The timing block that ends every track part; a pause part is this block alone.
// Only the first part of a track uses repeat, restart, track tick and reinit: they
// are the track's plays left, its jump-back tick, its clock and its jump target.
struct ComicsTiming {
  int mTime = 0;
  int mMoveTime = 0;
  int mRepeat = 1;
  int mRestart = -1;
  int mTrackTick = 0;
  int mReinit = -1;
  std::string mTimeText;
  std::string mMoveTimeText;
  std::string mRepeatText;
  std::string mRestartText;
  std::string mSpareText;
  std::string mReinitText;
  // Placement in an existing part list; only patch scripts set these.
  std::string mPaste;
  int mPasteIndex = -1;
  int mDeleteIndex = -1;
  int mReplaceIndex = -1;
};

struct ComicsMovePart : ComicsTiming {
  std::string mInitXText, mInitYText, mXText, mYText;
  double mInitX = -1, mInitY = -1;  // -1: the node's start position
  double mX = 0, mY = 0;
};

struct ComicsTransparencyPart : ComicsTiming {
  int mAlpha = 255;
  std::string mAlphaText;
};

struct ComicsScalePart : ComicsTiming {
  double mScale = 1.0;
  std::string mScaleText;
};

struct ComicsDegreePart : ComicsTiming {
  double mAngle = 0, mPivotX = 0, mPivotY = 0;  // radians; centre from the top-left
  std::string mAngleText, mPivotXText, mPivotYText;
};

struct ComicsRGBPart : ComicsTiming {
  int mRed = 255, mGreen = 255, mBlue = 255;
  std::string mRedText, mGreenText, mBlueText;
};

struct ComicsSoundPart : ComicsTiming {
  int mSoundId = -1;
};

struct ComicsAnimePart : ComicsTiming {
  std::string mAnimeName;
};

struct ComicsChangeVar {
  int mValue = 0;
  int mTime = 0;  // scene tick from which it applies
};

struct ComicsVarImagePart {
  std::string mName;
  std::string mValueText;
  int mValue = 0;
  int mTimeUpdate = -1;                // re-evaluation period in scene ticks; -1 never
  MemoryImage* mValueImage = nullptr;  // owned by the scene
};

struct ComicsEvent {
  std::string mType, mValue, mScriptFileName;
  std::shared_ptr<ComicsEventPatch> mPatch;
};

struct ComicsGlobalShiftPart : ComicsTiming {
  double mX = 0, mY = 0;
  std::string mXText, mYText;
};

// Time: node-clock tick at which the scene pauses; MoveTime: length, -1 = until a click.
struct ComicsPausePart : ComicsTiming {};

// Indices of the per-track arrays of a node.
enum ComicsTickSlot { kTickMove = 0, kTickAlpha, kTickScale, kTickDegree, kTickRGB };
enum ComicsTrackSlot { kTrackAlpha = 0, kTrackScale, kTrackMove, kTrackDegree, kTrackRGB, kTrackSound, kTrackAnime };
// Values of the active markers (what the drawing reads).
enum ComicsMarker { kMarkMove = 1, kMarkAlpha = 2, kMarkScale = 3, kMarkDegree = 4, kMarkRGB = 5, kMarkSound = 6 };

// A procedure node's time before its script gives one: never reached.
constexpr int kNoProcedureTime = INT_MIN;

class Comics;

// The seven track lists of a node, and of a patch command that edits them.
struct ComicsTrackLists {
  std::vector<ComicsMovePart> mMoveParts;
  std::vector<ComicsTransparencyPart> mTransparencyParts;
  std::vector<ComicsScalePart> mScaleParts;
  std::vector<ComicsDegreePart> mDegreeParts;
  std::vector<ComicsRGBPart> mRGBParts;
  std::vector<ComicsSoundPart> mSoundParts;
  std::vector<ComicsAnimePart> mAnimeParts;

  // Empties all seven lists.
  void ClearTracks();
};

class ComicsImage : public ComicsTrackLists {
 public:
  explicit ComicsImage(Comics* owner);
  ComicsImage(const ComicsImage&) = delete;
  ComicsImage& operator=(const ComicsImage&) = delete;
  virtual ~ComicsImage();

  // --- per tick (ComicsUpdate.cpp) ---
  void Update();
  void RunProcedure();
  // Puts every track back to the clock, as the scene's restart does.
  void Restart(int startTime);

  // --- drawing (ComicsDraw.cpp) ---
  void Draw(Graphics* g);
  void DrawProcedural(Graphics* g, const std::string& name);

  // Node-level value of a value text (Comics.cpp).
  double EvalValue(std::string text);

  Comics* mOwner;
  std::unique_ptr<ComicsFigure> mPerson;
  double mX = 0, mY = 0;
  std::string mXText, mYText;
  double mStartX = 0, mStartY = 0;
  Image* mImage = nullptr;  // the picture drawn (kept alive only through mOwnedImage)
  // The picture of the node's own Image file, one for every node of the scene
  // that shows the same file.
  std::shared_ptr<MemoryImage> mOwnedImage;
  std::vector<PixelObject*> mPixelObjects;  // the pixel hunt's, not owned
  bool mRectangle = false;
  bool mIsText = false;
  bool mIsWrappedText = false;
  int mSoundId = -1;
  bool mVisible = true;
  std::string mName;
  bool mProcedural = false;
  std::string mProceduralName;
  std::string mProcedureParam;
  int mProcedureTime = kNoProcedureTime;
  std::string mParticleFile;
  std::unique_ptr<ParticleManager> mParticleManager;
  std::unique_ptr<ParticleEmitter> mParticleTemplate;
  ParticleEmitter* mEmitter = nullptr;  // last burst, owned by the manager
  bool mAdditive = false;
  bool mIsParticle = false;
  bool mFireRequest = false;
  int mBurstCount = 0;
  int mBurstInterval = 0;
  std::string mBurstIntervalText;
  std::string mText;
  Font* mFont = nullptr;
  int mJustify = -1;
  int mLineSpacing = -1;
  int mWidth = 0, mHeight = 0;
  int mAlpha = 255, mStartAlpha = 255;
  double mScale = 1.0, mStartScale = 1.0;
  double mAngle = 0, mStartAngle = 0;
  double mPivotX = 0, mPivotY = 0;
  std::string mAlphaText, mScaleText, mAngleText;
  int mRed = 255, mGreen = 255, mBlue = 255;
  int mStartRed = 255, mStartGreen = 255, mStartBlue = 255;
  int mTime = 0;
  std::string mRedText, mGreenText, mBlueText, mTimeText;
  std::string mAnimeName;
  std::string mStartAnimeName;
  std::string mImageFile;
  int mPartTicks[5] = {};  // by ComicsTickSlot
  int mClock = 0;
  int mPartIndex[7] = {};    // by ComicsTrackSlot
  int mTrackActive[6] = {};  // by ComicsTrackSlot; 0 idle, else a ComicsMarker
  bool mNoPause = false;
  // The clock at which the procedure last ran: a frozen node keeps its clock, and
  // a procedure runs once per arrival, not once per frozen tick.
  int mProcedureRanAt = kNoProcedureTime;

  // Sets the figure's state from an animation name ("idle", "eat", "angry").
  void SetFigureAnime(const std::string& name);

 private:
  template <class Part, class Ops>
  void StepTrack(std::vector<Part>& parts, int tickSlot, int trackSlot, int marker);
  template <class Part, class Ops>
  void RestartTrack(std::vector<Part>& parts, int tickSlot, int trackSlot, int marker, int clock);
  template <class Part, class Ops>
  void ScanTrack(std::vector<Part>& parts, int tickSlot, int trackSlot, int marker, int clock);
  void StepSound();
  void StepAnime();
  void StepBursts();
  void ClearMarker(int trackSlot, int marker);
  bool EmitterAlive() const;
};

class Comics {
 public:
  explicit Comics(ComicsHost* app);
  Comics(const Comics&) = delete;
  Comics& operator=(const Comics&) = delete;
  virtual ~Comics();

  // Replaces the nodes by the script's and appends its records, then prepares the
  // scene. A file that cannot be opened changes nothing. False on any fault, with
  // the file (and line where known) in GetErrorText; a file that breaks part way
  // keeps what came before and is still prepared. A file that asks for more than
  // a scene may hold (kMaxComicsElements, kMaxComicsPictureBytes) is refused:
  // the scene keeps nothing of it.
  bool LoadScript(std::string fileName);
  // The same over an opened parser.
  bool LoadScript(XMLParser& parser);
  const std::string& GetErrorText() const { return mError; }

  void Clear();
  void Update();
  void Draw(Graphics* g);
  // When no node moves, fades, plays, spawns or draws through a host, the
  // scene draws the same picture while this stays the same: a fingerprint of
  // everything its nodes draw from. None while anything is under way.
  std::optional<uint64_t> StillFingerprint() const;
  void MouseDown();
  void Restart();
  std::string ResolveText(std::string text);
  int EvalValue(std::string text);
  void UpdateVariables();
  // Prepares what a load read; the load's pictures come from pictures, which
  // throws ComicsFileRefused once they pass their budget.
  void FinishLoad(ComicsPictures& pictures);

  // First node of that name; null when none.
  ComicsImage* FindImage(const std::string& name) const;
  // The current value of the named value; 0 when there is none.
  int VarImagePartValue(const std::string& name) const;

  ComicsHost* mApp;
  std::string mVarName;
  int mVarValue = 0;
  std::vector<ComicsChangeVar> mChangeVars;
  std::vector<ComicsVarImagePart> mVarImageParts;
  std::string mMusicComposition;
  std::vector<ComicsImage*> mImages;  // owned, in draw order
  // Nodes a patch took out of the list or never placed in it: owners and other
  // nodes may still point at them or their pictures, so they live until Clear.
  std::vector<ComicsImage*> mRetiredImages;
  double mShiftX = 0, mShiftY = 0;
  double mShiftStartX = 0, mShiftStartY = 0;
  std::string mShiftXText, mShiftYText;
  std::vector<ComicsGlobalShiftPart> mShiftParts;
  bool mShifting = false;
  int mShiftTick = 0;
  std::vector<ComicsPausePart> mPauseParts;
  int mPauseTick = 0;
  bool mPaused = false;
  int mStartTime = 0;
  std::string mStartTimeText;
  std::vector<ComicsEvent> mEvents;
  int mRepeat = 1, mRestart = -1, mReinit = -1;
  std::string mRepeatText, mRestartText, mReinitText;
  int mTick = 0;

 private:
  void EndPause();
  void RestartPauses();
  void RestartShifts();
  void LayOutCoinLine(ComicsImage* node);

  std::string mError;
};

// "%" A, "+" or "-", then "#" and a name given to lookup, or one character and n
// for a random number below n; a plain number without "%". 0 for "%" without an
// operator.
double EvalSumText(const std::string& text, const std::function<int(const std::string&)>& lookup);

// A double as an int field takes it: truncated toward zero, clamped to the int
// range (scripts may hold any number).
int TruncateToInt(double value);

}  // namespace Kiln
