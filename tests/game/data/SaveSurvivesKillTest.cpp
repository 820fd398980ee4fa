// A save cut short by SIGKILL: a child process writes the two save files over
// and over, and is killed at many points of the write. The next start must read
// either the old or the new file, never a broken one, and set nothing aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "game/data/HighScores.h"
#include "game/data/PlayersFile.h"
#include "game/data/SaveFixture.h"
#include "platform/Platform.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/ChildProcess.h"
#include "support/GameHarness.h"

namespace {

using Kiln::SaveResult;

constexpr int kRounds = 40;

// Two versions of each file, told apart by their first name; a few full
// profiles make the write long enough for a kill to land inside it.
Kiln::PlayerRoster Roster(const std::string& tag) {
  Kiln::PlayerRoster roster;
  for (int i = 0; i < 6; ++i) {
    Kiln::PlayerProfile& p = roster.Add(tag + std::to_string(i));
    p.mLevel = 1 + i * 11;
    p.mMoney = 1000 * i;
    for (auto& record : p.mLevels) record.mOwnedDishes.assign(3, tag + "-dish");
    for (auto& record : p.mLevels) record.mOwnedDishCount = 3;
  }
  roster.mCurrentPlayer = 0;
  return roster;
}

Kiln::HighScoreTable Scores(const std::string& tag) {
  Kiln::HighScoreTable table;
  std::array<std::string, Kiln::kHighScoreRows> names;
  names.fill(tag);
  table.AddDefaultHighScores(names);
  return table;
}

class SaveSurvivesKillTest : public gametest::SaveFolderTest {};

TEST_F(SaveSurvivesKillTest, AKilledSaveLeavesTheOldOrTheNewFile) {
  const Kiln::PlayerRoster rosters[2] = {Roster("Old"), Roster("New")};
  const Kiln::HighScoreTable tables[2] = {Scores("Old"), Scores("New")};
  ASSERT_EQ(Kiln::SavePlayers(App(), Folder(), rosters[0]), SaveResult::Ok);
  ASSERT_EQ(tables[0].Save(App(), Folder()), SaveResult::Ok);

  std::mt19937 random(23);
  std::set<std::string> seen;
  for (int round = 0; round < kRounds; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      const char go = 1;
      if (write(ready[1], &go, 1) != 1) _exit(2);
      for (int i = 1;; ++i) {  // the new version first
        Kiln::SavePlayers(App(), Folder(), rosters[i % 2]);
        tables[i % 2].Save(App(), Folder());
        // One byte per pair written.
        if (write(ready[1], &go, 1) != 1) _exit(2);
      }
    }
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    // Every other round lets a first pair finish, so that kills also fall on
    // files already replaced once, however slow the machine.
    if (round % 2 == 1) {
      ASSERT_EQ(read(ready[0], &go, 1), 1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    kill(child, SIGKILL);
    close(ready[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    Kiln::PlayerRoster loaded;
    ASSERT_EQ(Kiln::LoadPlayers(App(), Folder(), &loaded), SaveResult::Ok) << "round " << round;
    ASSERT_EQ(loaded.mPlayers.size(), 6u);
    const std::string name = loaded.mPlayers[0]->mName;
    EXPECT_TRUE(name == "Old0" || name == "New0") << name;
    seen.insert(name);
    EXPECT_EQ(loaded.mPlayers[5]->mName.substr(0, 3), name.substr(0, 3)) << "one file, one version";

    Kiln::HighScoreTable scores;
    ASSERT_EQ(scores.Load(App(), Folder()), SaveResult::Ok) << "round " << round;
    EXPECT_TRUE(scores.mEntries.front().mName == "Old" || scores.mEntries.front().mName == "New");
    EXPECT_FALSE(Exists("players.dat.bad"));
    EXPECT_FALSE(Exists("highscores.dat.bad"));
  }
  // The kills fell at different points of the writing, not all before it.
  EXPECT_EQ(seen.size(), 2u);
}

// A save killed half-way leaves its temporary file beside the target. The next
// start of the game removes those whose writer is gone, and nothing else.
class LeftoverTempsTest : public testsupport::GameHarness {};

std::vector<std::string> TempNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp") != std::string::npos) names.push_back(name);
  }
  return names;
}

TEST_F(LeftoverTempsTest, AStartRemovesTheTempFilesOfKilledSaves) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  const std::filesystem::path saves = SaveDir();
  std::filesystem::create_directories(saves);
  const std::string profiles = "profiles as they were";
  std::ofstream(saves / "players.dat", std::ios::binary) << profiles;

  // A writer of one of the game's files killed while its temporary file is
  // there, until one is left.
  const std::string bulk = (saves / "highscores.dat").string();
  const std::vector<char> bytes(32 << 20, 'x');
  std::vector<std::string> left;
  pid_t dead = 0;
  for (int round = 0; round < 50 && left.empty(); ++round) {
    dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) {
      while (true) platform::Current().files->WriteAtomically(bulk, bytes.data(), bytes.size());
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (TempNames(saves).empty() && std::chrono::steady_clock::now() < deadline) {}
    kill(dead, SIGKILL);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    left = TempNames(saves);
  }
  ASSERT_FALSE(left.empty()) << "no kill landed inside a write";

  // Names that only look like one, a link, and the file of a writer still running stay.
  const pid_t running = fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    pause();
    _exit(0);
  }
  const std::string deadTag = std::to_string(dead);
  const std::vector<std::string> kept = {"players.dat.tmp",
                                         "players.dat.tmp" + deadTag,
                                         "players.dat.tmp" + deadTag + ".x",
                                         ".tmp" + deadTag + ".0",
                                         "players.dat.tmp" + std::to_string(running) + ".0",
                                         platform::TempName("players.dat", running, 0),
                                         "notes.txt"};
  for (const std::string& name : kept) std::ofstream(saves / name) << "kept";
  std::filesystem::create_symlink("players.dat", saves / ("link.tmp" + deadTag + ".0"));

  const bool started = StartGame();
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  ASSERT_TRUE(started);
  for (const std::string& name : left) EXPECT_FALSE(std::filesystem::exists(saves / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(saves / name)) << name;
  EXPECT_TRUE(std::filesystem::is_symlink(saves / ("link.tmp" + deadTag + ".0")));
  EXPECT_EQ(testsupport::ReadAll((saves / "players.dat").string()), profiles);
}

}  // namespace
