#pragma once
// Audio tests run on the fake platform with the null sound device: files are
// written to a temporary working folder (the cache goes there too), sounds are
// played, and the mixed samples are pulled and looked at.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Common.h"
#include "files/FileUtils.h"
#include "platform/headless/NullSoundDevice.h"
#include "support/FakePlatformFixture.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"

namespace audiotest {

using testsupport::Bytes;

class AudioTest : public testsupport::FakePlatformFixture {
 protected:
  void SetUp() override {
    mOldDir = Platform().files->CurrentDir();
    ASSERT_TRUE(Platform().files->ChangeDir(mTemp.Path().string()));
    mOldAppData = Kiln::gAppDataFolder;
    Kiln::gAppDataFolder.clear();
    mOldCache = Kiln::gCacheFolder;
    Kiln::gCacheFolder.clear();  // "cached" below the working folder
  }
  void TearDown() override {
    Platform().files->ChangeDir(mOldDir);
    Kiln::gAppDataFolder = mOldAppData;
    Kiln::gCacheFolder = mOldCache;
  }

  void Write(const std::string& name, const Bytes& bytes) {
    mTemp.Write(name, std::string(bytes.begin(), bytes.end()));
  }
  Bytes Read(const std::string& name) {
    const std::string text = mTemp.Read(name);
    return Bytes(text.begin(), text.end());
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(mTemp.Path() / name); }
  // Moves a file's last-write time by seconds.
  void Touch(const std::string& name, int seconds) {
    const auto path = mTemp.Path() / name;
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
  }

  // The next frames of output, interleaved stereo.
  std::vector<int16_t> Pull(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    mDevice.Mix(out.data(), frames);
    return out;
  }
  std::vector<int16_t> PullLeft(int frames) { return testsupport::ChannelOf(Pull(frames), 0); }

  testsupport::TempDir mTemp;
  platform::NullSoundDevice mDevice;

 private:
  std::string mOldDir;
  std::string mOldAppData;
  std::string mOldCache;
};

// Mono 16-bit PCM at 44100 Hz holding one value throughout.
inline Bytes ConstantPcm(int frames, int16_t value) {
  return testsupport::Pcm16Bytes(std::vector<int16_t>(static_cast<size_t>(frames), value));
}

}  // namespace audiotest
