// The POSIX file system: Windows-style names, text mode, listings, mapping, times.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/PosixFileSystem.h"
#include "support/TempDir.h"

namespace {

using platform::PosixFileSystem;

// Reads from the current position until fread returns nothing, and leaves the stream open for the
// caller to close. An error ends the loop just as the end of the file does.
std::string ReadAll(std::FILE* file) {
  std::string text;
  char buffer[7];  // small, so reads cross buffer ends
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

// Googletest builds a new fixture for each test, so files made or renamed in one test are not seen
// by the next.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A tree with mixed letter case, as the data and the disk disagree on case.
    dir.Write("Levels/Levels.xml", "<levels/>");
    dir.Write("Levels/Sub Folder/Data.TXT", "deep");
    dir.Write("images/Title.PNG", "png");
    dir.Write("plain.txt", "plain");
    root = dir.Path().string();
  }
  testsupport::TempDir dir;
  std::string root;
  PosixFileSystem fs;
};

// Each input is joined to the root with a backslash and must come back with forward slashes and
// the disk's own letter case. Parts that do not exist keep the spelling they were given.
TEST_F(FileSystemTest, ResolvesWindowsStyleNames) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"Levels/Levels.xml", "Levels/Levels.xml"},                      // exact
      {"levels\\levels.xml", "Levels/Levels.xml"},                     // backslashes, other case
      {"LEVELS\\SUB FOLDER\\data.txt", "Levels/Sub Folder/Data.TXT"},  // every component
      {"levels\\missing\\new.txt", "Levels/missing/new.txt"},          // missing folder kept as written
      {"levels\\NewFile.txt", "Levels/NewFile.txt"},                   // a file to be made
      {"images\\..\\LEVELS\\levels.xml", "Levels/Levels.xml"},         // ".." applied to the text
      {"Missing\\..\\Plain.TXT", "plain.txt"},                         // even through a missing folder
      {".\\images\\.\\title.png", "images/Title.PNG"},
      {"IMAGES\\", "images/"},          // a folder keeps its separator
      {"plain.txt\\x", "plain.txt/x"},  // a file is no folder
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs.Resolve(root + "\\" + c.in), root + "/" + c.out) << c.in;
  }
  // Drive letters mean nothing here; the rest of the path still resolves.
  EXPECT_EQ(fs.Resolve("C:" + root + "\\LEVELS"), root + "/Levels");
  EXPECT_EQ(fs.Resolve(""), "");
}

