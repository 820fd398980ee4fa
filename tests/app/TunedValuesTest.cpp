// Live-tuned values: marked uses in a source file written here are read into
// their records, re-read after an edit, refused whole with the file and line when
// the file does not parse, and reloaded through Alt+R among the debug keys.
#include "app/TunedValues.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/InputQueue.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/AppFixture.h"
#include "support/TempDir.h"
#include "widgets/WidgetManager.h"

namespace {

namespace fs = std::filesystem;
using Kiln::TunedRecord;
using Kiln::TunedValues;
using Kiln::TuningOutcome;

constexpr uint64_t kTicksPerSecond = 10000000;

// A source file of the test's own, its marked lines entered and redirected as
// running code would.
class TunedSource {
 public:
  explicit TunedSource(const testsupport::TempDir& dir, const std::string& name = "tuned.cpp")
      : mDir(dir), mName(name), mPath(dir.File(name)) {}

  // Writes the lines and gives the file a write time that many whole seconds
  // (and milliseconds) after a fixed point in the past.
  void Write(const std::vector<std::string>& lines, int second, int millisecond = 0) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    mDir.Write(mName, text);
    static const auto base =
        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) - std::chrono::hours(24 * 365);
    fs::last_write_time(mPath, base + std::chrono::seconds(second) + std::chrono::milliseconds(millisecond));
  }
  uint64_t Ticks() {
    platform::PosixFileSystem files;
    return files.LastWrite(mPath)->windowsTicks;
  }
  TunedRecord* Mark(TunedValues& values, int line, int kind = Kiln::kTunedInt) {
    values.Mark(mPath, line, kind);
    return values.Redirect(mPath, line);
  }
  const std::string& Path() const { return mPath; }

 private:
  const testsupport::TempDir& mDir;
  std::string mName, mPath;
};

class TunedValuesTest : public ::testing::Test {
 protected:
  TuningOutcome Reload(uint64_t programTime = 0) { return mValues.Reload(mFiles, programTime); }

  testsupport::TempDir mDir;
  platform::PosixFileSystem mFiles;
  TunedValues mValues;
};

TEST_F(TunedValuesTest, MarkedUsesAreReadIntoTheirRecords) {
  TunedSource source(mDir);
  source.Write(
      {
          "int speed = KILN_M(0x1F);",                      // 1
          "double gain = M(-3.5f);",                        // 2
          "std::string s = M2(\"a\\tb \\\"q\\\" \\\\\");",  // 3
          "int n = M(-2147483648) + M(7);",                 // 4: the line's first use
          "int k = M(BONUS);",                              // 5: a named constant
          "double d = M(12);",                              // 6: an integer is a double too
          "double e = M(2.75);",                            // 7
          "int x = ABM(oops);",                             // 8: not a marked use
          "// M(oops) in a comment \\",                     // 9
          "   M(still the comment)",                        // 10
          "/* M(oops) */ char q = '\"'; int y = M(5);",     // 11
          "const char* t = \"M(oops) /* \";",               // 12
          "long big = 1'000'000; int z = M(0xFFFFFFFF);",   // 13
      },
      0);
  mValues.SetNamedConstant("BONUS", 250);
  std::vector<TunedRecord*> r;
  for (int line = 1; line <= 13; ++line) r.push_back(source.Mark(mValues, line));

  const TuningOutcome outcome = Reload();
  EXPECT_TRUE(outcome.mChanged);
  EXPECT_EQ(outcome.mMessage, "");
  EXPECT_EQ(r[0]->mInt, 31);
  EXPECT_EQ(r[1]->mDouble, -3.5);
  EXPECT_EQ(r[1]->mInt, -3);
  EXPECT_EQ(r[2]->mString, "a\tb \"q\" \\");
  EXPECT_EQ(r[3]->mInt, -2147483647 - 1);
  EXPECT_EQ(r[4]->mInt, 250);
  EXPECT_EQ(r[5]->mDouble, 12.0);
  EXPECT_EQ(r[6]->mDouble, 2.75);
  EXPECT_EQ(r[10]->mInt, 5);
  EXPECT_EQ(r[12]->mInt, -1);  // hexadecimal gives the 32-bit pattern
  for (int line : {1, 2, 3, 4, 5, 6, 7, 11, 13}) EXPECT_TRUE(r[line - 1]->mRead) << "line " << line;
  for (int line : {8, 9, 10, 12}) EXPECT_FALSE(r[line - 1]->mRead) << "line " << line;
}

