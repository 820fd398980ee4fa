// Loading the records of a group (all at once or one per call), unloading them,
// and the lookups by id.
#include "app/ResourceManager.h"

#include <algorithm>
#include <memory>

#include "base/Common.h"
#include "display/DDImage.h"
#include "files/FileUtils.h"
#include "files/ImageLib.h"
#include "files/XMLParser.h"
#include "graphics/ImageFont.h"
#include "graphics/SysFont.h"

namespace Kiln {

// --- records -------------------------------------------------------------------------------------

void ResourceManager::SoundRes::DeleteResource() {
  if (mSoundId >= 0 && mSoundManager) mSoundManager->ReleaseSound(static_cast<unsigned int>(mSoundId));
  mSoundId = -1;
  // Forgetting the id and its manager makes a second call harmless and lets IsLoaded report the
  // record as unloaded, so a later load pass picks it up again.
  mSoundManager = nullptr;
}

void ResourceManager::FontRes::DeleteResource() {
  // A font made from a picture owns it through its font data (see DoLoadFont).
  delete mFont;
  // Both pointers are cleared because the picture goes with the font, and a null mFont is what
  // marks the record as not loaded.
  mFont = nullptr;
  mImage = nullptr;
}

namespace {

bool IsLoaded(const ResourceManager::BaseRes* res) {
  // The casts rely on mType, which each record type sets in its constructor; a record whose mType
  // was changed would be read as the wrong struct.
  switch (res->mType) {
    case ResourceManager::ResType_Image:
      return static_cast<const ResourceManager::ImageRes*>(res)->mImage.GetImage() != nullptr;
    case ResourceManager::ResType_Sound: return static_cast<const ResourceManager::SoundRes*>(res)->mSoundId != -1;
    default: return static_cast<const ResourceManager::FontRes*>(res)->mFont != nullptr;
  }
}

}  // namespace

// --- life ----------------------------------------------------------------------------------------

ResourceManager::ResourceManager(ResourceHost* app) : mApp(app) {}

ResourceManager::~ResourceManager() {
  for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
    for (auto& [id, res] : *map) {
      // Must come before the delete: destroying a record does not free its font or give back its
      // sound id, only DeleteResource does.
      res->DeleteResource();
      delete res;
    }
    map->clear();
  }
  // The group lists hold the same pointers as the maps without owning them, so they are only
  // dropped here, not freed again.
  mGroupLists.clear();
  delete mParser;
}

// --- loading a group -----------------------------------------------------------------------------

void ResourceManager::StartLoadResources(const std::string& group) {
  mError.clear();
  mHasFailed = false;
  mCurrentGroup = group;
  // A group that no manifest named gets an empty list here, so loading it succeeds with nothing to
  // do. The pointer stays good when other groups are added, since map nodes do not move.
  mCurrentGroupList = &mGroupLists[group];
  mLoadCursor = mCurrentGroupList->begin();
}

// Loads at most one resource per call. False means either the end of the group or a failure, so a
// caller has to look at HadError to tell them apart.
bool ResourceManager::LoadNextResource() {
  if (mHasFailed || mCurrentGroupList == nullptr) return false;
  while (mLoadCursor != mCurrentGroupList->end()) {
    // The cursor moves on before the load is tried, so the next call continues with the following
    // record.
    BaseRes* res = *mLoadCursor++;
    // Records supplied by the program or already loaded are stepped over within the same call, so
    // they do not use up a turn. Loading a group a second time therefore only fills in what is
    // absent.
    if (res->mFromProgram || IsLoaded(res)) continue;
    switch (res->mType) {
      case ResType_Image: return DoLoadImage(static_cast<ImageRes*>(res));
      case ResType_Sound: return DoLoadSound(static_cast<SoundRes*>(res));
      default: return DoLoadFont(static_cast<FontRes*>(res));
    }
  }
  return false;
}

bool ResourceManager::LoadResources(const std::string& group) {
  mError.clear();
  mHasFailed = false;
  StartLoadResources(group);
  // The loop stops at the end of the list or at the first failure; the resources loaded up to a
  // failure stay loaded, but the group is not entered in mLoadedGroups.
  while (LoadNextResource()) {}
  if (mHasFailed) return false;
  mLoadedGroups.insert(group);
  return true;
}

void ResourceManager::ResourceLoaded(BaseRes* res) { (void)res; }

void ResourceManager::DeleteResources(const std::string& group) {
  DeleteResourcesInMap(mImageMap, group);
  DeleteResourcesInMap(mSoundMap, group);
  DeleteResourcesInMap(mFontMap, group);
  mLoadedGroups.erase(group);
}

