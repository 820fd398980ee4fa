// The settings stores: the file store of the real platform and the memory store
// of the fake one behave alike; the file store also keeps its file safe.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/MemorySettingsStore.h"
#include "platform/posix/FileSettingsStore.h"
#include "support/ConfigHome.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

using platform::FileSettingsStore;
using platform::MemorySettingsStore;
using platform::SettingsStore;
using platform::Value;
using platform::ValueType;

// Relative to SOFTWARE, as SetAppKey expects it, while Read, Write and Erase take the full form in
// kKey. The file store turns its two parts into nested folders, so its file is
// Quillmoor/Emberdish2/settings.ini below the configuration folder.
const std::string kAppKey = "Quillmoor\\Emberdish2";
const std::string kKey = "SOFTWARE\\Quillmoor\\Emberdish2";
const std::string kTest3D = kKey + "\\Test3D";

using testsupport::ConfigHome;

Value Binary(std::vector<uint8_t> bytes) {
  Value v;
  v.type = ValueType::Binary;
  v.bytes = std::move(bytes);
  return v;
}

std::vector<uint8_t> AllBytes() {
  std::vector<uint8_t> bytes;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i));
  return bytes;
}

// Turns a refused read into nullopt, so one EXPECT_EQ checks both that the value exists and what
// it holds. The default room is well above the largest value used here, 256 bytes, so a nullopt
// then means a missing value and not a lack of space.
std::optional<Value> ReadValue(SettingsStore& store, const std::string& key, const std::string& name,
                               size_t room = 4096) {
  Value v;
  if (!store.Read(key, name, room, &v)) return std::nullopt;
  return v;
}

// --- both stores ----------------------------------------------------------------------

struct StoreKind {
  const char* name;
  // A factory rather than a store, because every test needs a fresh store and the file store must
  // be created after the fixture has set up its configuration folder.
  std::function<std::unique_ptr<SettingsStore>()> make;
};

class SettingsStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    // The members below are already constructed when SetUp runs, so the file store finds the
    // temporary configuration folder and not the user's own.
    store = GetParam().make();
    store->SetAppKey(kAppKey);
  }
  testsupport::TempDir dir;
  // Must stay below dir, whose path its initializer uses. Members are destroyed in reverse order,
  // so the store goes first and the folder last.
  ConfigHome home{dir.File("config")};
  std::unique_ptr<SettingsStore> store;
};

TEST_P(SettingsStoreTest, RoundTripsEveryValueType) {
  // The length is given because the constructor that takes only a C string would stop at the zero
  // byte and leave just "a".
  std::string withNul("a\0b", 3);
  // Names and data that would break a line-based text file if written raw: an equals sign,
  // brackets, comment characters and an empty name, then line ends, percent signs, edge spaces, a
  // zero byte and bytes that are not valid UTF-8. 0xFFFFFFFF checks that a dword keeps all 32
  // bits.
  const std::vector<std::pair<std::string, Value>> values = {
      {"MusicVolume", Value::Dword(85)},
      {"PreferredX", Value::Dword(0xFFFFFFFFu)},
      {"DemoJumpTime", Value::String("1:23", true)},
      {"Plain", Value::String("no terminator", false)},
      {"Empty", Value::String("", false)},
      {"Inner", Value::String(withNul, false)},
      {"Edges", Value::String(" lead, trail \t%20\r\n\xE9\x80 ", false)},
      {"AllBytes", Binary(AllBytes())},
      {"NoBytes", Binary({})},
      {"has=equals", Value::Dword(1)},
      {"has spaces and [brackets]", Value::Dword(2)},
      {";#%", Value::Dword(3)},
      {"", Value::String("the default value", false)},
  };
  for (const auto& [name, value] : values) ASSERT_TRUE(store->Write(kKey, name, value)) << name;
  ASSERT_TRUE(store->Write(kTest3D, "DisplayGUID", Binary(AllBytes())));

  // Takes the store as a parameter so that the same comparison can run on the reopened store
  // below.
  auto check = [&](SettingsStore& s) {
    for (const auto& [name, value] : values) EXPECT_EQ(ReadValue(s, kKey, name), value) << name;
    EXPECT_EQ(ReadValue(s, kTest3D, "DisplayGUID"), Binary(AllBytes()));
  };
  check(*store);
  // A fresh store over the same place sees the same values (the file store reads its file).
  if (std::string(GetParam().name) == "file") {
    // The first store is still alive here, so the values must have reached the disk during Write
    // and not in its destructor.
    FileSettingsStore reopened;
    reopened.SetAppKey(kAppKey);
    EXPECT_EQ(reopened.Problem(), "");
    check(reopened);
  }
}