TEST_F(TunedValuesTest, AReloadAfterAnEditChangesTheValues) {
  TunedSource source(mDir);
  source.Write({"int speed = M(10);", "double gain = M(0.5);"}, 100);
  TunedRecord* speed = source.Mark(mValues, 1);
  TunedRecord* gain = source.Mark(mValues, 2, Kiln::kTunedDouble);
  ASSERT_TRUE(Reload().mChanged);
  EXPECT_EQ(speed->mInt, 10);

  // Nothing edited: a warning that lists the file, and the same values.
  TuningOutcome same = Reload();
  EXPECT_FALSE(same.mChanged);
  EXPECT_FALSE(same.mIsError);
  EXPECT_EQ(same.mCaption, "MODVAL WARNING!");
  EXPECT_EQ(same.mMessage, "WARNING: No file changes detected.  Files parsed: \r\n  " + source.Path());
  EXPECT_EQ(speed->mInt, 10);

  // An edit within the same second as the last one still counts.
  const uint64_t before = source.Ticks();
  source.Write({"int speed = M(12);", "double gain = M(1.25f);"}, 100, 300);
  ASSERT_EQ(source.Ticks() / kTicksPerSecond, before / kTicksPerSecond);
  EXPECT_TRUE(Reload().mChanged);
  EXPECT_EQ(speed->mInt, 12);
  EXPECT_EQ(gain->mDouble, 1.25);
}

TEST_F(TunedValuesTest, OnlyFilesWithALiveValueAreReadAndOlderFilesCountAsUnchanged) {
  TunedValues empty;
  EXPECT_EQ(empty.Reload(mFiles, 0).mMessage, "WARNING: No file changes detected.  Files parsed: \r\n  none");

  TunedSource used(mDir, "used.cpp"), unused(mDir, "unused.cpp");
  used.Write({"int a = M(3);"}, 10);
  unused.Write({"int b = M(broken"}, 10);
  TunedRecord* a = used.Mark(mValues, 1);
  mValues.Mark(unused.Path(), 1, Kiln::kTunedInt);  // never read by running code

  // Sources older than the program: read, but no change to report.
  const TuningOutcome outcome = Reload(used.Ticks() + kTicksPerSecond);
  EXPECT_FALSE(outcome.mChanged);
  EXPECT_EQ(outcome.mMessage, "WARNING: No file changes detected.  Files parsed: \r\n  " + used.Path());
  EXPECT_EQ(a->mInt, 3);
}

TEST_F(TunedValuesTest, ABadFileIsReportedWithFileAndLineAndChangesNothing) {
  struct Case {
    std::vector<std::string> lines;
    int line;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"int a = M(1);", "const char* s = \"open;", "int b = M(2);"}, 2, "Error parsing quotes"},
      {{"int a = M(1);", "int b = M(2 + 1);"}, 2, ".  Parsing Error."},
      {{"int a = M(1);", "int b = M(\"bad \\q escape\");"}, 2, ".  Parsing Error."},
      {{"int a = M(1);", "int b = M(2); /* never", "closed"}, 2, "Error parsing c comment"},
      {{"int a = M(1);", "int b = M(2); // goes on \\"}, 2, "Error parsing c++ comment"},
      {{"int a = M(1);", "const char* s = \"goes on \\", "and on \\"}, 3, "Error parsing quotes"},
  };
  for (const Case& c : cases) {
    TunedValues values;
    TunedSource source(mDir);
    source.Write({"int a = M(100);", "int b = M(200);"}, 5);
    TunedRecord* a = source.Mark(values, 1);
    TunedRecord* b = source.Mark(values, 2);
    ASSERT_TRUE(values.Reload(mFiles, 0).mChanged);

    source.Write(c.lines, 6);
    const TuningOutcome outcome = values.Reload(mFiles, 0);
    EXPECT_FALSE(outcome.mChanged);
    EXPECT_TRUE(outcome.mIsError);
    EXPECT_EQ(outcome.mCaption, "MODVAL ERROR");
    const std::string where = "ERROR in " + source.Path() + " on line " + std::to_string(c.line);
    EXPECT_EQ(outcome.mMessage.rfind(where, 0), 0u) << outcome.mMessage;
    EXPECT_NE(outcome.mMessage.find(c.error), std::string::npos) << outcome.mMessage;
    // Nothing of the bad file went in, not even its good first line.
    EXPECT_EQ(a->mInt, 100) << c.error;
    EXPECT_EQ(b->mInt, 200) << c.error;

    // Mended, the edit is still seen as a change.
    source.Write({"int a = M(101);", "int b = M(201);"}, 6);
    EXPECT_TRUE(values.Reload(mFiles, 0).mChanged) << c.error;
    EXPECT_EQ(a->mInt, 101);
  }
}

