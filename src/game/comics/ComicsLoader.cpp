// Reading a scene script. The script is a flat sequence of start elements whose
// order alone matters: nesting and end tags are ignored. Part elements carry over
// what they do not give from the previous part of the same kind in the file,
// whichever node that was for, so one pending record per kind lives for the load.
#include <memory>

#include "base/Common.h"
#include "files/XMLParser.h"
#include "game/comics/Comics.h"
#include "game/comics/ComicsReading.h"
#include "game/data/DataFile.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

// Texture flag of pictures loaded for scenes: a 32-bit texture.
constexpr int kTextureFlag32 = 8;

// The preset 0 is what the caller gets when the conversion leaves the variable alone; the
// conversion's own result is not looked at.
int ComicsPlainInt(const std::string& text) {
  int value = 0;
  StringToInt(text, &value);
  return value;
}

// Adds the picture's size to a running total that lasts as long as this object and never goes
// down. A file that gives no picture returns null and costs nothing. The unique_ptr holds the
// picture until the end, so the one that crosses the limit is freed when the throw leaves here.
MemoryImage* ComicsPictures::Load(const std::string& fileName) {
  std::unique_ptr<MemoryImage> picture(mApp ? mApp->LoadImageFile(fileName) : nullptr);
  if (!picture) return nullptr;
  picture->mD3DFlags |= kTextureFlag32;
  // Four bytes a pixel, so 1024 by 512 adds 2,097,152. The leading size_t keeps the product out of
  // int arithmetic.
  mBytes += size_t{4} * static_cast<size_t>(picture->GetWidth()) * static_cast<size_t>(picture->GetHeight());
  if (mBytes > kMaxComicsPictureBytes) {
    throw ComicsFileRefused{StrFormat(": its pictures take more than %d MB", int(kMaxComicsPictureBytes >> 20))};
  }
  return picture.release();
}

// The entry is made before the load, so a file that gave no picture stays in the map as null and
// is not asked for again. A name asked for twice counts once towards the byte limit.
std::shared_ptr<MemoryImage> ComicsPictures::Shared(const std::string& fileName) {
  auto [found, isNew] = mByName.try_emplace(fileName);
  if (isNew) found->second.reset(Load(fileName));
  return found->second;
}

// Each call loads anew and counts again towards the limit; the caller must delete the result.
MemoryImage* ComicsPictures::Owned(const std::string& fileName) { return Load(fileName); }

// Counts first and compares after, so element number kMaxComicsElements still passes and the next
// one throws. The caller keeps the counter for the whole load.
void CountComicsElement(int* count, int lineNumber) {
  if (++*count <= kMaxComicsElements) return;
  throw ComicsFileRefused{StrFormat(", line %d: more than %d elements", lineNumber, kMaxComicsElements)};
}

// Refuses the file when a plain number is malformed. Absent values and "%" expressions pass
// unchecked; the empty test must come first, because the next one looks at the first character.
void CheckComicsNumber(const XMLElement& element, const char* name, int lineNumber, bool whole) {
  const std::string& text = AttributeText(element, name);
  if (text.empty() || text[0] == '%') return;
  const std::string problem = NumberAttributeProblem(element, name, whole ? DataIntProblem : DataDoubleProblem);
  if (problem.empty()) return;
  throw ComicsFileRefused{StrFormat(", line %d: %s", lineNumber, problem.c_str())};
}

// Never returns null: a missing host counts as a missing resource. The exception type matters,
// since ComicsResourceMissing ends the reading but keeps the nodes, while ComicsFileRefused drops
// them.
Font* ComicsFontThrow(ComicsHost* app, const std::string& id) {
  Font* font = app ? app->GetFont(id) : nullptr;
  if (!font) throw ComicsResourceMissing{"Font resource not found: " + id};
  return font;
}

// 0 is a valid sound id; any negative one counts as missing.
int ComicsSoundThrow(ComicsHost* app, const std::string& id) {
  const int sound = app ? app->GetSound(id) : -1;
  if (sound < 0) throw ComicsResourceMissing{"Sound resource not found: " + id};
  return sound;
}

