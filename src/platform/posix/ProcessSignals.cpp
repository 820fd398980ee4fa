#include "platform/posix/ProcessSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace platform {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> gSignal{0};
std::atomic<pid_t> gOwner{0};
int gWakeFds[2] = {-1, -1};
std::once_flag gInstalled;

void OnEndSignal(int sig) {
  if (getpid() != gOwner.load()) {
    // A forked child (such as the one that draws a message box): it has no
    // main loop to end, so it ends as the signal would end it by default.
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  RequestTermination(sig);
}

}  // namespace

void InstallProcessSignals() {
  std::call_once(gInstalled, [] {
    gOwner = getpid();
    if (pipe2(gWakeFds, O_CLOEXEC | O_NONBLOCK) != 0) gWakeFds[0] = gWakeFds[1] = -1;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kEndSignals) sigaction(sig, &action, nullptr);
    signal(SIGXFSZ, SIG_IGN);
  });
}

bool TerminationRequested() { return gSignal.load() != 0; }

int TerminationSignal() { return gSignal.load(); }

int TerminationWakeFd() { return gWakeFds[0]; }

void RequestTermination(int sig) {
  // Only async-signal-safe work: this runs inside the handler.
  const int saved = errno;
  int expected = 0;
  if (gSignal.compare_exchange_strong(expected, sig) && gWakeFds[1] >= 0) {
    const char byte = 1;
    (void)!write(gWakeFds[1], &byte, 1);
  }
  errno = saved;
}

}  // namespace platform