void ResourceManager::DeleteResourcesInMap(ResMap& map, const std::string& group) {
  for (auto& [id, res] : map) {
    // An empty group name matches every record. The records themselves stay in the map, so the
    // group can be loaded again later.
    if (group.empty() || res->mResGroup == group) res->DeleteResource();
  }
}

int ResourceManager::GetNumResources(const std::string& group) {
  if (group.empty()) return int(mImageMap.size() + mSoundMap.size() + mFontMap.size());
  auto it = mGroupLists.find(group);
  if (it == mGroupLists.end()) return 0;
  int count = 0;
  // Program-supplied records are left out because LoadNextResource skips them; a progress count
  // that included them would not match the loads made.
  for (const BaseRes* res : it->second) count += res->mFromProgram ? 0 : 1;
  return count;
}

// --- images --------------------------------------------------------------------------------------

bool ResourceManager::DoLoadImage(ImageRes* res) {
  // The compose colour goes with this one load, never through a process-wide
  // setting that the main thread could be reading at the same time.
  bool isNew = false;
  SharedImageRef ref;
  if (mApp) ref = mApp->GetSharedImage(res->mPath, res->mVariant, &isNew, res->mAlphaColor);
  MemoryImage* image = ref.GetMemoryImage();
  if (image == nullptr) return Fail(StrFormat("Failed to load image: %s", res->mPath.c_str()));

  // The alpha pictures are written into the shared pixels themselves, so this is done only for the
  // record that first brought the image in; others that share it get the merged result.
  if (isNew) {
    if (!res->mAlphaImage.empty() && !LoadAlphaImage(res, image)) return false;
    if (!res->mAlphaGridImage.empty() && !LoadAlphaGridImage(res, image)) return false;
  }

  image->CommitBits();
  res->mImage = ref;
  image->mPurgeBits = res->mPurgeBits;
  DDImage* displayImage = dynamic_cast<DDImage*>(image);
  if (res->mDDSurface) {
    // Without translucent pixels the picture lives on as a display surface (made
    // at its next ReInit or purge), so its own pixels may go.
    image->CommitBits();
    // An image with alpha keeps whatever mPurgeBits the record asked for; only one without alpha
    // is forced to purge here.
    if (!image->mHasAlpha) {
      if (displayImage) displayImage->mSurfaceTried = true;
      image->mPurgeBits = true;
    }
  }
  // Palettised before any purge: the palette is one of the forms the pixels are
  // rebuilt from. An image already on a surface palettises at its next ReInit.
  if (res->mPalettize) {
    if (displayImage && displayImage->mSurface) {
      image->mWantPal = true;
    } else {
      image->Palettize();
    }
  }
  // The flags are added to those already set, so records sharing one image combine their requests
  // rather than replace each other's.
  if (res->mA4R4G4B4) image->mD3DFlags |= 4;
  if (res->mA8R8G8B8) image->mD3DFlags |= 8;
  if (res->mMinimizeSubdivisions) image->mD3DFlags |= 1;
  if (res->mAnimInfo.mAnimType != AnimInfo::AnimType_None) {
    // The image owns its animation data, so the old one is freed first. It receives a copy, which
    // leaves the record's own data intact for a later reload.
    delete image->mAnimInfo;
    image->mAnimInfo = new AnimInfo(res->mAnimInfo);
  }
  image->mNumRows = res->mRows;
  image->mNumCols = res->mCols;
  // Purging comes last because the alpha merge and the palette above both work from the pixels.
  if (image->mPurgeBits) image->PurgeBits();
  ResourceLoaded(res);
  return true;
}

namespace {

// The alpha byte of every target pixel in the rectangle at (x, y) becomes the
// blue byte of the alpha picture's pixel at the same place within it.
void MergeAlpha(uint32_t* target, int targetWidth, int x, int y, const ImageLib::Image& alpha) {
  const uint32_t* source = alpha.mBits.get();
  for (int row = 0; row < alpha.mHeight; ++row) {
    // Rows are found in the target's full width: with a width of 100, x = 20, y = 10 and row = 2,
    // writing starts at index 12 * 100 + 20 = 1220. There is no bounds check, so callers must make
    // sure the rectangle fits.
    uint32_t* out = target + size_t(y + row) * size_t(targetWidth) + x;
    const uint32_t* in = source + size_t(row) * size_t(alpha.mWidth);
    // For example, a target pixel 0xFF112233 with an alpha pixel 0xFF808080 becomes 0x80112233:
    // the colour stays and the alpha picture's own top byte is ignored.
    for (int col = 0; col < alpha.mWidth; ++col) out[col] = (out[col] & 0x00FFFFFF) | ((in[col] & 0xFF) << 24);
  }
}

}  // namespace

