// Outside files that are not plain files, and files replaced while others read
// them: a named pipe never blocks a reader, a link stays a link, a byte-order
// mark is not part of a name.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/SettingsTable.h"
#include "platform/posix/FileSettingsStore.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/ConfigHome.h"
#include "support/TempDir.h"

namespace {

using platform::FileSettingsStore;
using platform::PosixFileSystem;
using platform::Value;

const std::string kAppKey = "Quillmoor\\Emberdish2";
const std::string kKey = "SOFTWARE\\Quillmoor\\Emberdish2";

using testsupport::ConfigHome;

class SpecialFilesTest : public ::testing::Test {
 protected:
  std::string Fifo(const std::string& name) {
    const std::string path = dir.File(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  testsupport::TempDir dir;
  PosixFileSystem files;
};

// Each of these used to wait in open() for a writer that never comes.
TEST_F(SpecialFilesTest, ANamedPipeIsRefusedWithoutBlocking) {
  const std::string pipe = Fifo("main.pak");
  for (const char* mode : {"rb", "r", "r+b", "wb", "ab"}) {
    errno = 0;
    EXPECT_EQ(files.Open(pipe, mode), nullptr) << mode;
  }
  EXPECT_EQ(files.MapReadOnly(pipe), nullptr);
  EXPECT_FALSE(files.WriteAtomically(dir.File("missing/x.dat"), "x", 1));
  for (const char* device : {"/dev/zero", "/dev/null"}) {
    EXPECT_EQ(files.Open(device, "rb"), nullptr) << device;
    EXPECT_EQ(files.MapReadOnly(device), nullptr) << device;
  }
}

TEST_F(SpecialFilesTest, APlainFileStillOpensInEveryMode) {
  dir.Write("a.dat", "abc");
  for (const char* mode : {"rb", "r", "r+b", "ab", "wb", "w+b"}) {
    std::FILE* file = files.Open(dir.File("a.dat"), mode);
    ASSERT_NE(file, nullptr) << mode;
    std::fclose(file);
  }
  EXPECT_EQ(files.Open(dir.File("nothing.dat"), "rb"), nullptr);
  std::FILE* made = files.Open(dir.File("new.dat"), "wb");
  ASSERT_NE(made, nullptr);
  std::fputs("made", made);
  std::fclose(made);
  EXPECT_EQ(dir.Read("new.dat"), "made");
}

TEST_F(SpecialFilesTest, AtomicWritesReplaceTheWholeFileAndLeaveNothingBeside) {
  dir.Write("save/players.dat", "old contents");
  ASSERT_TRUE(files.WriteAtomically(dir.File("save/players.dat"), "new", 3));
  EXPECT_EQ(dir.Read("save/players.dat"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.File("save/players.dat.tmp")));
}

TEST_F(SpecialFilesTest, ASettingsFileThatIsAPipeIsNotReadAndStartUpGoesOn) {
  ConfigHome home(dir.File("config"));
  Fifo("config/Quillmoor/Emberdish2/settings.ini");
  FileSettingsStore store;
  store.SetAppKey(kAppKey);  // returns: no wait for a writer
  EXPECT_NE(store.Problem(), "");
  EXPECT_FALSE(store.Write(kKey, "Muted", Value::Dword(1)));
}

TEST_F(SpecialFilesTest, AByteOrderMarkIsNotPartOfTheFirstName) {
  ConfigHome home(dir.File("config"));
  dir.Write("config/Quillmoor/Emberdish2/settings.ini", "\xEF\xBB\xBFMuted=dword:00000001\n");
  FileSettingsStore store;
  store.SetAppKey(kAppKey);
  Value value;
  ASSERT_TRUE(store.Read(kKey, "Muted", 4096, &value)) << store.Problem();
  EXPECT_EQ(value, Value::Dword(1));
}

TEST_F(SpecialFilesTest, ALinkedSettingsFileIsWrittenThroughAndStaysALink) {
  ConfigHome home(dir.File("config"));
  dir.Write("dotfiles/emberdish.ini", "Muted=dword:00000001\n");
  std::filesystem::create_directories(dir.File("config/Quillmoor/Emberdish2"));
  std::filesystem::create_symlink(dir.File("dotfiles/emberdish.ini"),
                                  dir.File("config/Quillmoor/Emberdish2/settings.ini"));
  FileSettingsStore store;
  store.SetAppKey(kAppKey);
  ASSERT_TRUE(store.Write(kKey, "Muted", Value::Dword(0)));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("config/Quillmoor/Emberdish2/settings.ini")));
  EXPECT_EQ(dir.Read("dotfiles/emberdish.ini"), "Muted=dword:00000000\n");
}

}  // namespace
