// Reading the resource manifest into records: the element and attribute
// vocabulary, the defaults that carry from one group to the next, and the error
// texts (completed with the line and the file).
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/ResourceManager.h"
#include "base/Common.h"
#include "base/Debug.h"
#include "files/DataNumbers.h"
#include "files/XMLParser.h"

namespace Kiln {

namespace {

// The pointer leads into the element's own map, so it is good only until the element is read into
// again. Null means absent, which callers can tell from an attribute that is present but empty.
const std::string* FindAttribute(const XMLElement* element, const char* name) {
  auto it = element->mAttributes.find(name);
  return it == element->mAttributes.end() ? nullptr : &it->second;
}

bool HasAttribute(const XMLElement* element, const char* name) { return FindAttribute(element, name) != nullptr; }

// A number attribute: "" when it is absent (or empty) or a number, which then
// goes to *value; else what is wrong, naming the attribute and its text.
std::string ReadNumber(const XMLElement* element, const char* name, int* value) {
  const std::string* text = FindAttribute(element, name);
  // *value is not touched here, so the default the caller placed in it stands.
  if (text == nullptr || text->empty()) return {};
  // The text is checked before it is converted, so a malformed number is reported instead of being
  // taken as some value.
  const std::string problem = DataIntProblem(*text);
  if (!problem.empty()) return StrFormat("%s=\"%s\" %s", name, text->c_str(), problem.c_str());
  StringToInt(*text, value);
  return {};
}

// A list of numbers split at each ','; an empty item is 0 and an empty value a
// list of one 0. What is wrong with an item is said as ReadNumber says it.
std::string ReadNumberList(const XMLElement* element, const char* name, std::vector<int>* values) {
  const std::string* text = FindAttribute(element, name);
  if (text == nullptr) return {};
  // Cleared only once the attribute is known to exist; without it the caller's list stays as it
  // was.
  values->clear();
  size_t start = 0;
  while (true) {
    const size_t comma = text->find(',', start);
    // Items are trimmed, so "10, ,30" reads as 10, 0, 30, and "5," as 5, 0 because the text after
    // the last comma counts as an item.
    const std::string item = Trim(text->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    int value = 0;
    if (!item.empty()) {
      const std::string problem = DataIntProblem(item);
      if (!problem.empty())
        return StrFormat("%s=\"%s\": \"%s\" %s", name, text->c_str(), item.c_str(), problem.c_str());
      StringToInt(item, &value);
    }
    values->push_back(value);
    // Tested after the push so that the last item, which has no comma behind it, is still stored.
    if (comma == std::string::npos) return {};
    start = comma + 1;
  }
}

// Cel rows and columns. Nothing below 1 makes sense (images divide by them
// later): 1 is used, and *clamped says so. No image has more cels across than
// pixels: more is damage.
std::string ReadCelCount(const XMLElement* element, const char* name, int* count, std::string* clamped) {
  // Starting at 1 makes an absent or empty attribute mean a single row or column, with no clamping
  // message.
  int value = 1;
  std::string problem = ReadNumber(element, name, &value);
  if (problem.empty() && value > MemoryImage::kMaxSize) {
    problem = StrFormat("%s=\"%d\" is out of range (at most %d)", name, value, MemoryImage::kMaxSize);
  }
  // A value such as rows="0" is not an error: the count becomes 1 and the caller only logs the
  // text left in *clamped.
  if (problem.empty() && value < 1) *clamped = StrFormat("%s=\"%d\" is below 1; 1 is used", name, value);
  *count = std::max(value, 1);
  return problem;
}

}  // namespace

// --- errors --------------------------------------------------------------------------------------

bool ResourceManager::Fail(const std::string& text) {
  // Only the first error is kept, since later ones often follow from it. The result is false on
  // every path, so callers can write "return Fail(...)".
  if (mHasFailed) return false;
  mHasFailed = true;
  mError = text;
  // The parser exists only while a manifest is being read; errors from loading or lookups
  // therefore carry no line or file.
  if (mParser) {
    const int line = mParser->GetCurrentLineNum();
    if (line > 0) mError += StrFormat(" on Line %d", line);
    const std::string file = mParser->GetFileName();
    if (!file.empty()) mError += " in File '" + file + "'";
  }
  return false;
}

// --- files and sections --------------------------------------------------------------------------

bool ResourceManager::ParseResourcesFile(const std::string& fileName) {
  // Held in mParser from the start so that Fail can ask it for the place; ParseResourceManifest
  // deletes it when reading ends.
  mParser = new XMLParser;
  // There is no early return after a failed open: ReadManifest still has to run because the parser
  // is freed at its end. The messages that may follow do not replace this one.
  if (!mParser->OpenFile(fileName)) Fail("Resource file not found: " + fileName);
  return ReadManifest();
}

bool ResourceManager::ParseResourcesSource(const std::string& fileName, std::unique_ptr<ByteSource> source) {
  mParser = new XMLParser;
  if (!source || !mParser->OpenSource(fileName, std::move(source))) Fail("Resource file not found: " + fileName);
  return ReadManifest();
}

bool ResourceManager::ReadManifest() {
  XMLElement element;
  bool rootFound = false;
  // The data may also simply end before any element: that is no manifest either.
  while (!mParser->HasFailed() && mParser->NextElement(&element)) {
    // Anything before the first start tag is passed over.
    if (element.mType == XMLElement::TYPE_START) {
      if (element.mValue != "ResourceManifest") Fail("Expecting ResourceManifest tag");
      rootFound = true;
      break;
    }
  }
  if (mParser->HasFailed()) Fail(mParser->GetErrorReason());
  if (!rootFound) Fail("Expecting ResourceManifest tag");
  // Called even after an error, since it is the one place that deletes the parser and gives the
  // result.
  return ParseResourceManifest();
}

bool ResourceManager::ParseResourceManifest() {
  // Reading points the current group at the group being read; the group being
  // loaded (if any) and its cursor are put back afterwards, so that reading a
  // manifest never leaves LoadNextResource walking a list it did not start.
  const std::string loadingGroup = mCurrentGroup;
  ResList* const loadingList = mCurrentGroupList;
  XMLElement element;
  if (!mParser->HasFailed()) {
    while (mParser->NextElement(&element)) {
      if (element.mType == XMLElement::TYPE_START) {
        if (element.mValue != "Resources") {
          Fail("Invalid Section '" + element.mValue + "'");
          break;
        }
        const std::string* id = FindAttribute(&element, "id");
        mCurrentGroup = id ? *id : std::string();
        if (mCurrentGroup.empty()) {
          Fail("No id specified.");
          break;
        }
        // A group named in several sections, or in several manifests, keeps a single list that
        // grows. Adding to it does not disturb a load cursor, because list iterators stay valid.
        mCurrentGroupList = &mGroupLists[mCurrentGroup];
        if (!ParseResources()) break;
      } else if (element.mType == XMLElement::TYPE_TEXT) {
        Fail("Element Not Expected '" + element.mValue + "'");
        break;
      }
    }
  }
  // ParseResources can return false without recording an error when the parser stops giving
  // elements; the parser's reason is picked up here. This must precede the delete, as Fail takes
  // the line and file from the parser.
  if (mParser->HasFailed()) Fail(mParser->GetErrorReason());
  delete mParser;
  mParser = nullptr;
  mCurrentGroup = loadingGroup;
  mCurrentGroupList = loadingList;
  // The flag is not reset when reading begins, so a failure recorded before this manifest also
  // makes the result false.
  return !mHasFailed;
}

bool ResourceManager::ParseResources() {
  XMLElement element;
  while (mParser->NextElement(&element)) {
    if (element.mType == XMLElement::TYPE_START) {
      bool ok;
      if (element.mValue == "Image") {
        ok = ParseImageResource(&element);
      } else if (element.mValue == "Sound") {
        ok = ParseSoundResource(&element);
      } else if (element.mValue == "Font") {
        ok = ParseFontResource(&element);
      } else if (element.mValue == "SetDefaults") {
        ok = ParseSetDefaults(&element);
      } else {
        return Fail("Invalid Section '" + element.mValue + "'");
      }
      if (!ok) return false;
      // A resource element is closed at once: nothing but comments inside it.
      if (!mParser->NextElement(&element)) return false;
      // The element is reused for this read, so the resource's attributes are gone by now; the
      // parse methods have copied what they need.
      if (element.mType != XMLElement::TYPE_END) return Fail("Unexpected element found.");
    } else if (element.mType == XMLElement::TYPE_TEXT) {
      return Fail("Element Not Expected '" + element.mValue + "'");
    } else if (element.mType == XMLElement::TYPE_END) {
      // The end tag of each resource was consumed above, so one met here closes the whole section.
      return true;
    }
  }
  return false;
}

// --- records -------------------------------------------------------------------------------------

bool ResourceManager::ParseCommonResource(XMLElement* element, BaseRes* res, ResMap& map) {
  res->mXMLAttributes = element->mAttributes;
  res->mFromProgram = false;
  const std::string* path = FindAttribute(element, "path");
  if (path == nullptr) return Fail("No path specified.");
  // Paths that begin with '!' are instructions rather than files, such as "!program", "!sys:" or
  // "!ref:", and must not get the default directory in front. Others do: "logo" under "images/"
  // becomes "images/logo".
  if (!path->empty() && (*path)[0] == '!') {
    res->mPath = *path;
    res->mFromProgram = *path == "!program";
  } else {
    res->mPath = mDefaultPath + *path;
  }
  const std::string* id = FindAttribute(element, "id");
  // Without an id the file's base name serves. The prefix is added in both cases, so with "IMG_"
  // the id "LOGO" is stored and looked up as "IMG_LOGO".
  res->mId = mIdPrefix + (id ? *id : GetFileBaseName(res->mPath));
  res->mResGroup = mCurrentGroup;
  // Ids are unique within one kind across all groups, while an image and a sound may share one. A
  // duplicate is not inserted, so the caller still owns the record and frees it.
  if (!map.emplace(res->mId, res).second) return Fail("Resource already defined.");
  // Added only after the map has accepted the record; otherwise the list would point at one the
  // caller is about to free.
  mCurrentGroupList->push_back(res);
  return true;
}

bool ResourceManager::ParseImageResource(XMLElement* element) {
  auto owned = std::make_unique<ImageRes>();
  ImageRes* res = owned.get();
  if (!ParseCommonResource(element, res, mImageMap)) return false;
  owned.release();  // the image map has it now

  // These switches count by presence alone, whatever their value: nopal="false" also turns the
  // palette off.
  if (HasAttribute(element, "nopal")) res->mPalettize = false;
  if (HasAttribute(element, "a4r4g4b4")) res->mA4R4G4B4 = true;
  if (HasAttribute(element, "a8r8g8b8")) res->mA8R8G8B8 = true;
  if (HasAttribute(element, "ddsurface")) res->mDDSurface = true;
  if (HasAttribute(element, "nobits")) res->mPurgeBits = true;
  // The display mode is taken once, while the manifest is read, and no application counts as 2D.
  // Of "nobits3d" and "nobits2d" only the one that fits the mode has an effect.
  const bool is3D = mApp != nullptr && mApp->Is3DAccelerated();
  if (HasAttribute(element, "nobits3d") && is3D) res->mPurgeBits = true;
  if (HasAttribute(element, "nobits2d") && !is3D) res->mPurgeBits = true;
  if (HasAttribute(element, "minsubdivide")) res->mMinimizeSubdivisions = true;
  if (const std::string* v = FindAttribute(element, "alphaimage")) res->mAlphaImage = mDefaultPath + *v;
  if (const std::string* v = FindAttribute(element, "alphacolor"); v != nullptr && !v->empty()) {
    // This call both checks the text and stores the colour; an absent or empty attribute leaves
    // the record's default of 0xFFFFFF.
    const std::string problem = DataHexProblem(*v, &res->mAlphaColor);
    if (!problem.empty()) return Fail(StrFormat("alphacolor=\"%s\" %s", v->c_str(), problem.c_str()));
  }
  if (const std::string* v = FindAttribute(element, "variant")) res->mVariant = *v;
  if (const std::string* v = FindAttribute(element, "alphagrid")) res->mAlphaGridImage = mDefaultPath + *v;
  for (const auto& [name, count] : {std::pair{"rows", &res->mRows}, std::pair{"cols", &res->mCols}}) {
    std::string clamped;
    const std::string problem = ReadCelCount(element, name, count, &clamped);
    if (!problem.empty()) return Fail(problem);
    if (!clamped.empty()) {
      OutputDebugText(StrFormat("%s on Line %d in File '%s'\n", clamped.c_str(), mParser->GetCurrentLineNum(),
                                mParser->GetFileName().c_str()));
    }
  }

  int animType = AnimInfo::AnimType_None;
  if (const std::string* v = FindAttribute(element, "anim")) {
    const std::string type = StringToLower(*v);
    if (type == "none") {
      animType = AnimInfo::AnimType_None;
    } else if (type == "once") {
      animType = AnimInfo::AnimType_Once;
    } else if (type == "loop") {
      animType = AnimInfo::AnimType_Loop;
    } else if (type == "pingpong") {
      animType = AnimInfo::AnimType_PingPong;
    } else {
      return Fail("Invalid animation type.");
    }
  }
  res->mAnimInfo.mAnimType = animType;
  // Without an animation the timing attributes are not read, so a bad number in them goes
  // unreported.
  if (animType != AnimInfo::AnimType_None) {
    AnimInfo& anim = res->mAnimInfo;
    int begin = 0, end = 0;
    // All five readers run, in this order, before the loop looks at any result; the first problem
    // in that order is the one reported.
    for (const std::string& problem :
         {ReadNumber(element, "framedelay", &anim.mFrameDelay), ReadNumber(element, "begindelay", &begin),
          ReadNumber(element, "enddelay", &end), ReadNumberList(element, "perframedelay", &anim.mPerFrameDelay),
          ReadNumberList(element, "framemap", &anim.mFrameMap)}) {
      if (!problem.empty()) return Fail(problem);
    }
    // The larger count is passed, so a strip of 8 cels gives 8 whether it runs across or down. It
    // has to follow the reads above, which fill the delays and the frame map.
    anim.Compute(std::max(res->mRows, res->mCols), begin, end);
  }
  return true;
}

bool ResourceManager::ParseSoundResource(XMLElement* element) {
  auto owned = std::make_unique<SoundRes>();
  SoundRes* res = owned.get();
  if (!ParseCommonResource(element, res, mSoundMap)) return false;
  owned.release();

  // Left out or empty, the volume stays at -1, which DoLoadSound takes as not given.
  if (const std::string* v = FindAttribute(element, "volume"); v != nullptr && !v->empty()) {
    const std::string problem = DataDoubleProblem(*v);
    if (!problem.empty()) return Fail(StrFormat("volume=\"%s\" %s", v->c_str(), problem.c_str()));
    StringToDouble(*v, &res->mVolume);
  }
  const std::string problem = ReadNumber(element, "pan", &res->mPan);
  return problem.empty() || Fail(problem);
}

bool ResourceManager::ParseFontResource(XMLElement* element) {
  auto owned = std::make_unique<FontRes>();
  FontRes* res = owned.get();
  if (!ParseCommonResource(element, res, mFontMap)) return false;
  owned.release();

  // Taken as written, without the default directory that an image's "alphaimage" and "alphagrid"
  // receive.
  if (const std::string* v = FindAttribute(element, "image")) res->mImagePath = *v;
  if (const std::string* v = FindAttribute(element, "tags")) res->mTags = *v;
  if (res->mPath.compare(0, 5, "!sys:") == 0) {
    res->mSysFont = true;
    // The marker is cut off so that "!sys:Arial" leaves "Arial" as the face name; from here on
    // mSysFont alone tells DoLoadFont which kind of font to make.
    res->mPath = res->mPath.substr(5);
    const std::string* size = FindAttribute(element, "size");
    if (size == nullptr) return Fail("SysFont needs point size");
    const std::string problem = ReadNumber(element, "size", &res->mSize);
    if (!problem.empty()) return Fail(problem);
    // Also catches size="", which ReadNumber accepts and which leaves the size at 0.
    if (res->mSize < 1) return Fail("SysFont needs point size");
    res->mBold = HasAttribute(element, "bold");
    res->mItalic = HasAttribute(element, "italic");
    res->mShadow = HasAttribute(element, "shadow");
    res->mUnderline = HasAttribute(element, "underline");
  }
  return true;
}

bool ResourceManager::ParseSetDefaults(XMLElement* element) {
  // The slash is removed and put back so that "images" and "images/" both give "images/". Only
  // records read after this element are affected, and an attribute left out keeps its earlier
  // default.
  if (const std::string* v = FindAttribute(element, "path")) mDefaultPath = RemoveTrailingSlash(*v) + "/";
  if (const std::string* v = FindAttribute(element, "idprefix")) mIdPrefix = RemoveTrailingSlash(*v);
  return true;
}

}  // namespace Kiln