bool ResourceManager::LoadAlphaImage(ImageRes* res, MemoryImage* image) {
  std::unique_ptr<ImageLib::Image> alpha(ImageLib::GetImage(res->mAlphaImage, true));
  if (!alpha) return Fail(StrFormat("Failed to load image: %s", res->mAlphaImage.c_str()));
  // MergeAlpha trusts the alpha picture's size, so a larger one would write past the target's
  // pixels; only an exact match is let through.
  if (alpha->mWidth != image->mWidth || alpha->mHeight != image->mHeight)
    return Fail(StrFormat("AlphaImage size mismatch between %s and %s", res->mPath.c_str(), res->mAlphaImage.c_str()));
  uint32_t* bits = image->GetBits();
  if (bits == nullptr) return Fail(StrFormat("Failed to load image: %s", res->mPath.c_str()));
  MergeAlpha(bits, image->mWidth, 0, 0, *alpha);
  // The pixels were changed through the raw pointer, so the image has to be told.
  image->BitsChanged();
  return true;
}

bool ResourceManager::LoadAlphaGridImage(ImageRes* res, MemoryImage* image) {
  std::unique_ptr<ImageLib::Image> alpha(ImageLib::GetImage(res->mAlphaGridImage, true));
  if (!alpha) return Fail(StrFormat("Failed to load image: %s", res->mAlphaGridImage.c_str()));
  const int rows = std::max(res->mRows, 1), cols = std::max(res->mCols, 1);
  // The division drops any remainder: an image 100 wide with 3 columns has cels 33 wide, and the
  // last pixel column keeps the alpha it had. The minimum of 1 above prevents a division by zero.
  const int celWidth = image->mWidth / cols, celHeight = image->mHeight / rows;
  if (alpha->mWidth != celWidth || alpha->mHeight != celHeight)
    return Fail(
        StrFormat("GridAlphaImage size mismatch between %s and %s", res->mPath.c_str(), res->mAlphaGridImage.c_str()));
  uint32_t* bits = image->GetBits();
  if (bits == nullptr) return Fail(StrFormat("Failed to load image: %s", res->mPath.c_str()));
  // The one cel-sized alpha picture is stamped onto every cel; with cels 33 wide, column 2 starts
  // at x = 66.
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) MergeAlpha(bits, image->mWidth, col * celWidth, row * celHeight, *alpha);
  image->BitsChanged();
  return true;
}

// --- sounds --------------------------------------------------------------------------------------

bool ResourceManager::DoLoadSound(SoundRes* res) {
  SoundManager* sounds = mApp ? mApp->GetSoundManager() : nullptr;
  if (sounds == nullptr) return Fail(StrFormat("Failed to load sound: %s", res->mPath.c_str()));
  const int id = sounds->GetFreeSoundId();
  if (id < 0) return Fail("Out of free sound ids");
  if (!sounds->LoadSound(static_cast<unsigned int>(id), res->mPath))
    return Fail(StrFormat("Failed to load sound: %s", res->mPath.c_str()));
  // A negative volume means the manifest gave none, and a pan of 0 is the record's default, so in
  // those cases the sound manager's own values are left alone.
  if (res->mVolume >= 0) sounds->SetBaseVolume(static_cast<unsigned int>(id), res->mVolume);
  if (res->mPan != 0) sounds->SetBasePan(static_cast<unsigned int>(id), res->mPan);
  // The id is stored only after the load has worked, so a failed sound still counts as unloaded.
  // The manager is kept beside it because DeleteResource needs it to release the id.
  res->mSoundId = id;
  res->mSoundManager = sounds;
  ResourceLoaded(res);
  return true;
}

// --- fonts ---------------------------------------------------------------------------------------

Font* ResourceManager::FindLoadedFont(const std::string& id) {
  auto it = mFontMap.find(id);
  return it == mFontMap.end() ? nullptr : static_cast<FontRes*>(it->second)->mFont;
}

