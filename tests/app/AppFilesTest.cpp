// Whole-file writes through the application replace the old file in one step.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/AppFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

class AppFilesTest : public testsupport::AppFixture {};

TEST_F(AppFilesTest, AWriteReplacesTheFileAndLeavesNoPartialFileBehind) {
  TempDir dir;
  dir.Write("save/a.dat", "old contents");
  const std::string bytes = "new";
  EXPECT_TRUE(App().WriteBytesToFile(dir.File("save/a.dat"), reinterpret_cast<const uint8_t*>(bytes.data()), 3));
  EXPECT_EQ(dir.Read("save/a.dat"), "new");
  EXPECT_EQ(dir.Names("save"), std::vector<std::string>{"a.dat"});
  // Missing folders are made.
  EXPECT_TRUE(App().WriteBytesToFile(dir.File("x/y/b.dat"), reinterpret_cast<const uint8_t*>(bytes.data()), 3));
  EXPECT_EQ(dir.Read("x/y/b.dat"), "new");
}

TEST_F(AppFilesTest, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  dir.Write("a.dat", "old contents");
  const std::string bytes = "new contents";
  {
    // A file-size limit below the new contents: the write cannot complete.
    testsupport::FileSizeLimit limit(4);
    EXPECT_FALSE(App().WriteBytesToFile(dir.File("a.dat"), reinterpret_cast<const uint8_t*>(bytes.data()), 12));
  }
  EXPECT_EQ(dir.Read("a.dat"), "old contents");
  // A target that cannot be replaced (a folder) fails too, and the partial file goes.
  std::filesystem::create_directory(dir.Path() / "folder");
  std::filesystem::create_directory(dir.Path() / "folder/inside");
  EXPECT_FALSE(App().WriteBytesToFile(dir.File("folder"), reinterpret_cast<const uint8_t*>(bytes.data()), 3));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "folder/inside"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.dat", "folder"}));
}

}  // namespace