TEST_F(FileSystemTest, ResolvesRelativeToTheCurrentFolder) {
  std::string before = fs.CurrentDir();
  ASSERT_TRUE(fs.ChangeDir(root + "\\LEVELS"));
  EXPECT_EQ(fs.CurrentDir(), root + "/Levels");
  // A relative name stays relative: only its case and separators change, and the current folder is
  // not put in front. A leading ".." has nothing before it to cancel, so it stays, and the names
  // after it are matched in the parent folder.
  EXPECT_EQ(fs.Resolve("sub folder\\DATA.txt"), "Sub Folder/Data.TXT");
  EXPECT_EQ(fs.Resolve("..\\Images\\title.png"), "../images/Title.PNG");
  std::FILE* file = fs.Open("SUB FOLDER\\data.txt", "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(file), "deep");
  std::fclose(file);
  // Goes back to the starting folder, so the test ends where it began.
  ASSERT_TRUE(fs.ChangeDir(before));
}

// The two files differ only in case, so this needs a disk that tells case apart. An exact match
// wins; otherwise the result is the name that sorts first by byte value, where "N" comes before
// "n".
TEST_F(FileSystemTest, PicksOneNameWhenSeveralDifferOnlyInCase) {
  dir.Write("twins/NAME.txt", "upper");
  dir.Write("twins/name.TXT", "lower");
  // Neither is the exact name asked for; the choice must not depend on listing order.
  EXPECT_EQ(fs.Resolve(root + "/twins/Name.txt"), root + "/twins/NAME.txt");
  EXPECT_EQ(fs.Resolve(root + "/twins/name.TXT"), root + "/twins/name.TXT");
}

// The first lookup fails on purpose: a remembered miss or an old folder listing would make the
// second one fail too.
TEST_F(FileSystemTest, SeesFilesMadeAfterAnEarlierLookup) {
  EXPECT_FALSE(fs.Exists(root + "\\LEVELS\\late.xml"));
  dir.Write("Levels/Late.XML", "x");
  EXPECT_TRUE(fs.Exists(root + "\\LEVELS\\late.xml"));
}

TEST_F(FileSystemTest, TextModeDropsTheCarriageReturnOfEachLineEnd) {
  // Only a carriage return directly before a newline is dropped. So "\r\r\n" becomes "\r\n", while
  // the one inside "lone\rcr" and the one at the very end stay. ReadAll's small buffer also splits
  // some pairs across reads.
  const std::string raw = "one\r\ntwo\r\n\r\nlone\rcr\r\r\nend\r";
  dir.Write("crlf.txt", raw);
  for (const char* mode : {"r", "rt"}) {
    std::FILE* file = fs.Open(root + "\\CRLF.TXT", mode);
    ASSERT_NE(file, nullptr) << mode;
    EXPECT_EQ(ReadAll(file), "one\ntwo\n\nlone\rcr\r\nend\r") << mode;
    std::fclose(file);
  }
  std::FILE* binary = fs.Open(root + "\\crlf.txt", "rb");
  ASSERT_NE(binary, nullptr);
  EXPECT_EQ(ReadAll(binary), raw);
  std::fclose(binary);
}

TEST_F(FileSystemTest, TextModeStreamsSeekAndReadLines) {
  dir.Write("lines.txt", "alpha\r\nbeta\r\ngamma");
  std::FILE* file = fs.Open(root + "/lines.txt", "r");
  ASSERT_NE(file, nullptr);
  char line[32];
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
  EXPECT_STREQ(line, "alpha\n");
  // Positions count the translated text: "alpha\n" is 6 characters, although the line takes 7
  // bytes on disk.
  EXPECT_EQ(std::ftell(file), 6);
  // Seeking from the end also works on the translated text, and five back from it is the start of
  // "gamma".
  ASSERT_EQ(std::fseek(file, -5, SEEK_END), 0);
  ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
  EXPECT_STREQ(line, "gamma");
  EXPECT_EQ(std::fgets(line, sizeof line, file), nullptr);
  EXPECT_TRUE(std::feof(file));
  // A seek to before the start must be refused, not clamped to zero.
  EXPECT_NE(std::fseek(file, -100, SEEK_SET), 0);
  std::fclose(file);
}

TEST_F(FileSystemTest, OpenFailsCleanly) {
  EXPECT_EQ(fs.Open(root + "/nothing.txt", "r"), nullptr);
  EXPECT_EQ(fs.Open(root + "/nothing.txt", "rb"), nullptr);
  // The C library may open a folder for reading and fail only at the first read, so Open has to
  // turn folders away itself.
  EXPECT_EQ(fs.Open(root + "/images", "r"), nullptr);  // a folder is not a file
  EXPECT_EQ(fs.Open(root + "/plain.txt/x", "rb"), nullptr);
  EXPECT_EQ(fs.Open("", "rb"), nullptr);
}

TEST_F(FileSystemTest, WritesLandInTheExistingFolderOfAnyCase) {
  // Each of these modes empties the file first, so every round ends with the same content. The
  // newlines reach the disk unchanged, with no carriage return added in text mode.
  for (const char* mode : {"w", "wb", "wt", "w+b"}) {
    std::FILE* file = fs.Open(root + "\\LEVELS\\out.txt", mode);
    ASSERT_NE(file, nullptr) << mode;
    std::fputs("a\nb\n", file);
    std::fclose(file);
    EXPECT_EQ(dir.Read("Levels/out.txt"), "a\nb\n") << mode;
  }
  // The name differs in case from the file made above. It must resolve to that file, or a second
  // one would appear beside it and the read below would lack the last line.
  std::FILE* append = fs.Open(root + "\\levels\\OUT.txt", "a+");
  ASSERT_NE(append, nullptr);
  std::fputs("c\n", append);
  std::fclose(append);
  EXPECT_EQ(dir.Read("Levels/out.txt"), "a\nb\nc\n");
}

TEST_F(FileSystemTest, ListsWithWildcardsAsTheWindowsSearchDoes) {
  dir.Write("demos/demo1.dmo", "1");
  dir.Write("demos/DEMO12.DMO", "12");
  dir.Write("demos/demo2.txt", "2");
  dir.Write("demos/README", "r");
  dir.Write("demos/sub/x", "");
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"*.*", {".", "..", "demo1.dmo", "DEMO12.DMO", "demo2.txt", "README", "sub"}},
      {"*", {".", "..", "demo1.dmo", "DEMO12.DMO", "demo2.txt", "README", "sub"}},
      {"demo*.dmo", {"demo1.dmo", "DEMO12.DMO"}},
      {"DEMO?.*", {"demo1.dmo", "demo2.txt"}},
      {"readme.*", {"README"}},  // ".*" also matches no extension
      {"*.DMO", {"demo1.dmo", "DEMO12.DMO"}},
      {"demo12.dmo", {"DEMO12.DMO"}},
      {"*.png", {}},
  };
  // Names are compared in order as well as in content. The order ignores case: by byte value
  // "DEMO12.DMO" would come before "demo1.dmo". The question mark stands for exactly one
  // character, so "DEMO?.*" leaves out DEMO12.DMO.
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (const auto& entry : fs.List(root + "\\Demos\\" + c.pattern)) names.push_back(entry.name);
    EXPECT_EQ(names, c.names) << c.pattern;
  }
  auto entries = fs.List(root + "/demos/DEMO12.dmo");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 2u);
  EXPECT_FALSE(entries[0].isDirectory);
  // A folder named without a wildcard lists the folder itself, not what is in it. Ending with a
  // separator leaves no pattern, and the list is empty.
  auto sub = fs.List(root + "/demos/SUB");
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_TRUE(sub[0].isDirectory);
  EXPECT_TRUE(fs.List(root + "/no such folder/*.*").empty());
  EXPECT_TRUE(fs.List(root + "/demos/").empty());
}

