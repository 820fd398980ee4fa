// Records the test player on one level, for measuring the program in a real
// window: scripts/window-load plays the recording back under a virtual X
// server. Runs only when KILN_RECORD_LEVEL names the level and KILN_RECORD_DIR
// the folder that receives "level.dmo" and "home/" (the save folder the
// recording started from, which the replay must start from too).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/program/GameApp.h"
#include "support/ReplaySession.h"

namespace {

namespace fs = std::filesystem;

class Session : public testsupport::ReplaySession {
 public:
  bool Record(const fs::path& home, const std::string& demo, int updates) {
    UseHome(home);
    if (!Begin("-record", demo) || !EnterPreparedLevel("Tester")) return false;
    // The replay is measured from here on.
    std::printf("level entered at update %d\n", App().mUpdateCount);
    PlayFor(updates);
    return CloseWindow();
  }
};

TEST(LevelRecordingTest, RecordsTheTestPlayerOnALevel) {
  const char* level = std::getenv("KILN_RECORD_LEVEL");
  const char* dir = std::getenv("KILN_RECORD_DIR");
  if (level == nullptr || dir == nullptr) GTEST_SKIP() << "KILN_RECORD_LEVEL and KILN_RECORD_DIR are not set";
  const fs::path out = fs::absolute(dir);
  const char* seconds = std::getenv("KILN_RECORD_SECONDS");
  const int updates = (seconds != nullptr ? std::atoi(seconds) : 60) * 100;
  {
    Session session;
    if (!session.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(session.PrepareHome("Tester", std::atoi(level), out / "home"));
  }
  Session session;
  session.UseGeneratedData();
  ASSERT_TRUE(session.Record(out / "home", (out / "level.dmo").string(), updates));
}

}  // namespace
