// Faults through POSIX signals on an alternate stack; the stack from backtrace,
// locations from dladdr. Allocation inside the handler is a risk taken knowingly:
// the report is worth more than the rare fault inside the allocator.
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/CrashHandler.h"
#include "platform/posix/ProcessSignals.h"

namespace platform {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kMaxFrames = 64;
constexpr size_t kAltStackSize = 256 * 1024;
constexpr uintptr_t kStackGuardReach = 64 * 1024;

CrashCallback gCallback = nullptr;
struct sigaction gPrevious[kSignalCount];
bool gInstalled = false;

uint32_t CodeOf(int signal, const siginfo_t* info, uintptr_t sp) {
  switch (signal) {
    case SIGSEGV: {
      // A fault right at the stack pointer is the guard page under the stack.
      const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
      const uintptr_t distance = at > sp ? at - sp : sp - at;
      return sp != 0 && distance < kStackGuardReach ? 0xC00000FDu : 0xC0000005u;
    }
    case SIGBUS: return 0x80000002u;
    case SIGILL: return info->si_code == ILL_PRVOPC ? 0xC0000096u : 0xC000001Du;
    case SIGTRAP: return 0x80000003u;
    case SIGFPE:
      switch (info->si_code) {
        case FPE_INTDIV: return 0xC0000094u;
        case FPE_INTOVF: return 0xC0000095u;
        case FPE_FLTDIV: return 0xC000008Eu;
        case FPE_FLTOVF: return 0xC0000091u;
        case FPE_FLTUND: return 0xC0000093u;
        case FPE_FLTRES: return 0xC000008Fu;
        case FPE_FLTSUB: return 0xC000008Cu;
        default: return 0xC0000090u;
      }
    default: return 0xE0000001u;
  }
}

void ReadRegisters(const void* context, CrashInfo* info) {
#if defined(__x86_64__)
  const auto* uc = static_cast<const ucontext_t*>(context);
  if (uc == nullptr) return;
  const greg_t* g = uc->uc_mcontext.gregs;
  CrashRegisters& r = info->registers;
  r.valid = true;
  r.rax = g[REG_RAX];
  r.rbx = g[REG_RBX];
  r.rcx = g[REG_RCX];
  r.rdx = g[REG_RDX];
  r.rsi = g[REG_RSI];
  r.rdi = g[REG_RDI];
  r.rbp = g[REG_RBP];
  r.rsp = g[REG_RSP];
  r.r8 = g[REG_R8];
  r.r9 = g[REG_R9];
  r.r10 = g[REG_R10];
  r.r11 = g[REG_R11];
  r.r12 = g[REG_R12];
  r.r13 = g[REG_R13];
  r.r14 = g[REG_R14];
  r.r15 = g[REG_R15];
  r.rip = g[REG_RIP];
  r.flags = g[REG_EFL];
  const uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]);
  r.cs = static_cast<uint16_t>(segments);
  r.gs = static_cast<uint16_t>(segments >> 16);
  r.fs = static_cast<uint16_t>(segments >> 32);
  info->address = r.rip;
#else
  (void)context;
  (void)info;
#endif
}

void RestoreDefaults() {
  for (int sig : kSignals) signal(sig, SIG_DFL);
}

void OnSignal(int sig, siginfo_t* siginfo, void* context) {
  // Whatever happens next, a second fault ends the process at once.
  RestoreDefaults();
  CrashInfo info;
  info.signal = sig;
  info.threadId = static_cast<uint64_t>(syscall(SYS_gettid));
  info.address = reinterpret_cast<uintptr_t>(siginfo->si_addr);
  ReadRegisters(context, &info);
  info.code = CodeOf(sig, siginfo, static_cast<uintptr_t>(info.registers.rsp));

  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  // The frames of this handler come first; the walk starts at the faulting instruction.
  int first = count;
  for (int i = 0; i < count; ++i) {
    if (reinterpret_cast<uintptr_t>(frames[i]) == info.address) {
      first = i;
      break;
    }
  }
  if (first == count) info.stack.push_back(info.address);
  for (int i = first; i < count; ++i) info.stack.push_back(reinterpret_cast<uintptr_t>(frames[i]));

  if (gCallback != nullptr) gCallback(info);
  // Blocked while the handler runs: delivered with the default action on return.
  raise(sig);
}

}  // namespace

