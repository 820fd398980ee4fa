// Outside files that are not plain files, and files replaced while others read
// them: a named pipe never blocks a reader, a link stays a link, a byte-order
// mark is not part of a name.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/SettingsTable.h"
#include "platform/posix/FileSettingsStore.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/ProcessSignals.h"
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
  EXPECT_EQ(dir.Names("save"), std::vector<std::string>{"players.dat"});
}

// A write by name never replaces what is not a file: a pipe, a link to a
// device (as "-demofile=/dev/null" once replaced the device itself), a folder.
// The node stays as it was, and the refusal names the path.
TEST_F(SpecialFilesTest, ADurableWriteRefusesAnythingButARegularFile) {
  namespace fs = std::filesystem;
  const std::string pipe = Fifo("save/players.dat");
  const std::string device = dir.File("save/demo.dmo");
  fs::create_symlink("/dev/null", device);
  const std::string folder = dir.File("save/folder.dat");
  fs::create_directories(folder);
  for (const std::string& target : {pipe, device, folder}) {
    std::string problem;
    EXPECT_FALSE(platform::WriteFileDurably(target, "x", 1, &problem)) << target;
    EXPECT_NE(problem.find(target), std::string::npos) << problem;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(files.WriteAtomically(target, "x", 1)) << target;
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(target), std::string::npos);
  }
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(fs::is_symlink(device));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_directory(folder));
  // Nothing was left beside them.
  EXPECT_EQ(dir.Names("save"), (std::vector<std::string>{"demo.dmo", "folder.dat", "players.dat"}));
}

// The temporary file has a name of its own, made exclusively: a link planted
// where a fixed temporary name would be is never written through, and the
// file keeps its mode (a private settings file stays private).
TEST_F(SpecialFilesTest, ADurableWriteKeepsTheModeAndNeverWritesThroughAPlantedName) {
  namespace fs = std::filesystem;
  dir.Write("settings.ini", "old");
  ASSERT_EQ(chmod(dir.File("settings.ini").c_str(), 0600), 0);
  dir.Write("victim.txt", "precious");
  fs::create_symlink(dir.File("victim.txt"), dir.File("settings.ini.tmp"));
  ASSERT_TRUE(platform::WriteFileDurably(dir.File("settings.ini"), "new", 3));
  EXPECT_EQ(dir.Read("settings.ini"), "new");
  EXPECT_EQ(fs::status(dir.File("settings.ini")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(dir.Read("victim.txt"), "precious");
  EXPECT_TRUE(fs::is_symlink(dir.File("settings.ini.tmp")));
}

// Past the file-size limit a write fails and says so; the signal the system
// sends for it would end the program without a word.
TEST_F(SpecialFilesTest, AWritePastTheFileSizeLimitFailsWithAMessage) {
  const std::string target = dir.File("big.dat");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::InstallProcessSignals();
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    const std::string bytes(8192, 'x');
    std::string problem;
    const bool written = platform::WriteFileDurably(target, bytes.data(), bytes.size(), &problem);
    _exit(!written && problem.find(target) != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(target));
}

// A settings write that fails says why, naming the file's folder.
TEST_F(SpecialFilesTest, ASettingsWriteThatFailsIsSaid) {
  ConfigHome home(dir.File("config"));
  FileSettingsStore store;
  store.SetAppKey(kAppKey);
  ASSERT_EQ(store.Problem(), "");
  dir.Write("config/Quillmoor", "a file where the folder should be");
  EXPECT_FALSE(store.Write(kKey, "Muted", Value::Dword(1)));
  EXPECT_NE(store.Problem().find("Quillmoor"), std::string::npos) << store.Problem();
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
