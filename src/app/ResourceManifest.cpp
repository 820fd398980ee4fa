// Reading the resource manifest into records: the element and attribute
// vocabulary, the defaults that carry from one group to the next, and the error
// texts (completed with the line and the file).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/ResourceManager.h"
#include "base/Common.h"
#include "files/XMLParser.h"

namespace Kiln {

namespace {

const std::string* FindAttribute(const XMLElement* element, const char* name) {
  auto it = element->mAttributes.find(name);
  return it == element->mAttributes.end() ? nullptr : &it->second;
}

bool HasAttribute(const XMLElement* element, const char* name) { return FindAttribute(element, name) != nullptr; }

int AtoI(const std::string& text) { return std::atoi(text.c_str()); }

// The text at the start and after each ',' as atoi reads it: an empty item is 0
// and an empty value is a list of one 0.
std::vector<int> IntList(const std::string& text) {
  std::vector<int> values;
  size_t start = 0;
  while (true) {
    values.push_back(std::atoi(text.c_str() + start));
    const size_t comma = text.find(',', start);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return values;
}

// Cel rows and columns. Nothing below 1 makes sense (images divide by them
// later), and no image has more cels across than pixels.
int CelCount(const std::string* text) {
  if (text == nullptr) return 1;
  return std::clamp(AtoI(*text), 1, MemoryImage::kMaxSize);
}

}  // namespace

// --- errors --------------------------------------------------------------------------------------

bool ResourceManager::Fail(const std::string& text) {
  if (mHasFailed) return false;
  mHasFailed = true;
  mError = text;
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
  mParser = new XMLParser;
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
    if (element.mType == XMLElement::TYPE_START) {
      if (element.mValue != "ResourceManifest") Fail("Expecting ResourceManifest tag");
      rootFound = true;
      break;
    }
  }
  if (mParser->HasFailed()) Fail(mParser->GetErrorText());
  if (!rootFound) Fail("Expecting ResourceManifest tag");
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
        mCurrentGroupList = &mGroupLists[mCurrentGroup];
        if (!ParseResources()) break;
      } else if (element.mType == XMLElement::TYPE_TEXT) {
        Fail("Element Not Expected '" + element.mValue + "'");
        break;
      }
    }
  }
  if (mParser->HasFailed()) Fail(mParser->GetErrorText());
  delete mParser;
  mParser = nullptr;
  mCurrentGroup = loadingGroup;
  mCurrentGroupList = loadingList;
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
      if (element.mType != XMLElement::TYPE_END) return Fail("Unexpected element found.");
    } else if (element.mType == XMLElement::TYPE_TEXT) {
      return Fail("Element Not Expected '" + element.mValue + "'");
    } else if (element.mType == XMLElement::TYPE_END) {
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
  if (!path->empty() && (*path)[0] == '!') {
    res->mPath = *path;
    res->mFromProgram = *path == "!program";
  } else {
    res->mPath = mDefaultPath + *path;
  }
  const std::string* id = FindAttribute(element, "id");
  res->mId = mIdPrefix + (id ? *id : GetFileBaseName(res->mPath));
  res->mResGroup = mCurrentGroup;
  if (!map.emplace(res->mId, res).second) return Fail("Resource already defined.");
  mCurrentGroupList->push_back(res);
  return true;
}