namespace {

// The signal stack of one thread: switched off and freed when the thread ends
// (for the main thread, at exit), so that leak checks see no lost block.
struct SignalStack {
  void* memory = nullptr;
  ~SignalStack() {
    if (memory == nullptr) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    std::free(memory);
  }
};
thread_local SignalStack tSignalStack;

}  // namespace

void AddCrashStackForThisThread() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0 && current.ss_size >= kAltStackSize) {
    return;
  }
  if (tSignalStack.memory == nullptr) tSignalStack.memory = std::malloc(kAltStackSize);
  if (tSignalStack.memory == nullptr) return;
  stack_t stack{};
  stack.ss_sp = tSignalStack.memory;
  stack.ss_size = kAltStackSize;
  sigaltstack(&stack, nullptr);
}

void InstallCrashHandler(CrashCallback callback) {
  gCallback = callback;
  // The first backtrace loads the unwinder; do it now, not inside a fault.
  void* warm[2];
  backtrace(warm, 2);
  AddCrashStackForThisThread();
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) {
    sigaction(kSignals[i], &action, gInstalled ? nullptr : &gPrevious[i]);
  }
  gInstalled = true;
}

void UninstallCrashHandler() {
  if (!gInstalled) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  gInstalled = false;
  gCallback = nullptr;
}

std::string DemangleSymbol(const std::string& name) {
  int status = -1;
  char* plain = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  std::string result = status == 0 && plain != nullptr ? plain : name;
  std::free(plain);
  return result;
}

namespace {

constexpr int kWaitPollMs = 50;
constexpr int kEndGraceMs = 10000;  // how long a program asked to end may take before it is killed

// Waits for the child; a request to end this process, before or during the
// wait, is passed on to it, and a child that has not ended a while after that
// is killed. False when the child cannot be waited for.
bool WaitPassingOnEnd(pid_t child, int* status) {
  const int wake = TerminationWakeFd();
  bool passedOn = false;
  int sinceMs = 0;
  while (true) {
    const pid_t done = waitpid(child, status, WNOHANG);
    if (done == child) return true;
    if (done < 0 && errno != EINTR) return false;
    if (!passedOn && TerminationRequested()) {
      kill(child, TerminationSignal());
      passedOn = true;
    } else if (passedOn && (sinceMs += kWaitPollMs) >= kEndGraceMs) {
      kill(child, SIGKILL);
    }
    // Until the request has been passed on, its pipe wakes the wait at once.
    pollfd request{wake, POLLIN, 0};
    poll(&request, !passedOn && wake >= 0 ? 1 : 0, kWaitPollMs);
  }
}

}  // namespace

bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments) {
  constexpr int kExecFailed = 127;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The new program starts with the default signal actions and none of our handlers.
    // The fault's signal is blocked while its handler runs, and the mask survives exec.
    sigset_t unblock;
    sigemptyset(&unblock);
    for (int sig : kSignals) {
      signal(sig, SIG_DFL);
      sigaddset(&unblock, sig);
    }
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    // It serves this process alone: when this one ends, however it ends (even
    // killed outright), the new one is asked to end too.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(kExecFailed);
    execv(program.c_str(), argv.data());
    _exit(kExecFailed);
  }
  int status = 0;
  if (!WaitPassingOnEnd(child, &status)) return false;
  // Only a program that never started counts as a failure: one that ran and was
  // closed or killed has had its say.
  return !(WIFEXITED(status) && WEXITSTATUS(status) == kExecFailed);
}

std::string ProgramPath() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

bool LocateCode(uintptr_t address, CodeLocation* location) {
  Dl_info found{};
  if (dladdr(reinterpret_cast<void*>(address), &found) == 0 || found.dli_fname == nullptr) return false;
  // This code is linked into the program, so its own module is the program's.
  Dl_info self{};
  const bool selfFound = dladdr(reinterpret_cast<void*>(&LocateCode), &self) != 0;
  location->inProgram = selfFound && self.dli_fbase == found.dli_fbase;
  location->modulePath = found.dli_fname;
  location->moduleBase = reinterpret_cast<uintptr_t>(found.dli_fbase);
  location->symbol.clear();
  location->symbolAddress = 0;
  if (found.dli_sname != nullptr) {
    location->symbol = DemangleSymbol(found.dli_sname);
    location->symbolAddress = reinterpret_cast<uintptr_t>(found.dli_saddr);
  }
  return true;
}

}  // namespace platform