// Turns a missing resource into an error text and false. The parser still stands at the element
// being read, which gives the line number. ComicsFileRefused is not caught here and goes on to the
// caller, which has to undo the load.
bool ReadComicsElements(XMLParser& parser, std::string* error, const std::function<void()>& read) {
  try {
    read();
  } catch (const ComicsResourceMissing& missing) {
    *error =
        StrFormat("%s, line %d: %s", parser.GetFileName().c_str(), parser.GetCurrentLineNum(), missing.mText.c_str());
    return false;
  }
  return true;
}

namespace {

// Lives for one load. The attribute helpers all read mElement, so they may be called only while
// Read is acting on an element. The pending parts are copied into a node or the scene when their
// element is met, so later changes to them do not reach parts already stored.
class ScriptReader {
 public:
  ScriptReader(Comics& scene, XMLParser& parser, ComicsPictures& pictures)
      : mScene(scene), mParser(parser), mPictures(pictures), mScratch(&scene) {
    // Parts before any track element of their kind play once and never jump back.
    for (ComicsTiming* timing : Timings()) {
      // These are the scene's values before its Comics element is read. A track element met later
      // takes the values the scene has by then.
      timing->mRepeat = scene.mRepeat;
      timing->mRestart = scene.mRestart;
      timing->mReinit = scene.mReinit;
    }
  }

  // Elements with unknown names count too, and the count is checked before the element acts, so
  // the one past the limit has no effect.
  void Read() {
    XMLElement element;
    while (NextStartElement(mParser, &element)) {
      CountComicsElement(&mElements, mParser.GetCurrentLineNum());
      mElement = &element;
      Act(element.mValue);
    }
  }

 private:
  // The kinds that have a track element in the script. The pending shift and pause parts have none
  // and are left out.
  std::vector<ComicsTiming*> Timings() { return {&mMove, &mAlpha, &mScale, &mDegree, &mRGB, &mSound, &mAnime}; }

  const std::string& Attr(const char* name) const { return AttributeText(*mElement, name); }
  // An attribute written with empty text counts as not given.
  bool Has(const char* name) const { return !Attr(name).empty(); }
  void Check(const char* name, bool whole) { CheckComicsNumber(*mElement, name, mParser.GetCurrentLineNum(), whole); }
  // The check comes first, so a malformed plain number throws instead of being evaluated.
  double Eval(const char* name) {
    Check(name, false);
    return mScratch.EvalValue(Attr(name));
  }
  // A plain whole number, never an expression.
  int PlainInt(const char* name) {
    Check(name, true);
    return ComicsPlainInt(Attr(name));
  }
  // Checked as a double, so a text with a fraction is accepted here, unlike in PlainInt.
  int EvalInt(const char* name) { return TruncateToInt(Eval(name)); }
  ComicsImage* LastNode() const { return mScene.mImages.empty() ? nullptr : mScene.mImages.back(); }

  // A value attribute read into an int field, its text kept.
  void ReadInt(const char* name, int* value, std::string* text) {
    // Leaving both value and text alone is what carries a part's value over: after a part with
    // MoveTime="100", one without MoveTime also gets 100. On a new node the same return keeps the
    // node's default.
    if (!Has(name)) return;
    *text = Attr(name);
    *value = EvalInt(name);
  }
  void ReadDouble(const char* name, double* value, std::string* text) {
    if (!Has(name)) return;
    *text = Attr(name);
    *value = Eval(name);
  }
  void ReadPartTiming(ComicsTiming& timing) {
    ReadInt("Time", &timing.mTime, &timing.mTimeText);
    ReadInt("MoveTime", &timing.mMoveTime, &timing.mMoveTimeText);
  }
  // A track element: the plays, jump-back tick and jump target of the track.
  void ReadTrack(ComicsTiming& timing) {
    // Nothing carries over from the previous track element: a missing attribute clears the text
    // and takes the scene's value. With repeat="3" on Comics, a Move without repeat gets 3, even
    // after a Move with repeat="2".
    timing.mRepeatText = Attr("repeat");
    timing.mRestartText = Attr("restart");
    timing.mReinitText = Attr("reinit");
    timing.mRepeat = Has("repeat") ? EvalInt("repeat") : mScene.mRepeat;
    timing.mRestart = Has("restart") ? EvalInt("restart") : mScene.mRestart;
    timing.mReinit = Has("reinit") ? EvalInt("reinit") : mScene.mReinit;
    timing.mTrackTick = 0;
  }

