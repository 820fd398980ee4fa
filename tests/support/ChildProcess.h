#pragma once
// Watching a program the test started as a child process: whether it catches a
// signal, waiting for it to end, and reading what it wrote.
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace testsupport {

using ChildClock = std::chrono::steady_clock;

// Whether the process has a handler for the signal: the video system installs
// the one that turns SIGTERM into the end of the session.
inline bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

// Waits for the child up to a deadline; -1 while it still runs.
inline int WaitFor(pid_t pid, std::chrono::seconds limit, int* status) {
  const auto deadline = ChildClock::now() + limit;
  while (ChildClock::now() < deadline) {
    if (waitpid(pid, status, WNOHANG) == pid) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testsupport