TEST_P(SettingsStoreTest, KeysAndNamesIgnoreLetterCase) {
  ASSERT_TRUE(store->Write(kKey + "\\Test3D", "Version", Value::Dword(7)));
  EXPECT_EQ(ReadValue(*store, "software\\QUILLMOOR\\emberdish2\\TEST3D", "version"), Value::Dword(7));
  // If letter case counted, this would add a second value and the next read of "Version" would
  // still find 7.
  ASSERT_TRUE(store->Write(kKey + "\\TEST3D", "VERSION", Value::Dword(8)));  // the same value
  EXPECT_EQ(ReadValue(*store, kTest3D, "Version"), Value::Dword(8));
  // A trailing separator on the application key names the same key.
  store->SetAppKey(kAppKey + "\\");
  EXPECT_EQ(ReadValue(*store, kTest3D, "Version"), Value::Dword(8));
}

TEST_P(SettingsStoreTest, ReadNeedsRoomAndTheKey) {
  ASSERT_TRUE(store->Write(kKey, "Text", Value::String("12345", true)));
  // With its terminator the text takes six bytes, so room for five is one too few. The null output
  // shows that the refusal comes without a place to put the value.
  EXPECT_FALSE(store->Read(kKey, "Text", 5, nullptr));
  // A marker value: a refused read must leave the output as it was, neither cleared nor partly
  // filled.
  Value untouched = Value::Dword(1);
  EXPECT_FALSE(store->Read(kKey, "Text", 5, &untouched));
  EXPECT_EQ(untouched, Value::Dword(1));
  EXPECT_EQ(ReadValue(*store, kKey, "Text", 6), Value::String("12345", true));
  EXPECT_FALSE(ReadValue(*store, kKey, "Missing"));
  EXPECT_FALSE(ReadValue(*store, kKey + "\\NoSuchKey", "Text"));
}

TEST_P(SettingsStoreTest, ErasesValuesButKeepsTheKey) {
  ASSERT_TRUE(store->Write(kTest3D, "Warning", Value::String("w", false)));
  ASSERT_TRUE(store->Write(kTest3D, "Version", Value::Dword(3)));
  // The name is erased in another letter case than it was written in, and the sibling value must
  // survive.
  store->Erase(kTest3D, "WARNING");
  EXPECT_FALSE(ReadValue(*store, kTest3D, "Warning"));
  EXPECT_EQ(ReadValue(*store, kTest3D, "Version"), Value::Dword(3));
  store->Erase(kTest3D, "Warning");  // gone already: nothing happens
  store->Erase(kKey + "\\Nothing", "X");
  store->Erase("Control Panel\\Desktop", "X");
  EXPECT_EQ(ReadValue(*store, kTest3D, "Version"), Value::Dword(3));
}

TEST_P(SettingsStoreTest, OnlyTheApplicationsKeyIsStored) {
  // Near misses of the application key: its parent, a longer name that merely starts with the same
  // text, an empty part between two separators, and another vendor. A trailing separator is
  // refused here, although SetAppKey accepts one on the application key.
  const std::vector<std::string> outside = {"Control Panel\\Desktop",
                                            "SOFTWARE\\Quillmoor",
                                            "SOFTWARE\\Quillmoor\\Emberdish2Extra",
                                            "SOFTWARE\\Quillmoor\\Emberdish2\\\\Double",
                                            kKey + "\\Test3D\\",
                                            "SOFTWARE\\Other\\Emberdish2",
                                            ""};
  for (const auto& key : outside) {
    EXPECT_FALSE(store->Write(key, "ScreenSaveUsePassword", Value::Dword(1))) << key;
    EXPECT_FALSE(ReadValue(*store, key, "ScreenSaveUsePassword")) << key;
  }
  // Values the store cannot hold are refused, not mangled.
  Value shortDword = Value::Dword(5);
  // Leaves the dword one byte short of its fixed size, which Write must refuse instead of padding.
  shortDword.bytes.pop_back();
  EXPECT_FALSE(store->Write(kKey, "Short", shortDword));
  Value oddType = Value::Dword(5);
  oddType.type = static_cast<ValueType>(11);
  EXPECT_FALSE(store->Write(kKey, "Odd", oddType));
  EXPECT_FALSE(ReadValue(*store, kKey, "Short"));

  // No application key: nothing is stored at all.
  auto bare = GetParam().make();
  EXPECT_FALSE(bare->Write(kKey, "X", Value::Dword(1)));
  EXPECT_FALSE(ReadValue(*bare, kKey, "X"));
}