bool ResourceManager::DoLoadFont(FontRes* res) {
  // Until the very end the font and its picture belong to these locals, so each early return frees
  // what was made so far.
  std::unique_ptr<Font> font;
  std::unique_ptr<Image> picture;
  if (res->mSysFont) {
    // Systems that cannot make bold faces get the text drawn twice instead.
    const bool simulateBold = res->mBold && IsWindows9x();
    auto sysFont =
        std::make_unique<SysFont>(res->mPath, res->mSize, res->mBold && !simulateBold, res->mItalic, res->mUnderline);
    sysFont->mDrawShadow = res->mShadow;
    sysFont->mSimulateBold = simulateBold;
    font = std::move(sysFont);
  } else if (!res->mImagePath.empty()) {
    picture.reset(mApp ? mApp->LoadImageFile(res->mImagePath, true) : nullptr);
    if (!picture) return Fail(StrFormat("Failed to load image: %s", res->mImagePath.c_str()));
    auto imageFont = std::make_unique<ImageFont>(picture.get(), res->mPath);
    // The picture goes with the font data, which every duplicate shares: a "!ref:"
    // copy in another group may well outlive this record.
    if (!imageFont->mFontData->mFontLayerList.empty()) {
      // Ownership passes in two steps that belong together: the layer is marked as owner, then the
      // local pointer lets go. Doing only one would free the picture twice or not at all.
      imageFont->mFontData->mFontLayerList.front().mImage.mOwnsUnshared = true;
      res->mImage = picture.release();
    }
    font = std::move(imageFont);
  } else if (res->mPath.compare(0, 5, "!ref:") == 0) {
    const std::string refId = res->mPath.substr(5);
    // The font referred to must already be loaded, so it has to stand earlier in the same group or
    // in a group loaded before. The id is looked up as written, which means it must include any id
    // prefix.
    Font* other = FindLoadedFont(refId);
    if (other == nullptr) return Fail("Ref font not found: " + refId);
    font.reset(other->Duplicate());
  } else {
    font = std::make_unique<ImageFont>(mApp, res->mPath);
  }

  // System fonts skip this block. A duplicate of an image font goes through it too, so it can have
  // tags of its own.
  if (auto* imageFont = dynamic_cast<ImageFont*>(font.get())) {
    if (!imageFont->mFontData->mInitialized) {
      res->mImage = nullptr;  // it goes with the font
      return Fail(StrFormat("Failed to load font: %s", res->mPath.c_str()));
    }
    // Tags are separated by commas and white space; empty pieces are dropped.
    const std::string& tags = res->mTags;
    size_t start = 0;
    while (start < tags.size()) {
      // When no separator is left, find_first_of gives npos and the minimum turns it into the end
      // of the text. "Bold, Small" yields "Bold", an empty piece between comma and space, then
      // "Small".
      const size_t end = std::min(tags.find_first_of(", \r\n\t", start), tags.size());
      if (end > start) imageFont->AddTag(tags.substr(start, end - start));
      start = end + 1;
    }
    if (!tags.empty()) imageFont->Prepare();
  }

  res->mFont = font.release();
  ResourceLoaded(res);
  return true;
}

// --- lookups -------------------------------------------------------------------------------------

SharedImageRef ResourceManager::GetImageThrow(const std::string& id) {
  auto it = mImageMap.find(id);
  if (it != mImageMap.end()) {
    auto* res = static_cast<ImageRes*>(it->second);
    // A record that is known but not loaded is treated like an unknown id; nothing is loaded on
    // demand.
    if (res->mImage.GetImage() != nullptr) return res->mImage;
  }
  // Fail keeps the first error, so after an earlier failure the exception carries that text. It
  // also sets mHasFailed, which stops LoadNextResource until the next StartLoadResources.
  Fail(StrFormat("Image resource not found: %s", id.c_str()));
  throw ResourceManagerException(GetErrorText());
}

int ResourceManager::GetSoundThrow(const std::string& id) {
  auto it = mSoundMap.find(id);
  if (it != mSoundMap.end()) {
    auto* res = static_cast<SoundRes*>(it->second);
    if (res->mSoundId != -1) return res->mSoundId;
  }
  Fail(StrFormat("Sound resource not found: %s", id.c_str()));
  throw ResourceManagerException(GetErrorText());
}

Font* ResourceManager::GetFontThrow(const std::string& id) {
  auto it = mFontMap.find(id);
  if (it != mFontMap.end()) {
    auto* res = static_cast<FontRes*>(it->second);
    if (res->mFont != nullptr) return res->mFont;
  }
  Fail(StrFormat("Font resource not found: %s", id.c_str()));
  throw ResourceManagerException(GetErrorText());
}

}  // namespace Kiln
