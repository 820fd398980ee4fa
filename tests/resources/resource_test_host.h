/*
 * The host passes image requests to its cache and hands out one sound manager, which keeps decoded
 * sounds in numbered slots. Both count the calls they get and keep their results in public
 * members, so a test can act through the interfaces and then look at what happened.
 */
#pragma once
// A stand-in for the application as the resource manager sees it: shared images
// from a real cache, sounds decoded by the real sound-file readers from the file
// layer (so a sound that does not load is a real failure), and a record of every
// fatal error shown.
#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "graphics/SharedImage.h"
#include "platform/SoundFiles.h"
#include "resources/ByteSource.h"
#include "resources/ResourceManager.h"

namespace restest {

class TestSoundManager : public Kiln::ResourceSoundManager {
 public:
  static constexpr int kMaxSounds = 256;

  // Gives the lowest empty slot, or -1 when all are full. It reserves nothing: until a load
  // succeeds, the next call returns the same id.
  int GetFreeSoundId() override {
    for (int id = 0; id < kMaxSounds; ++id)
      if (!mSounds[id]) return id;
    return -1;
  }
  bool LoadSound(unsigned int id, const std::string& fileName) override {
    // Counted before any check, so failed loads are included. A failure leaves the slot and its
    // name as they were.
    ++mLoadCalls;
    if (id >= unsigned(kMaxSounds)) return false;
    std::unique_ptr<Kiln::ByteSource> file = Kiln::OpenFileSource(fileName);
    if (!file) return false;
    std::vector<uint8_t> bytes(size_t(file->Size()));
    if (file->Read(bytes.data(), int(bytes.size())) != int(bytes.size())) return false;
    platform::ByteSource source = platform::MemoryByteSource(std::move(bytes));
    std::optional<platform::PcmData> pcm = platform::DecodeSoundFile(source);
    if (!pcm) return false;
    mSounds[id] = std::move(pcm);
    mNames[id] = fileName;
    return true;
  }
  void ReleaseSound(unsigned int id) override {
    // Recorded even when the id is out of range or the slot is empty. The name stays after the
    // release.
    mReleased.push_back(int(id));
    if (id < unsigned(kMaxSounds)) mSounds[id].reset();
  }
  bool SetBaseVolume(unsigned int id, double volume) override {
    // The remainder keeps any id inside the array: 300 lands in slot 44.
    mVolumes[id % kMaxSounds] = volume;
    return true;
  }
  bool SetBasePan(unsigned int id, int pan) override {
    mPans[id % kMaxSounds] = pan;
    return true;
  }

  std::array<std::optional<platform::PcmData>, kMaxSounds> mSounds;
  std::array<std::string, kMaxSounds> mNames;
  std::array<double, kMaxSounds> mVolumes{};
  std::array<int, kMaxSounds> mPans{};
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
    // Errors may be reported from more than one thread.
    std::lock_guard<std::mutex> guard(mLock);
    mErrors.push_back(text);
  }
  bool Is3DAccelerated() override { return mIs3D; }
  Kiln::ResourceSoundManager* GetSoundManager() override { return &mSounds; }

  Kiln::SharedImageCache mCache;
  TestSoundManager mSounds;
  std::mutex mLock;
  std::vector<std::string> mErrors;
  bool mIs3D = false;
  int mSharedImageCalls = 0;
};

}  // namespace restest
