#include "support/ReplaySession.h"
#include "game/level/LevelDoor.h"

#include <chrono>
#include <thread>

#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"

namespace testsupport {

namespace fs = std::filesystem;

std::ostream& operator<<(std::ostream& out, const ReplayOutcome& o) {
  return out << "update " << o.mUpdate << ", money " << o.mMoney << ", level tick " << o.mLevelTick << ", lit "
             << o.mLitBurners << ", frame " << o.mFrameHash;
}

bool ReplaySession::Begin(const std::string& mode, const std::string& demoFile) {
  platform::ProcessFacts facts;
  facts.commandLine = "game " + mode + " -demofile=" + demoFile;
  Platform().Desktop().SetProcess(facts);
  return StartGame();
}

bool ReplaySession::PrepareHome(const std::string& name, int level, const fs::path& home) {
  if (!StartPreparedGame(name, level)) return false;
  RunUpdates(50);
  Platform().Windows().Push(platform::InputEvent::Of(platform::EventKind::Close));
  RunUpdates(5);
  std::error_code error;
  fs::remove_all(home, error);
  fs::create_directories(home);
  fs::copy(SaveDir().parent_path().parent_path(), home, fs::copy_options::recursive, error);
  return !error;
}

void ReplaySession::UseHome(const fs::path& home) {
  fs::copy(home, SaveDir().parent_path().parent_path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

bool ReplaySession::EnterPreparedLevel(const std::string& name) {
  return ClickThroughToTitle(name) && PlayFromTitle() && EnterLevelFromMap();
}

ReplayOutcome ReplaySession::Note() {
  ReplayOutcome o;
  o.mUpdate = App().mUpdateCount;
  if (const Kiln::LevelDoor* level = App().Door()) {
    const Kiln::LevelView view = level->View();
    o.mMoney = view.mMoney;
    o.mLevelTick = view.mTick;
    o.mLitBurners = LitBurners();
  }
  const platform::CapturedFrame frame = PresentFrame();
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the presented pixels
  for (uint32_t pixel : frame.pixels) hash = (hash ^ pixel) * 1099511628211ull;
  o.mFrameHash = hash;
  return o;
}

bool ReplaySession::CloseWindow() {
  const int update = App().mUpdateCount;
  Platform().Windows().Push(platform::InputEvent::Of(platform::EventKind::Close));
  RunUpdates(1);
  // The run ends as the program's own does once its loop is left, so that the
  // program plays the recording back to its end.
  App().EndRun();
  return App().mShutdown && App().mUpdateCount == update;
}

ReplayOutcome ReplaySession::Replay(int untilUpdate) {
  // While the replay waits for its own loading thread to reach the recorded
  // hand-over, updates stop; the thread runs on real time.
  for (int waits = 0; App().mUpdateCount < untilUpdate && waits < 20000;) {
    if (RunUpdates(1)) {
      // The cursor thread's work (off in tests): the drawn pointer follows
      // the recorded mouse, as the live one follows the player's.
      App().CursorThreadStep();
      continue;
    }
    if (ExitCode() || App().mShutdown) break;
    ++waits;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const ReplayOutcome end = Note();
  // The recorded close comes next and ends the replay where the recording ended.
  for (int pumps = 0; !App().mShutdown && pumps < 100; ++pumps) RunUpdates(1);
  EXPECT_TRUE(App().mShutdown) << "the replay did not close as the recording did";
  EXPECT_EQ(App().mUpdateCount, untilUpdate);
  return end;
}

}  // namespace testsupport
