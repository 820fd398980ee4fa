// The temporary files of whole-file writes: names that fit beside any target,
// and a clean-up that takes only what a writer known to be gone left behind.
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

// A dead writer's temporary file keeps its target's mode, so it may be
// read-only: it is taken all the same, and one that is held stays read-only.
TEST(TempFilesTest, AReadOnlyTempIsTakenUnlessHeld) {
  testsupport::TempDir dir;
  const pid_t dead = EndedPid();
  const fs::path free = dir.Path() / TempName("players.dat", dead, 0);
  const fs::path held = dir.Path() / TempName("players.dat", dead, 1);
  std::ofstream(free) << "cut short";
  std::ofstream(held) << "being read";
  HeldLock lock(held, Shape::RecordLocked);
  fs::permissions(free, fs::perms::owner_read | fs::perms::group_read);
  fs::permissions(held, fs::perms::owner_read | fs::perms::group_read);
  PosixFileSystem files;
  EXPECT_EQ(files.RemoveLeftoverTemps(dir.Path().string(), {"players.dat"}), 1);
  EXPECT_FALSE(fs::exists(free));
  ASSERT_TRUE(fs::exists(held));
  EXPECT_EQ(fs::status(held).permissions(), fs::perms::owner_read | fs::perms::group_read);
}

// Locks the named file with a record lock (setLock: F_OFD_SETLK or F_SETLK),
// checks it is still named, and lets go, over and over until stop is set;
// lost() is called for each hold in which the file was unlinked before it let
// go. Returns the number of holds.
template <typename Lost>
int HoldUntilStopped(const char* path, int setLock, const std::atomic<bool>& stop, Lost lost) {
  int holds = 0;
  while (!stop.load()) {
    const int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    struct stat st;
    if (fcntl(fd, setLock, &lock) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0) {
      ++holds;
      sched_yield();
      if (fstat(fd, &st) == 0 && st.st_nlink == 0) lost();
    }
    close(fd);
  }
  return holds;
}

// Whoever takes a record lock on a temporary file while the clean-up runs
// keeps the file for as long as they hold it. Raced over many rounds, by a
// thread taking an open-file lock and by another process taking a process
// lock, each locking and letting go as fast as it can.
TEST(TempFilesTest, ARecordLockTakenWhileTheCleanUpRunsKeepsTheFile) {
  constexpr int kRounds = 3000;
  testsupport::TempDir dir;
  const std::string path = (dir.Path() / TempName("players.dat", EndedPid(), 0)).string();
  PosixFileSystem files;
  // The file made again whenever the clean-up took it, then the clean-up run.
  auto race = [&] {
    int removed = 0;
    for (int round = 0; round < kRounds; ++round) {
      if (!fs::exists(path)) std::ofstream(path) << "cut short";
      removed += files.RemoveLeftoverTemps(dir.Path().string(), {"players.dat"});
    }
    return removed;
  };
  {
    SCOPED_TRACE("a thread holding an open-file lock");
    std::atomic<bool> stop{false};
    std::atomic<int> lost{0};
    int holds = 0;
    std::thread holder([&] { holds = HoldUntilStopped(path.c_str(), F_OFD_SETLK, stop, [&] { ++lost; }); });
    const int removed = race();
    stop = true;
    holder.join();
    EXPECT_EQ(lost.load(), 0) << "in " << holds << " holds; " << removed << " removed";
  }
  {
    SCOPED_TRACE("another process holding a process lock");
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Holds until it is ended, saying each lost hold down the pipe.
      close(report[0]);
      static const std::atomic<bool> kNever{false};
      HoldUntilStopped(path.c_str(), F_SETLK, kNever, [&] { (void)!write(report[1], "x", 1); });
      _exit(0);
    }
    close(report[1]);
    const int removed = race();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    char said[64];
    const ssize_t lost = read(report[0], said, sizeof said);
    close(report[0]);
    EXPECT_EQ(lost, 0) << removed << " removed";
  }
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
