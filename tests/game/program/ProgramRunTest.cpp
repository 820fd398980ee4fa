// The built program itself, started as a player starts it: the real platform on
// SDL's dummy video and sound drivers, with a home folder of its own; then ended
// the way a desktop session ends it. It must come down cleanly: exit code 0, and
// in the sanitizer build no leak or undefined-behaviour report (either would
// change the exit code and write to the error stream). Around it, what the
// program says on its command line and to a second copy of itself.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/data/PlayersFile.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/ChildProcess.h"
#include "support/ReplaySession.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::Catches;
using testsupport::ReadAll;
using testsupport::WaitFor;

// One start of the program: its folder, arguments and display, and where its
// two output streams went.
class ProgramRun {
 public:
  ProgramRun(testsupport::TempDir& home, const std::string& tag) : mHome(home), mTag(tag) {}

  // The display name is the test's own: the program lets one copy run per user
  // and display, and a game someone is playing must not turn this one away.
  void Start(const std::string& folder, std::vector<std::string> args, const std::string& display,
             const std::string& program = KILN_PROGRAM) {
    const std::string out = Out(), err = Errors();
    mPid = fork();
    ASSERT_GE(mPid, 0);
    if (mPid != 0) return;
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 || chdir(folder.c_str()) != 0) _exit(126);
    setenv("HOME", mHome.Path().c_str(), 1);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "WAYLAND_DISPLAY"})
      unsetenv(variable);
    if (mRunAs >= 0 && (setgroups(0, nullptr) != 0 || setgid(mRunAs) != 0 || setuid(mRunAs) != 0)) _exit(125);
    display.empty() ? unsetenv("DISPLAY") : setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }

  // The next start runs as this user and group (one number for both), not as
  // the test's own.
  void RunAs(int user) { mRunAs = user; }

  // Waits until the video system has started (it catches SIGTERM); false when
  // the program ended first.
  bool WaitUntilCatching() {
    const auto started = Clock::now();
    while (Clock::now() - started < std::chrono::seconds(120)) {
      if (waitpid(mPid, &mStatus, WNOHANG) == mPid) return false;
      if (Catches(mPid, SIGTERM)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Waits until the main loop is about to start (SIGTERM caught, resources
  // loaded; the sanitizer build loads slowly); false when it ended first.
  bool WaitUntilUp() {
    const auto started = Clock::now();
    while (Clock::now() - started < std::chrono::seconds(120)) {
      if (waitpid(mPid, &mStatus, WNOHANG) == mPid) return false;
      if (Catches(mPid, SIGTERM) && ReadAll(Errors()).find("Resource Loading Time") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Waits until its error stream says the text (the profiles are read once the
  // game's pictures have loaded, which on a busy machine can be after the
  // window is up); false when a minute passes first.
  bool WaitUntilSaid(const std::string& text) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (ReadAll(Errors()).find(text) == std::string::npos) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // Ends it as a session ends; the exit status, or a failure when it hangs.
  int EndWithSession() {
    kill(mPid, SIGTERM);
    return Finish(std::chrono::seconds(60));
  }

  // The status of a run that ends by itself.
  int Finish(std::chrono::seconds limit = std::chrono::seconds(60)) {
    if (WaitFor(mPid, limit, &mStatus) != 0) {
      kill(mPid, SIGKILL);
      waitpid(mPid, &mStatus, 0);
      ADD_FAILURE() << mTag << " did not end\n" << ReadAll(Errors());
      return -1;
    }
    EXPECT_TRUE(WIFEXITED(mStatus)) << mTag << " ended by signal " << WTERMSIG(mStatus) << "\n" << ReadAll(Errors());
    return WIFEXITED(mStatus) ? WEXITSTATUS(mStatus) : -1;
  }

  std::string Out() const { return mHome.File(mTag + ".out"); }
  std::string Errors() const { return mHome.File(mTag + ".err"); }

 private:
  testsupport::TempDir& mHome;
  std::string mTag;
  pid_t mPid = -1;
  int mStatus = 0;
  int mRunAs = -1;
};

std::string OwnDisplay(const char* what) { return ":kiln-" + std::string(what) + "-" + std::to_string(getpid()); }

void ExpectCleanReport(const std::string& report) {
  EXPECT_EQ(report.find("Sanitizer"), std::string::npos) << report;
  EXPECT_EQ(report.find("runtime error"), std::string::npos) << report;
}

// Started in the data folder (as scripts/run starts it) and from any other
// folder (the repository's root, an empty folder): it finds its data from its
// own location, and leaves the folder it was started in untouched.
TEST(ProgramRunTest, StartsFromAnyFolderAndEndsCleanlyWithTheSession) {
  testsupport::TempDir home;
  const std::filesystem::path empty = home.Path() / "empty";
  std::filesystem::create_directories(empty);
  const std::string folders[] = {KILN_DATA_DIR, std::filesystem::path(KILN_DATA_DIR).parent_path().parent_path(),
                                 empty.string()};
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    ProgramRun run(home, "run");
    run.Start(folder, {"-stats"}, OwnDisplay("run"));
    const bool up = run.WaitUntilUp();
    const std::string early = ReadAll(run.Errors());
    ASSERT_TRUE(up) << "the program ended by itself\n" << early;
    // Let it draw for a while, then end the session.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(run.EndWithSession(), 0) << ReadAll(run.Errors());
    const std::string report = ReadAll(run.Errors());
    // The closing figures (asked for with -stats) show that the main loop ran and drew.
    std::smatch draws;
    ASSERT_TRUE(std::regex_search(report, draws, std::regex(R"(Draw Count\s*=\s*(\d+))"))) << report;
    EXPECT_GT(std::stoi(draws[1]), 0) << report;
    ExpectCleanReport(report);
  }
  EXPECT_TRUE(std::filesystem::is_empty(empty));
  // Decoded sounds are kept in the user's cache folder, not beside the saves.
  EXPECT_TRUE(std::filesystem::exists(home.Path() / ".cache/emberdish"));
  EXPECT_FALSE(std::filesystem::exists(home.Path() / ".local/share/Quillmoor/Emberdish 2/cached"));
}

// A player's run says nothing on the error stream unless something is wrong.
TEST(ProgramRunTest, APlayersRunPrintsNoStatistics) {
  testsupport::TempDir home;
  ProgramRun run(home, "quiet");
  run.Start(KILN_DATA_DIR, {}, OwnDisplay("quiet"));
  ASSERT_TRUE(run.WaitUntilCatching()) << ReadAll(run.Errors());
  std::this_thread::sleep_for(std::chrono::seconds(3));  // loading ends, frames are drawn
  EXPECT_EQ(run.EndWithSession(), 0);
  const std::string report = ReadAll(run.Errors());
  for (const char* figure : {"Seconds", "Update Count", "Avg FPS", "Resource Loading Time"})
    EXPECT_EQ(report.find(figure), std::string::npos) << figure << "\n" << report;
}

// Recordings go below the application's data folder, which a fresh home does
// not have yet. One ended by the session plays back to its end by itself and
// says so with code 0; one that drifts from the run stops with code 3.
TEST(ProgramRunTest, RecordingsOnAFreshHomeAreWrittenAndPlayBackToTheirEnd) {
  namespace fs = std::filesystem;
  struct Case {
    std::vector<std::string> mArgs;
    const char* mFile;  // below the data folder
  };
  // -stats says when it is up.
  const Case cases[] = {{{"-stats", "-record"}, "emberdish.dmo"},
                        {{"-stats", "-record", "-recnum=3"}, "emberdish1.dmo"},
                        {{"-stats", "-record", "-demofile=recordings/level.dmo"}, "recordings/level.dmo"}};
  testsupport::TempDir home;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mFile);
    fs::remove_all(home.Path() / ".local");
    ProgramRun record(home, "record");
    record.Start(KILN_DATA_DIR, c.mArgs, OwnDisplay("record"));
    ASSERT_TRUE(record.WaitUntilUp()) << ReadAll(record.Errors());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(record.EndWithSession(), 0) << ReadAll(record.Errors());
    EXPECT_TRUE(fs::is_regular_file(home.Path() / ".local/share/Quillmoor/Emberdish 2" / c.mFile));
  }
  const fs::path recording = home.Path() / ".local/share/Quillmoor/Emberdish 2/recordings/level.dmo";
  ASSERT_TRUE(fs::is_regular_file(recording));

  ProgramRun play(home, "play");
  play.Start(KILN_DATA_DIR, {"-play", "-demofile=recordings/level.dmo"}, OwnDisplay("play"));
  EXPECT_EQ(play.Finish(std::chrono::seconds(120)), 0) << ReadAll(play.Errors());
  EXPECT_EQ(ReadAll(play.Errors()).find("Demo playback stopped"), std::string::npos) << ReadAll(play.Errors());

  // The first event's code changed: the run asks for one answer and meets another.
  std::string bytes = ReadAll(recording.string());
  ASSERT_GT(bytes.size(), 16u);
  const size_t textLength = static_cast<uint8_t>(bytes[12]) | static_cast<uint8_t>(bytes[13]) << 8;
  size_t stream = 14 + textLength;
  ASSERT_GT(bytes.size(), stream + 4);
  int32_t markers = 0;
  std::memcpy(&markers, bytes.data() + stream, 4);
  stream += 4 + static_cast<size_t>(markers) + 4;
  ASSERT_GT(bytes.size(), stream);
  bytes[stream] = static_cast<char>(bytes[stream] ^ 0x20);  // the code's lowest bit
  std::ofstream(home.File("drifted.dmo"), std::ios::binary) << bytes;
  ProgramRun drifted(home, "drifted");
  drifted.Start(KILN_DATA_DIR, {"-play", "-demofile=" + home.File("drifted.dmo")}, OwnDisplay("drifted"));
  EXPECT_EQ(drifted.Finish(std::chrono::seconds(120)), 3) << ReadAll(drifted.Errors());
  EXPECT_NE(ReadAll(drifted.Errors()).find("has drifted"), std::string::npos) << ReadAll(drifted.Errors());
}

TEST(ProgramRunTest, HelpAndVersionNeedNoDisplay) {
  testsupport::TempDir home;
  const std::pair<const char*, const char*> cases[] = {{"--help", "Usage: emberdish [OPTION]...\n"},
                                                       {"-h", "Usage: emberdish [OPTION]...\n"},
                                                       {"--version", "Emberdish 2 1.0.8\n"}};
  for (const auto& [option, begins] : cases) {
    ProgramRun run(home, "info");
    run.Start(home.Path().string(), {option}, "");
    EXPECT_EQ(run.Finish(), 0) << option;
    const std::string out = ReadAll(run.Out());
    EXPECT_EQ(out.rfind(begins, 0), 0u) << option << ": " << out;
    EXPECT_EQ(ReadAll(run.Errors()), "") << option;
  }
}

TEST(ProgramRunTest, AnUnknownArgumentGivesTheUsageOnTheErrorStreamAndCodeTwo) {
  testsupport::TempDir home;
  ProgramRun run(home, "bad");
  run.Start(KILN_DATA_DIR, {"--frobnicate"}, OwnDisplay("bad"));
  EXPECT_EQ(run.Finish(), 2);
  const std::string errors = ReadAll(run.Errors());
  EXPECT_NE(errors.find("Invalid command line parameter: --frobnicate\nUsage: emberdish [OPTION]..."),
            std::string::npos)
      << errors;
  EXPECT_EQ(ReadAll(run.Out()), "");
}

// Without its data the program says what it missed and where it looked, in this
// system's paths: the folder it was started in, then the folders beside itself.
TEST(ProgramRunTest, WithoutItsDataItSaysWhereItLooked) {
  testsupport::TempDir home;
  const std::filesystem::path lonely = home.Path() / "bin", program = lonely / "emberdish";
  std::filesystem::create_directories(lonely);
  std::filesystem::copy_file(KILN_PROGRAM, program);
  ProgramRun run(home, "nodata");
  run.Start(home.Path().string(), {}, OwnDisplay("nodata"), program.string());
  EXPECT_EQ(run.Finish(), 1);
  const std::string errors = ReadAll(run.Errors());
  const std::string where = lonely.string() + "/";
  EXPECT_NE(errors.find("The game's data (main.pak, or properties/resources.xml) was not found. Looked in:\n  " +
                        home.Path().string() + "\n  " + where + "\n  " + where + "data/\n  " + where +
                        "../share/emberdish/\n"),
            std::string::npos)
      << errors;
  EXPECT_EQ(errors.find('\\'), std::string::npos) << errors;
}

// A second start on the same display says so and leaves; the first plays on.
TEST(ProgramRunTest, ASecondCopySaysTheGameIsAlreadyRunning) {
  testsupport::TempDir home;
  const std::string display = OwnDisplay("twice");
  ProgramRun first(home, "first");
  first.Start(KILN_DATA_DIR, {"-stats"}, display);
  ASSERT_TRUE(first.WaitUntilUp()) << ReadAll(first.Errors());

  ProgramRun second(home, "second");
  second.Start(KILN_DATA_DIR, {}, display);
  EXPECT_EQ(second.Finish(), 0);
  const std::string said = ReadAll(second.Errors());
  EXPECT_NE(said.find("Emberdish 2 is already running"), std::string::npos) << said;

  // On another display, with saves of its own, another game runs beside it.
  testsupport::TempDir otherHome;
  ProgramRun elsewhere(otherHome, "elsewhere");
  elsewhere.Start(KILN_DATA_DIR, {"-stats"}, OwnDisplay("elsewhere"));
  EXPECT_TRUE(elsewhere.WaitUntilUp()) << ReadAll(elsewhere.Errors());
  EXPECT_EQ(elsewhere.EndWithSession(), 0);

  EXPECT_EQ(first.EndWithSession(), 0) << ReadAll(first.Errors());
  ExpectCleanReport(ReadAll(first.Errors()));
}

// Two copies writing one save folder would each overwrite the other's profiles:
// whatever display a second copy is started on (another one, or another name of
// the first one's), it says so and leaves, and the first one's profile stays.
TEST(ProgramRunTest, ASecondCopyOnTheSameSavesLeavesWhateverItsDisplay) {
  testsupport::TempDir home;
  const std::filesystem::path saves = home.Path() / ".local/share/Quillmoor/Emberdish2";
  std::filesystem::create_directories(saves);
  Kiln::PlayerRoster roster;
  roster.Add("Mirela");
  roster.mCurrentPlayer = 0;
  const Kiln::SaveWriter writer = Kiln::EncodePlayers(roster);
  const Kiln::Buffer& bytes = writer.Data();
  std::ofstream(saves / "players.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetDataLen());

  const std::string display = OwnDisplay("saves");
  ProgramRun first(home, "first");
  first.Start(KILN_DATA_DIR, {"-stats"}, display);
  ASSERT_TRUE(first.WaitUntilUp()) << ReadAll(first.Errors());
  for (const std::string& other : {OwnDisplay("other"), display + ".0"}) {
    SCOPED_TRACE(other);
    ProgramRun second(home, "second");
    second.Start(KILN_DATA_DIR, {}, other);
    EXPECT_EQ(second.Finish(std::chrono::seconds(30)), 0);
    const std::string said = ReadAll(second.Errors());
    EXPECT_NE(said.find("Emberdish 2 is already running with its saves in " + saves.string()), std::string::npos)
        << said;
  }
  EXPECT_EQ(first.EndWithSession(), 0) << ReadAll(first.Errors());

  Kiln::Buffer kept;
  const std::string file = ReadAll((saves / "players.dat").string());
  kept.SetData(reinterpret_cast<const uint8_t*>(file.data()), static_cast<int>(file.size()));
  Kiln::PlayerRoster loaded;
  ASSERT_EQ(Kiln::DecodePlayers(kept, &loaded), Kiln::SaveResult::Ok);
  ASSERT_EQ(loaded.mPlayers.size(), 1u);
  EXPECT_EQ(loaded.mPlayers[0]->mName, "Mirela");
}

// The folders a run of the program writes in, below its home.
struct WrittenFolders {
  explicit WrittenFolders(const std::filesystem::path& home)
      : mSettings(home / ".config/Quillmoor/Emberdish2"),
        mSaves(home / ".local/share/Quillmoor/Emberdish2"),
        mData(home / ".local/share/Quillmoor/Emberdish 2"),
        mCache(home / ".cache/emberdish") {}
  std::filesystem::path mSettings, mSaves, mData, mCache;
};

std::string Lines(const std::string& text, const std::string& holding) {
  std::istringstream in(text);
  std::string line, found;
  while (std::getline(in, line)) {
    if (line.find(holding) != std::string::npos) found += line + "\n";
  }
  return found;
}

// A write killed half-way leaves its temporary file in whichever folder it
// wrote: a start removes from the program's own folders the temporary files of
// the files it writes there whose writer is known to be gone, and nothing else:
// not one whose digest is that of no file the program writes in that folder,
// not a user's file of any name, not a live writer's (one in another pid
// namespace holds its lock), not one another program holds locked with fcntl
// or lockf, not a link, not what a cache folder that is a link leads to.
TEST(ProgramRunTest, AStartClearsOnlyItsOwnDeadWritersTempFiles) {
  namespace fs = std::filesystem;
  testsupport::TempDir home;
  const WrittenFolders folders(home.Path());
  const pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string deadTag = std::to_string(dead);
  // Each folder with files the program writes there, and one it writes elsewhere.
  struct Own {
    fs::path folder;
    std::vector<std::string> written;
    std::string writtenElsewhere;
  };
  const Own own[] = {{folders.mSettings, {"settings.ini"}, "players.dat"},
                     {folders.mSaves, {"players.dat", "highscores.dat.bad.7"}, "settings.ini"},
                     {folders.mData, {"emberdish.dmo", "emberdish1.dmo"}, "highscores.dat"}};
  enum class Held { Flock, Record, Lockf };
  std::vector<fs::path> gone, kept;
  std::vector<std::pair<fs::path, Held>> locked;
  for (const Own& o : own) {
    fs::create_directories(o.folder);
    gone.push_back(o.folder / platform::TempName(o.written.front(), dead, 0));
    gone.push_back(o.folder / platform::TempName(o.written.back(), 999999, 7));
    kept.push_back(o.folder / platform::TempName(o.written.front(), getpid(), 0));
    locked.emplace_back(o.folder / platform::TempName(o.written.front(), 999998, 0), Held::Flock);
    locked.emplace_back(o.folder / platform::TempName(o.written.front(), 999998, 1), Held::Record);
    locked.emplace_back(o.folder / platform::TempName(o.written.back(), 999998, 2), Held::Lockf);
    kept.push_back(o.folder / platform::TempName(o.writtenElsewhere, dead, 0));
    kept.push_back(o.folder / ".kiln-0123456789abcdef-999998-3.tmp");  // the digest of no file written
    kept.push_back(o.folder / (o.written.front() + ".tmp" + deadTag + ".0"));
    kept.push_back(o.folder / "thesis.odt.tmp999998.3");
    kept.push_back(o.folder / ("notes.tmp" + deadTag));
  }
  for (const auto& [file, held] : locked) kept.push_back(file);
  // The cache folder leads elsewhere: nothing there is the program's to take.
  fs::create_directories(home.Path() / "elsewhere");
  fs::create_directories(folders.mCache.parent_path());
  fs::create_directory_symlink(home.Path() / "elsewhere", folders.mCache);
  kept.push_back(home.Path() / "elsewhere" / platform::TempName("music.wav", dead, 0));
  for (const fs::path& file : gone) std::ofstream(file) << "cut short";
  for (const fs::path& file : kept) std::ofstream(file) << "kept";
  // Held by this process while the program runs: another program to it.
  std::vector<int> heldLocks;
  for (const auto& [file, held] : locked) {
    heldLocks.push_back(open(file.c_str(), O_RDWR | O_CLOEXEC));
    struct flock record {};
    record.l_type = F_RDLCK;
    record.l_whence = SEEK_SET;
    const int fd = heldLocks.back();
    ASSERT_EQ(held == Held::Flock   ? flock(fd, LOCK_EX | LOCK_NB)
              : held == Held::Lockf ? lockf(fd, F_TLOCK, 0)
                                    : fcntl(fd, F_SETLK, &record),
              0)
        << file;
  }
  const fs::path link = folders.mSettings / platform::TempName("settings.ini", dead, 1);
  fs::create_symlink("notes.txt", link);

  ProgramRun run(home, "run");
  run.Start(KILN_DATA_DIR, {"-stats"}, OwnDisplay("temps"));
  ASSERT_TRUE(run.WaitUntilUp()) << ReadAll(run.Errors());
  EXPECT_EQ(run.EndWithSession(), 0) << ReadAll(run.Errors());
  for (const int fd : heldLocks) close(fd);
  for (const fs::path& file : gone) EXPECT_FALSE(fs::exists(file)) << file;
  for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_regular_file(folders.mSettings / "settings.ini"));
}

// A dead writer's temporary file keeps its target's mode, so the start makes a
// read-only one writable to lock it; nothing else of the user's is changed. A
// read-only file of the user's that a tool merging equal files linked under a
// temporary file's name keeps its mode, as does a temporary file held locked;
// the game's own read-only one is taken. Root writes any file without asking,
// so the game is run as the files' owner: as nobody when the test is root.
TEST(ProgramRunTest, AStartChangesTheModeOfNoFileItLeaves) {
  namespace fs = std::filesystem;
  testsupport::TempDir home;
  const WrittenFolders folders(home.Path());
  const fs::path documents = home.Path() / "Documents";
  fs::create_directories(folders.mSaves);
  fs::create_directories(documents);
  const pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const fs::path thesis = documents / "thesis.odt";
  const fs::path linked = folders.mSaves / platform::TempName("players.dat", dead, 0);
  const fs::path own = folders.mSaves / platform::TempName("players.dat", dead, 1);
  const fs::path held = folders.mSaves / platform::TempName("players.dat", 999998, 2);
  std::ofstream(thesis) << "chapter one";
  fs::create_hard_link(thesis, linked);
  std::ofstream(own) << "cut short";
  std::ofstream(held) << "being read";
  const int heldFd = open(held.c_str(), O_RDONLY | O_CLOEXEC);
  struct flock record {};
  record.l_type = F_RDLCK;
  record.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(heldFd, F_SETLK, &record), 0);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  for (const fs::path& file : {thesis, own, held}) fs::permissions(file, readOnly);
  ProgramRun run(home, "run");
  if (geteuid() == 0) {
    constexpr int kNobody = 65534;
    ASSERT_EQ(chown(home.Path().c_str(), kNobody, kNobody), 0);
    for (const auto& entry : fs::recursive_directory_iterator(home.Path()))
      ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    run.RunAs(kNobody);
  }
  run.Start(KILN_DATA_DIR, {"-stats"}, OwnDisplay("modes"));
  ASSERT_TRUE(run.WaitUntilUp()) << ReadAll(run.Errors());
  EXPECT_EQ(run.EndWithSession(), 0) << ReadAll(run.Errors());
  close(heldFd);
  EXPECT_EQ(fs::status(thesis).permissions(), readOnly);
  EXPECT_EQ(ReadAll(thesis.string()), "chapter one");
  EXPECT_TRUE(fs::exists(linked)) << "a file of the user's under a second name is left alone";
  EXPECT_FALSE(fs::exists(own));
  ASSERT_TRUE(fs::exists(held));
  EXPECT_EQ(fs::status(held).permissions(), readOnly);
}

// The folder of a recording named on the command line may be anyone's: a start
// clears nothing there, whether it records, plays (and the replay fails) or
// neither. A recording whose name is as long as a name may be is kept.
TEST(ProgramRunTest, AStartLeavesTheFolderOfANamedRecordingAlone) {
  namespace fs = std::filesystem;
  testsupport::TempDir home;
  const fs::path documents = home.Path() / "Documents";
  fs::create_directories(documents);
  const std::string name = std::string(246, 'r') + ".dmo";
  const std::string demo = "-demofile=" + (documents / name).string();
  const fs::path files[] = {documents / "report.docx.tmp999999.0", documents / platform::TempName(name, 999999, 0)};
  struct Case {
    std::vector<std::string> args;
    bool comesUp;
  };
  const Case cases[] = {{{"-play", demo}, false}, {{"-stats", "-record", demo}, true}, {{"-stats", demo}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    for (const fs::path& file : files) std::ofstream(file) << "draft";
    ProgramRun run(home, "run");
    run.Start(KILN_DATA_DIR, c.args, OwnDisplay("documents"));
    if (c.comesUp) {
      ASSERT_TRUE(run.WaitUntilUp()) << ReadAll(run.Errors());
      EXPECT_EQ(run.EndWithSession(), 0) << ReadAll(run.Errors());
    } else {
      run.Finish(std::chrono::seconds(60));
      EXPECT_NE(ReadAll(run.Errors()).find("Demo file not found"), std::string::npos) << ReadAll(run.Errors());
    }
    for (const fs::path& file : files) EXPECT_EQ(ReadAll(file.string()), "draft") << file;
    if (c.args[1] == "-record") {
      EXPECT_TRUE(fs::is_regular_file(documents / name));
      EXPECT_EQ(ReadAll(run.Errors()).find("The recording is lost"), std::string::npos) << ReadAll(run.Errors());
    }
  }
}

// A copy turned away because another holds the saves leaves everything as it
// found it: no settings written, no recording.
TEST(ProgramRunTest, ACopyTurnedAwayByTheSavesLockWritesNothing) {
  namespace fs = std::filesystem;
  testsupport::TempDir home;
  const WrittenFolders folders(home.Path());
  fs::create_directories(folders.mSaves);
  const int held = open((folders.mSaves / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  ProgramRun second(home, "second");
  second.Start(KILN_DATA_DIR, {"-record"}, OwnDisplay("away"));
  EXPECT_EQ(second.Finish(std::chrono::seconds(60)), 0);
  close(held);
  const std::string said = ReadAll(second.Errors());
  EXPECT_NE(said.find("Emberdish 2 is already running with its saves in " + folders.mSaves.string()), std::string::npos)
      << said;
  EXPECT_FALSE(fs::exists(folders.mSettings / "settings.ini"));
  EXPECT_FALSE(fs::exists(folders.mData / "emberdish.dmo"));
}

// A saves folder whose lock file cannot be a lock runs the game unguarded, and
// says so once, with the reason.
TEST(ProgramRunTest, AnUnguardedSavesFolderIsSaidOnce) {
  namespace fs = std::filesystem;
  testsupport::TempDir home;
  const WrittenFolders folders(home.Path());
  fs::create_directories(folders.mSaves / ".lock");
  ProgramRun run(home, "run");
  run.Start(KILN_DATA_DIR, {"-stats"}, OwnDisplay("unguarded"));
  ASSERT_TRUE(run.WaitUntilUp()) << ReadAll(run.Errors());
  EXPECT_EQ(run.EndWithSession(), 0) << ReadAll(run.Errors());
  EXPECT_EQ(Lines(ReadAll(run.Errors()), "guard"),
            "Emberdish 2 runs without guarding its saves against a second copy: " + folders.mSaves.string() +
                "/.lock is a folder, not a file.\n");
}

// Each damaged profiles file is kept beside the ones kept before it, once: a
// start that meets the same damaged file again adds no copy. Each start says
// where the copy is.
TEST(ProgramRunTest, EachDamagedProfilesFileIsKeptOnce) {
  namespace fs = std::filesystem;
  testsupport::TempDir home;
  const WrittenFolders folders(home.Path());
  fs::create_directories(folders.mSaves);
  const std::string damage[] = {"first damage", "second damage, longer", "second damage, longer"};
  const fs::path kept[] = {folders.mSaves / "players.dat.bad", folders.mSaves / "players.dat.bad.1",
                           folders.mSaves / "players.dat.bad.1"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    std::ofstream(folders.mSaves / "players.dat", std::ios::binary) << damage[i];
    ProgramRun run(home, "run");
    run.Start(KILN_DATA_DIR, {"-stats"}, OwnDisplay("damaged"));
    ASSERT_TRUE(run.WaitUntilUp()) << ReadAll(run.Errors());
    const bool said =
        run.WaitUntilSaid((folders.mSaves / "players.dat").string() +
                          ": not a save file of this version; a copy of it is kept as " + kept[i].string());
    EXPECT_EQ(run.EndWithSession(), 0) << ReadAll(run.Errors());
    EXPECT_TRUE(said) << ReadAll(run.Errors());
  }
  EXPECT_EQ(ReadAll((folders.mSaves / "players.dat.bad").string()), damage[0]);
  EXPECT_EQ(ReadAll((folders.mSaves / "players.dat.bad.1").string()), damage[1]);
  EXPECT_FALSE(fs::exists(folders.mSaves / "players.dat.bad.2"));
}

// Money in the profiles file is held to a bound far above play. A file whose
// last won level left a purse just short of the top of an int (which the next
// win would have wrapped) is damage: said, and kept aside as any damage is. A
// file of the same shape with the purse and every score at the bound is read
// in silence. (A high-score file with a score past the bound follows it, so
// that its note marks the profiles as read.)
TEST(ProgramRunTest, MoneyPastTheBoundInTheProfilesFileIsDamageAndAtTheBoundIsNot) {
  namespace fs = std::filesystem;
  auto file = [](int money, int score) {
    Kiln::PlayerRoster roster;
    Kiln::PlayerProfile& player = roster.Add("Mirela");
    roster.mCurrentPlayer = 0;
    for (int level = 1; level <= 69; ++level) {
      player.mLevels[static_cast<size_t>(level - 1)].mScore = score;
      player.mLevels[static_cast<size_t>(level - 1)].mMoney = money;
    }
    // The writer owns the bytes: keep it while they are read.
    const Kiln::SaveWriter encoded = Kiln::EncodePlayers(roster);
    const Kiln::Buffer& bytes = encoded.Data();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetDataLen()));
  };
  const struct {
    const char* what;
    std::string bytes;
    bool damaged;
  } cases[] = {
      {"a purse near the top of an int", file(2147483642, 10), true},
      {"a score past the bound", file(100, Kiln::kMaxMoney + 1), true},
      {"the purse and every score at the bound", file(Kiln::kMaxMoney, Kiln::kMaxMoney), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir home;
    const WrittenFolders folders(home.Path());
    fs::create_directories(folders.mSaves);
    const fs::path players = folders.mSaves / "players.dat", scores = folders.mSaves / "highscores.dat";
    std::ofstream(players, std::ios::binary) << c.bytes;
    std::string table;
    for (int row = 0; row < 10; ++row) table += std::string("\1\0x", 3) + std::string(4 * 7, row == 9 ? '\x7F' : '\0');
    std::ofstream(scores, std::ios::binary) << table;
    ProgramRun run(home, "run");
    run.Start(KILN_DATA_DIR, {"-stats"}, OwnDisplay("bound"));
    ASSERT_TRUE(run.WaitUntilUp()) << ReadAll(run.Errors());
    const bool read = run.WaitUntilSaid(scores.string() + ": file holds impossible values; a copy of it is kept as " +
                                        scores.string() + ".bad");
    EXPECT_EQ(run.EndWithSession(), 0) << ReadAll(run.Errors());
    const std::string said = ReadAll(run.Errors());
    EXPECT_TRUE(read) << said;
    const std::string damage =
        players.string() + ": file holds impossible values; a copy of it is kept as " + players.string() + ".bad";
    if (c.damaged) {
      EXPECT_NE(said.find(damage), std::string::npos) << said;
      EXPECT_EQ(ReadAll(players.string() + ".bad"), c.bytes);
    } else {
      EXPECT_EQ(Lines(said, players.string()), "") << said;
      EXPECT_FALSE(fs::exists(players.string() + ".bad"));
    }
    EXPECT_EQ(ReadAll(players.string()), c.bytes) << "the file stays as it was";
  }
}

// A FIFO under the first kept name holds no bytes, not even none: an empty
// damaged profiles file is kept under the next name, and the start says which.
TEST(ProgramRunTest, AnEmptyDamagedProfilesFileIsNotTakenAsKeptByAFifo) {
  namespace fs = std::filesystem;
  testsupport::TempDir home;
  const WrittenFolders folders(home.Path());
  fs::create_directories(folders.mSaves);
  std::ofstream(folders.mSaves / "players.dat", std::ios::binary).flush();
  ASSERT_EQ(mkfifo((folders.mSaves / "players.dat.bad").c_str(), 0600), 0);
  ProgramRun run(home, "run");
  run.Start(KILN_DATA_DIR, {"-stats"}, OwnDisplay("fifo"));
  ASSERT_TRUE(run.WaitUntilUp()) << ReadAll(run.Errors());
  const bool said = run.WaitUntilSaid((folders.mSaves / "players.dat").string() +
                                      ": file ends inside a record; a copy of it is kept as " +
                                      (folders.mSaves / "players.dat.bad.1").string());
  EXPECT_EQ(run.EndWithSession(), 0) << ReadAll(run.Errors());
  EXPECT_TRUE(said) << ReadAll(run.Errors());
  EXPECT_TRUE(fs::is_fifo(folders.mSaves / "players.dat.bad"));
  ASSERT_TRUE(fs::is_regular_file(folders.mSaves / "players.dat.bad.1"));
  EXPECT_EQ(fs::file_size(folders.mSaves / "players.dat.bad.1"), 0u);
}

// A recording that cannot be written is said once, with the reason and the path
// as the system writes it.
TEST(ProgramRunTest, ALostRecordingIsSaidOnceWithItsReason) {
  namespace fs = std::filesystem;
  testsupport::TempDir home;
  const WrittenFolders folders(home.Path());
  fs::create_directories(folders.mData);
  std::ofstream(folders.mData / "recordings") << "a file where the folder would go";
  ProgramRun run(home, "record");
  run.Start(KILN_DATA_DIR, {"-stats", "-record", "-demofile=recordings\\level.dmo"}, OwnDisplay("lost"));
  ASSERT_TRUE(run.WaitUntilUp()) << ReadAll(run.Errors());
  EXPECT_EQ(run.EndWithSession(), 1) << ReadAll(run.Errors());
  EXPECT_EQ(Lines(ReadAll(run.Errors()), "level.dmo"),
            "The recording is lost: " + (folders.mData / "recordings/level.dmo").string() + ": Not a directory\n");
}

// What the test harness records, the program plays back to its end.
TEST(ProgramRunTest, ARecordingMadeThroughTheTestHarnessPlaysBackToItsEnd) {
  namespace fs = std::filesystem;
  testsupport::TempDir home;
  const fs::path file = home.Path() / "harness.dmo";
  {
    testsupport::ReplaySession record;
    if (!record.UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
    ASSERT_TRUE(record.Begin("-record", file.string()));
    record.RunUpdates(300);
    ASSERT_TRUE(record.CloseWindow());
  }
  ASSERT_TRUE(fs::is_regular_file(file));
  ProgramRun play(home, "play");
  play.Start(KILN_DATA_DIR, {"-play", "-demofile=" + file.string()}, OwnDisplay("harness"));
  EXPECT_EQ(play.Finish(std::chrono::seconds(120)), 0) << ReadAll(play.Errors());
  EXPECT_EQ(ReadAll(play.Errors()).find("Demo playback stopped"), std::string::npos) << ReadAll(play.Errors());
}

}  // namespace
