/*
 * Checks the leak report that a tracker writes when it is destroyed. Each test puts its tracker in
 * an inner block, so that the report is out before the file and the debug text are compared. The
 * fixture moves the working folder to a temporary one and back, and the global switch decides
 * whether a report is made.
 */
#include "app/AllocationTracker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/FakePlatformFixture.h"
#include "support/TempDir.h"

namespace {

using namespace Kiln;

// The leak report is written to the working folder; each test works in its own.
class LeakReportTest : public testsupport::FakePlatformFixture {
 protected:
  LeakReportTest() : mOldFolder(std::filesystem::current_path()) { std::filesystem::current_path(mFolder.Path()); }
  ~LeakReportTest() override {
    // The switch is global and would carry over into later tests. The folder is left here because
    // mFolder is destroyed only after this body.
    gReportLeaksAtExit = false;
    std::filesystem::current_path(mOldFolder);
  }

  testsupport::TempDir mFolder;
  std::filesystem::path mOldFolder;
};

TEST_F(LeakReportTest, ReportListsRecordsInAddressOrderWithTotal) {
  gReportLeaksAtExit = true;
  {
    AllocationTracker tracker;
    tracker.Track(0x2000, 2048, "graphics\\Image.cpp", 20);
    // Tracked second but at the lower address, so it must be listed first.
    tracker.Track(0x1000, 1, "app\\Buffer.cpp", 10);
    tracker.Track(0x3000, 5, "freed.cpp", 30);
    tracker.Untrack(0x3000);
  }
  const std::string expected =
      "Memory Leak Report for Sat Jan 01 00:00:00 2000\n"
      "\n"
      "app\\Buffer.cpp(10) : Leak 1 byte\n"
      "graphics\\Image.cpp(20) : Leak 2048 bytes\n"
      "-----------------------------------------------------------\n"
      "Total Unfreed: 2049 bytes (2KB)\n"
      "\n";
  EXPECT_EQ(mFolder.Read("mem_leaks.txt"), expected);
  EXPECT_EQ(Desktop().DebugText(), "\n" + expected);
}

TEST_F(LeakReportTest, NoReportWhileTheSwitchIsOff) {
  {
    AllocationTracker tracker;
    tracker.Track(0x1000, 64, "a.cpp", 1);
  }
  EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "mem_leaks.txt"));
  EXPECT_EQ(Desktop().DebugText(), "");
}

}  // namespace
