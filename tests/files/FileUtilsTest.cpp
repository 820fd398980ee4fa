/*
 * Exercises the disk helpers against real files in a temporary folder, naming them with
 * backslashes and the wrong letter case. Each test lays out a small tree, calls one helper or a
 * few, then looks at the disk through std::filesystem, so the helpers are not used to check
 * themselves. The fixture tests run with a platform current, which resolves the names. The last
 * test is a plain one and needs the platform to be gone again, because it checks how the calls
 * fail without one.
 */
#include "base/Common.h"
#include "files/FileUtils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "base/Debug.h"
#include "support/FakePlatformFixture.h"
#include "support/TempDir.h"

namespace {

using namespace Kiln;
namespace fs = std::filesystem;

class FileUtilsTest : public testsupport::FakePlatformFixture {
 protected:
  // The temporary folder written the way the data names paths: backslashes.
  std::string Win(const std::string& relative) const {
    // Converts separators in the temporary folder's own prefix too, so /tmp/t with data/a becomes
    // \tmp\t\data\a and no forward slash is left to help the code under test.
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
  // DATA must match the existing data, while cached and sounds are new. On a file system that
  // tells case apart, a helper that skipped the match would leave a second folder, DATA, beside
  // the first.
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

  // The name differs from the folder in case and ends in a separator; neither may stop the match.
  // keep.txt is a sibling, so it shows that deletion stays below the named folder.
  EXPECT_TRUE(DeleteTree(Win("Dump\\")));
  EXPECT_FALSE(fs::exists(mTemp.Path() / "dump"));
  EXPECT_TRUE(fs::exists(mTemp.Path() / "keep.txt"));

  EXPECT_FALSE(DeleteTree(Win("missing")));
}

TEST_F(FileUtilsTest, DeleteTreeRefusesAOneCharacterPath) {
  // A one-character path can reach the test folder only relative to the working directory. The
  // directory is process-wide, so the old one is put back before the temporary folder goes away.
  fs::path old = fs::current_path();
  fs::current_path(mTemp.Path());
  mTemp.Write("x/file", "f");
  // x exists here with a file in it, so the false result comes from the refusal and not from a
  // missing folder.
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
  // The file clock's epoch is up to the implementation, so Unix seconds are converted through
  // from_sys instead of being used as a raw count.
  auto at = [](int64_t seconds) { return file_clock::from_sys(sys_seconds(std::chrono::seconds(seconds))); };
  fs::last_write_time(mTemp.Path() / "music" / "Title.ogg", at(1234567890));
  fs::last_write_time(mTemp.Path() / "music" / "z.ogg", at(1700000000));

  EXPECT_EQ(GetFileWriteTime(Win("MUSIC\\title.ogg")), 1234567890);
  // Both .ogg files fit this pattern. Their different times show which one answered.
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
  // A separator is added only where the folder lacks one: this path gains a backslash, while data/
  // already ends in a slash and stays as it is.
  EXPECT_EQ(GetAppDataFolder(), "/home/cook/.local/share/Quillmoor/Emberdish2\\");
  SetAppDataFolder("data/");
  EXPECT_EQ(GetAppDataFolder(), "data/");
  SetAppDataFolder("");
  EXPECT_EQ(GetAppDataFolder(), "");
}

// Names as the data writes them: the platform finds the existing file whatever
// its letter case and separators, and so every open, rename and delete does.
TEST_F(FileUtilsTest, DiskFilesResolveAsThePlatformResolves) {
  mTemp.Write("Data/Levels/Dishes.xml", "<dishes/>");
  const std::string asWritten = Win("DATA\\levels\\dishes.XML");
  ASSERT_EQ(Platform().files->Resolve(asWritten), (mTemp.Path() / "Data" / "Levels" / "Dishes.xml").string());

  std::FILE* file = OpenDiskFile(asWritten, "rb");
  ASSERT_NE(file, nullptr);
  // The zeroed buffer is longer than the 9 bytes read, so the text is terminated for the string
  // comparison below.
  char bytes[16] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 9u);
  std::fclose(file);
  EXPECT_STREQ(bytes, "<dishes/>");

  // A new file goes into the folders that exist, not new ones in another case.
  file = OpenDiskFile(Win("data\\LEVELS\\new.xml"), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_TRUE(fs::exists(mTemp.Path() / "Data" / "Levels" / "new.xml"));

  // The source is found as new.xml despite its capitals. The target does not exist yet, so its
  // last part keeps the spelling given here, inside the existing Data/Levels.
  EXPECT_TRUE(RenameDiskFile(Win("data\\levels\\NEW.xml"), Win("DATA\\Levels\\renamed.xml")));
  EXPECT_TRUE(fs::exists(mTemp.Path() / "Data" / "Levels" / "renamed.xml"));
  EXPECT_FALSE(fs::exists(mTemp.Path() / "Data" / "Levels" / "new.xml"));
  EXPECT_TRUE(DeleteDiskFile(Win("DATA\\LEVELS\\RENAMED.XML")));
  EXPECT_FALSE(fs::exists(mTemp.Path() / "Data" / "Levels" / "renamed.xml"));
  EXPECT_EQ(mTemp.Read("Data/Levels/Dishes.xml"), "<dishes/>");
}

std::string gDebugText;
// Appends, so the messages of several failing calls can be searched together at the end.
void KeepDebugText(const std::string& text) { gDebugText += text; }

// With no platform current no name is resolved and nothing is checked, so
// nothing is touched: each call fails as a missing file would, and says why.
TEST(DiskFilesWithoutPlatform, FailWithoutTouchingTheDisk) {
  ASSERT_FALSE(platform::HasCurrent());
  testsupport::TempDir temp;
  temp.Write("keep.txt", "k");
  gDebugText.clear();
  SetDebugOutput(KeepDebugText);

  // Cleared before each checked call, so an ENODEV left by an earlier one cannot satisfy a later
  // check.
  errno = 0;
  EXPECT_EQ(OpenDiskFile(temp.File("made.txt"), "wb"), nullptr);
  EXPECT_EQ(errno, ENODEV);
  EXPECT_EQ(OpenDiskFile(temp.File("keep.txt"), "rb"), nullptr);
  errno = 0;
  EXPECT_FALSE(RenameDiskFile(temp.File("keep.txt"), temp.File("moved.txt")));
  EXPECT_EQ(errno, ENODEV);
  errno = 0;
  EXPECT_FALSE(DeleteDiskFile(temp.File("keep.txt")));
  EXPECT_EQ(errno, ENODEV);
  // Unhooked before the checks, so later tests do not write into gDebugText.
  SetDebugOutput(nullptr);

  EXPECT_FALSE(fs::exists(temp.Path() / "made.txt"));
  EXPECT_FALSE(fs::exists(temp.Path() / "moved.txt"));
  EXPECT_EQ(temp.Read("keep.txt"), "k");
  EXPECT_NE(gDebugText.find("open " + temp.File("made.txt")), std::string::npos) << gDebugText;
  EXPECT_NE(gDebugText.find("rename " + temp.File("keep.txt")), std::string::npos) << gDebugText;
  EXPECT_NE(gDebugText.find("delete " + temp.File("keep.txt")), std::string::npos) << gDebugText;
  EXPECT_NE(gDebugText.find("no platform"), std::string::npos) << gDebugText;
}

}  // namespace
