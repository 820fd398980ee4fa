// Reading a patch script. Like a scene script it is a flat sequence of start
// elements whose order alone matters; track and part elements belong to the latest
// image element. Part elements carry over what they omit from the previous part
// of the same kind in the file, so one pending record per kind lives for a load.
#include <type_traits>

#include "base/Common.h"
#include "files/XMLParser.h"
#include "game/comics/ComicsPatch.h"
#include "game/comics/ComicsReading.h"
#include "game/data/DataFile.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

namespace {

// Turns the start elements of a patch script into commands and named values on a ComicsPatch. Read
// takes one element at a time and Act picks the handler by its name: an image element appends a
// command, a track element sets the timing of a pending record, and a part element updates that
// record and pushes a copy onto the newest command. The attribute helpers all work on the element
// mElement points at, so they are usable only while Read is handling one. Numbers are checked
// before use, and a bad one throws out of Read to ComicsPatch::Load, which takes back what the
// file added.
class PatchReader {
 public:
  PatchReader(ComicsPatch& patch, XMLParser& parser) : mPatch(patch), mParser(parser), mPictures(patch.mApp) {
    // Parts before any track element of their kind take the scene's defaults.
    const Comics& scene = *patch.mComics;
    for (ComicsTiming* timing : Timings()) {
      timing->mRepeat = scene.mRepeat;
      timing->mRestart = scene.mRestart;
      // The track clock starts from the value that a later loop puts it back to.
      timing->mReinit = timing->mTrackTick = scene.mReinit;
    }
  }

  // Problems that do not stop the reading (elements with nothing to attach to).
  std::string mWarnings;

  void Read() {
    XMLElement element;
    while (NextStartElement(mParser, &element)) {
      // Counting comes before acting, so an element past the limit throws before it can add
      // anything. Elements with unknown names count too.
      CountComicsElement(&mElements, mParser.GetCurrentLineNum());
      // Points at a local of Read, which is refilled on each pass.
      mElement = &element;
      Act(element.mValue);
    }
  }

 private:
  std::vector<ComicsTiming*> Timings() { return {&mMove, &mAlpha, &mScale, &mDegree, &mRGB, &mSound, &mAnime}; }

  const std::string& Attr(const char* name) const { return AttributeText(*mElement, name); }
  // An attribute that is given but empty counts as absent.
  bool Has(const char* name) const { return !Attr(name).empty(); }
  void Check(const char* name, bool whole) const {
    CheckComicsNumber(*mElement, name, mParser.GetCurrentLineNum(), whole);
  }
  double Eval(const char* name) const {
    Check(name, false);
    return mPatch.EvalValue(Attr(name));
  }
  // A plain whole number, never an expression.
  int PlainInt(const char* name) const {
    // An expression passes this check but then reads as 0, because ComicsPlainInt does not
    // evaluate.
    Check(name, true);
    return ComicsPlainInt(Attr(name));
  }
  // Fractions are accepted and cut off: "2.9" gives 2.
  int EvalInt(const char* name) const { return TruncateToInt(Eval(name)); }

  // A value attribute of a part: when given, its text and value; when absent,
  // the previous part's, or the stated default with the previous part's text.
  template <class T>
  void ReadValue(const char* name, T* value, std::string* text) {
    // The text is kept beside the value because the tracks evaluate it again when a part becomes
    // current. When the attribute is absent both stay as they are, so an inherited expression is
    // evaluated afresh too.
    if (!Has(name)) return;
    *text = Attr(name);
    *value = static_cast<T>(std::is_integral_v<T> ? EvalInt(name) : Eval(name));
  }
  template <class T>
  void ReadValue(const char* name, T* value, std::string* text, T absent) {
    *value = absent;
    // Only the value falls back, not the text. After a part with InitX="5", one without it holds
    // mInitX -1 but still the text "5", and MoveOps::Restore looks at the text first, so such a
    // part at the head of a track starts from 5.
    ReadValue(name, value, text);
  }

  int Sound(const char* name) { return ComicsSoundThrow(mPatch.mApp, Attr(name)); }