// "*.*" matches names without a dot, and "x.*" matches plain "x" but not "xy". In "*a" against
// "banana" the star must be stretched again after each early "a" until the match reaches the end
// of the name.
TEST(WildcardTest, MatchesLikeTheWindowsFileSearch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "noext", true},   {"*.*", ".", true},   {"*.png", ".", false},  {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false}, {"*", "", true},      {"?", "", false},       {"??.txt", "ab.TXT", true},
      {"x.*", "x", true},       {"x.*", "xy", false}, {"*a", "banana", true}, {"Ab?", "aBC", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

TEST_F(FileSystemTest, MapsAWholeFileReadOnly) {
  std::string bytes;
  // Multiplying by 7 runs through all 256 byte values before repeating, so zero bytes are
  // included. That is why the comparison below passes the size explicitly. The length is not a
  // whole number of 4096-byte pages.
  for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>(i * 7));
  dir.Write("Main.pak", bytes);
  auto mapped = fs.MapReadOnly(root + "\\main.PAK");
  ASSERT_NE(mapped, nullptr);
  ASSERT_EQ(mapped->Size(), bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->Data()), mapped->Size()), bytes);

  dir.Write("empty.pak", "");
  // Mapping zero bytes is an error for mmap, so an empty file needs its own path. It must give a
  // valid object of size 0, because null means the file could not be mapped.
  auto empty = fs.MapReadOnly(root + "/empty.pak");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Size(), 0u);
  EXPECT_EQ(fs.MapReadOnly(root + "/missing.pak"), nullptr);
  EXPECT_EQ(fs.MapReadOnly(root + "/images"), nullptr);
}

TEST_F(FileSystemTest, ReportsLastWriteTimeInBothEpochs) {
  std::string file = root + "/Levels/Levels.xml";
  // The first entry is the access time and the second the write time. Only the second has a
  // fraction, so reading the wrong one would show.
  struct timespec times[2] = {{1234567890, 0}, {1234567890, 123456700}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  auto time = fs.LastWrite(root + "\\levels\\LEVELS.XML");
  ASSERT_TRUE(time.has_value());
  EXPECT_EQ(time->unixSeconds, 1234567890);
  // Windows ticks are 100 nanoseconds counted from 1601. The fraction of 123456700 ns gives
  // 1234567 ticks, and the last term is the distance from 1601 to 1970.
  EXPECT_EQ(time->windowsTicks, 1234567890ull * 10000000ull + 1234567ull + 116444736000000000ull);
  auto listed = fs.List(root + "\\levels\\levels.xml");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].writeTime.windowsTicks, time->windowsTicks);
  EXPECT_FALSE(fs.LastWrite(root + "/missing").has_value());
}