bool ResourceManager::ParseImageResource(XMLElement* element) {
  auto owned = std::make_unique<ImageRes>();
  ImageRes* res = owned.get();
  if (!ParseCommonResource(element, res, mImageMap)) return false;
  owned.release();  // the image map has it now

  if (HasAttribute(element, "nopal")) res->mPalettize = false;
  if (HasAttribute(element, "a4r4g4b4")) res->mA4R4G4B4 = true;
  if (HasAttribute(element, "a8r8g8b8")) res->mA8R8G8B8 = true;
  if (HasAttribute(element, "ddsurface")) res->mDDSurface = true;
  if (HasAttribute(element, "nobits")) res->mPurgeBits = true;
  const bool is3D = mApp != nullptr && mApp->Is3DAccelerated();
  if (HasAttribute(element, "nobits3d") && is3D) res->mPurgeBits = true;
  if (HasAttribute(element, "nobits2d") && !is3D) res->mPurgeBits = true;
  if (HasAttribute(element, "minsubdivide")) res->mMinimizeSubdivisions = true;
  if (const std::string* v = FindAttribute(element, "alphaimage")) res->mAlphaImage = mDefaultPath + *v;
  if (const std::string* v = FindAttribute(element, "alphacolor")) {
    unsigned int color = 0;
    if (std::sscanf(v->c_str(), "%x", &color) == 1) res->mAlphaColor = color;
  }
  if (const std::string* v = FindAttribute(element, "variant")) res->mVariant = *v;
  if (const std::string* v = FindAttribute(element, "alphagrid")) res->mAlphaGridImage = mDefaultPath + *v;
  res->mRows = CelCount(FindAttribute(element, "rows"));
  res->mCols = CelCount(FindAttribute(element, "cols"));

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
  if (animType != AnimInfo::AnimType_None) {
    AnimInfo& anim = res->mAnimInfo;
    if (const std::string* v = FindAttribute(element, "framedelay")) anim.mFrameDelay = AtoI(*v);
    const std::string* begin = FindAttribute(element, "begindelay");
    const std::string* end = FindAttribute(element, "enddelay");
    if (const std::string* v = FindAttribute(element, "perframedelay")) anim.mPerFrameDelay = IntList(*v);
    if (const std::string* v = FindAttribute(element, "framemap")) anim.mFrameMap = IntList(*v);
    anim.Compute(std::max(res->mRows, res->mCols), begin ? AtoI(*begin) : 0, end ? AtoI(*end) : 0);
  }
  return true;
}

bool ResourceManager::ParseSoundResource(XMLElement* element) {
  auto owned = std::make_unique<SoundRes>();
  SoundRes* res = owned.get();
  if (!ParseCommonResource(element, res, mSoundMap)) return false;
  owned.release();

  if (const std::string* v = FindAttribute(element, "volume")) {
    double volume = 0;
    if (std::sscanf(v->c_str(), "%lf", &volume) == 1) res->mVolume = volume;
  }
  if (const std::string* v = FindAttribute(element, "pan")) {
    int pan = 0;
    if (std::sscanf(v->c_str(), "%d", &pan) == 1) res->mPan = pan;
  }
  return true;
}

bool ResourceManager::ParseFontResource(XMLElement* element) {
  auto owned = std::make_unique<FontRes>();
  FontRes* res = owned.get();
  if (!ParseCommonResource(element, res, mFontMap)) return false;
  owned.release();

  if (const std::string* v = FindAttribute(element, "image")) res->mImagePath = *v;
  if (const std::string* v = FindAttribute(element, "tags")) res->mTags = *v;
  if (res->mPath.compare(0, 5, "!sys:") == 0) {
    res->mSysFont = true;
    res->mPath = res->mPath.substr(5);
    const std::string* size = FindAttribute(element, "size");
    if (size == nullptr) return Fail("SysFont needs point size");
    res->mSize = AtoI(*size);
    if (res->mSize < 1) return Fail("SysFont needs point size");
    res->mBold = HasAttribute(element, "bold");
    res->mItalic = HasAttribute(element, "italic");
    res->mShadow = HasAttribute(element, "shadow");
    res->mUnderline = HasAttribute(element, "underline");
  }
  return true;
}

bool ResourceManager::ParseSetDefaults(XMLElement* element) {
  if (const std::string* v = FindAttribute(element, "path")) mDefaultPath = RemoveTrailingSlash(*v) + "/";
  if (const std::string* v = FindAttribute(element, "idprefix")) mIdPrefix = RemoveTrailingSlash(*v);
  return true;
}

}  // namespace Kiln
