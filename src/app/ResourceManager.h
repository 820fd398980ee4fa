#pragma once
// The resource manager: every image, sound and font of the game is named in the
// resource manifest ("properties\resources.xml"), in groups that the application
// loads and unloads as a whole, either in one call or one resource per call (so a
// loading thread can show progress). The game then looks resources up by id.
// Reading the manifest is ResourceManifest.cpp; loading and lookups are
// ResourceManager.cpp.
#include <cstdint>
#include <exception>
#include <list>
#include <map>
#include <set>
#include <string>

#include "audio/SoundManager.h"
#include "base/ByteSource.h"
#include "graphics/FontData.h"
#include "graphics/Image.h"
#include "graphics/ImageLoader.h"
#include "graphics/SharedImage.h"

namespace Kiln {

class Font;
class XMLElement;
class XMLParser;

// What the resource manager needs of the application: its shared images and
// fatal-error path (as fonts do), image files, the display mode and the sound
// manager.
class ResourceHost : public FontHost, public ImageLoader {
 public:
  virtual bool Is3DAccelerated() const { return false; }
  // Null when there is none: then no sound loads.
  virtual SoundManager* GetSoundManager() { return nullptr; }
};

// Thrown by the get-or-throw lookups; mText is the manager's error text.
struct ResourceManagerException : public std::exception {
  explicit ResourceManagerException(const std::string& text) : mText(text) {}
  std::string mText;
};

class ResourceManager {
 public:
  enum ResType { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

  struct BaseRes {
    virtual ~BaseRes() = default;
    // Releases whatever was loaded for the record; the record stays.
    virtual void DeleteResource() {}

    int mType = ResType_Image;
    std::string mId;  // prefix included
    std::string mResGroup;
    std::string mPath;
    std::map<std::string, std::string> mXMLAttributes;
    bool mFromProgram = false;  // "!program": the program supplies the object
  };

  struct ImageRes : public BaseRes {
    ImageRes() { mType = ResType_Image; }
    void DeleteResource() override { mImage.Release(); }

    SharedImageRef mImage;
    std::string mAlphaImage;
    std::string mAlphaGridImage;
    std::string mVariant;
    bool mPalettize = true;
    bool mA4R4G4B4 = false;
    bool mA8R8G8B8 = false;
    bool mDDSurface = false;
    bool mPurgeBits = false;
    bool mMinimizeSubdivisions = false;
    int mRows = 1;
    int mCols = 1;
    uint32_t mAlphaColor = 0xFFFFFF;
    AnimInfo mAnimInfo;
  };

  struct SoundRes : public BaseRes {
    SoundRes() { mType = ResType_Sound; }
    void DeleteResource() override;

    int mSoundId = -1;
    double mVolume = -1.0;  // below 0: not given
    int mPan = 0;
    SoundManager* mSoundManager = nullptr;  // the one that holds mSoundId
  };

  struct FontRes : public BaseRes {
    FontRes() { mType = ResType_Font; }
    void DeleteResource() override;

    Font* mFont = nullptr;    // owned
    Image* mImage = nullptr;  // the picture of a font given with "image"; its font owns it
    std::string mImagePath;
    std::string mTags;
    bool mSysFont = false;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    bool mShadow = false;
    int mSize = 0;
  };

  using ResMap = std::map<std::string, BaseRes*>;
  using ResList = std::list<BaseRes*>;

  explicit ResourceManager(ResourceHost* app);
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  // --- reading the manifest (ResourceManifest.cpp) ---
  virtual bool ParseCommonResource(XMLElement* element, BaseRes* res, ResMap& map);
  virtual bool ParseSoundResource(XMLElement* element);
  virtual bool ParseImageResource(XMLElement* element);
  virtual bool ParseFontResource(XMLElement* element);
  virtual bool ParseSetDefaults(XMLElement* element);
  virtual bool ParseResources();

  // --- loading (ResourceManager.cpp) ---
  virtual void DeleteResources(const std::string& group);
  virtual void DeleteResourcesInMap(ResMap& map, const std::string& group);
  virtual bool DoLoadImage(ImageRes* res);
  virtual bool DoLoadFont(FontRes* res);
  virtual bool DoLoadSound(SoundRes* res);
  virtual ~ResourceManager();
  virtual bool LoadNextResource();
  virtual void ResourceLoaded(BaseRes* res);
  virtual void StartLoadResources(const std::string& group);
  virtual bool LoadResources(const std::string& group);
  virtual SharedImageRef GetImageThrow(const std::string& id);
  virtual int GetSoundThrow(const std::string& id);
  virtual Font* GetFontThrow(const std::string& id);

  // Reads one manifest; records accumulate over calls. True when no error was
  // recorded by the end.
  bool ParseResourcesFile(const std::string& fileName);
  // The same over any byte source; the name is the file's in messages.
  bool ParseResourcesSource(const std::string& fileName, std::unique_ptr<ByteSource> source);
  bool ParseResourceManifest();
  // Records the first error (with line and file while a manifest is read); false.
  bool Fail(const std::string& text);
  std::string GetErrorText() const { return mError; }
  bool HadError() const { return mHasFailed; }

  // Records of the group not supplied by the program; with an empty name every record.
  int GetNumResources(const std::string& group);
  // The font of that id when it is loaded, else null.
  Font* FindLoadedFont(const std::string& id);
  bool LoadAlphaImage(ImageRes* res, MemoryImage* image);
  bool LoadAlphaGridImage(ImageRes* res, MemoryImage* image);

  std::set<std::string> mLoadedGroups;
  ResMap mImageMap;
  ResMap mSoundMap;
  ResMap mFontMap;
  XMLParser* mParser = nullptr;
  std::string mError;
  bool mHasFailed = false;
  ResourceHost* mApp;
  std::string mCurrentGroup;
  std::string mDefaultPath;
  std::string mIdPrefix;
  std::map<std::string, ResList> mGroupLists;
  ResList* mCurrentGroupList = nullptr;
  ResList::iterator mLoadCursor;

 private:
  bool ReadManifest();
};

}  // namespace Kiln
