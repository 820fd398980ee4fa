#pragma once
// Diagnosis and locking aids: formatted debug output, the framework's lock type
// and the names of display and sound result codes. (The allocation tracker, which
// writes its report through the file layer, is app/AllocationTracker.h.)
#include <cstdint>
#include <mutex>
#include <string>

namespace Kiln {

// Formats like StrFormat and sends the text to the debug output: the one that
// SetDebugOutput installed, else stderr (early start-up, late shutdown, tools).
void DebugPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Where debug text goes. The platform installs its desktop's output when it
// becomes current and removes it when it goes, so this floor needs no platform.
// Null restores stderr. Safe to call while other threads print.
using DebugOutputFunction = void (*)(const std::string& text);
void SetDebugOutput(DebugOutputFunction output);
// Sends finished text to the installed output (or stderr).
void OutputDebugText(const std::string& text);

// The framework's lock. The thread that holds it may enter it again.
class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { mLock.lock(); }
  void Leave() { mLock.unlock(); }
  // So that std::lock_guard and std::scoped_lock can hold it.
  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex mLock;
};

// The constant's name of a display, 3-D or sound result code; any other value as
// lower-case hexadecimal without prefix ("0" for success). The code is the
// platform's 32-bit result value.
std::string GetDirectXErrorName(int32_t code);

}  // namespace Kiln