// Each step builds on the one before: the folder made first receives the renamed file, cannot be
// removed while it holds it, and can be once the file is deleted.
TEST_F(FileSystemTest, MakesRenamesAndRemoves) {
  EXPECT_TRUE(fs.MakeDir(root + "\\LEVELS\\NewDir"));
  EXPECT_TRUE(fs.IsDirectory(root + "/Levels/NewDir"));
  EXPECT_FALSE(fs.MakeDir(root + "\\levels\\newdir"));  // exists in another case
  // The source and the target's folder are matched without regard to case, while the new file name
  // is used as written.
  EXPECT_TRUE(fs.Rename(root + "\\plain.TXT", root + "\\levels\\NEWDIR\\moved.txt"));
  EXPECT_EQ(dir.Read("Levels/NewDir/moved.txt"), "plain");
  EXPECT_FALSE(fs.RemoveDir(root + "/levels/newdir"));  // not empty
  EXPECT_TRUE(fs.Delete(root + "\\Levels\\NewDir\\MOVED.txt"));
  EXPECT_FALSE(fs.Delete(root + "\\Levels\\NewDir\\MOVED.txt"));
  EXPECT_TRUE(fs.RemoveDir(root + "/levels/newdir"));
  EXPECT_FALSE(fs.Exists(root + "/Levels/NewDir"));
}

// Sets a variable for the length of a scope and puts the earlier state back at its end, even when
// an assertion leaves the test early.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::string& value) : mName(name) {
    // The old value is copied before setenv runs, since the pointer from getenv may not stay valid
    // after the environment changes.
    if (const char* old = std::getenv(name)) mOld = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentVariable() {
    if (mOld)
      setenv(mName, mOld->c_str(), 1);
    else
      unsetenv(mName);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the callers pass string
  // literals.
  const char* mName;
  // Empty means the variable was not set, which differs from being set to an empty string: the
  // destructor then unsets it.
  std::optional<std::string> mOld;
};

TEST_F(FileSystemTest, KnownFoldersAreTheUsersDataFolder) {
  {
    EnvironmentVariable data("XDG_DATA_HOME", root + "/xdg/data/");
    // The trailing separator is dropped from the answer. The flag says whether to make the folder:
    // with false the path is only worked out, and with true the missing parents are made as well.
    EXPECT_EQ(fs.KnownFolderPath(platform::KnownFolder::CommonAppData, false), root + "/xdg/data");
    EXPECT_FALSE(fs.IsDirectory(root + "/xdg/data"));
    EXPECT_EQ(fs.KnownFolderPath(platform::KnownFolder::CommonDocuments, true), root + "/xdg/data");
    EXPECT_TRUE(fs.IsDirectory(root + "/xdg/data"));
  }
  {
    // A relative value is not to be used; the home folder's default stands in.
    EnvironmentVariable data("XDG_DATA_HOME", "relative/data");
    EnvironmentVariable home("HOME", root + "/home");
    EXPECT_EQ(fs.KnownFolderPath(platform::KnownFolder::CommonAppData, false), root + "/home/.local/share");
  }
  {
    // The path runs through a regular file, so the folder cannot be made and the answer is an
    // empty string.
    EnvironmentVariable data("XDG_DATA_HOME", root + "/plain.txt/data");
    EXPECT_EQ(fs.KnownFolderPath(platform::KnownFolder::CommonAppData, true), "");  // cannot be made
  }
}

// What can be made again lives in the user's cache folder, apart from the data.
TEST_F(FileSystemTest, TheCacheFolderIsTheUsersCacheFolder) {
  // Points the data folder somewhere else, so an answer taken from the wrong variable would show.
  EnvironmentVariable data("XDG_DATA_HOME", root + "/xdg/data");
  {
    EnvironmentVariable cache("XDG_CACHE_HOME", root + "/xdg/cache/");
    EXPECT_EQ(fs.KnownFolderPath(platform::KnownFolder::Cache, true), root + "/xdg/cache");
    EXPECT_TRUE(fs.IsDirectory(root + "/xdg/cache"));
  }
  // An empty value and a relative one both fall back to .cache under HOME.
  for (const char* unusable : {"", "relative/cache"}) {
    EnvironmentVariable cache("XDG_CACHE_HOME", unusable);
    EnvironmentVariable home("HOME", root + "/home");
    EXPECT_EQ(fs.KnownFolderPath(platform::KnownFolder::Cache, false), root + "/home/.cache") << unusable;
  }
}

