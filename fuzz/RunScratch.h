#pragma once
// A fuzz run's own scratch folder under the temporary folder, named for the
// target and the process: made on first use and removed when the run exits
// normally. A finding aborts the run, which leaves the folder as it was. A
// run has one folder: the target named on the first call names it, and every
// later call gets that same folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzsupport {

inline const std::filesystem::path& RunScratch(const char* target) {
  static const std::filesystem::path folder = [target] {
    auto path = std::filesystem::temp_directory_path() /
                ("kiln-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  // Registered once the folder exists, so it runs before the folder's name is gone.
  static const bool cleanup = std::atexit([] {
                                std::error_code ignored;
                                std::filesystem::remove_all(folder, ignored);
                              }) == 0;
  (void)cleanup;
  return folder;
}

}  // namespace fuzzsupport
