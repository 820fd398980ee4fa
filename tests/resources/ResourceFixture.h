#pragma once
// A fake platform made current, a fresh working folder, and a clean process-wide
// file layer for every test of the resources folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/FakePlatform.h"
#include "resources/PakFormat.h"
#include "resources/PakInterface.h"
#include "support/TempDir.h"

namespace restest {

class ResourceTest : public ::testing::Test {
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
    gPakInterface->mPakRecordMap.clear();
    gPakInterface->mPakCollection.clear();
  }

  // Writes a pack below the working folder.
  void WritePack(const std::string& name, const std::vector<Kiln::PakSourceFile>& files) {
    std::string pack, error;
    ASSERT_TRUE(Kiln::BuildPak(files, &pack, &error)) << error;
    mDir.Write(name, pack);
  }

  platform::FakePlatform mPlatform;
  testsupport::TempDir mDir;
  std::string mOldDir;
};

}  // namespace restest
