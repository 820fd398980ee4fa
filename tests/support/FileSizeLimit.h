#pragma once
// Lowers this process's file-size limit for a scope, with SIGXFSZ ignored as the
// program ignores it: a write past the limit then fails (EFBIG) the way a full
// disk makes it fail, instead of ending the test.
#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

namespace testsupport {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(size_t bytes) {
    getrlimit(RLIMIT_FSIZE, &mOld);
    mOldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = mOld;
    lowered.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &mOld);
    signal(SIGXFSZ, mOldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit mOld{};
  sighandler_t mOldHandler = SIG_DFL;
};

}  // namespace testsupport
