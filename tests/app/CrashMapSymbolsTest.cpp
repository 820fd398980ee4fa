// Crash reports read the program's symbol map: a child that really faults inside a
// static function names it with its source line; the map reader's line patterns;
// and the rewrite of section:offset pairs against a small map.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CrashReporter.h"
#include "support/CurrentFileSystem.h"
#include "support/TempDir.h"

namespace {

using Kiln::CrashReporter;
using testsupport::TempDir;

// Static, so the dynamic symbol lookup cannot name it: only the map can.
constexpr int kFaultLine = __LINE__ + 4;
__attribute__((noinline, no_sanitize("address", "undefined"))) void FaultInStaticFunction() {
  volatile uintptr_t address = 16;
  asm volatile("" ::: "memory");
  *reinterpret_cast<volatile int*>(address) = 1;
}

void FaultWithMap(const std::filesystem::path& folder, const std::string& mapFile) {
  std::filesystem::current_path(folder);
  CrashReporter::gMapFileName = mapFile;
  CrashReporter::Install();
  FaultInStaticFunction();
}

class CrashMapFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
  // The report is written through the platform's file system, with no desktop.
  testsupport::CurrentFileSystem mFiles;
};

TEST_F(CrashMapFaultTest, AStaticFunctionIsNamedWithItsSourceLine) {
  TempDir dir;
  EXPECT_EXIT(FaultWithMap(dir.Path(), ""), ::testing::KilledBySignal(SIGSEGV), "");
  const std::string report = dir.Read("crash.txt");
  EXPECT_NE(report.find("Logical Address: (anonymous namespace)::FaultInStaticFunction()+0x"), std::string::npos)
      << report;
  const std::string line = "CrashMapSymbolsTest.cpp line " + std::to_string(kFaultLine) + " +0x";
  EXPECT_NE(report.find(line), std::string::npos) << report;
  // The stack names it too, on a line of its own followed by the source line.
  const size_t frame = report.find(" (anonymous namespace)::FaultInStaticFunction()+0x");
  ASSERT_NE(frame, std::string::npos) << report;
  EXPECT_NE(report.find("\r\n    ", frame), std::string::npos);
}

TEST_F(CrashMapFaultTest, WithoutAMapTheReportKeepsItsSectionOffsetPairs) {
  TempDir dir;
  EXPECT_EXIT(FaultWithMap(dir.Path(), dir.File("missing.map")), ::testing::KilledBySignal(SIGSEGV), "");
  const std::string report = dir.Read("crash.txt");
  EXPECT_NE(report.find("Logical Address: 0001:"), std::string::npos) << report;
  EXPECT_EQ(report.find("FaultInStaticFunction"), std::string::npos) << report;
  EXPECT_EQ(report.find(" line "), std::string::npos) << report;
}

// raise() faults inside the C library: its offsets are not the program's.
__attribute__((noinline)) void RaiseWithMap(const std::filesystem::path& folder) {
  std::filesystem::current_path(folder);
  CrashReporter::gMapFileName.clear();
  CrashReporter::Install();
  std::raise(SIGSEGV);
  std::abort();  // keeps raise() a call of its own, not a jump that drops this frame
}

TEST_F(CrashMapFaultTest, AddressesInSharedLibrariesAreNeverLookedUpInTheProgramsMap) {
  TempDir dir;
  EXPECT_EXIT(RaiseWithMap(dir.Path()), ::testing::KilledBySignal(SIGSEGV), "");
  const std::string report = dir.Read("crash.txt");
  EXPECT_NE(report.find("Logical Address: 0002:"), std::string::npos) << report;
  // The program's own frame below it is still named.
  EXPECT_NE(report.find("RaiseWithMap"), std::string::npos) << report;
}

// A build keeps the map beside the program; an installation keeps it in
// lib/<program>/ beside the program's folder (bin/ or games/).
TEST_F(CrashMapFaultTest, TheMapIsFoundBesideTheProgramElseInItsInstalledLibFolder) {
  TempDir dir;
  const std::string program = dir.File("games/emberdish");
  dir.Write("games/emberdish", "program");
  dir.Write("lib/other/other.map", "another program's map");
  EXPECT_EQ(CrashReporter::FindMapFile(program), "");
  dir.Write("lib/emberdish/emberdish.map", "installed");
  const std::string installed = CrashReporter::FindMapFile(program);
  ASSERT_FALSE(installed.empty());
  EXPECT_TRUE(std::filesystem::equivalent(installed, dir.File("lib/emberdish/emberdish.map"))) << installed;
  dir.Write("games/emberdish.map", "built");
  EXPECT_EQ(CrashReporter::FindMapFile(program), dir.File("games/emberdish.map"));
}

