// The pack tool against the file layer: a folder packed by the real tool opens,
// lists and serves every file byte for byte, with the file times of the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>

#include "base/Common.h"
#include "files/PakFormat.h"
#include "support/PakTool.h"
#include "support/ResourceFixture.h"

namespace restest {
namespace {

namespace fs = std::filesystem;

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, 0);
  for (char& c : s) c = char(rng() & 0xFF);
  return s;
}

// Runs the tool through the shell and returns what it printed. The status is the raw value from
// pclose, or -1 when no pipe could be opened, so tests compare it with 0 and nothing else. Callers
// put quotes around the paths in their arguments.
std::string RunTool(const std::string& arguments, int* status) {
  // Sending stderr into the same pipe lets one string hold both listings and error messages.
  const std::string command = "\"" + PackTool() + "\" " + arguments + " 2>&1";
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    *status = pclose(pipe);
  } else {
    *status = -1;
  }
  return out;
}

class PakToolTest : public ResourceTest {
 protected:
  struct File {
    std::string path;  // below the folder, '/' separated
    std::string bytes;
  };
  // Chosen for variety: a large file, CR LF text that must not be altered, an empty file, nested
  // folders, and 4097 bytes, one more than a power of two. The effects files feed the wildcard
  // search.
  std::vector<File> mFiles = {
      {"images/Foo.png", RandomBytes(150000, 3)},
      {"levels/levels.xml", "<a>\r\n<b/>\r\n</a>\r\n"},
      {"empty.txt", ""},
      {"deep/er/still/data.bin", RandomBytes(4097, 4)},
      {"effects/star.psi", "star"},
      {"effects/glow.psi", "glow"},
      {"effects/smoke.dat", "smoke"},
  };
};

TEST_F(PakToolTest, APackMadeByTheToolOpensListsAndServesEveryFile) {
  // 2020-01-02 03:04:05 UTC on every file; FILETIME counts 100 ns from 1601.
  const auto when = std::chrono::sys_seconds{std::chrono::seconds{1577934245}};
  // The added constant is the span from 1601 to 1970 in 100 ns units, so the sum is
  // 132224078450000000. Whole seconds are used because the listing shows no fractions.
  const uint64_t fileTime = 1577934245ull * 10000000ull + 116444736000000000ull;
  for (const File& f : mFiles) {
    mDir.Write("data/" + f.path, f.bytes);
    // Set after the contents are written, since writing a file updates its time.
    fs::last_write_time(mDir.Path() / "data" / f.path, std::chrono::file_clock::from_sys(when));
  }
  int status = 0;
  const std::string made = RunTool("\"" + mDir.File("data") + "\" \"" + mDir.File("main.pak") + "\"", &status);
  ASSERT_EQ(status, 0) << made;
  // No temporary file may be left beside the finished pack.
  EXPECT_FALSE(fs::exists(mDir.File("main.pak.tmp")));

  // The listing names every file with its size and time, in key order.
  const std::string listing = RunTool("-l \"" + mDir.File("main.pak") + "\"", &status);
  ASSERT_EQ(status, 0) << listing;
  size_t last = 0;
  for (const char* name : {"deep\\er\\still\\data.bin", "effects\\glow.psi", "effects\\smoke.dat", "effects\\star.psi",
                           "empty.txt", "images\\Foo.png", "levels\\levels.xml"}) {
    // The time before the name and the line feed after it pin the match to a whole name at the end
    // of its line.
    const size_t at = listing.find(std::string("2020-01-02 03:04:05  ") + name + "\n");
    ASSERT_NE(at, std::string::npos) << name << " in\n" << listing;
    // Each name must be found further on than the one before, which proves the order of the
    // listing and not just its contents.
    EXPECT_GT(at, last) << name;
    last = at;
  }
  // Checks the size column too, padded on the left and set apart from the time by two spaces.
  EXPECT_NE(listing.find("    150000  2020-01-02 03:04:05  images\\Foo.png"), std::string::npos) << listing;

  // Only the pack serves from here on.
  fs::remove_all(mDir.Path() / "data");
  ASSERT_TRUE(CurrentPakInterface()->AddPakFile("main.pak")) << CurrentPakInterface()->GetErrorText();
  for (const File& f : mFiles) {
    // The names still have '/', while the tool stored them with backslashes; the lookup has to
    // bridge the two.
    PakFileHandle* h = PakOpen(f.path.c_str(), "rb");
    ASSERT_NE(h, nullptr) << f.path;
    EXPECT_TRUE(h->IsPackEntry()) << f.path;
    std::string read;
    char buf[1000];
    int n;
    while ((n = PakRead(buf, 1, sizeof buf, h)) > 0) read.append(buf, size_t(n));
    EXPECT_EQ(read, f.bytes) << f.path;
    EXPECT_NE(PakEof(h), 0);
    PakClose(h);
    std::string key = Kiln::StringToUpper(f.path);
    // Builds the record map's key by hand: upper case with backslashes, so images/Foo.png becomes
    // IMAGES\FOO.PNG.
    std::replace(key.begin(), key.end(), '/', '\\');
    EXPECT_EQ(CurrentPakInterface()->mPakRecordMap.at(key).mFileTime, fileTime) << f.path;
  }

  PakFindData data;
  PakSearch* search = CurrentPakInterface()->FindFirstFile("effects/*.psi", &data);
  ASSERT_NE(search, nullptr);
  std::vector<std::string> found{data.mFileName};
  while (CurrentPakInterface()->FindNextFile(search, &data)) found.push_back(data.mFileName);
  CurrentPakInterface()->FindClose(search);
  EXPECT_EQ(found, (std::vector<std::string>{"glow.psi", "star.psi"}));
}

