// The temporary files of whole-file writes: names that fit beside any target,
// and a clean-up that takes only what a writer known to be gone left behind.
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/PosixFileSystem.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::PosixFileSystem;
using platform::TempName;

// A pid no process has: a child that has ended and been reaped.
pid_t EndedPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A writer still at work whose pid does not answer here (another pid
// namespace, a sandbox) holds the lock of its temporary file; another program
// may hold one of the kind fcntl and lockf take, of the whole file or a part.
enum class Shape { File, Locked, RecordLocked, PartRecordLocked, LockfLocked, Link, Folder };

class HeldLock {
 public:
  HeldLock(const fs::path& file, Shape kind) : mFd(open(file.c_str(), O_RDWR | O_CLOEXEC)) {
    struct flock record {};
    record.l_type = F_RDLCK;
    record.l_whence = SEEK_SET;
    record.l_start = kind == Shape::PartRecordLocked ? 3 : 0;
    record.l_len = kind == Shape::PartRecordLocked ? 2 : 0;
    if (kind == Shape::Locked) {
      EXPECT_EQ(flock(mFd, LOCK_EX | LOCK_NB), 0) << file;
    } else if (kind == Shape::LockfLocked) {
      EXPECT_EQ(lockf(mFd, F_TLOCK, 0), 0) << file;
    } else {
      EXPECT_EQ(fcntl(mFd, F_SETLK, &record), 0) << file;
    }
  }
  ~HeldLock() { close(mFd); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int mFd;
};

// The files the clean-up is told the folder's temporary files may stand for.
const std::vector<std::string> kWritten = {"players.dat", std::string(250, 'r'), "settings.ini", "notes.txt",
                                           "folder",      "highscores.dat"};

TEST(TempFilesTest, TheCleanUpTakesOnlyTheTempFilesOfWritersKnownGone) {
  const pid_t dead = EndedPid();
  const std::string longName(250, 'r');
  struct Case {
    const char* what;
    std::string name;
    Shape shape;
    bool removed;
  };
  const Case cases[] = {
      {"a dead writer's temp file", TempName("players.dat", dead, 0), Shape::File, true},
      {"one beside a long name", TempName(longName, dead, 3), Shape::File, true},
      {"one of a pid never seen here", TempName("settings.ini", 999999, 7), Shape::File, true},
      {"one of the named file as its letter case stands on disk", TempName("HighScores.dat", dead, 0), Shape::File,
       true},
      {"a live writer out of sight (lock held)", TempName("players.dat", 999998, 0), Shape::Locked, false},
      {"one another program holds with a record lock", TempName("players.dat", 999998, 1), Shape::RecordLocked, false},
      {"one with a record lock on a part of it", TempName("players.dat", 999998, 2), Shape::PartRecordLocked, false},
      {"one another program holds with lockf", TempName("players.dat", 999998, 3), Shape::LockfLocked, false},
      {"a running process's", TempName("players.dat", getpid(), 1), Shape::File, false},
      {"a temp of a file not written there", TempName("other.dat", dead, 0), Shape::File, false},
      {"the temp shape with the digest of no file written", ".kiln-0123456789abcdef-" + std::to_string(dead) + "-3.tmp",
       Shape::File, false},
      {"a user's file ending .tmp<pid>.<n>", "thesis.odt.tmp999998.3", Shape::File, false},
      {"a user's file in the game's old temp shape", "players.dat.tmp" + std::to_string(dead) + ".0", Shape::File,
       false},
      {"a link of the temp shape", TempName("notes.txt", dead, 0), Shape::Link, false},
      {"a folder of the temp shape", TempName("folder", dead, 0), Shape::Folder, false},
      {"upper-case digest", ".kiln-0123456789ABCDEF-" + std::to_string(dead) + "-0.tmp", Shape::File, false},
      {"short digest", ".kiln-0123456789abcde-" + std::to_string(dead) + "-0.tmp", Shape::File, false},
      {"no counter", ".kiln-0123456789abcdef-" + std::to_string(dead) + ".tmp", Shape::File, false},
      {"text after the suffix", TempName("players.dat", dead, 0) + ".x", Shape::File, false},
      {"not hidden", TempName("players.dat", dead, 0).substr(1), Shape::File, false},
  };
  testsupport::TempDir dir;
  std::vector<std::unique_ptr<HeldLock>> locks;
  for (const Case& c : cases) {
    const fs::path path = dir.Path() / c.name;
    switch (c.shape) {
      case Shape::File: std::ofstream(path) << "cut short"; break;
      case Shape::Locked:
      case Shape::RecordLocked:
      case Shape::PartRecordLocked:
      case Shape::LockfLocked:
        std::ofstream(path) << "being written";
        locks.push_back(std::make_unique<HeldLock>(path, c.shape));
        break;
      case Shape::Link: fs::create_symlink("notes.txt", path); break;
      case Shape::Folder: fs::create_directory(path); break;
    }
  }
  std::ofstream(dir.Path() / "notes.txt") << "notes";
  std::ofstream(dir.Path() / "HighScores.dat") << "scores";

  PosixFileSystem files;
  int expected = 0;
  for (const Case& c : cases) expected += c.removed ? 1 : 0;
  EXPECT_EQ(files.RemoveLeftoverTemps(dir.Path().string(), kWritten), expected);
  for (const Case& c : cases) {
    EXPECT_EQ(fs::exists(fs::symlink_status(dir.Path() / c.name)), !c.removed) << c.what;
  }
  EXPECT_EQ(dir.Read("notes.txt"), "notes");
}

// A folder that is a link may lead to anyone's folder: it is not cleared.
TEST(TempFilesTest, AFolderThatIsALinkIsNotCleared) {
  testsupport::TempDir dir;
  fs::create_directory(dir.Path() / "elsewhere");
  const std::string name = TempName("sound.wav", EndedPid(), 0);
  std::ofstream(dir.Path() / "elsewhere" / name) << "not the game's to take";
  fs::create_directory_symlink("elsewhere", dir.Path() / "cache");
  PosixFileSystem files;
  EXPECT_EQ(files.RemoveLeftoverTemps((dir.Path() / "cache").string(), {"sound.wav"}), 0);
  EXPECT_EQ(files.RemoveLeftoverTemps((dir.Path() / "cache/").string(), {"sound.wav"}), 0);
  EXPECT_TRUE(fs::exists(dir.Path() / "elsewhere" / name));
  // The folder itself, named as it is, is cleared.
  EXPECT_EQ(files.RemoveLeftoverTemps((dir.Path() / "elsewhere").string(), {"sound.wav"}), 1);
  EXPECT_FALSE(fs::exists(dir.Path() / "elsewhere" / name));
}

// Whatever the target is called, its temporary file's name fits the folder.
TEST(TempFilesTest, AWriteToANameAtTheLimitSucceeds) {
  testsupport::TempDir dir;
  PosixFileSystem files;
  for (const size_t length : {size_t{1}, size_t{200}, size_t{241}, size_t{NAME_MAX}}) {
    const std::string name(length, 'd');
    EXPECT_LE(TempName(name, INT_MAX, UINT_MAX).size(), size_t{NAME_MAX});
    std::string problem;
    EXPECT_TRUE(files.WriteAtomically((dir.Path() / name).string(), "demo", 4, &problem)) << length << problem;
    EXPECT_EQ(dir.Read(name), "demo") << length;
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    if (entry.path().filename().string().front() == '.') left.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
