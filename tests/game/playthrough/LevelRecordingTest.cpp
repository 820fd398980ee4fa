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
#include "support/TestPlayer.h"

namespace {

namespace fs = std::filesystem;

class Session : public testsupport::TestPlayer {
 public:
  void TestBody() override {}
  using TestPlayer::App;
  using TestPlayer::UseGeneratedData;

  // Writes a profile that has won every level before `level` and keeps it.
  bool Prepare(int level, const fs::path& home) {
    if (!StartPreparedGame("Tester", level)) return false;
    RunUpdates(50);
    Platform().Windows().Push(platform::InputEvent::Of(platform::EventKind::Close));
    RunUpdates(5);
    std::error_code error;
    fs::remove_all(home, error);
    fs::create_directories(home);
    fs::copy(SaveDir().parent_path().parent_path(), home, fs::copy_options::recursive, error);
    return !error;
  }

  bool Record(const fs::path& home, const std::string& demo, int updates) {
    fs::copy(home, SaveDir().parent_path().parent_path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    platform::ProcessFacts facts;
    facts.commandLine = "game -record -demofile=" + demo;
    Platform().Desktop().SetProcess(facts);
    if (!StartGame() || !ClickThroughToTitle("Tester") || !PlayFromTitle() || !EnterLevelFromMap()) return false;
    // The replay is measured from here on.
    std::printf("level entered at update %d\n", App().mUpdateCount);
    PlayFor(updates);
    Platform().Windows().Push(platform::InputEvent::Of(platform::EventKind::Close));
    RunUpdates(1);
    return App().mShutdown;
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
    ASSERT_TRUE(session.Prepare(std::atoi(level), out / "home"));
  }
  Session session;
  session.UseGeneratedData();
  ASSERT_TRUE(session.Record(out / "home", (out / "level.dmo").string(), updates));
}

}  // namespace
