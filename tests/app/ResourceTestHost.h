#pragma once
// A stand-in for the application as the resource manager sees it: shared images
// from a real cache, the real sound manager over the fake sound device (so sound
// files are really read and decoded), and a record of every fatal error shown.
#include <mutex>
#include <string>
#include <vector>

#include "app/ResourceManager.h"
#include "audio/DSoundManager.h"
#include "graphics/SharedImage.h"
#include "platform/headless/NullSoundDevice.h"

namespace restest {

// The fake device, made before the manager that uses it.
struct FakeSoundDeviceHolder {
  platform::NullSoundDevice mFakeDevice;
};

// The real manager, noting what the resource manager asked of it.
class RecordingSoundManager : private FakeSoundDeviceHolder, public Kiln::DSoundManager {
 public:
  RecordingSoundManager() : DSoundManager(&mFakeDevice, false) {}

  int GetFreeSoundId() override { return mFull ? -1 : DSoundManager::GetFreeSoundId(); }
  bool LoadSound(unsigned int id, const std::string& fileName) override {
    ++mLoadCalls;
    mLoading = true;  // loading clears the id first: that is no release by the caller
    const bool ok = DSoundManager::LoadSound(id, fileName);
    mLoading = false;
    if (ok && id < Kiln::kMaxSourceSounds) mNames[id] = fileName;
    return ok;
  }
  void ReleaseSound(unsigned int id) override {
    if (!mLoading) mReleased.push_back(int(id));
    DSoundManager::ReleaseSound(id);
  }
  bool SetBaseVolume(unsigned int id, double volume) override {
    if (id < Kiln::kMaxSourceSounds) mVolumes[id] = volume;
    return DSoundManager::SetBaseVolume(id, volume);
  }
  bool SetBasePan(unsigned int id, int pan) override {
    if (id < Kiln::kMaxSourceSounds) mPans[id] = pan;
    return DSoundManager::SetBasePan(id, pan);
  }
  // Whether the id holds a sound (an instance of it can be had).
  bool Holds(int id) {
    std::shared_ptr<Kiln::SoundInstance> instance = id >= 0 ? GetSoundInstance(unsigned(id)) : nullptr;
    if (instance) instance->Release();
    return instance != nullptr;
  }
  platform::NullSoundDevice& Device() { return mFakeDevice; }

  bool mFull = false;  // every id taken
  bool mLoading = false;
  std::string mNames[Kiln::kMaxSourceSounds];
  double mVolumes[Kiln::kMaxSourceSounds] = {};
  int mPans[Kiln::kMaxSourceSounds] = {};
  std::vector<int> mReleased;
  int mLoadCalls = 0;
};

class TestResourceHost : public Kiln::ResourceHost {
 public:
  Kiln::SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew,
                                      uint32_t alphaColor) override {
    ++mSharedImageCalls;
    return mCache.GetSharedImage(fileName, variant, isNew, alphaColor);
  }
  void FatalError(const std::string& text) override {
    std::lock_guard<std::mutex> guard(mLock);
    mErrors.push_back(text);
  }
  bool Is3DAccelerated() const override { return mIs3D; }
  Kiln::SoundManager* GetSoundManager() override { return &mSounds; }

  Kiln::SharedImageCache mCache;
  RecordingSoundManager mSounds;
  std::mutex mLock;
  std::vector<std::string> mErrors;
  bool mIs3D = false;
  int mSharedImageCalls = 0;
};

}  // namespace restest
