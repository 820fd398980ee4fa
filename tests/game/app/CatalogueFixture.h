#pragma once
// A fake platform made current and a fresh working folder, so that data files
// written by a test under "levels/" are found by the names the game uses
// ("levels\Dishes.xml"), through the process-wide file layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/headless/FakePlatform.h"
#include "resources/PakInterface.h"
#include "support/TempDir.h"

namespace gametest {

class CatalogueTest : public ::testing::Test {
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

  // Writes the file the game names with backslashes.
  void WriteDataFile(const std::string& gameName, const std::string& text) const {
    std::string onDisk = gameName;
    std::replace(onDisk.begin(), onDisk.end(), '\\', '/');
    mDir.Write(onDisk, text);
  }

  platform::FakePlatform mPlatform;
  testsupport::TempDir mDir;
  std::string mOldDir;
};

// A file the loader must refuse, and the line its error names.
struct RefusedCase {
  const char* what;
  std::string text;
  int line;
};

}  // namespace gametest
