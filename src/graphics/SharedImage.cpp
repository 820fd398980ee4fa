#include "graphics/SharedImage.h"

#include <memory>
#include <mutex>
#include <vector>

#include "base/Common.h"
#include "files/ImageLib.h"

namespace Kiln {

// --- references ----------------------------------------------------------------------------------

SharedImageRef::SharedImageRef(const SharedImageRef& other)
    : mSharedImage(other.mSharedImage), mUnsharedImage(other.mUnsharedImage), mOwnsUnshared(false) {
  if (mSharedImage) mSharedImage->mRefCount.fetch_add(1);
}

SharedImageRef& SharedImageRef::operator=(const SharedImageRef& other) {
  // Count the new record before dropping the old one: assigning a reference to
  // itself, or to another holder of the same record, never lets the count touch 0.
  SharedImage* record = other.mSharedImage;
  if (record) record->mRefCount.fetch_add(1);
  Release();
  mSharedImage = record;
  return *this;
}

SharedImageRef& SharedImageRef::operator=(SharedImage* sharedImage) {
  if (sharedImage) sharedImage->mRefCount.fetch_add(1);
  Release();
  mSharedImage = sharedImage;
  return *this;
}

SharedImageRef& SharedImageRef::operator=(MemoryImage* memoryImage) {
  if (memoryImage == mUnsharedImage && mSharedImage == nullptr) return *this;  // deleting it would leave it dangling
  Release();
  mUnsharedImage = memoryImage;
  return *this;
}

void SharedImageRef::Release() {
  if (mOwnsUnshared) delete mUnsharedImage;
  mUnsharedImage = nullptr;
  if (SharedImage* record = mSharedImage) {
    mSharedImage = nullptr;
    // Read the cache first: once the count is 0 the record may go at any moment.
    SharedImageCache* cache = record->mCache;
    if (record->mRefCount.fetch_sub(1) == 1 && cache) cache->mCleanSharedImages.store(true);
  }
}

MemoryImage* SharedImageRef::GetMemoryImage() const {
  if (mUnsharedImage) return mUnsharedImage;
  return mSharedImage ? mSharedImage->mImage : nullptr;
}

// --- loading a file ------------------------------------------------------------------------------

bool ReadImageFile(MemoryImage* image, const std::string& path, bool commitBits, uint32_t alphaColor) {
  // The alpha file is merged here rather than by the reader, so that the compose
  // colour travels with this one load instead of through a process-wide setting.
  std::unique_ptr<ImageLib::Image> picture(ImageLib::GetImage(path, false));
  picture = ImageLib::ApplyAlphaFile(std::move(picture), path, alphaColor);
  if (!picture) return false;
  if (!image->SetBits(picture->GetBits(), picture->mWidth, picture->mHeight, commitBits)) return false;
  image->mFilePath = path;
  return true;
}

MemoryImage* LoadImageFile(const std::string& path, bool commitBits, uint32_t alphaColor, ImageHost* host) {
  auto image = std::make_unique<MemoryImage>(host);
  if (!ReadImageFile(image.get(), path, commitBits, alphaColor)) return nullptr;
  return image.release();
}

// --- the cache -----------------------------------------------------------------------------------

SharedImageCache::SharedImageCache(ImageHost* host, CriticalSection* lock, ImageFactory makeImage)
    : mHost(host ? host : &CurrentImageHost()), mMakeImage(std::move(makeImage)), mLock(lock ? lock : &mOwnLock) {
  if (!mMakeImage) mMakeImage = [this] { return std::make_unique<MemoryImage>(mHost); };
}

SharedImageCache::~SharedImageCache() {
  std::vector<MemoryImage*> images;
  {
    std::lock_guard<CriticalSection> guard(*mLock);
    for (auto& [key, record] : mSharedImageMap) images.push_back(record.mImage);
    mSharedImageMap.clear();
  }
  for (MemoryImage* image : images) delete image;
}

SharedImageRef SharedImageCache::GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew,
                                                uint32_t alphaColor) {
  const Key key(StringToUpper(fileName), StringToUpper(variant));
  SharedImageRef ref;
  {
    std::lock_guard<CriticalSection> guard(*mLock);
    auto it = mSharedImageMap.find(key);
    if (it != mSharedImageMap.end()) {
      ref = &it->second;
      if (isNew) *isNew = false;
      return ref;
    }
  }

  // Decoding can take long: it runs without the lock, so that the main thread
  // keeps drawing while the loading thread reads pictures.
  // A name starting with '!' asks for an empty image that the caller fills.
  std::unique_ptr<MemoryImage> image = mMakeImage();
  const bool fromFile = fileName.empty() || fileName[0] != '!';
  if (image && fromFile && !ReadImageFile(image.get(), fileName, false, alphaColor)) image.reset();

  std::unique_ptr<MemoryImage> lost;  // another thread's load of the same file came first
  {
    std::lock_guard<CriticalSection> guard(*mLock);
    auto [it, inserted] = mSharedImageMap.try_emplace(key);
    SharedImage& record = it->second;
    if (inserted) {
      record.mCache = this;
      record.mImage = image.release();
    } else {
      lost = std::move(image);
    }
    ref = &record;
    if (isNew) *isNew = inserted;
  }
  return ref;
}

void SharedImageCache::CleanSharedImages() {
  std::vector<MemoryImage*> unused;
  {
    std::lock_guard<CriticalSection> guard(*mLock);
    if (!mCleanSharedImages.exchange(false)) return;
    for (auto it = mSharedImageMap.begin(); it != mSharedImageMap.end();) {
      if (it->second.mRefCount.load() == 0) {
        unused.push_back(it->second.mImage);
        it = mSharedImageMap.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (MemoryImage* image : unused) delete image;
}

size_t SharedImageCache::GetCount() {
  std::lock_guard<CriticalSection> guard(*mLock);
  return mSharedImageMap.size();
}

}  // namespace Kiln