// One holder at a time, in this process as in another; the hold ends with its
// lock. A folder where no lock file can be made guards nothing, and says so.
TEST_F(FileSystemTest, AFolderIsHeldByOneLockAtATime) {
  PosixFileSystem fs;
  const std::string saves = root + "/new\\saves\\";
  std::unique_ptr<platform::FolderLock> first, second;
  std::string why;
  // The saves folder and its parent do not exist yet; locking makes them, as the next check shows.
  ASSERT_EQ(fs.LockFolder(saves, &first, &why), platform::FolderLockResult::Held);
  EXPECT_TRUE(fs.IsDirectory(saves));
  EXPECT_EQ(fs.LockFolder(saves, &second, &why), platform::FolderLockResult::HeldElsewhere);
  EXPECT_EQ(second, nullptr);
  // Destroying the lock object is what releases the folder, so the same request now succeeds for
  // the second holder.
  first.reset();
  EXPECT_EQ(fs.LockFolder(saves, &second, &why), platform::FolderLockResult::Held);
  EXPECT_EQ(why, "");
  // Each unguarded folder says why, naming what the system calls it.
  std::filesystem::create_directories(root + "/dirlock/.lock");
  std::filesystem::create_directories(root + "/linklock");
  // The link points to a regular file and is still refused, so the lock file is judged without
  // following links.
  std::filesystem::create_symlink(root + "/plain.txt", root + "/linklock/.lock");
  const std::pair<std::string, std::string> unguarded[] = {
      {root + "/plain.txt", root + "/plain.txt cannot be made (Not a directory)"},
      {root + "/dirlock", root + "/dirlock/.lock is a folder, not a file"},
      {root + "/linklock", root + "/linklock/.lock is not a regular file"}};
  for (const auto& [folder, said] : unguarded) {
    // Cleared each round, so a reason left by the folder before cannot pass for this one's.
    why.clear();
    EXPECT_EQ(fs.LockFolder(folder, &first, &why), platform::FolderLockResult::Unguarded) << folder;
    EXPECT_EQ(why, said);
    EXPECT_EQ(first, nullptr);
  }
}

// A folder that may not be made is said as refused, not as missing: the first
// refusal along the path is the reason, whatever the folders below it say.
// Root may make folders anywhere, so it tries as nobody.
TEST_F(FileSystemTest, AFolderThatMayNotBeMadeSaysTheRealReason) {
  const std::string closed = root + "/closed";
  // Mode 0555 allows entering and listing but not adding entries, so making a folder inside fails
  // with EACCES.
  ASSERT_EQ(mkdir(closed.c_str(), 0555), 0);
  // The child may become another user, who must be able to pass through the root to reach the
  // closed folder.
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // Giving up root cannot be undone, so it is done in a child process and the test's own rights
  // stay as they were.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed first, because after setuid the process would no longer have the right
    // to change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    errno = 0;
    const bool made = platform::MakeNativeDirectories(closed + "/Quillmoor/Game");
    // Saved at once, since the write below may change errno.
    const int said = errno;
    // _exit leaves without running the test program's exit handlers a second time. Status 0 means
    // that the folders were not made and the whole error number was sent.
    _exit(write(pipeFds[1], &said, sizeof said) == sizeof said && !made ? 0 : 1);
  }
  // With this end closed, the read below meets the end of the pipe if the child dies without
  // writing, instead of waiting forever.
  close(pipeFds[1]);
  int said = 0;
  EXPECT_EQ(read(pipeFds[0], &said, sizeof said), static_cast<ssize_t>(sizeof said));
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Trying "Game" inside the missing "Quillmoor" would give ENOENT, so EACCES shows that the
  // earlier refusal was kept.
  EXPECT_EQ(said, EACCES) << std::strerror(said);
  errno = 0;
  EXPECT_FALSE(platform::MakeNativeDirectories(root + "/plain.txt/below"));
  EXPECT_EQ(errno, ENOTDIR);
}

}  // namespace
