#include "base/Common.h"
#include "files/FileUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/FakePlatformFixture.h"
#include "support/TempDir.h"

namespace {

using namespace Kiln;
namespace fs = std::filesystem;

class FileUtilsTest : public testsupport::FakePlatformFixture {
 protected:
  // The temporary folder written the way the data names paths: backslashes.
  std::string Win(const std::string& relative) const {
    std::string path = mTemp.Path().string() + "\\" + relative;
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }

  testsupport::TempDir mTemp;
};

TEST_F(FileUtilsTest, MakeDirectoriesBuildsEveryFolderAndReusesExistingCase) {
  fs::create_directory(mTemp.Path() / "data");
  MakeDirectories(Win("DATA\\cached/sounds\\"));
  EXPECT_TRUE(fs::is_directory(mTemp.Path() / "data" / "cached" / "sounds"));
  EXPECT_FALSE(fs::exists(mTemp.Path() / "DATA"));

  MakeDirectories(Win("data\\cached"));  // already there: nothing happens
  EXPECT_TRUE(fs::is_directory(mTemp.Path() / "data" / "cached"));
}

TEST_F(FileUtilsTest, DeleteTreeRemovesEverythingBelowAndItself) {
  mTemp.Write("dump/imagelist.html", "<html>");
  mTemp.Write("dump/images/a.png", "a");
  mTemp.Write("dump/images/deeper/b.png", "b");
  fs::create_directories(mTemp.Path() / "dump" / "empty");
  mTemp.Write("keep.txt", "k");

  EXPECT_TRUE(DeleteTree(Win("Dump\\")));
  EXPECT_FALSE(fs::exists(mTemp.Path() / "dump"));
  EXPECT_TRUE(fs::exists(mTemp.Path() / "keep.txt"));

  EXPECT_FALSE(DeleteTree(Win("missing")));
}

TEST_F(FileUtilsTest, DeleteTreeRefusesAOneCharacterPath) {
  fs::path old = fs::current_path();
  fs::current_path(mTemp.Path());
  mTemp.Write("x/file", "f");
  EXPECT_FALSE(DeleteTree("x"));
  EXPECT_FALSE(DeleteTree(""));
  EXPECT_TRUE(fs::exists(mTemp.Path() / "x" / "file"));
  fs::current_path(old);
}

// A link inside the tree to a folder outside it: the link goes, the folder it
// points at keeps its files.
TEST_F(FileUtilsTest, DeleteTreeDoesNotFollowLinksOutOfTheTree) {
  mTemp.Write("outside/precious.dat", "save");
  mTemp.Write("tree/own.txt", "x");
  fs::create_directory_symlink(mTemp.Path() / "outside", mTemp.Path() / "tree" / "link");

  EXPECT_TRUE(DeleteTree(Win("tree")));
  EXPECT_FALSE(fs::exists(mTemp.Path() / "tree"));
  EXPECT_EQ(mTemp.Read("outside/precious.dat"), "save");
}

TEST_F(FileUtilsTest, GetFileWriteTimeInUnixSeconds) {
  using namespace std::chrono;
  mTemp.Write("music/Title.ogg", "x");
  mTemp.Write("music/z.ogg", "y");
  auto at = [](int64_t seconds) { return file_clock::from_sys(sys_seconds(std::chrono::seconds(seconds))); };
  fs::last_write_time(mTemp.Path() / "music" / "Title.ogg", at(1234567890));
  fs::last_write_time(mTemp.Path() / "music" / "z.ogg", at(1700000000));

  EXPECT_EQ(GetFileWriteTime(Win("MUSIC\\title.ogg")), 1234567890);
  EXPECT_EQ(GetFileWriteTime(Win("music\\*.ogg")), 1234567890);  // the first match
  EXPECT_EQ(GetFileWriteTime(Win("music\\z*")), 1700000000);
  EXPECT_EQ(GetFileWriteTime(Win("music\\none.ogg")), 0);
  EXPECT_EQ(GetFileWriteTime(Win("music\\*.mp3")), 0);
}

TEST_F(FileUtilsTest, AllowEveryoneAccessNeedsAnExistingFile) {
  mTemp.Write("highscores.dat", "h");
  EXPECT_TRUE(AllowEveryoneAccess(Win("highscores.dat")));
  EXPECT_FALSE(AllowEveryoneAccess(Win("players.dat")));
}

TEST_F(FileUtilsTest, VersionAnswersAndTheAppDataFolder) {
  EXPECT_TRUE(IsVistaOrLater());
  EXPECT_FALSE(IsWindows9x());

  SetAppDataFolder("/home/cook/.local/share/Quillmoor/Emberdish2");
  EXPECT_EQ(GetAppDataFolder(), "/home/cook/.local/share/Quillmoor/Emberdish2\\");
  SetAppDataFolder("data/");
  EXPECT_EQ(GetAppDataFolder(), "data/");
  SetAppDataFolder("");
  EXPECT_EQ(GetAppDataFolder(), "");
}

}  // namespace
