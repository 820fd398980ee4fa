// Whole-file writes and the start-up clean-up on any file name: a write to a
// name a folder may hold always succeeds and leaves nothing beside it, and the
// clean-up takes only a name of the program's own temporary shape, never a
// user's file or the file of a writer that still holds its lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/PosixFileSystem.h"

namespace {

namespace fs = std::filesystem;

// The bytes as one folder entry's name: no separator (the file layer reads a
// backslash as one too), no NUL, at most 255 bytes.
std::string NameOf(const uint8_t* data, size_t size) {
  std::string name;
  for (size_t i = 0; i < size && name.size() < 255; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c != '/' && c != '\\' && c != '\0') name.push_back(c);
  }
  return name;
}

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path folder = fs::temp_directory_path() / ("kiln-fuzz-temps-" + std::to_string(::getpid()));
  static const std::string kept = "keep.txt";
  static const std::string live = platform::TempName("players.dat", 999999, 0);
  const std::string name = NameOf(data, size);
  if (name.empty() || name == "." || name == ".." || SameNoCase(name, kept) || SameNoCase(name, live)) return 0;
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / kept) << "kept";
  std::ofstream(folder / live) << "being written";
  const int lock = open((folder / live).c_str(), O_RDONLY | O_CLOEXEC);
  if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) std::abort();

  platform::PosixFileSystem files;
  std::string problem;
  if (!files.WriteAtomically((folder / name).string(), data, size, &problem)) std::abort();
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (void)entry;
    ++entries;
  }
  if (entries != 3) std::abort();  // the file and the two beside it: no temporary file left

  files.RemoveLeftoverTemps(folder.string());
  close(lock);
  if (!fs::exists(folder / kept) || !fs::exists(folder / live)) std::abort();
  if (!fs::exists(folder / name)) {
    // Only a name of the temporary shape may go.
    if (name.rfind(".kiln-", 0) != 0 || name.size() < 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) {
      std::abort();
    }
  }
  return 0;
}