TEST(CrashParseHexTest, AcceptsOnlyHexadecimalDigits) {
  struct Case {
    const char* text;
    bool ok;
    unsigned value;
  };
  const Case cases[] = {
      {"0001", true, 1},          {"00401A2f", true, 0x401A2F}, {"FFFFFFFF", true, 0xFFFFFFFF},
      {"abcdef", true, 0xABCDEF}, {" 001", false, 0},           {"0x10", false, 0},
      {"-1", false, 0},           {"12G4", false, 0},           {"", false, 0},
  };
  for (const Case& c : cases) {
    unsigned value = 7;
    EXPECT_EQ(CrashReporter::ParseHex(c.text, &value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 7u) << c.text;
  }
}

// Two functions in section 0001, one in 0002, and a line table for the first.
const char* const kMap =
    " Start         Length     Name                   Class\n"
    " 0001:00000000 00010000H .text                   CODE\n"
    "\n"
    "  Address         Publics by Value              Rva+Base       Lib:Object\n"
    "\n"
    " 0001:00000100       ?Cook@Stove@@QAEXH@Z       00401100 f   stove.obj\n"
    " 0001:00000200       _Serve                     00401200 f   table.obj\n"
    " 0002:00000010       _Data                      00402010     data.obj\n"
    " 0001:00000300       _NoBlankAfterName\n"
    "\n"
    "Line numbers for .\\stove.obj(c:\\src\\stove.cpp) segment .text\n"
    "\n"
    "    12 0001:00000100    13 0001:0000010C    14 0001:00000120    15 0001:00000130\n"
    "    16 0001:00000140\n";

TEST(CrashMapTextTest, ReadsSymbolLinesAndFullLineRowsOnly) {
  const CrashReporter::MapTables tables = CrashReporter::ReadMapText(kMap);
  using Key = CrashReporter::MapKey;
  EXPECT_EQ(tables.symbols.at(Key(1, 0x100)), "?Cook@Stove@@QAEXH@Z");
  EXPECT_EQ(tables.symbols.at(Key(1, 0x200)), "_Serve");
  EXPECT_EQ(tables.symbols.at(Key(2, 0x10)), "_Data");
  // The segment table's index 20 is not blank; a name with no blank after it is ignored.
  EXPECT_EQ(tables.symbols.count(Key(1, 0)), 0u);
  EXPECT_EQ(tables.symbols.count(Key(1, 0x300)), 0u);
  EXPECT_EQ(tables.symbols.size(), 3u);
  EXPECT_EQ(tables.lines.at(Key(1, 0x10C)), std::make_pair(std::string("c:\\src\\stove.cpp"), 13));
  EXPECT_EQ(tables.lines.at(Key(1, 0x130)).second, 15);
  // A short row is not a row.
  EXPECT_EQ(tables.lines.count(Key(1, 0x140)), 0u);
}

TEST(CrashMapTextTest, RewritesAddressesThatFallInAFunction) {
  struct Case {
    const char* address;
    const char* expected;
  };
  const Case cases[] = {
      // At a symbol's start: the name with no offset (not a source form: kept as
      // written); the nearest line entry lies in another function, so none is shown.
      {"0001:00000200", "_Serve"},
      // 0x10 into a function, a line entry 4 bytes before.
      {"0001:00000110", "?Cook@Stove@@QAEXH@Z+0x10\r\n    c:\\src\\stove.cpp line 13 +0x4"},
      // Before the first symbol of its section, or in a section of no symbol.
      {"0001:00000050", "0001:00000050"},
      {"0003:00000050", "0003:00000050"},
      // A function of another section is never borrowed.
      {"0002:00000000", "0002:00000000"},
  };
  const CrashReporter::MapTables tables = CrashReporter::ReadMapText(kMap);
  for (const Case& c : cases) {
    std::string report = std::string("Logical Address: ") + c.address + "\r\nRIP:0001 x\r\n";
    CrashReporter::RewriteWithMap(report, tables);
    EXPECT_EQ(report, std::string("Logical Address: ") + c.expected + "\r\nRIP:0001 x\r\n") << c.address;
  }
}

TEST(CrashMapTextTest, EveryPairOfAStackIsRewrittenInTurn) {
  std::string report = "0001:00000100 a\r\n0001:00000204 b\r\n00000000 0001:0000020";
  CrashReporter::RewriteWithMap(report, CrashReporter::ReadMapText(kMap));
  EXPECT_EQ(report,
            "?Cook@Stove@@QAEXH@Z\r\n    c:\\src\\stove.cpp line 12 +0x0 a\r\n"
            "_Serve+0x4 b\r\n"
            "00000000 0001:0000020");
}

}  // namespace
