// Whole-file writes and the start-up clean-up on any file name: a write to a
// name a folder may hold always succeeds, reads back as the bytes written and
// leaves nothing beside it; the clean-up takes the temporary file of a dead
// writer of a file it is told of, and never a user's file, the file of a writer
// that is still running (as between making its file and locking it), one whose
// writer out of sight still holds its lock, or one another program holds
// locked with fcntl.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RunScratch.h"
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

// A pid no process has: a child that has ended and been reaped.
pid_t EndedPid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& folder = fuzzsupport::RunScratch("temps");
  static const std::string kTarget = "players.dat";
  static const std::string kept = "keep.txt";
  static const std::string locked = platform::TempName(kTarget, 999999, 0);        // a writer out of sight
  static const std::string recordLocked = platform::TempName(kTarget, 999999, 1);  // held by another program
  static const std::string running = platform::TempName(kTarget, getpid(), 2);     // made, not yet locked
  static const std::string dead = platform::TempName(kTarget, EndedPid(), 3);
  static const std::string deadPrefix = dead.substr(0, dead.find('-', dead.find('-') + 1) + 1);
  const std::string name = NameOf(data, size);
  if (name.empty() || name == "." || name == "..") return 0;
  for (const std::string* taken : {&kept, &locked, &recordLocked, &running, &dead}) {
    if (SameNoCase(name, *taken)) return 0;
  }
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const std::string* file : {&kept, &locked, &recordLocked, &running, &dead}) std::ofstream(folder / *file) << "x";
  const int lock = open((folder / locked).c_str(), O_RDONLY | O_CLOEXEC);
  Check(lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) == 0);
  const int record = open((folder / recordLocked).c_str(), O_RDONLY | O_CLOEXEC);
  struct flock held {};
  held.l_type = F_RDLCK;
  held.l_whence = SEEK_SET;
  Check(record >= 0 && fcntl(record, F_OFD_SETLK, &held) == 0);

  platform::PosixFileSystem files;
  std::string problem;
  Check(files.WriteAtomically((folder / name).string(), data, size, &problem));
  const std::string written(reinterpret_cast<const char*>(data), size);
  Check(Contents(folder / name) == written);
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (void)entry;
    ++entries;
  }
  Check(entries == 6);  // the file and the five beside it: no temporary file left

  files.RemoveLeftoverTemps(folder.string(), {kTarget, name});
  close(lock);
  close(record);
  for (const std::string* file : {&kept, &locked, &recordLocked, &running}) Check(fs::exists(folder / *file));
  Check(!fs::exists(folder / dead));
  if (fs::exists(folder / name)) {
    Check(Contents(folder / name) == written);
  } else {
    // Only a dead writer's temporary file of the named target may go.
    Check(name.rfind(deadPrefix, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0);
  }
  return 0;
}