  int Sound(const char* name) { return ComicsSoundThrow(mScene.mApp, Attr(name)); }

  void Act(const std::string& name);
  void ReadScene(const std::string& name);
  void ReadImagePart(ComicsImage* node);
  void ReadPart(const std::string& name, ComicsImage* node);
  void ReadMovePart(ComicsImage* node);

  Comics& mScene;
  XMLParser& mParser;
  ComicsPictures& mPictures;
  int mElements = 0;
  const XMLElement* mElement = nullptr;
  ComicsImage mScratch;  // evaluates load-time values; never part of the scene
  ComicsMovePart mMove;
  ComicsTransparencyPart mAlpha;
  ComicsScalePart mScale;
  ComicsDegreePart mDegree;
  ComicsRGBPart mRGB;
  ComicsSoundPart mSound;
  ComicsAnimePart mAnime;
  ComicsGlobalShiftPart mShift;
  ComicsPausePart mPause;
  ComicsChangeVar mChange;
  // The last Value given by a VarImagePart, used by those that give none.
  int mVarImageValue = 0;
};

// Sorts elements into new nodes, track settings, parts for the newest node, and scene-wide data.
// An unknown name falls through to ReadScene, where it matches nothing.
void ScriptReader::Act(const std::string& name) {
  if (name == "ImagePart" || name == "ProceduraDraw" || name == "Procedura") {
    auto* node = new ComicsImage(&mScene);
    // The scene holds the node before its attributes are read, so a throw halfway does not leak
    // it: it stays after a missing resource and goes with Clear after a refusal.
    mScene.mImages.push_back(node);
    if (name == "ProceduraDraw") {
      node->mProcedural = true;
      node->mProceduralName = Attr("Value");
    } else if (name == "Procedura") {
      node->mName = Attr("Name");
      if (Has("Time")) node->mProcedureTime = PlainInt("Time");
      node->mProcedureParam = Attr("Parametr");
    } else {
      ReadImagePart(node);
    }
    return;
  }
  // A track element changes just the pending record. It affects parts that follow, even those of a
  // later node, until the next track element of its kind.
  if (name == "Move") return ReadTrack(mMove);
  if (name == "Transparency") return ReadTrack(mAlpha);
  if (name == "Scale") return ReadTrack(mScale);
  if (name == "Degree") return ReadTrack(mDegree);
  if (name == "RGB") return ReadTrack(mRGB);
  if (name == "Sound") return ReadTrack(mSound);
  if (name == "Anime") return ReadTrack(mAnime);
  if (name == "MovePart" || name == "TransparencyPart" || name == "ScalePart" || name == "DegreePart" ||
      name == "RGBPart" || name == "SoundPart" || name == "AnimePart") {
    // A part before the first node has nothing to attach to and is ignored.
    if (ComicsImage* node = LastNode()) ReadPart(name, node);
    return;
  }
  ReadScene(name);
}

void ScriptReader::ReadScene(const std::string& name) {
  Comics& s = mScene;
  if (name == "Comics") {
    s.mRepeatText = Attr("repeat");
    s.mRestartText = Attr("restart");
    s.mReinitText = Attr("reinit");
    // A missing attribute gives these fixed values, not whatever the scene held before.
    s.mRepeat = Has("repeat") ? EvalInt("repeat") : 1;
    s.mRestart = Has("restart") ? EvalInt("restart") : -1;
    s.mReinit = Has("reinit") ? EvalInt("reinit") : -1;
    s.mMusicComposition = Attr("MusicComposition");
  } else if (name == "Var") {
    // The scene has a single variable; a later Var overwrites whichever of name and value it
    // gives.
    if (Has("Name")) s.mVarName = Attr("Name");
    if (Has("Value")) s.mVarValue = EvalInt("Value");
  } else if (name == "ChangeVar") {
    if (Has("Value")) mChange.mValue = EvalInt("Value");
    if (Has("Time")) mChange.mTime = EvalInt("Time");
    s.mChangeVars.push_back(mChange);
  } else if (name == "VarImagePart") {
    ComicsVarImagePart part;
    part.mName = Attr("Name");
    part.mValueText = Attr("Value");
    Check("Value", false);
    if (Has("Value")) mVarImageValue = s.EvalValue(part.mValueText);
    part.mValue = mVarImageValue;
    // An owned picture, because a refused load deletes the pictures of these parts one by one.
    // TimeUpdate is evaluated only when no picture was loaded, so a bad number there cannot throw
    // while this local part alone holds a picture.
    if (Has("ValueImg")) part.mValueImage = mPictures.Owned(Attr("ValueImg"));
    part.mTimeUpdate = Has("TimeUpdate") && !part.mValueImage ? EvalInt("TimeUpdate") : -1;
    s.mVarImageParts.push_back(part);
  } else if (name == "Event") {
    s.mEvents.emplace_back();
    ComicsEvent& event = s.mEvents.back();
    event.mType = Attr("Type");
    event.mValue = Attr("Value");
    event.mScriptFileName = Attr("ScriptFileName");
  } else if (name == "SetTime") {
    // Without Time the start time keeps the 0 that LoadScript set.
    if (Has("Time")) {
      s.mStartTimeText = Attr("Time");
      s.mStartTime = EvalInt("Time");
    }
  } else if (name == "GlobalShift") {
    s.mShiftXText = Attr("X");
    s.mShiftYText = Attr("Y");
    s.mShiftX = Eval("X");
    s.mShiftY = Eval("Y");
  } else if (name == "GlobalShiftPart") {
    ReadDouble("X", &mShift.mX, &mShift.mXText);
    ReadDouble("Y", &mShift.mY, &mShift.mYText);
    ReadPartTiming(mShift);
    s.mShiftParts.push_back(mShift);
  } else if (name == "PausePart") {
    ReadPartTiming(mPause);
    s.mPauseParts.push_back(mPause);
  }
}

// Fills a newly made node, so most absent attributes leave its defaults. The order matters in
// places: the figure must exist before its animation and mirroring are set, and the start copies
// are taken after the values they copy.
void ScriptReader::ReadImagePart(ComicsImage* node) {
  ComicsHost* app = mScene.mApp;
  if (Has("HGE")) {
    node->mParticleFile = Attr("HGE");
    node->mIsParticle = true;
  }
  node->mAdditive = Attr("AdditiveBlend") == "true";
  // Being given is enough; the text itself is not looked at. Rectangle below works the same way.
  node->mNoPause = Has("NoPause");
  if (Has("PersonName") && app) {
    node->mPerson = app->CreateFigure(Attr("PersonName"), true);
  }
  if (Has("SetAnime")) {
    node->mAnimeName = node->mStartAnimeName = Attr("SetAnime");
    node->SetFigureAnime(node->mAnimeName);
  }
  if (node->mPerson && Attr("Fliped") == "true") node->mPerson->mMirrored = true;
  node->mName = Attr("Name");
  // Visible unless the text is exactly "false".
  node->mVisible = Attr("Draw") != "false";
  if (Has("Cycle")) node->mBurstCount = EvalInt("Cycle");
  ReadInt("MoveTime", &node->mBurstInterval, &node->mBurstIntervalText);
  node->mImageFile = Attr("Image");
  node->mRectangle = Has("Rectangle");
  if (Attr("Type") == "W") {
    node->mIsWrappedText = true;
    node->mIsText = false;
  } else if (Attr("Type") == "T") {
    node->mIsText = true;
    node->mIsWrappedText = false;
  }
  if (Has("Font")) {
    node->mFont = ComicsFontThrow(app, Attr("Font"));
  }
  node->mText = Attr("Text");
  if (Has("LineSpacing")) node->mLineSpacing = PlainInt("LineSpacing");
  if (Has("just")) node->mJustify = PlainInt("just");
  if (Has("Sound")) node->mSoundId = Sound("Sound");
  if (Has("X")) {
    node->mXText = Attr("X");
    node->mX = Eval("X");  // twice: a random expression may give two places
    node->mStartX = Eval("X");
  }
  if (Has("Y")) {
    node->mYText = Attr("Y");
    node->mY = Eval("Y");
    node->mStartY = Eval("Y");
  }
  ReadInt("Transparency", &node->mAlpha, &node->mAlphaText);
  // The start value is a copy, not a second evaluation as for X and Y, so a random expression
  // gives one number for both. Scale, angle and colours do the same.
  node->mStartAlpha = node->mAlpha;
  ReadDouble("Scale", &node->mScale, &node->mScaleText);
  node->mStartScale = node->mScale;
  // Marks the track active for a node that begins scaled, even if no ScalePart follows. The angle
  // below is handled alike, with 0 as its neutral value.
  if (node->mScale != 1.0) node->mTrackActive[kTrackScale] = kMarkScale;
  ReadInt("Time", &node->mTime, &node->mTimeText);
  ReadDouble("Degree", &node->mAngle, &node->mAngleText);
  node->mStartAngle = node->mAngle;
  if (node->mAngle != 0) node->mTrackActive[kTrackDegree] = kMarkDegree;
  ReadInt("R", &node->mRed, &node->mRedText);
  ReadInt("G", &node->mGreen, &node->mGreenText);
  ReadInt("B", &node->mBlue, &node->mBlueText);
  node->mStartRed = node->mRed;
  node->mStartGreen = node->mGreen;
  node->mStartBlue = node->mBlue;
  if (Has("Width")) node->mWidth = EvalInt("Width");
  if (Has("Height")) node->mHeight = EvalInt("Height");
}

void ScriptReader::ReadMovePart(ComicsImage* node) {
  ComicsMovePart& p = mMove;
  // Three cases: absent gives -1, a "%" text is stored unevaluated, and a plain number is
  // evaluated now with no text kept.
  auto readInit = [&](const char* name, double* value, std::string* text) {
    if (!Has(name)) {
      *value = -1.0;  // the node's start position
    } else if (Attr(name)[0] == '%') {
      *text = Attr(name);  // evaluated at each restart
    } else {
      *value = Eval(name);
    }
  };
  readInit("InitX", &p.mInitX, &p.mInitXText);
  readInit("InitY", &p.mInitY, &p.mInitYText);
  // An absent target keeps the pending value, which the reset below has made 0 for each move part
  // after the first. So X does not carry over from the previous MovePart, unlike the values of
  // most other parts.
  auto readTarget = [&](const char* name, double* value, std::string* text) {
    if (!Has(name)) return;
    if (Attr(name)[0] == '%') {
      *text = Attr(name);
      *value = node->EvalValue(*text);  // expressions see the node they move
    } else {
      *value = Eval(name);
    }
  };
  readTarget("X", &p.mX, &p.mXText);
  readTarget("Y", &p.mY, &p.mYText);
  ReadPartTiming(p);
  node->mMoveParts.push_back(p);
  // Time and restart carry on to the next move part; the rest starts afresh.
  p.mInitXText.clear();
  // Without clearing, a "%" text from this part would stay beside a plain number given by the next
  // one, since the plain cases above do not touch the text.
  p.mInitYText.clear();
  p.mXText.clear();
  p.mYText.clear();
  p.mInitX = p.mInitY = p.mX = p.mY = 0;
  p.mMoveTime = 0;
  p.mMoveTimeText.clear();
  // The repeat and reinit of a Move element thus reach only its first part. With repeat="3" and
  // reinit="1", the first MovePart stores 3 and 1, the second -1 and 0, while both store the same
  // restart.
  p.mReinit = 0;
  p.mReinitText.clear();
  p.mRepeat = -1;
  p.mRepeatText.clear();
}

void ScriptReader::ReadPart(const std::string& name, ComicsImage* node) {
  if (name == "MovePart") return ReadMovePart(node);
  if (name == "TransparencyPart") {
    ReadInt("Transparency", &mAlpha.mAlpha, &mAlpha.mAlphaText);
    ReadPartTiming(mAlpha);
    node->mTransparencyParts.push_back(mAlpha);
  } else if (name == "ScalePart") {
    ReadDouble("Scale", &mScale.mScale, &mScale.mScaleText);
    ReadPartTiming(mScale);
    node->mScaleParts.push_back(mScale);
  } else if (name == "DegreePart") {
    ReadDouble("Degree", &mDegree.mAngle, &mDegree.mAngleText);
    // The pivot is read afresh for each part, so leaving out dX or dY clears its text, whereas the
    // angle carries over.
    mDegree.mPivotXText = Attr("dX");
    mDegree.mPivotYText = Attr("dY");
    mDegree.mPivotX = Eval("dX");
    mDegree.mPivotY = Eval("dY");
    ReadPartTiming(mDegree);
    node->mDegreeParts.push_back(mDegree);
  } else if (name == "RGBPart") {
    ReadInt("R", &mRGB.mRed, &mRGB.mRedText);
    ReadInt("G", &mRGB.mGreen, &mRGB.mGreenText);
    ReadInt("B", &mRGB.mBlue, &mRGB.mBlueText);
    ReadPartTiming(mRGB);
    node->mRGBParts.push_back(mRGB);
  } else if (name == "SoundPart") {
    // The sound does not carry over: a part without id stores -1. Its time does.
    mSound.mSoundId = Has("id") ? Sound("id") : -1;
    ReadInt("Time", &mSound.mTime, &mSound.mTimeText);
    node->mSoundParts.push_back(mSound);
  } else if (name == "AnimePart") {
    // Leaves before the pending record is touched, so a part skipped for want of a figure passes
    // nothing on to later ones.
    if (!node->mPerson) return;
    if (Has("SetAnime")) mAnime.mAnimeName = Attr("SetAnime");
    ReadInt("Time", &mAnime.mTime, &mAnime.mTimeText);
    node->mAnimeParts.push_back(mAnime);
  }
}

}  // namespace

