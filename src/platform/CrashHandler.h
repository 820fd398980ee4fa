#pragma once
// Faults of the process: a handler run on the faulting thread (on a stack of its
// own, so that a stack overflow is handled too), the code's location by module and
// symbol, and the return addresses of the faulting thread. The process then ends
// by the fault's own signal.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct CrashRegisters {
  bool valid = false;  // false on processors whose registers are not read
  uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0, rbp = 0, rsp = 0;
  uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
  uint64_t rip = 0, flags = 0;
  uint16_t cs = 0, gs = 0, fs = 0;
};

struct CrashInfo {
  // The fault as the crash report names it, in the system's exception codes:
  // 0xC0000005 access violation, 0xC00000FD stack overflow, 0xC0000094 integer
  // divide by zero, the float codes, 0xC000001D illegal instruction, 0x80000002
  // misalignment, 0x80000003 breakpoint; 0xE0000001 for an abort, which has no name.
  uint32_t code = 0;
  int signal = 0;
  uintptr_t address = 0;  // the faulting instruction
  uint64_t threadId = 0;
  CrashRegisters registers;
  std::vector<uintptr_t> stack;  // the faulting instruction, then return addresses
};

struct CodeLocation {
  std::string modulePath;  // the program or shared library holding the address
  uintptr_t moduleBase = 0;
  std::string symbol;  // demangled; empty when the module exports none there
  uintptr_t symbolAddress = 0;
  bool inProgram = false;  // the program itself, not a shared library
};

// Runs callback on the faulting thread for SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP and SIGABRT. The default actions are back in place before it runs, so a
// fault inside it ends the process. Installing again replaces the callback.
using CrashCallback = void (*)(const CrashInfo& info);
void InstallCrashHandler(CrashCallback callback);
// Puts back what was there before.
void UninstallCrashHandler();
// Gives the calling thread the stack that the handler runs on (the installing
// thread gets one at installation).
void AddCrashStackForThisThread();
// False when the address lies in no loaded module.
bool LocateCode(uintptr_t address, CodeLocation* location);
// Starts the program with the arguments as a new process and waits for it to
// end, however it ends; false only when it could not be started. A request to
// end this process (a SIGTERM, say) is passed on to the new one, which is also
// asked to end when this process ends in any other way.
bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);
// The running program's own file; empty when the system does not say.
std::string ProgramPath();
// A compiler-encoded symbol name in source form; the name itself when it is not one.
std::string DemangleSymbol(const std::string& name);

}  // namespace platform
