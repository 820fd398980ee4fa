// The resource manifest: the input is read as a manifest (twice, so records of
// the second reading meet those of the first), then every image and sound record
// is loaded through hosts that need no files, looked up, and unloaded again.
#include <cstdint>
#include <memory>
#include <string>

#include "app/ResourceManager.h"
#include "audio/DSoundManager.h"
#include "base/ByteSource.h"
#include "graphics/SharedImage.h"

namespace {

// Every path gives the same small picture, so that loading never reaches the disk.
class FuzzHost : public Kiln::ResourceHost {
 public:
  FuzzHost() { mKeep = mCache.GetSharedImage("!picture", "", nullptr); }

  // Loading changes the picture (palette, purged pixels, cels, animation): each
  // input starts from the same one.
  void Reset() {
    static const uint32_t bits[12] = {0xFF000000, 0x80FFFFFF, 0, 0xFF123456, 0x01020304, 0xFFFFFFFF,
                                      0xFF000000, 0x80FFFFFF, 0, 0xFF123456, 0x01020304, 0xFFFFFFFF};
    Kiln::MemoryImage* image = mKeep.GetMemoryImage();
    image->mPurgeBits = false;
    image->mD3DFlags = 0;
    image->mNumRows = image->mNumCols = 1;
    delete image->mAnimInfo;
    image->mAnimInfo = nullptr;
    image->mColorIndices.reset();
    image->mColorTable.reset();
    image->SetBits(bits, 4, 3);
  }
  Kiln::SharedImageRef GetSharedImage(const std::string& fileName, const std::string&, bool* isNew, uint32_t) override {
    if (isNew) *isNew = false;
    if (fileName.empty()) return Kiln::SharedImageRef();
    return mCache.GetSharedImage("!picture", "", nullptr);
  }
  void FatalError(const std::string&) override {}
  bool Is3DAccelerated() const override { return mIs3D; }
  Kiln::SoundManager* GetSoundManager() override { return &mSounds; }

  bool mIs3D = false;
  // Without a device the sound manager loads nothing and reports success.
  Kiln::DSoundManager mSounds{nullptr, false};

 private:
  Kiln::SharedImageCache mCache;
  Kiln::SharedImageRef mKeep;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzHost host;
  host.mIs3D = size % 2 == 0;
  host.Reset();
  Kiln::ResourceManager manager(&host);
  manager.ParseResourcesSource("properties\\resources.xml", Kiln::MakeMemorySource(data, size));
  manager.ParseResourcesSource("more.xml", Kiln::MakeMemorySource(data, size));

  for (auto& [group, records] : manager.mGroupLists) {
    (void)manager.GetNumResources(group);
    manager.StartLoadResources(group);
    for (Kiln::ResourceManager::BaseRes* res : records) {
      if (res->mType == Kiln::ResourceManager::ResType_Image)
        manager.DoLoadImage(static_cast<Kiln::ResourceManager::ImageRes*>(res));
      else if (res->mType == Kiln::ResourceManager::ResType_Sound)
        manager.DoLoadSound(static_cast<Kiln::ResourceManager::SoundRes*>(res));
    }
    for (Kiln::ResourceManager::BaseRes* res : records) {
      try {
        if (res->mType == Kiln::ResourceManager::ResType_Image) (void)manager.GetImageThrow(res->mId);
        if (res->mType == Kiln::ResourceManager::ResType_Sound) (void)manager.GetSoundThrow(res->mId);
      } catch (const Kiln::ResourceManagerException& e) {
        (void)e.mText.size();
      }
    }
    manager.DeleteResources(group);
  }
  (void)manager.GetErrorText();
  return 0;
}
