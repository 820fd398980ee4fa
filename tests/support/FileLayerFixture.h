#pragma once
// A fake platform made current, a fresh working folder, and a clean process-wide
// file layer for every test, so that files written by the test are found by the
// names the program uses ("levels\Dishes.xml").
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "files/PakInterface.h"
#include "platform/headless/FakePlatform.h"
#include "support/TempDir.h"

namespace testsupport {

class FileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrent(&mPlatform);
    mOldDir = mPlatform.files->CurrentDir();
    ASSERT_TRUE(mPlatform.files->ChangeDir(mDir.Path().string()));
    ClearFileLayer();
  }
  void TearDown() override {
    ClearFileLayer();
    mPlatform.files->ChangeDir(mOldDir);
    platform::SetCurrent(nullptr);
  }

  static void ClearFileLayer() {
    CurrentPakInterface()->mPakRecordMap.clear();
    CurrentPakInterface()->mPakCollection.clear();
  }

  // Writes a file below the working folder under a name with backslashes.
  void WriteNamedFile(const std::string& name, const std::string& bytes) const {
    std::string onDisk = name;
    std::replace(onDisk.begin(), onDisk.end(), '\\', '/');
    mDir.Write(onDisk, bytes);
  }

  platform::FakePlatform mPlatform;
  TempDir mDir;
  std::string mOldDir;
};

}  // namespace testsupport