// The last argument names each run after its store, for example RoundTripsEveryValueType/memory.
// These names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, SettingsStoreTest,
                         ::testing::Values(StoreKind{"memory", [] { return std::make_unique<MemorySettingsStore>(); }},
                                           StoreKind{"file", [] { return std::make_unique<FileSettingsStore>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the file store ------------------------------------------------------------------------

class FileSettingsTest : public ::testing::Test {
 protected:
  std::string Folder() const { return dir.File("config/Quillmoor/Emberdish2"); }
  std::string SettingsPath() const { return Folder() + "/settings.ini"; }
  // Reads the file directly and not through a store, so tests compare the bytes on the disk.
  std::string FileText() const { return dir.Read("config/Quillmoor/Emberdish2/settings.ini"); }

  testsupport::TempDir dir;
  ConfigHome home{dir.File("config")};
};

TEST_F(FileSettingsTest, WritesAReadableFile) {
  FileSettingsStore store;
  store.SetAppKey(kAppKey);
  EXPECT_EQ(store.FilePath(), SettingsPath());
  ASSERT_TRUE(store.Write(kKey, "MusicVolume", Value::Dword(42)));
  ASSERT_TRUE(store.Write(kKey, "RegKey Name", Value::String("a%b\n", false)));
  ASSERT_TRUE(store.Write(kTest3D, "DisplayGUID", Binary({0x00, 0xAB, 0xFF})));
  // Values of the application key itself come first without a header, then each subkey has its
  // section. 42 is 0x2A, padded to eight digits. The space in the name becomes %20, the percent
  // sign %25 and the newline %0A, so a value always stays on one line. Binary data takes two hex
  // digits per byte.
  EXPECT_EQ(FileText(),
            "MusicVolume=dword:0000002A\n"
            "RegKey%20Name=sz:a%25b%0A\n"
            "\n"
            "[Test3D]\n"
            "DisplayGUID=binary:00ABFF\n");
  // Nothing but the file is left behind.
  EXPECT_EQ(dir.Names("config/Quillmoor/Emberdish2"), std::vector<std::string>{"settings.ini"});
}

// Each rewrite could be cut short: a value written as it already is leaves the
// file untouched, while a changed one is on the disk at once.
TEST_F(FileSettingsTest, OnlyAChangeRewritesTheFile) {
  FileSettingsStore store;
  store.SetAppKey(kAppKey);
  EXPECT_EQ(store.Folder(), Folder());
  ASSERT_TRUE(store.Write(kKey, "MusicVolume", Value::Dword(42)));
  struct stat before {};
  ASSERT_EQ(stat(SettingsPath().c_str(), &before), 0);
  ASSERT_TRUE(store.Write(kKey, "MusicVolume", Value::Dword(42)));
  struct stat after {};
  ASSERT_EQ(stat(SettingsPath().c_str(), &after), 0);
  // A replacement written beside the old file and renamed over it would have another inode, since
  // both exist at once. An equal inode therefore shows that no replacement took place.
  EXPECT_EQ(after.st_ino, before.st_ino);
  ASSERT_TRUE(store.Write(kKey, "MusicVolume", Value::Dword(43)));
  EXPECT_EQ(FileText(), "MusicVolume=dword:0000002B\n");
  ASSERT_TRUE(store.Write(kKey, "Muted", Value::Dword(0)));
  EXPECT_EQ(FileText(), "MusicVolume=dword:0000002B\nMuted=dword:00000000\n");
}

TEST_F(FileSettingsTest, FindsAnExistingFolderOfAnotherCase) {
  // Both folder names differ in case from kAppKey. On a case-sensitive file system a direct path
  // lookup would miss them and the store would start empty.
  dir.Write("config/quillmoor/EMBERDISH2/settings.ini", "Muted=dword:00000001\n");
  FileSettingsStore store;
  store.SetAppKey(kAppKey);
  EXPECT_EQ(ReadValue(store, kKey, "Muted"), Value::Dword(1));
}

TEST_F(FileSettingsTest, ACrashBeforeTheRenameLeavesTheOldSettings) {
  {
    FileSettingsStore store;
    store.SetAppKey(kAppKey);
    ASSERT_TRUE(store.Write(kKey, "ScreenMode", Value::Dword(1)));
  }
  std::string before = FileText();
  // What a crash between the temporary write and the rename leaves behind.
  dir.Write("config/Quillmoor/Emberdish2/settings.ini.tmp", "ScreenMode=dword:000");

  // If this store took up the temporary file, its three-digit dword would be reported as a problem
  // and ScreenMode would be lost.
  FileSettingsStore store;
  store.SetAppKey(kAppKey);
  EXPECT_EQ(store.Problem(), "");
  EXPECT_EQ(ReadValue(store, kKey, "ScreenMode"), Value::Dword(1));
  EXPECT_EQ(FileText(), before);
  // The next write completes beside the stale temporary file, which it leaves alone.
  ASSERT_TRUE(store.Write(kKey, "Muted", Value::Dword(0)));
  EXPECT_EQ(dir.Read("config/Quillmoor/Emberdish2/settings.ini.tmp"), "ScreenMode=dword:000");
  // A third store reads the result from the disk, so the check doesn't depend on what the writing
  // store holds in memory.
  FileSettingsStore again;
  again.SetAppKey(kAppKey);
  EXPECT_EQ(ReadValue(again, kKey, "ScreenMode"), Value::Dword(1));
  EXPECT_EQ(ReadValue(again, kKey, "Muted"), Value::Dword(0));
}

TEST_F(FileSettingsTest, ACorruptFileIsReportedAndKept) {
  struct Case {
    std::string text;
    std::string where;  // line and reason in the problem text
  };
  const std::vector<Case> cases = {
      {"A=dword:00000001\njunk line\n", ":2: expected Name=type:data"},
      {"A=sz:50%\n", ":1: bad escape in string value"},
      {"A=sz:%G0\n", ":1: bad escape in string value"},
      {"A=binary:ABC\n", ":1: bad hex in binary value"},
      {"A=binary:ZZ\n", ":1: bad hex in binary value"},
      {"A=dword:1\n", ":1: dword value must be 8 hex digits"},
      {"A=qword:0000000000000001\n", ":1: unknown value type 'qword'"},
      {"A=novalue\n", ":1: value without a type"},
      {"A=dword:00000001\na=dword:00000002\n", ":2: duplicate value 'a'"},
      {"[Test3D]\nX=dword:00000001\n\n[TEST3D]\n", ":4: duplicate section"},
      {"[Test3D\n", ":1: malformed section header"},
      {"[Test3D\\\\X]\n", ":1: empty key name"},
  };
  for (const auto& c : cases) {
    // Each case needs its own folder: a .bad file left by the case before would push the next one
    // to .bad.1 and fail the name check.
    testsupport::TempDir caseDir;
    ConfigHome caseHome(caseDir.File("config"));
    caseDir.Write("config/Quillmoor/Emberdish2/settings.ini", c.text);
    std::string path = caseDir.File("config/Quillmoor/Emberdish2/settings.ini");

    FileSettingsStore store;
    store.SetAppKey(kAppKey);
    std::string problem = store.Problem();
    EXPECT_NE(problem.find(path + c.where), std::string::npos) << problem;
    EXPECT_NE(problem.find("kept as " + path + ".bad"), std::string::npos) << problem;
    EXPECT_EQ(caseDir.Read("config/Quillmoor/Emberdish2/settings.ini.bad"), c.text);
    // The store starts empty and works.
    EXPECT_FALSE(ReadValue(store, kKey, "A"));
    // Writing creates a new settings.ini, so the kept copy must already be out of the way under
    // its other name.
    EXPECT_TRUE(store.Write(kKey, "A", Value::Dword(9)));
    EXPECT_EQ(caseDir.Read("config/Quillmoor/Emberdish2/settings.ini.bad"), c.text);
  }
}

TEST_F(FileSettingsTest, AnEarlierKeptFileIsNeverOverwritten) {
  dir.Write("config/Quillmoor/Emberdish2/settings.ini.bad", "first");
  // "second" has no equals sign and is therefore corrupt itself. As .bad is taken, it must move on
  // to the next free name, .bad.1.
  dir.Write("config/Quillmoor/Emberdish2/settings.ini", "second");
  FileSettingsStore store;
  store.SetAppKey(kAppKey);
  EXPECT_NE(store.Problem().find("kept as " + SettingsPath() + ".bad.1"), std::string::npos) << store.Problem();
  EXPECT_EQ(dir.Read("config/Quillmoor/Emberdish2/settings.ini.bad"), "first");
  EXPECT_EQ(dir.Read("config/Quillmoor/Emberdish2/settings.ini.bad.1"), "second");
}

TEST_F(FileSettingsTest, AcceptsWhatAPersonMightWrite) {
  // Hand-edited input that the store would not write itself: CRLF line ends, both comment styles,
  // a line of spaces, lower-case hex digits and a raw byte above 0x7F without an escape.
  dir.Write("config/Quillmoor/Emberdish2/settings.ini",
            "; my settings\r\n"
            "MusicVolume=dword:0000ff00\r\n"
            "   \r\n"
            "# window\r\n"
            "Title=sz:caf\xE9 au lait\r\n");
  FileSettingsStore store;
  store.SetAppKey(kAppKey);
  EXPECT_EQ(store.Problem(), "");
  EXPECT_EQ(ReadValue(store, kKey, "MusicVolume"), Value::Dword(0xFF00));
  EXPECT_EQ(ReadValue(store, kKey, "Title"), Value::String("caf\xE9 au lait", false));
}

TEST_F(FileSettingsTest, AnUnreadableFileIsNeverReplaced) {
  // Something that cannot be read as settings, whoever runs the test: a folder.
  dir.Write("config/Quillmoor/Emberdish2/settings.ini/keep.txt", "mine");
  FileSettingsStore store;
  store.SetAppKey(kAppKey);
  EXPECT_NE(store.Problem().find(SettingsPath() + ": cannot be read"), std::string::npos) << store.Problem();
  // Unlike a corrupt file, which is moved aside so that work can go on, one that can't be read
  // blocks writing, because saving would replace content the store has never seen.
  EXPECT_FALSE(store.Write(kKey, "Muted", Value::Dword(0)));
  EXPECT_EQ(dir.Read("config/Quillmoor/Emberdish2/settings.ini/keep.txt"), "mine");
}

TEST_F(FileSettingsTest, AWriteThatFailsChangesNothing) {
  FileSettingsStore store;
  store.SetAppKey(kAppKey);
  ASSERT_TRUE(store.Write(kKey, "A", Value::Dword(1)));
  {
    // A file-size limit below the file's size: the write cannot happen.
    testsupport::FileSizeLimit limit(4);
    EXPECT_FALSE(store.Write(kKey, "B", Value::Dword(2)));
  }
  EXPECT_FALSE(ReadValue(store, kKey, "B"));  // memory agrees with the disk
  EXPECT_EQ(FileText(), "A=dword:00000001\n");
}

TEST_F(FileSettingsTest, AnApplicationKeyCannotLeaveTheConfigurationFolder) {
  // Each key has a part that can't become a plain folder name: a step upwards, a single dot, a
  // slash inside a part, or nothing at all. The store then has no file path and refuses writes.
  for (const std::string key : {"..\\..\\etc", "Quillmoor\\.", "a/b", "", "Quillmoor\\\\X"}) {
    FileSettingsStore store;
    store.SetAppKey(key);
    EXPECT_NE(store.Problem(), "") << key;
    EXPECT_EQ(store.FilePath(), "") << key;
    EXPECT_FALSE(store.Write("SOFTWARE\\" + key, "X", Value::Dword(1))) << key;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("etc")));
}

TEST(SettingsTableTest, TextFormRoundTrips) {
  platform::SettingsTable table;
  // Table keys are relative to the application key, so the empty key stands for that key itself.
  ASSERT_TRUE(table.Set("", "Name", Value::Dword(1)));
  ASSERT_TRUE(table.Set("Sub\\Deeper Key", "x=y", Value::String(std::string("\0\x7F ", 3), false)));
  // Unescaped, the bracket in this key would end its section header early.
  ASSERT_TRUE(table.Set("Weird]Key;#", "b", Binary(AllBytes())));
  platform::SettingsTable parsed;
  platform::SettingsTable::ParseError error;
  ASSERT_TRUE(parsed.FromText(table.ToText(), &error)) << error.line << ": " << error.reason;
  EXPECT_EQ(parsed, table);
  // Equal text as well as equal tables shows that saving a loaded file again doesn't alter it.
  EXPECT_EQ(parsed.ToText(), table.ToText());
}

}  // namespace