TEST_F(TunedValuesTest, AMissingFileAndALongLineAreHandled) {
  TunedSource source(mDir);
  source.Write({"int pad = 0; // " + std::string(20000, 'x'), "int a = M(4);"}, 1);
  TunedRecord* a = source.Mark(mValues, 2);
  EXPECT_TRUE(Reload().mChanged);
  EXPECT_EQ(a->mInt, 4);  // lines are counted whatever their length

  fs::remove(source.Path());
  const TuningOutcome outcome = Reload();
  EXPECT_TRUE(outcome.mIsError);
  EXPECT_EQ(outcome.mCaption, "MODVAL ERROR!");
  EXPECT_EQ(outcome.mMessage, "ERROR: Unable to open " + source.Path() + " for reparsing.");
  EXPECT_EQ(a->mInt, 4);
}

// Marked uses read the running application's registry.
class TunedMacroTest : public testsupport::AppFixture {};

TEST_F(TunedMacroTest, AMarkedUseGivesItsCompiledInValueUntilReloaded) {
  const int line = __LINE__ + 1;
  const int speed = KILN_M(7);
  const double gain = KILN_M(0.5);
  const std::string name = KILN_M("soup");
  EXPECT_EQ(speed, 7);
  EXPECT_EQ(gain, 0.5);
  EXPECT_EQ(name, "soup");
  // Reading it made its record live.
  EXPECT_NE(App().Tuned().Redirect(__FILE__, line), nullptr);
}

// ---- Alt+R through the application's key path ------------------------------------------------------

class TunedValuesKeyTest : public testsupport::AppFixture {
 protected:
  void SetUp() override {
    InitAndRun();
    App().Aids().mKeysOn = true;
    App().UseTunedValues(&mValues);
  }
  void TearDown() override { App().UseTunedValues(nullptr); }

  void PressAltR() {
    Windows().Push(platform::InputEvent::KeyDown(Kiln::VK_MENU));
    Windows().Push(platform::InputEvent::KeyDown('R'));
    DrainMessages();
  }

  testsupport::TempDir mDir;
  TunedValues mValues;
};

TEST_F(TunedValuesKeyTest, AltRReloadsAndClicksOnSuccess) {
  TunedSource source(mDir);
  source.Write({"int a = M(42);"}, 1);
  TunedRecord* a = source.Mark(mValues, 1);
  PressAltR();
  EXPECT_EQ(a->mInt, 42);
  EXPECT_TRUE(Desktop().MessageBoxes().empty());
  EXPECT_TRUE(App().HasDebugClickSound());
  EXPECT_TRUE(App().mWidgetManager->mKeysHeld[Kiln::VK_MENU]);
}

TEST_F(TunedValuesKeyTest, AltRShowsTheWarningOrErrorAndForgetsHeldKeys) {
  PressAltR();
  ASSERT_EQ(Desktop().MessageBoxes().size(), 1u);
  platform::FakeDesktop::MessageBoxCall box = Desktop().MessageBoxes()[0];
  EXPECT_EQ(box.caption, "MODVAL WARNING!");
  EXPECT_EQ(box.icon, platform::MessageIcon::Warning);
  EXPECT_EQ(box.text, "WARNING: No file changes detected.  Files parsed: \r\n  none");
  EXPECT_FALSE(App().HasDebugClickSound());
  // The box swallowed the release of Alt.
  EXPECT_FALSE(App().mWidgetManager->mKeysHeld[Kiln::VK_MENU]);

  TunedSource source(mDir);
  source.Write({"int a = M(1);", "int b = M(oops);"}, 1);
  TunedRecord* a = source.Mark(mValues, 1);
  source.Mark(mValues, 2);
  PressAltR();
  ASSERT_EQ(Desktop().MessageBoxes().size(), 2u);
  box = Desktop().MessageBoxes()[1];
  EXPECT_EQ(box.caption, "MODVAL ERROR");
  EXPECT_EQ(box.icon, platform::MessageIcon::Error);
  EXPECT_EQ(box.text, "ERROR in " + source.Path() + " on line 2.  Parsing Error.");
  EXPECT_FALSE(a->mRead);
  EXPECT_FALSE(App().HasDebugClickSound());
}

}  // namespace