TEST_F(PakToolTest, RefusesWhatItCannotPackOrList) {
  int status = 0;
  RunTool("\"" + mDir.File("missing") + "\" \"" + mDir.File("main.pak") + "\"", &status);
  EXPECT_NE(status, 0);
  EXPECT_FALSE(fs::exists(mDir.File("main.pak")));

  // Two separate files only where the file system tells case apart; the pack's lookups do not, so
  // one would hide the other.
  mDir.Write("data/a.txt", "a");
  mDir.Write("data/A.TXT", "b");
  const std::string clash = RunTool("\"" + mDir.File("data") + "\" \"" + mDir.File("main.pak") + "\"", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(clash.find("letter case"), std::string::npos) << clash;
  // A refusal must leave no pack behind, not even a partial one.
  EXPECT_FALSE(fs::exists(mDir.File("main.pak")));

  mDir.Write("not.pak", "this is no pack");
  const std::string refused = RunTool("-l \"" + mDir.File("not.pak") + "\"", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(refused.find("magic"), std::string::npos) << refused;
}

// A link to a file goes in under its own name with the file's bytes, as the file
// layer opens it from the disk, wherever it leads; a link to a folder or to
// nothing is refused by name. Two files that the pack could not tell apart are
// refused with the reason.
TEST_F(PakToolTest, LinksGoInUnderTheirOwnNames) {
  mDir.Write("data/a.txt", "sibling");
  mDir.Write("data/sub/b.txt", "below");
  mDir.Write("outside/o.txt", "outside");
  const fs::path data = mDir.Path() / "data";
  // A relative target is resolved from the folder that holds the link, so the next one climbs out
  // of both sub and data to reach outside.
  fs::create_symlink("a.txt", data / "sib");
  fs::create_symlink("../../outside/o.txt", data / "sub" / "up");
  fs::create_symlink(mDir.Path() / "outside" / "o.txt", data / "abs");
  int status = 0;
  // The folder given with a trailing separator names the files alike.
  const std::string made = RunTool("\"" + mDir.File("data") + "/\" \"" + mDir.File("main.pak") + "\"", &status);
  ASSERT_EQ(status, 0) << made;
  const std::string listing = RunTool("-l \"" + mDir.File("main.pak") + "\"", &status);
  EXPECT_EQ(listing.find(".."), std::string::npos) << listing;
  EXPECT_NE(listing.find("\n5 files"), std::string::npos) << listing;
  // Deletes the links but not what they point to; outside/o.txt remains, though none of the names
  // opened below lead to it.
  fs::remove_all(data);
  ASSERT_TRUE(CurrentPakInterface()->AddPakFile("main.pak")) << CurrentPakInterface()->GetErrorText();
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{{"a.txt", "sibling"},
                                                                                    {"sib", "sibling"},
                                                                                    {"sub/b.txt", "below"},
                                                                                    {"sub/up", "outside"},
                                                                                    {"abs", "outside"}}) {
    PakFileHandle* h = PakOpen(name.c_str(), "rb");
    ASSERT_NE(h, nullptr) << name;
    EXPECT_TRUE(h->IsPackEntry()) << name;
    char buf[64];
    const int n = PakRead(buf, 1, sizeof buf, h);
    // A negative return is raised to 0 first, as the cast to size_t would otherwise make it an
    // enormous length.
    EXPECT_EQ(std::string(buf, size_t(std::max(n, 0))), bytes) << name;
    PakClose(h);
  }

  // Each row adds one thing to a folder that holds sub/b.txt and gives the exact message expected
  // for it.
  const struct {
    std::string name;
    std::function<void(const fs::path&)> make;
    std::string message;
  } refused[] = {
      {"folder link", [](const fs::path& d) { fs::create_directory_symlink("sub", d / "linked"); },
       "pakmake: linked is a link to a folder, which is not packed"},
      {"dangling link", [](const fs::path& d) { fs::create_symlink("gone.txt", d / "sub" / "lost"); },
       "pakmake: sub/lost is a link to nothing"},
      {"backslash", [this](const fs::path&) { mDir.Write("data/sub\\b.txt", "x"); },
       "pakmake: sub/b.txt and sub\\b.txt would both be stored as sub\\b.txt (a backslash in a name reads as a "
       "folder separator)"},
      {"letter case", [this](const fs::path&) { mDir.Write("data/SUB/b.txt", "x"); },
       "pakmake: SUB/b.txt and sub/b.txt differ only in letter case"},
  };
  for (const auto& c : refused) {
    // The folder is rebuilt for each row, or a link left by an earlier row would cause the refusal
    // instead.
    fs::remove_all(data);
    mDir.Write("data/sub/b.txt", "below");
    c.make(data);
    // Uses a new pack name because main.pak already exists from the successful run above, and the
    // check for no output would fail on it.
    const std::string out = RunTool("\"" + mDir.File("data") + "\" \"" + mDir.File("other.pak") + "\"", &status);
    EXPECT_NE(status, 0) << c.name;
    // Compares all of the output, so a second message or a stray warning fails the case as well.
    EXPECT_EQ(out, c.message + "\n") << c.name;
    EXPECT_FALSE(fs::exists(mDir.File("other.pak"))) << c.name;
  }
}

TEST_F(PakToolTest, ListingsShowControlCharactersEscaped) {
  // A name with a line break and an escape sequence: neither may reach the
  // terminal as such, and no second line of the listing can be forged.
  std::string pack, error;
  // Built directly with BuildPak, which takes any bytes in a name, so no such file has to exist on
  // the disk.
  ASSERT_TRUE(Kiln::BuildPak({{"evil\n   999  forged\x1B[2J", 1, "x"}}, &pack, &error)) << error;
  mDir.Write("evil.pak", pack);
  int status = 0;
  const std::string listing = RunTool("-l \"" + mDir.File("evil.pak") + "\"", &status);
  EXPECT_EQ(status, 0);
  // Each control character appears as \x and two hex digits: the line feed as \x0A, the escape
  // character as \x1B. The printable text around them is unchanged.
  EXPECT_NE(listing.find("evil\\x0A   999  forged\\x1B[2J"), std::string::npos) << listing;
  EXPECT_EQ(listing.find('\x1B'), std::string::npos);
  // The closing count is a line of its own and says one file, matching the single entry in the
  // pack.
  EXPECT_NE(listing.find("\n1 files"), std::string::npos) << listing;
}

}  // namespace
}  // namespace restest
