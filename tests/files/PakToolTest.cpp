// The pack tool against the file layer: a folder packed by the real tool opens,
// lists and serves every file byte for byte, with the file times of the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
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

std::string RunTool(const std::string& arguments, int* status) {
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
  const uint64_t fileTime = 1577934245ull * 10000000ull + 116444736000000000ull;
  for (const File& f : mFiles) {
    mDir.Write("data/" + f.path, f.bytes);
    fs::last_write_time(mDir.Path() / "data" / f.path, std::chrono::file_clock::from_sys(when));
  }
  int status = 0;
  const std::string made = RunTool("\"" + mDir.File("data") + "\" \"" + mDir.File("main.pak") + "\"", &status);
  ASSERT_EQ(status, 0) << made;
  EXPECT_FALSE(fs::exists(mDir.File("main.pak.tmp")));

  // The listing names every file with its size and time, in key order.
  const std::string listing = RunTool("-l \"" + mDir.File("main.pak") + "\"", &status);
  ASSERT_EQ(status, 0) << listing;
  size_t last = 0;
  for (const char* name : {"deep\\er\\still\\data.bin", "effects\\glow.psi", "effects\\smoke.dat", "effects\\star.psi",
                           "empty.txt", "images\\Foo.png", "levels\\levels.xml"}) {
    const size_t at = listing.find(std::string("2020-01-02 03:04:05  ") + name + "\n");
    ASSERT_NE(at, std::string::npos) << name << " in\n" << listing;
    EXPECT_GT(at, last) << name;
    last = at;
  }
  EXPECT_NE(listing.find("    150000  2020-01-02 03:04:05  images\\Foo.png"), std::string::npos) << listing;

  // Only the pack serves from here on.
  fs::remove_all(mDir.Path() / "data");
  ASSERT_TRUE(CurrentPakInterface()->AddPakFile("main.pak")) << CurrentPakInterface()->GetErrorText();
  for (const File& f : mFiles) {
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

  mDir.Write("data/a.txt", "a");
  mDir.Write("data/A.TXT", "b");
  const std::string clash = RunTool("\"" + mDir.File("data") + "\" \"" + mDir.File("main.pak") + "\"", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(clash.find("letter case"), std::string::npos) << clash;
  EXPECT_FALSE(fs::exists(mDir.File("main.pak")));

  mDir.Write("not.pak", "this is no pack");
  const std::string refused = RunTool("-l \"" + mDir.File("not.pak") + "\"", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(refused.find("magic"), std::string::npos) << refused;
}

TEST_F(PakToolTest, ListingsShowControlCharactersEscaped) {
  // A name with a line break and an escape sequence: neither may reach the
  // terminal as such, and no second line of the listing can be forged.
  std::string pack, error;
  ASSERT_TRUE(Kiln::BuildPak({{"evil\n   999  forged\x1B[2J", 1, "x"}}, &pack, &error)) << error;
  mDir.Write("evil.pak", pack);
  int status = 0;
  const std::string listing = RunTool("-l \"" + mDir.File("evil.pak") + "\"", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(listing.find("evil\\x0A   999  forged\\x1B[2J"), std::string::npos) << listing;
  EXPECT_EQ(listing.find('\x1B'), std::string::npos);
  EXPECT_NE(listing.find("\n1 files"), std::string::npos) << listing;
}

}  // namespace
}  // namespace restest
