// The demo file: written and read back with markers, the exact bytes of a fresh
// recording, refused files with their messages, and the numbered files of
// "-recnum" and "-playnum".
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DemoFile.h"
#include "base/Common.h"
#include "files/FileUtils.h"
#include "support/AppFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

using testsupport::AppFixture;
using testsupport::TempDir;
using testsupport::TestApp;

// Builds demo files byte by byte or has the app write them, then checks what the app reads back,
// refuses or leaves on disk. Small helpers join little-endian fields into whole files, which go
// into a temporary folder that lasts for one test. The app's demo state carries the file name, so
// a test sets it before each direct read or write, and the product version must match the one in
// the file. A second fixture fills the folder with numbered recordings and points the global app
// data folder at it, so that command-line options find them there.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The low byte comes first whatever the machine's own order: 300 is 0x012C and gives 2C 01 00 00.
std::vector<uint8_t> Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// A header up to the version text, as a test builds broken files from it.
std::vector<uint8_t> Head(uint32_t magic, uint32_t version, const std::string& text) {
  std::vector<uint8_t> out = Le32(magic);
  // The 7 stands in the seed's place; no test that uses this header looks at it.
  for (uint32_t v : {version, 7u}) {
    auto b = Le32(v);
    out.insert(out.end(), b.begin(), b.end());
  }
  // The text's length is a 16-bit field whose high byte is fixed at 0, so the text must stay under
  // 256 characters. "v. 1.0.8" gives 08 00, and the whole header is 4 + 4 + 4 + 2 + 8 = 22 bytes.
  out.push_back(static_cast<uint8_t>(text.size()));
  out.push_back(0);
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

std::vector<uint8_t> Cat(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class DemoFileTest : public AppFixture {
 protected:
  void SetUp() override { App().mProductVersion = "v. 1.0.8"; }
  // A recording app writes its file as it goes: it goes before its folder.
  void TearDown() override { mApp.reset(); }
  // Members of a derived class are destroyed before those of its base, so without the reset in
  // TearDown this folder would be gone before the app.
  TempDir mDir;
};

TEST_F(DemoFileTest, AWrittenFileReadsBackWithItsMarkers) {
  App().Demo().mDemoFileName = mDir.File("run.dmo");
  App().Demo().mRecordingDemo = true;
  // The top bit is set, so a seed that was cut short or passed through a narrower type would not
  // compare equal.
  App().mRandomSeed = 0xDEADBEEF;
  App().Demo().mDemoMarkers = {{"level start", 120}, {"boss", 4000}};
  // The update count at the time of writing becomes the recording's length, which the reader gives
  // back as mDemoLength.
  App().mUpdateCount = 5000;
  App().Demo().mDemoBuffer.WriteBits(0x15, 5);
  App().Demo().mDemoBuffer.WriteByte(0xA7);
  App().WriteDemoFile();

  // A second app starts with none of the first one's demo state, so what it holds after the read
  // came from the file. SetUp gave the version to the first app only, so it is set again here.
  TestApp reader(Platform());
  reader.mProductVersion = "v. 1.0.8";
  reader.Demo().mDemoFileName = App().Demo().mDemoFileName;
  std::string error;
  ASSERT_TRUE(reader.ReadDemoFile(&error)) << error;
  EXPECT_EQ(reader.mRandomSeed, 0xDEADBEEFu);
  EXPECT_EQ(reader.Demo().mDemoLength, 5000);
  EXPECT_EQ(reader.Demo().mDemoMarkers, App().Demo().mDemoMarkers);
  EXPECT_EQ(reader.Demo().mDemoBuffer.mData, App().Demo().mDemoBuffer.mData);
  // The replay has to start at the first bit, not behind the data just loaded.
  EXPECT_EQ(reader.Demo().mDemoBuffer.mReadBitPos, 0);
}

TEST_F(DemoFileTest, AFreshRecordingHasTheseBytes) {
  const std::vector<uint8_t> stream = {0x12, 0x34};
  // The seed's four bytes all differ, so a wrong byte order would show. The block size of 4 covers
  // the marker count but not the size field itself.
  const std::vector<uint8_t> file = Kiln::BuildDemoFile(0x01020304, "v. 1.0.8", {}, 5000, stream.data(), 2);
  const std::vector<uint8_t> expected = {
      0x78, 0xEF, 0xBE, 0x42,  // magic
      0x02, 0x00, 0x00, 0x00,  // format version
      0x04, 0x03, 0x02, 0x01,  // seed
      0x08, 0x00, 'v',  '.',  ' ',  '1',  '.',  '0',  '.',
      '8',  0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // marker block: 4 bytes, no markers
      0x88, 0x13, 0x00, 0x00,                                // 5000 updates
      0x12, 0x34};
  EXPECT_EQ(file, expected);
}

TEST_F(DemoFileTest, BrokenFilesAreRefusedWithTheirMessage) {
  const std::string invalid = "Invalid demo file.";
  const std::vector<uint8_t> noMarkers = Le32(0);
  const std::vector<uint8_t> len = Le32(100);
  const std::vector<uint8_t> stream = {0xAB};
  // One marker "a" at update 5, in a 4 + 3 + 4 byte block.
  const std::vector<uint8_t> head = Head(0x42BEEF78, 2, "v. 1.0.8");
  // Count 1, a two-byte name length, the name, then update 5: 4 + 2 + 1 + 4 = 11 bytes. With a
  // count of 2 the same bytes run out at the second marker, and a block of 9 leaves the update
  // number two of its four bytes.
  const std::vector<uint8_t> oneMarker = {1, 0, 0, 0, 1, 0, 'a', 5, 0, 0, 0};
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::string message;
  };
  // Block sizes are checked against what must follow them. After the size field a plain file holds
  // 4 bytes of markers, 4 of length and 1 of stream, so a size of 9 would leave nothing for the
  // last two. 0xFFFFFFF0 is -16 as a signed number, and 0x7FFFFFFF would overflow an int if a
  // position were added to it.
  const std::vector<Case> cases = {
      {"bad magic", Cat({Head(0x42BEEF79, 2, "v. 1.0.8"), Le32(4), noMarkers, len, stream}), invalid},
      {"other version", Cat({Head(0x42BEEF78, 2, "v. 1.0.7"), Le32(4), noMarkers, len, stream}),
       "This demo file appears to be for 'v. 1.0.7'"},
      // Version 1 has no marker block: the size field is read as the length and
      // the rest as the stream, so only a file too short for that fails.
      {"version 1 without stream", Cat({Head(0x42BEEF78, 1, "v. 1.0.8"), len}), invalid},
      {"two markers claimed, one held",
       Cat({Head(0x42BEEF78, 2, "v. 1.0.8"), Le32(11), std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 'a', 5, 0, 0, 0}, len,
            stream}),
       invalid},
      {"marker cut inside its update number",
       Cat({Head(0x42BEEF78, 2, "v. 1.0.8"), Le32(9), std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 'a', 5, 0}, len, stream}),
       invalid},
      {"negative block size", Cat({Head(0x42BEEF78, 2, "v. 1.0.8"), Le32(0xFFFFFFF0), noMarkers, len, stream}),
       invalid},
      {"block as large as the rest", Cat({Head(0x42BEEF78, 2, "v. 1.0.8"), Le32(9), noMarkers, len, stream}), invalid},
      {"oversized block", Cat({Head(0x42BEEF78, 2, "v. 1.0.8"), Le32(0x7FFFFFFF), noMarkers, len, stream}), invalid},
      {"cut inside the version text", std::vector<uint8_t>(head.begin(), head.end() - 3), invalid},
      {"cut inside the seed", std::vector<uint8_t>{0x78, 0xEF, 0xBE, 0x42, 2, 0, 0, 0, 1}, invalid},
      {"empty file", {}, invalid},
      {"no stream", Cat({Head(0x42BEEF78, 2, "v. 1.0.8"), Le32(11), oneMarker, len}), invalid},
  };
  for (const Case& c : cases) {
    mDir.Write("broken.dmo", Bytes(c.file));
    TestApp reader(Platform());
    reader.mProductVersion = "v. 1.0.8";
    reader.Demo().mDemoFileName = mDir.File("broken.dmo");
    std::string error;
    EXPECT_FALSE(reader.ReadDemoFile(&error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
}

TEST_F(DemoFileTest, VersionOneFilesHaveNoMarkerBlock) {
  // The length follows the text directly. Read as version 2, the 300 would be taken for the size
  // of a marker block.
  mDir.Write("old.dmo", Bytes(Cat({Head(0x42BEEF78, 1, "v. 1.0.8"), Le32(300), {0xAB, 0xCD}})));
  App().Demo().mDemoFileName = mDir.File("old.dmo");
  std::string error;
  ASSERT_TRUE(App().ReadDemoFile(&error)) << error;
  EXPECT_EQ(App().Demo().mDemoLength, 300);
  EXPECT_TRUE(App().Demo().mDemoMarkers.empty());
  EXPECT_EQ(App().Demo().mDemoBuffer.mData, (std::vector<uint8_t>{0xAB, 0xCD}));
}

TEST_F(DemoFileTest, AMissingFileIsNamed) {
  App().Demo().mDemoFileName = mDir.File("none.dmo");
  std::string error;
  EXPECT_FALSE(App().ReadDemoFile(&error));
  EXPECT_EQ(error, "Demo file not found: " + mDir.File("none.dmo"));
}

TEST_F(DemoFileTest, PlayingAnUnreadableFileShowsTheReasonAndEnds) {
  platform::ProcessFacts facts;
  facts.commandLine = "game -play -demofile=" + mDir.File("none.dmo");
  // The command line has to be in place before InitApp runs, since the demo options come from it.
  Desktop().SetProcess(facts);
  EXPECT_NE(InitApp(), -1);
  ASSERT_FALSE(Desktop().MessageBoxes().empty());
  EXPECT_EQ(Desktop().MessageBoxes().back().text, "Demo file not found: " + mDir.File("none.dmo"));
}

// The app data folder is a global that outlives the test, so it is saved before the change and put
// back once the app is gone. The numbers skip 5 and 6, which tells the highest number, 7, from the
// count of files, 3.
class NumberedDemoTest : public DemoFileTest {
 protected:
  void SetUp() override {
    DemoFileTest::SetUp();
    mSavedFolder = Kiln::gAppDataFolder;
    Kiln::gAppDataFolder = mDir.Path().string() + "/";
    for (int n : {3, 4, 7}) mDir.Write("kilnapp" + std::to_string(n) + ".dmo", "x");
    // Names that only look numbered.
    mDir.Write("kilnappx.dmo", "x");
    mDir.Write("kilnapp12b.dmo", "x");
  }
  void TearDown() override {
    DemoFileTest::TearDown();
    Kiln::gAppDataFolder = mSavedFolder;
  }
  std::string mSavedFolder;
};

TEST_F(NumberedDemoTest, TheHighestNumberIsFoundAndTheOldestDeleted) {
  const std::string prefix = mDir.File("kilnapp");
  EXPECT_EQ(App().FindHighestDemoNumber(prefix, 5, true), 7);
  EXPECT_TRUE(std::filesystem::exists(mDir.File("kilnapp3.dmo")));  // fewer than 5 kept
  // Three files already fill a limit of 3, so the lowest number goes to make room for the next
  // recording. The first call's limit of 5 still had room.
  EXPECT_EQ(App().FindHighestDemoNumber(prefix, 3, true), 7);
  EXPECT_FALSE(std::filesystem::exists(mDir.File("kilnapp3.dmo")));
  EXPECT_TRUE(std::filesystem::exists(mDir.File("kilnapp4.dmo")));
  EXPECT_EQ(App().FindHighestDemoNumber(mDir.File("other"), 3, true), 0);
}

TEST_F(NumberedDemoTest, RecnumAndPlaynumAgreeOnTheFolder) {
  App().ParseCommandLine("-recnum=3");
  // The next number is the highest plus one, 7 + 1. Only the name is chosen here: no kilnapp8.dmo
  // is on disk yet, so the calls below still count from 7.
  EXPECT_EQ(App().Demo().mDemoFileName, mDir.File("kilnapp8.dmo"));
  EXPECT_TRUE(App().Demo().mRecordingDemo);
  EXPECT_FALSE(std::filesystem::exists(mDir.File("kilnapp3.dmo")));

  App().ParseCommandLine("-playnum=1");
  EXPECT_EQ(App().Demo().mDemoFileName, mDir.File("kilnapp7.dmo"));
  EXPECT_TRUE(App().Demo().mPlayingDemo);
  EXPECT_FALSE(App().Demo().mRecordingDemo);
  // Counting back starts at the newest, so 1 is 7 and 2 is 6. The name is made by arithmetic
  // alone, since there is no kilnapp6.dmo in the folder.
  App().ParseCommandLine("-playnum=2");
  EXPECT_EQ(App().Demo().mDemoFileName, mDir.File("kilnapp6.dmo"));
  // No value: keep count 5, next number.
  App().ParseCommandLine("-recnum");
  EXPECT_EQ(App().Demo().mDemoFileName, mDir.File("kilnapp8.dmo"));
}

}  // namespace

namespace {

TEST_F(NumberedDemoTest, ExtremeNumbersStayInsideTheRangeOfFiles) {
  // Counting back from the lowest int used to overflow.
  for (const char* arg : {"-playnum=-2147483648", "-playnum=0", "-playnum=99999999999"}) {
    App().ParseCommandLine(arg);
    EXPECT_TRUE(App().Demo().mPlayingDemo) << arg;
    // A match at position 0 means that the name starts with the folder and prefix, whatever number
    // follows.
    EXPECT_EQ(App().Demo().mDemoFileName.rfind(mDir.File("kilnapp"), 0), 0u) << arg;
  }
  // A number below 1 ends at the newest recording, the same file that 1 gives.
  App().ParseCommandLine("-playnum=-2147483648");
  EXPECT_EQ(App().Demo().mDemoFileName, mDir.File("kilnapp7.dmo"));
}

// Each is said as what it is, never as missing.
TEST_F(DemoFileTest, DevicesAndPipesAreNotReadAsRecordings) {
  const std::string pipe = mDir.File("pipe.dmo");
  // Opening a pipe that has no writer would normally block, so the kind of file must be known
  // before it is opened for reading. /dev/zero has no end, and reading it whole would fill the
  // memory.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directories(mDir.File("folder.dmo"));
  const struct {
    std::string path;
    const char* error;
  } cases[] = {
      {pipe, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {mDir.File("folder.dmo"), "a folder"},
      {mDir.File("none.dmo"), "not found"},
  };
  for (const auto& c : cases) {
    App().Demo().mDemoFileName = c.path;
    std::string error;
    EXPECT_FALSE(App().ReadDemoFile(&error)) << c.path;  // returns at once, memory untouched
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
  }
}

TEST_F(DemoFileTest, AFailedWriteKeepsTheEarlierRecording) {
  mDir.Write("run.dmo", "earlier");
  App().Demo().mDemoFileName = mDir.File("run.dmo");
  App().Demo().mRecordingDemo = true;
  {
    // A file-size limit below the recording's size: the write cannot complete.
    testsupport::FileSizeLimit limit(4);
    App().WriteDemoFile();
  }
  // The old text is 7 bytes and the limit is 4, so a write straight over the file could not have
  // left it whole.
  EXPECT_EQ(mDir.Read("run.dmo"), "earlier");
  EXPECT_EQ(App().ExitCode(), Kiln::KilnAppBase::kExitRecordingLost);
  // The limit ended with its block, so the same recording can now be written and takes the old
  // file's place.
  App().WriteDemoFile();
  EXPECT_NE(mDir.Read("run.dmo"), "earlier");
  // TearDown then destroys an app that is no longer recording.
  App().Demo().mRecordingDemo = false;
}

}  // namespace
