// The virtual X server: started with -displayfd, so that it picks a free
// display number itself and writes it to a pipe once it accepts clients.
#include "support/VirtualXServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testsupport {

namespace {

constexpr int kStartTimeoutMs = 10000;

class XServer {
 public:
  ~XServer() {
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
  }

  bool Start(std::string* why) {
    if (mStarted) return PointAtServer();
    if (!mError.empty()) return Fail(why);
    int fds[2];
    if (pipe(fds) != 0) return Fail(why, "no pipe for the display number");
    mPid = fork();
    if (mPid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (mPid < 0) {
      close(fds[0]);
      return Fail(why, "cannot start a process");
    }
    std::string number = ReadLine(fds[0]);
    close(fds[0]);
    if (number.empty()) {
      kill(mPid, SIGTERM);
      waitpid(mPid, nullptr, 0);
      mPid = -1;
      return Fail(why, "Xvfb did not start (is the xvfb package installed?)");
    }
    mDisplay = ":" + number;
    mStarted = true;
    return PointAtServer();
  }

 private:
  // Again at every call: another test of the program may have chosen SDL's
  // dummy video driver since.
  bool PointAtServer() {
    setenv("DISPLAY", mDisplay.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
  }

  static std::string ReadLine(int fd) {
    std::string line;
    pollfd poller{fd, POLLIN, 0};
    while (poll(&poller, 1, kStartTimeoutMs) > 0) {
      char c = 0;
      if (read(fd, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }

  bool Fail(std::string* why, const std::string& text = {}) {
    if (!text.empty()) mError = text;
    if (why != nullptr) *why = mError;
    return false;
  }

  pid_t mPid = -1;
  std::string mDisplay;
  bool mStarted = false;
  std::string mError;
};

[[maybe_unused]] XServer& Server() {
  static XServer server;
  return server;
}

}  // namespace

bool StartVirtualXServer(std::string* why) {
#if defined(__SANITIZE_ADDRESS__)
  // The software GL compiles its drawing code at run time and keeps some of
  // what that code allocates for the life of the process, where no leak report
  // can name the library: the plain build runs these tests.
  *why = "not in the sanitizer build (the software GL's compiled code leaks where no suppression can name it)";
  return false;
#else
  return Server().Start(why);
#endif
}

std::string NoVirtualXServer(const std::string& why) { return "needs a virtual X server: " + why; }

}  // namespace testsupport