  void Act(const std::string& name);
  void ReadVariable();
  void ReadImage();
  void ReadTrack(ComicsTiming& timing, bool evaluated);
  void ReadPlacement(ComicsTiming& timing);
  void ReadPart(const std::string& name, ComicsPatchCommand& command);

  ComicsPatch& mPatch;
  XMLParser& mParser;
  const XMLElement* mElement = nullptr;
  ComicsMovePart mMove;
  ComicsTransparencyPart mAlpha;
  ComicsScalePart mScale;
  ComicsDegreePart mDegree;
  ComicsRGBPart mRGB;
  ComicsSoundPart mSound;
  ComicsAnimePart mAnime;
  int mVariableValue = 0;  // a variable without Value repeats the previous one's
  // One instance per load, so a picture named by several images is decoded once and the byte
  // budget covers the whole file.
  ComicsPictures mPictures;
  int mElements = 0;
};

void PatchReader::Act(const std::string& name) {
  if (name == "SetTime") {
    if (Has("Time")) mPatch.mStartTime = PlainInt("Time");
  } else if (name == "VarImagePart") {
    ReadVariable();
  } else if (name == "ImagePart" || name == "ChangParamImage") {
    ReadImage();
  } else if (name == "Move" || name == "Transparency" || name == "Degree" || name == "Sound") {
    // The casts give the branches a common type; the records are of different classes, which the
    // conditional operator cannot join by itself.
    ComicsTiming& t = name == "Move"           ? static_cast<ComicsTiming&>(mMove)
                      : name == "Transparency" ? static_cast<ComicsTiming&>(mAlpha)
                      : name == "Degree"       ? static_cast<ComicsTiming&>(mDegree)
                                               : static_cast<ComicsTiming&>(mSound);
    ReadTrack(t, false);
  } else if (name == "Scale" || name == "RGB" || name == "Anime") {
    ComicsTiming& t = name == "Scale" ? static_cast<ComicsTiming&>(mScale)
                      : name == "RGB" ? static_cast<ComicsTiming&>(mRGB)
                                      : static_cast<ComicsTiming&>(mAnime);
    ReadTrack(t, true);
  } else if (name == "MovePart" || name == "TransparencyPart" || name == "ScalePart" || name == "DegreePart" ||
             name == "RGBPart" || name == "SoundPart" || name == "AnimePart") {
    if (mPatch.mCommands.empty()) {
      // Nothing to attach to: the part is left out, the rest of the file is read.
      mWarnings += StrFormat("%s, line %d: %s before any ImagePart\n", mParser.GetFileName().c_str(),
                             mParser.GetCurrentLineNum(), name.c_str());
      return;
    }
    // The newest command is the target, so a part must follow its image element and come before
    // the next one.
    ReadPart(name, *mPatch.mCommands.back());
  }
}

void PatchReader::ReadVariable() {
  ComicsVarImagePart part;
  part.mName = Attr("Name");
  // Without Value the number repeats but the text stays empty: after Value="3", the next record
  // gets 3 and no text.
  if (Has("Value")) {
    part.mValueText = Attr("Value");
    mVariableValue = EvalInt("Value");
  }
  part.mValue = mVariableValue;
  if (Has("ValueImg")) part.mValueImage = mPictures.Owned(Attr("ValueImg"));
  // A record with a picture has no update time. Skipping PlainInt there also means that nothing
  // can throw between loading the owned picture and storing the record that holds it.
  part.mTimeUpdate = Has("TimeUpdate") && !part.mValueImage ? PlainInt("TimeUpdate") : -1;
  mPatch.mVarImageParts.push_back(part);
}

void PatchReader::ReadImage() {
  auto* image = new ComicsImage(mPatch.mComics);
  // The command joins the patch before its attributes are read, so a throw further down leaves it
  // in the list, where Load can drop it.
  mPatch.mCommands.push_back(std::make_unique<ComicsPatchCommand>(image));
  ComicsPatchCommand& command = *mPatch.mCommands.back();
  ComicsHost* app = mPatch.mApp;
  if (Has("Name")) image->mName = Attr("Name");
  if (Has("PersonName") && app) image->mPerson = app->CreateFigure(Attr("PersonName"), false);
  // PersonName has to be read first, since SetFigureAnime does nothing without a figure. The name
  // is stored either way.
  if (Has("SetAnime")) {
    image->mStartAnimeName = image->mAnimeName = Attr("SetAnime");
    image->SetFigureAnime(image->mAnimeName);
  } else if (image->mPerson) {
    image->mStartAnimeName = image->mAnimeName = "idle";
    image->SetFigureAnime("idle");
  }
  // The two flags lean opposite ways: Change needs exactly "true", while an image is drawn unless
  // Draw is exactly "false".
  command.mChange = Attr("Change") == "true";
  image->mVisible = Attr("Draw") != "false";
  if (Has("MoveTime")) image->mBurstInterval = EvalInt("MoveTime");
  std::string file = Attr("Image");
  if (!file.empty() && file[0] == '%') {
    // "%" and any one character, then the name of a variable of this patch.
    const std::string name = file.size() > 2 ? file.substr(2) : std::string();
    // There is no break, so the last matching record with a picture wins. Only records read so far
    // are seen, so the variable must stand before the image. The image borrows the picture and
    // does not own it.
    for (const ComicsVarImagePart& part : mPatch.mVarImageParts) {
      if (part.mName == name && part.mValueImage) image->mImage = part.mValueImage;
    }
    // Cleared so that the reference is not loaded as a file name below.
    file.clear();
  }
  image->mImageFile = file;
  if (!file.empty()) {
    // The shared pointer keeps the picture alive; mImage is a plain view of it and is null when
    // the host gives none.
    image->mOwnedImage = mPictures.Shared(file);
    image->mImage = image->mOwnedImage.get();
  }
  image->mRectangle = Has("Rectangle");
  // A Type other than "W" or "T" leaves both flags as the image was created with.
  if (!Has("Type")) {
    image->mIsText = image->mIsWrappedText = false;
  } else if (Attr("Type") == "W") {
    image->mIsWrappedText = true;
    image->mIsText = false;
  } else if (Attr("Type") == "T") {
    image->mIsText = true;
    image->mIsWrappedText = false;
  }
  if (Has("Font")) image->mFont = ComicsFontThrow(app, Attr("Font"));
  if (Has("Text")) image->mText = Attr("Text");
  if (Has("LineSpacing")) image->mLineSpacing = PlainInt("LineSpacing");
  if (Has("just")) image->mJustify = PlainInt("just");
  image->mSoundId = Has("Sound") ? Sound("Sound") : -1;
  // Absent: -1, which a changing command does not copy; the start stays.
  image->mX = -1.0;
  image->mY = -1.0;
  if (Has("X")) {
    image->mX = Eval("X");  // twice: a random expression may give two places
    image->mStartX = Eval("X");
  }
  if (Has("Y")) {
    image->mY = Eval("Y");
    image->mStartY = Eval("Y");
  }
  // Evaluated once for both fields, so a random expression gives the same current and start value,
  // unlike X and Y.
  image->mAlpha = image->mStartAlpha = Has("Transparency") ? EvalInt("Transparency") : 255;
  image->mScale = image->mStartScale = Has("Scale") ? Eval("Scale") : 1.0;
  // A scale other than 1.0 needs its marker even when the image has no scale parts. ClearMarker
  // keeps it for as long as the scale differs from 1.0; the angle below works the same way.
  if (image->mScale != 1.0) image->mTrackActive[kTrackScale] = kMarkScale;
  image->mTime = Has("Time") ? EvalInt("Time") : 0;
  image->mAngle = image->mStartAngle = Has("Degree") ? Eval("Degree") : 0;
  if (image->mAngle != 0) image->mTrackActive[kTrackDegree] = kMarkDegree;
  image->mRed = image->mStartRed = Has("R") ? EvalInt("R") : 255;
  image->mGreen = image->mStartGreen = Has("G") ? EvalInt("G") : 255;
  image->mBlue = image->mStartBlue = Has("B") ? EvalInt("B") : 255;
  image->mWidth = Has("Width") ? EvalInt("Width") : 0;
  image->mHeight = Has("Height") ? EvalInt("Height") : 0;
  const std::string& paste = Attr("Paste");
  command.mPaste.clear();
  command.mPasteIndex = -1;
  if (paste == "begin" || paste == "end" || paste == "after" || paste == "befor" ||
      (!paste.empty() && paste[0] == '%')) {
    // Keywords and "%" references stay text, and anything else must be a whole number: "2" gives
    // index 2 with mPaste empty. The spelling "befor" is what scripts must use; "before" would go
    // to PlainInt and have the file refused.
    command.mPaste = paste;
  } else if (!paste.empty()) {
    command.mPasteIndex = PlainInt("Paste");
  }
  // Presence alone decides, so even Delete="0" sets the flag. On parts the same attribute is an
  // index.
  command.mDelete = Has("Delete");
  command.mReplace = Has("Replace");
}

// Sets the timing that later parts of this kind copy, also those of following images, until the
// next such track element. Nothing carries over from the previous track element: an omitted
// attribute returns to the scene's value and its text is emptied. With evaluated set, the
// attributes may be expressions.
void PatchReader::ReadTrack(ComicsTiming& timing, bool evaluated) {
  const Comics& scene = *mPatch.mComics;
  auto read = [&](const char* name, int sceneValue) {
    if (!Has(name)) return sceneValue;
    return evaluated ? EvalInt(name) : PlainInt(name);
  };
  timing.mRepeatText = Attr("repeat");
  timing.mRestartText = Attr("restart");
  timing.mReinitText = Attr("reinit");
  timing.mRepeat = read("repeat", scene.mRepeat);
  timing.mRestart = read("restart", scene.mRestart);
  timing.mReinit = timing.mTrackTick = read("reinit", scene.mReinit);
}

// Placement never carries over from the previous part. Without Paste a part goes to the end;
// Paste="3" gives index 3 and an empty mPaste. An index of -1 means not given.
void PatchReader::ReadPlacement(ComicsTiming& timing) {
  const std::string& paste = Attr("Paste");
  timing.mPaste = "end";
  timing.mPasteIndex = -1;
  if (paste == "begin" || paste == "end" || paste == "after" || paste == "befor") {
    timing.mPaste = paste;
  } else if (!paste.empty()) {
    timing.mPaste.clear();
    timing.mPasteIndex = PlainInt("Paste");
  }
  timing.mDeleteIndex = Has("Delete") ? PlainInt("Delete") : -1;
  timing.mReplaceIndex = Has("Replace") ? PlainInt("Replace") : -1;
}

void PatchReader::ReadPart(const std::string& name, ComicsPatchCommand& command) {
  if (name == "MovePart") {
    // With no text, -1 makes MoveOps::Restore use the image's own start position.
    ReadValue("InitX", &mMove.mInitX, &mMove.mInitXText, -1.0);
    ReadValue("InitY", &mMove.mInitY, &mMove.mInitYText, -1.0);
    ReadValue("X", &mMove.mX, &mMove.mXText);
    ReadValue("Y", &mMove.mY, &mMove.mYText);
    // Time falls back to 0 while X, Y and MoveTime carry over. After X="10" Time="5"
    // MoveTime="20", a part with only Y="7" moves to 10, 7 at time 0 over 20 ticks.
    ReadValue("Time", &mMove.mTime, &mMove.mTimeText, 0);
    ReadValue("MoveTime", &mMove.mMoveTime, &mMove.mMoveTimeText);
    ReadPlacement(mMove);
    // Pushes a copy, so later elements can change the pending record without touching stored
    // parts. The track's timing travels in it, and the stepping code reads that from the first
    // part of the list.
    command.mMoveParts.push_back(mMove);
  } else if (name == "TransparencyPart") {
    ReadValue("Transparency", &mAlpha.mAlpha, &mAlpha.mAlphaText);
    ReadValue("Time", &mAlpha.mTime, &mAlpha.mTimeText, 0);
    ReadValue("MoveTime", &mAlpha.mMoveTime, &mAlpha.mMoveTimeText);
    ReadPlacement(mAlpha);
    command.mTransparencyParts.push_back(mAlpha);
  } else if (name == "ScalePart") {
    ReadValue("Scale", &mScale.mScale, &mScale.mScaleText);
    ReadValue("Time", &mScale.mTime, &mScale.mTimeText, 0);
    ReadValue("MoveTime", &mScale.mMoveTime, &mScale.mMoveTimeText);
    ReadPlacement(mScale);
    command.mScaleParts.push_back(mScale);
  } else if (name == "DegreePart") {
    ReadValue("Degree", &mDegree.mAngle, &mDegree.mAngleText);
    ReadValue("dX", &mDegree.mPivotX, &mDegree.mPivotXText, 0.0);
    ReadValue("dY", &mDegree.mPivotY, &mDegree.mPivotYText, 0.0);
    // Unlike the moves and scales, a rotation inherits Time as well: after Time="30", a part
    // without it also starts at 30.
    ReadValue("Time", &mDegree.mTime, &mDegree.mTimeText);
    ReadValue("MoveTime", &mDegree.mMoveTime, &mDegree.mMoveTimeText);
    ReadPlacement(mDegree);
    command.mDegreeParts.push_back(mDegree);
  } else if (name == "RGBPart") {
    ReadValue("R", &mRGB.mRed, &mRGB.mRedText);
    ReadValue("G", &mRGB.mGreen, &mRGB.mGreenText);
    ReadValue("B", &mRGB.mBlue, &mRGB.mBlueText);
    ReadValue("Time", &mRGB.mTime, &mRGB.mTimeText, 0);
    ReadValue("MoveTime", &mRGB.mMoveTime, &mRGB.mMoveTimeText);
    ReadPlacement(mRGB);
    command.mRGBParts.push_back(mRGB);
  } else if (name == "SoundPart") {
    // The sound does not carry over; a part without id gets -1.
    mSound.mSoundId = Has("id") ? Sound("id") : -1;
    ReadValue("Time", &mSound.mTime, &mSound.mTimeText, 0);
    ReadPlacement(mSound);
    command.mSoundParts.push_back(mSound);
  } else if (name == "AnimePart") {
    // Only a figure animates.
    if (!command.mImage->mPerson) return;
    // The figure test comes before any attribute is read, so a part that is left out does not
    // alter what the next AnimePart inherits.
    if (Has("SetAnime")) mAnime.mAnimeName = Attr("SetAnime");
    ReadValue("Time", &mAnime.mTime, &mAnime.mTimeText);
    ReadPlacement(mAnime);
    command.mAnimeParts.push_back(mAnime);
  }
}

}  // namespace

