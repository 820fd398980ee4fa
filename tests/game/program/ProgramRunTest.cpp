// The built program itself, started as a player starts it: the real platform on
// SDL's dummy video and sound drivers, in the data folder, with a home folder of
// its own; then ended the way a desktop session ends it. It must come down
// cleanly: exit code 0, and in the sanitizer build no leak or undefined-behaviour
// report (either would change the exit code and write to the error stream).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Whether the process has a handler for the signal: the video system installs
// the one that turns SIGTERM into the end of the session.
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

// Waits for the child up to a deadline; -1 while it still runs.
int WaitFor(pid_t pid, std::chrono::seconds limit, int* status) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    const pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ProgramRunTest, StartsOnTheDataAndEndsCleanlyWithTheSession) {
  testsupport::TempDir home;
  const std::string errors = home.File("stderr.txt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 2) < 0 || chdir(KILN_DATA_DIR) != 0) _exit(126);
    // The program lets one copy run per user, known by a socket name that lives
    // in the network namespace: a namespace of its own keeps a game someone is
    // playing from turning this copy away. Without the right to make one, the
    // shared namespace has to do.
    unshare(CLONE_NEWNET);
    setenv("HOME", home.Path().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(KILN_PROGRAM, KILN_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }

  int status = 0;
  const auto started = Clock::now();
  bool exited = false;
  // Up once SIGTERM is caught and the resources are loaded: the main loop
  // starts right after (the sanitizer build loads slowly).
  auto up = [&] {
    return Catches(child, SIGTERM) && ReadAll(errors).find("Resource Loading Time") != std::string::npos;
  };
  while (!up() && Clock::now() - started < std::chrono::seconds(120)) {
    if (waitpid(child, &status, WNOHANG) == child) {
      exited = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!exited) {
    // Let it draw for a while, then end the session.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(child, SIGTERM);
    if (WaitFor(child, std::chrono::seconds(60), &status) != 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the program did not end within a minute of SIGTERM\n" << ReadAll(errors);
    }
  }
  const std::string report = ReadAll(errors);
  EXPECT_FALSE(exited) << "the program ended by itself (another copy running?)\n" << report;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << report;
  EXPECT_EQ(WEXITSTATUS(status), 0) << report;
  // The closing figures show that the main loop ran and drew.
  std::smatch draws;
  ASSERT_TRUE(std::regex_search(report, draws, std::regex(R"(Draw Count\s*=\s*(\d+))"))) << report;
  EXPECT_GT(std::stoi(draws[1]), 0) << report;
  EXPECT_EQ(report.find("Sanitizer"), std::string::npos) << report;
  EXPECT_EQ(report.find("runtime error"), std::string::npos) << report;
}

}  // namespace
