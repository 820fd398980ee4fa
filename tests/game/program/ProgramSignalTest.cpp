// The built program ended by a request while a message box waits for a
// person: the box is drawn by a process of its own, and both must end.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::ReadAll;
using testsupport::WaitFor;

// Starts the built program in the data folder as a player starts it, with a
// home folder of the test's own and its error stream written to errors;
// environment() sets the rest in the child. -1 when no process could be made.
pid_t StartProgram(const testsupport::TempDir& home, const std::string& errors,
                   const std::vector<std::string>& arguments, const std::function<void()>& environment) {
  const pid_t child = fork();
  if (child != 0) return child;
  const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || dup2(fd, 2) < 0 || chdir(KILN_DATA_DIR) != 0) _exit(126);
  // The program lets one copy run per user, known by a socket name that lives
  // in the network namespace: a namespace of its own keeps a game someone is
  // playing from turning this copy away. Without the right to make one, the
  // shared namespace has to do.
  unshare(CLONE_NEWNET);
  setenv("HOME", home.Path().c_str(), 1);
  environment();
  std::vector<char*> argv{const_cast<char*>(KILN_PROGRAM)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(KILN_PROGRAM, argv.data());
  _exit(127);
}

// A virtual X server of the test's own, on a display number it picks itself;
// not up where the machine has none.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    mPid = fork();
    if (mPid == 0) {
      close(fds[0]);
      const int devNull = open("/dev/null", O_WRONLY);
      if (devNull >= 0) dup2(devNull, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it accepts clients.
    pollfd ready{fds[0], POLLIN, 0};
    char digits[16] = {};
    if (mPid > 0 && poll(&ready, 1, 20000) > 0 && read(fds[0], digits, sizeof digits - 1) > 0) {
      mName = ":" + std::to_string(std::atoi(digits));
    }
    close(fds[0]);
  }
  ~VirtualDisplay() {
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool Up() const { return !mName.empty(); }
  const std::string& Name() const { return mName; }

 private:
  pid_t mPid = -1;
  std::string mName;
};

// The processes whose parent is the given one.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    char state = 0;
    int ppid = 0;
    if (close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
        ppid == parent) {
      children.push_back(pid);
    }
  }
  closedir(proc);
  return children;
}

// Whether a process is gone (or only waits to be reaped).
bool Gone(pid_t pid) {
  const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close == std::string::npos || stat.compare(close + 1, 3, " Z ") == 0;
}

// A message box is drawn by a process of its own that waits for a person; a
// request to end the program must end it and the program, which saves its
// settings on the way out as it always does. Here the box says that the
// recording to play is missing.
TEST(ProgramSignalTest, SigtermEndsTheProgramWhileAMessageBoxIsUp) {
  VirtualDisplay display;
  if (!display.Up()) GTEST_SKIP() << "no virtual X server (Xvfb) on this machine";
  testsupport::TempDir home;
  const std::string errors = home.File("stderr.txt");
  const pid_t child = StartProgram(home, errors, {"-play", "-demofile=" + home.File("missing.dmo")}, [&home, &display] {
    setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
  });
  ASSERT_GE(child, 0);

  int status = 0;
  std::vector<pid_t> box;
  const auto started = Clock::now();
  while (box.empty() && Clock::now() - started < std::chrono::seconds(60)) {
    if (waitpid(child, &status, WNOHANG) == child) {
      // A display without the fonts a box needs: the text went to the error
      // stream instead, and there was no box to end.
      if (ReadAll(errors).find("FATAL ERROR: ") != std::string::npos) GTEST_SKIP() << "no box on this display";
      FAIL() << "ended before its box\n" << ReadAll(errors);
    }
    box = ChildrenOf(child);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(box.empty()) << "no box within a minute\n" << ReadAll(errors);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it map its window
  kill(child, SIGTERM);
  if (WaitFor(child, std::chrono::seconds(30), &status) != 0) {
    for (pid_t p : box) kill(p, SIGKILL);
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the program did not end within 30 s of SIGTERM with its box up\n" << ReadAll(errors);
  }
  const std::string report = ReadAll(errors);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << report;
  EXPECT_EQ(WEXITSTATUS(status), 1) << report;  // the missing recording's own code
  EXPECT_NE(report.find("missing.dmo"), std::string::npos) << report;
  for (pid_t p : box) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!Gone(p) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Gone(p)) << "the box process " << p << " outlived the program";
    if (!Gone(p)) kill(p, SIGKILL);
  }
  const std::string settings = ReadAll(home.File("config/Quillmoor/Emberdish2/settings.ini"));
  EXPECT_NE(settings.find("InProgress=dword:00000000"), std::string::npos) << settings;
}

// A faulted copy shows its report from a second process of the program and
// waits for it. A request to end either of the two ends both: the report
// closes, and the faulted copy goes on to end by its own fault.
TEST(ProgramSignalTest, SigtermToEitherEndsAFaultedCopyAndItsReport) {
  for (const bool toReport : {false, true}) {
    SCOPED_TRACE(toReport ? "SIGTERM to the report" : "SIGTERM to the faulted copy");
    testsupport::TempDir home;
    const std::string errors = home.File("stderr.txt");
    const pid_t faulted = StartProgram(home, errors, {"-crash"}, [&home] {
      setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
      setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      // The report files are written in the working folder: the test's own.
      if (chdir(home.Path().c_str()) != 0) _exit(126);
    });
    ASSERT_GE(faulted, 0);

    // The report is up once its process takes requests to end.
    pid_t report = -1;
    int status = 0;
    const auto started = Clock::now();
    while (report < 0 && Clock::now() - started < std::chrono::seconds(60)) {
      ASSERT_NE(waitpid(faulted, &status, WNOHANG), faulted) << "ended before its report\n" << ReadAll(errors);
      for (pid_t child : ChildrenOf(faulted)) {
        if (testsupport::Catches(child, SIGTERM)) report = child;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GT(report, 0) << "no report process within a minute\n" << ReadAll(errors);

    kill(toReport ? report : faulted, SIGTERM);
    if (WaitFor(faulted, std::chrono::seconds(20), &status) != 0) {
      kill(report, SIGKILL);
      kill(faulted, SIGKILL);
      waitpid(faulted, &status, 0);
      FAIL() << "the faulted copy did not end within 20 s of SIGTERM\n" << ReadAll(errors);
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status) << "\n" << ReadAll(errors);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!Gone(report) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Gone(report)) << "the report process " << report << " outlived the faulted copy";
    if (!Gone(report)) kill(report, SIGKILL);
  }
}

}  // namespace