// A file that cannot be opened leaves the current scene as it is, because clearing happens in the
// other overload. The host is told of each false result, including a scene that was loaded in
// part.
bool Comics::LoadScript(std::string fileName) {
  XMLParser parser;
  const bool loaded = OpenDataFile(parser, fileName, &mError) && LoadScript(parser);
  if (!loaded && mApp != nullptr) mApp->ReportProblem(mError);
  return loaded;
}

// False has three outcomes: after a missing resource the nodes stay but FinishLoad is not run;
// after a fault found by FinishDataFile the scene is still finished; after a refusal the additions
// are rolled back.
bool Comics::LoadScript(XMLParser& parser) {
  mError.clear();
  mShiftX = mShiftY = 0;
  mStartTime = 0;
  Clear();
  // Taken after Clear, these sizes mark what was in the lists before the file, and the rollback
  // cuts back to them.
  const size_t changeVars = mChangeVars.size(), varImageParts = mVarImageParts.size(), events = mEvents.size(),
               shiftParts = mShiftParts.size(), pauseParts = mPauseParts.size();
  ComicsPictures pictures(mApp);
  ScriptReader reader(*this, parser, pictures);
  try {
    // On a missing resource the nodes read so far stay; the scene is not prepared.
    if (!ReadComicsElements(parser, &mError, [&reader] { reader.Read(); })) return false;
    // The result is kept rather than acted on, so that FinishLoad runs either way. That call stays
    // inside the try, so a refusal thrown while it uses the pictures is rolled back as well.
    const bool complete = FinishDataFile(parser, &mError);
    FinishLoad(pictures);
    return complete;
  } catch (const ComicsFileRefused& refused) {
    // Refused whole: nothing the file added stays, its pictures least of all.
    mError = parser.GetFileName() + refused.mText + "; the scene is left out";
    Clear();
    // The parts hold plain pointers, so the pictures must be deleted before resize drops the
    // entries. Starting at the saved size spares the pictures of older parts.
    for (size_t i = varImageParts; i < mVarImageParts.size(); ++i) delete mVarImageParts[i].mValueImage;
    mVarImageParts.resize(varImageParts);
    mChangeVars.resize(changeVars);
    mEvents.resize(events);
    mShiftParts.resize(shiftParts);
    mPauseParts.resize(pauseParts);
    return false;
  }
}

}  // namespace Kiln
