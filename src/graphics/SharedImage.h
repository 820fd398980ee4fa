#pragma once
// Images loaded from files are shared: one record per file name and variant, and
// counted references that every holder keeps (image resources, font layers, the
// game's handles). A reference can instead hold an image of its own that nobody
// shares. The last release of a record never frees the image on the spot: it
// raises the cache's clean-up flag, and the owner of the cache frees unreferenced
// records at its next CleanSharedImages, on its own thread and under its lock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "base/Debug.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

class SharedImageCache;

class SharedImage {
 public:
  SharedImage() = default;
  SharedImage(const SharedImage&) = delete;
  SharedImage& operator=(const SharedImage&) = delete;

  MemoryImage* mImage = nullptr;  // owned by the cache
  // References are taken and dropped on the loading thread and the main thread.
  std::atomic<int> mRefCount{0};
  SharedImageCache* mCache = nullptr;  // whose clean-up flag the last release raises
};

class SharedImageRef {
 public:
  SharedImageRef() = default;
  // Refers to the other's record and borrows its unshared image (never owning it).
  SharedImageRef(const SharedImageRef& other);
  ~SharedImageRef() { Release(); }

  // Refers to the other's record; the other's unshared image is not taken.
  SharedImageRef& operator=(const SharedImageRef& other);
  // Refers to the record; a null record only releases.
  SharedImageRef& operator=(SharedImage* sharedImage);
  // Holds an image of its own; mOwnsUnshared keeps its value.
  SharedImageRef& operator=(MemoryImage* memoryImage);

  // Deletes an owned unshared image and drops the record's count. mOwnsUnshared
  // stays as it is: later unshared images are owned too until the holder clears it.
  void Release();

  // The unshared image when set, else the record's, else null.
  Image* GetImage() const { return GetMemoryImage(); }
  MemoryImage* GetMemoryImage() const;
  // The record's image only; the unshared image is not considered.
  MemoryImage* GetDDImage() const { return mSharedImage ? mSharedImage->mImage : nullptr; }
  explicit operator bool() const { return GetMemoryImage() != nullptr; }

  SharedImage* mSharedImage = nullptr;
  MemoryImage* mUnsharedImage = nullptr;
  bool mOwnsUnshared = false;
};

// Loads an image file into a new memory image on the host (the current image host
// when null): the picture, merged with a separate alpha file named with a leading
// '_' when there is one; a picture made from an alpha file alone gets alphaColor
// (0xRRGGBB) under its alpha. Null when no reader can decode the file.
MemoryImage* LoadImageFile(const std::string& path, bool commitBits, uint32_t alphaColor = 0xFFFFFF,
                           ImageHost* host = nullptr);
// The same into an image the caller made (a display image, for one); false,
// leaving it as it was, when the file does not decode.
bool ReadImageFile(MemoryImage* image, const std::string& path, bool commitBits, uint32_t alphaColor = 0xFFFFFF);

// The application's table of shared images, keyed by upper-cased file name and
// variant. Lookups and inserts run under a lock (the display's, when the owner
// passes it) because images are loaded on the loading thread while the main thread
// draws; a file is decoded outside the lock.
class SharedImageCache {
 public:
  // Makes the empty images that files are read into; the application makes
  // display images.
  using ImageFactory = std::function<std::unique_ptr<MemoryImage>()>;

  // host: where the images register (the current image host when null).
  // lock: the lock to hold around the table (one of the cache's own when null).
  // makeImage: the images' maker (memory images on the host when empty).
  explicit SharedImageCache(ImageHost* host = nullptr, CriticalSection* lock = nullptr, ImageFactory makeImage = {});
  // Deletes every image. References must not outlive the cache.
  ~SharedImageCache();
  SharedImageCache(const SharedImageCache&) = delete;
  SharedImageCache& operator=(const SharedImageCache&) = delete;

  // The record of (file name, variant), made and loaded on first use; isNew (when
  // given) tells whether this call made it. A name starting with '!' gives a new
  // empty image for the caller to fill; a file that does not decode gives a record
  // without image (and so an empty reference), asked again only once it is cleaned.
  SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew,
                                uint32_t alphaColor = 0xFFFFFF);

  // When the flag is raised: deletes every record without references, then lowers it.
  void CleanSharedImages();

  size_t GetCount();  // records in the table, referenced or not

  // Raised by the last release of a record.
  std::atomic<bool> mCleanSharedImages{false};

 private:
  using Key = std::pair<std::string, std::string>;

  ImageHost* mHost;
  ImageFactory mMakeImage;
  CriticalSection mOwnLock;
  CriticalSection* mLock;
  std::map<Key, SharedImage> mSharedImageMap;
};

}  // namespace Kiln
