/*
 * Builds packs from short lists of names, times and contents, adds them to a PakInterface and
 * checks what its stdio-like calls give back. The PakTest cases share one pack of eight files that
 * SetUp writes and adds; the ResourceTest cases write packs of their own, some of them damaged on
 * purpose. Damaged packs come from cutting a good one short, or from descrambling it, changing
 * plain bytes at known offsets and scrambling it again. The last cases go through the free Pak
 * functions of the current platform, and through the format functions without any file layer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "base/Common.h"
#include "files/PakFormat.h"
#include "files/PakInterface.h"
#include "support/ResourceFixture.h"

namespace {

using restest::ResourceTest;

// std::mt19937 yields a sequence fixed by the C++ standard, so one seed gives the same bytes on
// each run and a failure can be repeated.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, 0);
  for (char& c : s) c = char(rng() & 0xFF);
  return s;
}

// Reads from the current position, not from the start, so a test that wants the whole file after
// other reads must seek back first. The handle stays open and remains the caller's to close.
std::string ReadAll(PakInterface& pak, PakFileHandle* h) {
  std::string out;
  // An odd size that is no multiple of 32 or 64, so successive reads begin at changing offsets
  // within the unmasking steps: 0, 777, 1554 and so on.
  char buf[777];
  int n;
  while ((n = pak.FRead(buf, 1, sizeof buf, h)) > 0) out.append(buf, size_t(n));
  return out;
}

class PakTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    // Each entry serves some test: the large random one must stay first, as tests reach it through
    // mFiles[0]; levels.xml has CR LF line ends; one file is empty; three share a folder for the
    // wildcard searches; and one is stored with '/'. The small times 5 to 10 differ, so a mixed-up
    // entry shows.
    mFiles = {
        {"images\\Foo.png", 0x01D0000011112222ull, RandomBytes(100000, 1)},
        {"levels\\levels.xml", 0x01D0000033334444ull, "<a>\r\n<b/>\r\n</a>\r\n"},
        {"empty.txt", 5, ""},
        {"effects\\star.psi", 6, "star"},
        {"effects\\glow.psi", 7, "glow"},
        {"effects\\smoke.dat", 8, "smoke"},
        {"lower\\case.txt", 9, "lower"},
        {"slashed/name.txt", 10, "slashed"},
    };
    WritePack("main.pak", mFiles);
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a pack
    // that was not added.
    ASSERT_TRUE(mPak.AddPakFile("main.pak")) << mPak.GetErrorText();
  }

  std::vector<Kiln::PakSourceFile> mFiles;
  PakInterface mPak;
};

TEST_F(PakTest, ServesEveryFileByteForByte) {
  for (const auto& f : mFiles) {
    // The pack holds this entry, but its key keeps the '/', while lookups turn '/' into a
    // backslash. Opening it would fail here.
    if (f.mName.find('/') != std::string::npos) continue;
    PakFileHandle* h = mPak.FOpen(f.mName.c_str(), "rb");
    ASSERT_NE(h, nullptr) << f.mName;
    EXPECT_TRUE(h->IsPackEntry());
    EXPECT_EQ(ReadAll(mPak, h), f.mData) << f.mName;
    // Holds for the empty file too, where the first read already returns 0.
    EXPECT_NE(mPak.FEof(h), 0);
    mPak.FClose(h);
    // The map is keyed by the upper-case name, while the entry keeps the spelling it was stored
    // with. A missing key makes at() throw, which fails the test.
    const PakEntry& entry = mPak.mPakRecordMap.at(Kiln::StringToUpper(f.mName));
    EXPECT_EQ(entry.mName, f.mName);
    EXPECT_EQ(entry.mFileTime, f.mFileTime);
  }
  // The pack itself reads descrambled under its own name.
  PakFileHandle* h = mPak.FOpen("main.pak", "rb");
  ASSERT_NE(h, nullptr);
  uint8_t magic[4];
  // FRead counts whole elements, as fread does: one element of four bytes gives 1, not 4.
  ASSERT_EQ(mPak.FRead(magic, 4, 1, h), 1);
  // The magic is stored lowest byte first. The top byte is widened to uint32_t before the shift,
  // since shifting a set high bit into a signed int is best avoided.
  EXPECT_EQ(magic[0] | magic[1] << 8 | magic[2] << 16 | uint32_t(magic[3]) << 24, Kiln::kPakMagic);
  mPak.FClose(h);
}

TEST_F(PakTest, NormalisesPaths) {
  const std::string cwd = mPlatform.files->CurrentDir();
  // Keys are upper case with single backslashes. A ".." removes the folder before it and leaves
  // the separator when it comes last, so A\B\.. gives A\. It stays when no folder precedes it, and
  // a name that merely starts with two dots, such as ..foo, is an ordinary name. A lone "." is
  // kept. The current folder is cut from the front of an absolute path, but another absolute path
  // keeps its leading separator.
  const struct {
    std::string in, key;
  } cases[] = {
      {"images/Foo.PNG", "IMAGES\\FOO.PNG"},
      {"IMAGES\\foo.png", "IMAGES\\FOO.PNG"},
      {"images//foo.png", "IMAGES\\FOO.PNG"},
      {"images/sub/../foo.png", "IMAGES\\FOO.PNG"},
      {"A\\B\\..\\C", "A\\C"},
      {"B\\..\\C", "C"},
      {"A\\B\\..", "A\\"},
      {"a\\..foo\\b", "A\\..FOO\\B"},
      {"./x.png", ".\\X.PNG"},
      {"..\\x", "..\\X"},
      {"a\\\\\\/b", "A\\B"},
      {cwd + "/images/foo.png", "IMAGES\\FOO.PNG"},
      {"/elsewhere/foo.png", "\\ELSEWHERE\\FOO.PNG"},
  };
  for (const auto& c : cases) EXPECT_EQ(mPak.NormalizePath(c.in), c.key) << c.in;
}

TEST_F(PakTest, LookupsIgnoreCaseAndSeparators) {
  const std::string& expected = mFiles[0].mData;
  const std::string cwd = mPlatform.files->CurrentDir();
  const std::vector<std::string> names = {"images/Foo.PNG", "IMAGES\\foo.png", "images//foo.png",
                                          "images/sub/../foo.png", cwd + "/images/foo.png"};
  for (const std::string& name : names) {
    PakFileHandle* h = mPak.FOpen(name.c_str(), "r");
    ASSERT_NE(h, nullptr) << name;
    EXPECT_TRUE(h->IsPackEntry()) << name;
    EXPECT_EQ(ReadAll(mPak, h), expected) << name;
    mPak.FClose(h);
  }
  // The mode is given in capitals as well: "RB" opens for reading just as "rb" does.
  PakFileHandle* lower = mPak.FOpen("LOWER/CASE.TXT", "RB");
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(ReadAll(mPak, lower), "lower");
  mPak.FClose(lower);
  // A name stored with '/' can never be found in the pack: its key keeps the '/'.
  EXPECT_EQ(mPak.FOpen("slashed/name.txt", "rb"), nullptr);
}

TEST_F(PakTest, PackComesBeforeDiskAndDiskServesTheRest) {
  // Same name as a packed file but other contents, so the two sources can compete for it.
  mDir.Write("levels/levels.xml", "from disk");
  mDir.Write("only/ondisk.txt", "disk only");
  PakFileHandle* h = mPak.FOpen("levels\\levels.xml", "rb");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->IsPackEntry());
  mPak.FClose(h);
  // The folder is "only" on the disk, so names that fall through to the disk are matched without
  // regard to case and separators too.
  h = mPak.FOpen("ONLY\\ondisk.txt", "rb");
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(h->IsPackEntry());
  EXPECT_EQ(ReadAll(mPak, h), "disk only");
  mPak.FClose(h);
  EXPECT_EQ(mPak.FOpen("missing.txt", "rb"), nullptr);
  // Writing modes never touch the pack, even for a name the pack holds.
  ASSERT_TRUE(mPlatform.files->MakeDir("effects"));
  for (const char* mode : {"w", "ab"}) {
    h = mPak.FOpen("effects/star.psi", mode);
    ASSERT_NE(h, nullptr) << mode;
    EXPECT_FALSE(h->IsPackEntry());
    mPak.FClose(h);
  }
  // The name existed in the pack alone until the loop above, so a file on the disk now must come
  // from the writing opens.
  EXPECT_TRUE(mPlatform.files->Exists("effects/star.psi"));
}

TEST_F(PakTest, CarriageReturnsDropOnlyForCharacterReads) {
  PakFileHandle* h = mPak.FOpen("levels\\levels.xml", "r");
  std::string chars;
  // FGetC passes over the CR of each line end, so the 17 stored bytes come out as 14 characters.
  // The result is kept in an int so that -1 can mark the end.
  for (int c; (c = mPak.FGetC(h)) != -1;) chars.push_back(char(c));
  EXPECT_EQ(chars, "<a>\n<b/>\n</a>\n");
  EXPECT_EQ(mPak.FGetC(h), -1);
  mPak.FSeek(h, 0, SEEK_SET);
  // FRead hands out the stored bytes with their CRs, even though the file was opened with "r" and
  // not "rb".
  EXPECT_EQ(ReadAll(mPak, h), "<a>\r\n<b/>\r\n</a>\r\n");

  mPak.FSeek(h, 0, SEEK_SET);
  char line[64];
  ASSERT_NE(mPak.FGetS(line, sizeof line, h), nullptr);
  EXPECT_STREQ(line, "<a>\n");
  ASSERT_NE(mPak.FGetS(line, 3, h), nullptr);  // length - 1 bytes at most
  EXPECT_STREQ(line, "<b");
  // The short read above stopped in the middle of the line, and this one picks up the rest of it
  // instead of moving on to the next line.
  ASSERT_NE(mPak.FGetS(line, 64, h), nullptr);
  EXPECT_STREQ(line, "/>\n");
  // Lengths of 1 and less are safe: nothing is read past the terminator.
  line[0] = 'x';
  // A length of 1 has room for the terminator alone: the call succeeds with an empty string and
  // does not move the position.
  EXPECT_EQ(mPak.FGetS(line, 1, h), line);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(mPak.FGetS(line, 0, h), nullptr);
  EXPECT_EQ(mPak.FGetS(line, -5, h), nullptr);
  // The next line is still whole, which shows that the calls with lengths 1, 0 and -5 consumed
  // nothing.
  ASSERT_NE(mPak.FGetS(line, 64, h), nullptr);
  EXPECT_STREQ(line, "</a>\n");
  EXPECT_EQ(mPak.FGetS(line, 64, h), nullptr);
  mPak.FClose(h);
}

TEST_F(PakTest, SeeksClampAndReadsStopAtTheEnd) {
  PakFileHandle* h = mPak.FOpen("effects/smoke.dat", "rb");  // 5 bytes
  // The rows form a chain on one handle, so their order matters for SEEK_CUR: after {-2, SEEK_END}
  // leaves 3, {1, SEEK_CUR} gives 4, and {100, SEEK_CUR} is held at the size, 5. Positions below
  // zero become 0. The last row has an origin that is none of the three; it leaves the position at
  // 5, and the seek still returns 0.
  const struct {
    long offset;
    int origin;
    int pos;
  } seeks[] = {
      {0, SEEK_END, 5},    {-5, SEEK_END, 0}, {-2, SEEK_END, 3}, {1, SEEK_CUR, 4},  {100, SEEK_CUR, 5},
      {-100, SEEK_CUR, 0}, {3, SEEK_SET, 3},  {-1, SEEK_SET, 0}, {99, SEEK_SET, 5}, {2, 7, 5},
  };
  for (const auto& s : seeks) {
    EXPECT_EQ(mPak.FSeek(h, s.offset, s.origin), 0);
    EXPECT_EQ(mPak.FTell(h), s.pos) << s.offset << " from " << s.origin;
  }
  mPak.FSeek(h, 0, SEEK_SET);
  // At the start there is no byte to step back over: the character is returned, yet the position
  // stays 0 instead of turning negative.
  EXPECT_EQ(mPak.UnGetC('q', h), 'q');
  EXPECT_EQ(mPak.FTell(h), 0);
  mPak.FClose(h);

  h = mPak.FOpen("images/foo.png", "rb");
  mPak.FSeek(h, -10, SEEK_END);
  char buf[12];
  // Twelve bytes are asked for from position 99990 of 100000. The two bytes beyond the second
  // whole element are copied and passed over as well, so the position ends at 100000.
  EXPECT_EQ(mPak.FRead(buf, 4, 3, h), 2);  // 10 bytes copied, two whole elements
  EXPECT_EQ(mPak.FTell(h), 100000);
  EXPECT_EQ(std::string(buf, 10), mFiles[0].mData.substr(99990));
  // A zero element size and a negative count both read nothing and return 0.
  EXPECT_EQ(mPak.FRead(buf, 0, 3, h), 0);
  EXPECT_EQ(mPak.FRead(buf, 4, -1, h), 0);
  mPak.FClose(h);
}

TEST_F(PakTest, ReadsOfAnyLengthFromAnyOffsetUnmaskJustTheirBytes) {
  // Bytes are unmasked many at a step: lengths and offsets on both sides of a
  // step, and reads cut by the end of the file, must give every byte and write
  // none past the last.
  const std::string& data = mFiles[0].mData;
  PakFileHandle* h = mPak.FOpen("images\\Foo.png", "rb");
  ASSERT_NE(h, nullptr);
  // The start 99937 lies 63 bytes before the end of the 100000, so lengths of 64 and more are cut
  // there.
  for (int start : {0, 1, 31, 63, 64, 99937})
    for (int length : {1, 31, 32, 63, 64, 65, 127, 128, 129, 1000}) {
      // The buffer is 64 bytes longer than the request and filled with a marker, so an overrun
      // shows as a changed byte.
      std::string buf(size_t(length) + 64, '\xEE');
      mPak.FSeek(h, start, SEEK_SET);
      const int n = std::min(length, int(data.size()) - start);
      ASSERT_EQ(mPak.FRead(buf.data(), 1, length, h), n) << start << "+" << length;
      EXPECT_EQ(buf.substr(0, size_t(n)), data.substr(size_t(start), size_t(n))) << start << "+" << length;
      // Looks from the first byte not read to the end of the buffer. For start 99937 and length
      // 129, n is 63 and bytes 63 to 192 must still hold the marker.
      EXPECT_EQ(buf.find_first_not_of('\xEE', size_t(n)), std::string::npos) << start << "+" << length;
    }
  mPak.FClose(h);
}

TEST_F(PakTest, FindsListPackEntriesInKeyOrderThenTheDisk) {
  mDir.Write("effects/disk.psi", "d");
  PakFindData data;
  std::vector<std::pair<std::string, uint64_t>> found;
  PakSearch* search = mPak.FindFirstFile("effects\\*.psi", &data);
  ASSERT_NE(search, nullptr);
  // FindFirstFile already fills data with the first match, so the body runs before FindNextFile is
  // asked for another.
  do {
    found.emplace_back(data.mFileName, data.mFileSize);
  } while (mPak.FindNextFile(search, &data));
  EXPECT_TRUE(mPak.FindClose(search));
  // Names come without their folder. star.psi precedes disk.psi although it sorts after it,
  // because the pack's matches are used up before the disk's begin.
  const std::vector<std::pair<std::string, uint64_t>> expected = {{"glow.psi", 4}, {"star.psi", 4}, {"disk.psi", 1}};
  EXPECT_EQ(found, expected);

  // ".*" after the star matches every name; without a star nothing in the pack does.
  search = mPak.FindFirstFile("effects/*.*", &data);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(data.mFileName, "glow.psi");
  // The time is the one the pack stores for glow.psi.
  EXPECT_EQ(data.mLastWriteTime, 7u);
  mPak.FindClose(search);
  EXPECT_EQ(mPak.FindFirstFile("effects\\star.psi", &data), nullptr);
}

TEST_F(ResourceTest, RefusesBrokenPacksWholeAndTheDiskStillServes) {
  std::string good, error;
  ASSERT_TRUE(Kiln::BuildPak({{"a.txt", 1, "aaaa"}, {"b.txt", 2, "bbbbbb"}}, &good, &error));
  // Scrambling is its own inverse: the same call turns a scrambled pack into plain bytes and back.
  // The string is taken by value, so the caller's copy stays as it was.
  auto scrambled = [](std::string plain) {
    Kiln::ScramblePakBytes(reinterpret_cast<uint8_t*>(plain.data()), plain.size());
    return plain;
  };
  std::string plain = scrambled(good);  // descrambled copy to edit
  // Changes one byte of the plain pack and scrambles the result, so a case can damage a single
  // field and leave the rest valid.
  auto withByte = [&](size_t at, char v) {
    std::string p = plain;
    p[at] = v;
    return scrambled(p);
  };
  // The magic and the version take 8 bytes, then each entry has flags (1), name length (1), name,
  // size (4) and time (8). The first size field is at 8 + 2 + 5 = 15. Both names have five
  // letters, so an entry takes 19 bytes and the second name starts at 8 + 19 + 2 = 29.
  const size_t firstSize = 8 + 2 + 5;  // flags, length, "a.txt", then the size field
  const struct {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"wrong magic", withByte(0, 0x11), "wrong magic"},
      {"wrong version", withByte(4, 1), "version 1"},
      {"cut in the directory", good.substr(0, 20), "cut off"},
      {"no end mark", good.substr(0, 8 + 2 * (2 + 5 + 12)), "no end mark"},
      {"size past the end", withByte(firstSize + 1, 0x7F), "runs past the end"},
      {"data cut short", good.substr(0, good.size() - 1), "runs past the end"},
      {"empty file", "", "wrong magic"},
      {"cut before the version", good.substr(0, 6), "cut short before its version"},
      // "b.txt" becomes "A.txt", which a lookup cannot tell from "a.txt".
      {"names differing in case", withByte(8 + 19 + 2, 'A'), "differ only in letter case"},
  };
  // Bait for a half-loaded pack: if b.txt were kept from a refused pack, the open below would not
  // give the disk's text.
  mDir.Write("b.txt", "disk b");
  for (const auto& c : cases) {
    mDir.Write("bad.pak", c.bytes);
    // A new object for each case, so neither records nor an error text carry over from the case
    // before.
    PakInterface pak;
    EXPECT_FALSE(pak.AddPakFile("bad.pak")) << c.what;
    EXPECT_NE(pak.GetErrorText().find(c.error), std::string::npos) << c.what << ": " << pak.GetErrorText();
    EXPECT_TRUE(pak.mPakRecordMap.empty()) << c.what;
    PakFileHandle* h = pak.FOpen("b.txt", "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ReadAll(pak, h), "disk b");
    pak.FClose(h);
  }
  PakInterface pak;
  EXPECT_FALSE(pak.AddPakFile("missing.pak"));
}

// Names that differ only by '/' and '\\': one would hide the other from the
// game's lookups; and an entry with no name names no file.
TEST_F(ResourceTest, PackNamesThatALookupCannotTellApartAreRefused) {
  auto scrambled = [](std::string bytes) {
    Kiln::ScramblePakBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    return bytes;
  };
  std::string twoSeparators, twice, oneFile, error;
  // BuildPak writes such names without complaint; the refusal under test comes from AddPakFile
  // when it reads the directory.
  ASSERT_TRUE(Kiln::BuildPak({{"d\\a.txt", 1, "back"}, {"D/A.txt", 1, "fore"}}, &twoSeparators, &error));
  ASSERT_TRUE(Kiln::BuildPak({{"d\\a.txt", 1, "one"}, {"d\\a.txt", 1, "two"}}, &twice, &error)) << error;
  ASSERT_TRUE(Kiln::BuildPak({{"a.txt", 1, ""}}, &oneFile, &error));
  std::string plain = scrambled(oneFile);
  // Removes the five name bytes at offset 10, and the next line sets the length byte at offset 9
  // to 0, so the directory still parses and the missing name is its one fault.
  plain.erase(8 + 2, 5);  // the name's bytes go, and its length says so
  plain[8 + 1] = 0;
  std::string slashOnly;
  ASSERT_TRUE(Kiln::BuildPak({{"/", 1, "x"}}, &slashOnly, &error));
  const struct {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"names differing in separators", twoSeparators, "differ only in letter case or separators"},
      // The same name twice is said as what it is.
      {"one name twice", twice, "directory entry d\\a.txt is there twice"},
      {"an empty name", scrambled(plain), "has no name"},
      {"a name of one separator", slashOnly, "has no name"},
  };
  for (const auto& c : cases) {
    mDir.Write("bad.pak", c.bytes);
    PakInterface pak;
    EXPECT_FALSE(pak.AddPakFile("bad.pak")) << c.what;
    EXPECT_NE(pak.GetErrorText().find(c.error), std::string::npos) << c.what << ": " << pak.GetErrorText();
  }
}

TEST_F(ResourceTest, ReaddingAPackReplacesItAndOpenFilesKeepTheirBytes) {
  WritePack("main.pak", {{"keep.txt", 1, "old keep"}, {"gone.txt", 1, "old gone"}});
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile("main.pak"));
  // Opened before the pack is replaced, and read only after it, to show that an open handle does
  // not depend on the current directory of packed files.
  PakFileHandle* open = pak.FOpen("gone.txt", "rb");
  ASSERT_NE(open, nullptr);

  // A new pack takes the old one's place as a new file, as a copy or an installer
  // would put it there.
  WritePack("new.pak", {{"keep.txt", 1, "new keep!"}});
  // A rename puts another file under the name and leaves the old file's contents alone. Writing
  // over main.pak in place could change the bytes behind the handle that is still open.
  std::filesystem::rename(mDir.File("new.pak"), mDir.File("main.pak"));
  ASSERT_TRUE(pak.AddPakFile("main.pak"));
  // Adding a pack under a name already present replaces its record instead of adding a second one.
  EXPECT_EQ(pak.mPakCollection.size(), 1u);
  PakFileHandle* h = pak.FOpen("keep.txt", "rb");
  EXPECT_EQ(ReadAll(pak, h), "new keep!");
  pak.FClose(h);
  EXPECT_EQ(pak.FOpen("gone.txt", "rb"), nullptr);
  EXPECT_EQ(ReadAll(pak, open), "old gone");
  pak.FClose(open);

  // A different pack's file of the same name is taken over by the pack added last.
  WritePack("extra.pak", {{"keep.txt", 1, "extra"}});
  ASSERT_TRUE(pak.AddPakFile("extra.pak"));
  h = pak.FOpen("keep.txt", "rb");
  EXPECT_EQ(ReadAll(pak, h), "extra");
  pak.FClose(h);
}

TEST_F(ResourceTest, ClientFunctionsUseTheProcessFileLayer) {
  ASSERT_EQ(GetPakInterface(), CurrentPakInterface());
  WritePack("main.pak", {{"data\\x.txt", 1, "a\r\nb"}});
  ASSERT_TRUE(CurrentPakInterface()->AddPakFile("main.pak"));
  PakFileHandle* h = PakOpen("data/x.txt", "r");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(PakGetChar(h), 'a');
  EXPECT_EQ(PakGetChar(h), '\n');
  EXPECT_EQ(PakUngetChar('\n', h), '\n');
  // Reading 'a' leaves position 1; the next read passes the CR at 1, returns the line feed at 2
  // and leaves 3. Ungetting steps back one byte, to 2.
  EXPECT_EQ(PakTell(h), 2);
  EXPECT_EQ(PakSeek(h, 0, SEEK_END), 0);
  // The end is reported by position alone: no read has to fail first.
  EXPECT_NE(PakEof(h), 0);
  char c;
  EXPECT_EQ(PakRead(&c, 1, 1, h), 0);
  EXPECT_EQ(PakClose(h), 0);
}

// Each bundle starts with a file layer of its own: packs added under one (a test,
// a tool run) are not served under the next.
TEST_F(ResourceTest, EachBundleHasItsOwnFileLayer) {
  WritePack("main.pak", {{"only\\packed.txt", 1, "packed"}});
  PakInterface* first = CurrentPakInterface();
  ASSERT_TRUE(first->AddPakFile("main.pak"));
  {
    platform::FakePlatform other;
    platform::SetCurrent(&other);
    EXPECT_NE(CurrentPakInterface(), first);
    EXPECT_EQ(PakOpen("only/packed.txt", "rb"), nullptr);
    // Must come before the block ends: other is destroyed there, and the current platform would be
    // left pointing at it.
    platform::SetCurrent(&mPlatform);
  }
  EXPECT_EQ(CurrentPakInterface(), first);
  // Byte sources open through the current file layer too: the name exists in the pack alone, and
  // the 6 bytes are "packed".
  std::unique_ptr<Kiln::ByteSource> source = Kiln::OpenFileSource("only/packed.txt");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->Size(), 6);
}

TEST(PakFormat, HeaderAndStreamedDataMatchAWholePack) {
  std::vector<Kiln::PakDirEntry> entries = {{"a", 3, 2, 0}, {"b\\c", 4, 3, 0}};
  std::string header, error;
  // Fills in mStartPos of each entry as well, which is why the entries are passed by pointer with
  // 0 in that field.
  ASSERT_TRUE(Kiln::EncodePakHeader(&entries, &header, &error));
  std::string data = "xyzzy";
  Kiln::ScramblePakBytes(reinterpret_cast<uint8_t*>(data.data()), data.size());
  std::string whole;
  ASSERT_TRUE(Kiln::BuildPak({{"a", 3, "xy"}, {"b\\c", 4, "zzy"}}, &whole, &error));
  // The data was scrambled apart from the header, so equality shows that scrambling does not
  // depend on a byte's place in the pack. A writer can therefore emit the header first and stream
  // the contents after it.
  EXPECT_EQ(header + data, whole);
  EXPECT_EQ(entries[1].mStartPos, header.size() + 2);

  std::vector<Kiln::PakDirEntry> read;
  ASSERT_TRUE(Kiln::ReadPakDirectory(reinterpret_cast<const uint8_t*>(whole.data()), whole.size(), &read, &error));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].mName, "b\\c");
  EXPECT_EQ(read[1].mStartPos, entries[1].mStartPos);

  // A name's length is stored in one byte, so 255 is the longest that fits and 256 must be
  // refused.
  std::vector<Kiln::PakDirEntry> bad = {{std::string(256, 'n'), 0, 0, 0}};
  EXPECT_FALSE(Kiln::EncodePakHeader(&bad, &header, &error));
}

}  // namespace