bool ComicsPatch::Load(const std::string& fileName) {
  XMLParser parser;
  if (!OpenDataFile(parser, fileName, &mError)) return false;
  return Load(parser);
}

// Adds to what the patch already holds. False does not mean that nothing was read: after a missing
// resource or a warning, the commands read so far stay.
bool ComicsPatch::Load(XMLParser& parser) {
  mError.clear();
  // Sizes before reading, so a refusal removes only this file's additions.
  const size_t commands = mCommands.size(), variables = mVarImageParts.size();
  PatchReader reader(*this, parser);
  bool read = false;
  try {
    read = ReadComicsElements(parser, &mError, [&reader] { reader.Read(); });
  } catch (const ComicsFileRefused& refused) {
    // Refused whole: the patch keeps nothing of the file.
    mError = parser.GetFileName() + refused.mText + "; the patch is left out";
    // Commands go first, as their images may point at the pictures deleted next.
    mCommands.resize(commands);
    // The records hold plain pointers, so shrinking the list alone would leak the pictures.
    for (size_t i = variables; i < mVarImageParts.size(); ++i) delete mVarImageParts[i].mValueImage;
    mVarImageParts.resize(variables);
    return false;
  }
  if (!read) {
    mError = reader.mWarnings + mError;
    return false;
  }
  // Runs before the warnings are looked at, so its message can follow them in mError.
  const bool complete = FinishDataFile(parser, &mError);
  if (!reader.mWarnings.empty()) {
    mError = reader.mWarnings + mError;
    // Each warning ends in a newline, which is left over when no further message follows.
    if (mError.back() == '\n') mError.pop_back();
    return false;
  }
  return complete;
}

}  // namespace Kiln
