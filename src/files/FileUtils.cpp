#include "files/FileUtils.h"

#include <atomic>
#include <cerrno>
#include <optional>
#include <vector>

#include "base/Debug.h"
#include "platform/Platform.h"

namespace Kiln {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// 0 = not asked yet, 1 = false, 2 = true. Atomic because any thread may ask first;
// every thread computes the same answer.
std::atomic<int> gIs9x{0};
std::atomic<int> gIsVista{0};

bool AskDesktop(std::atomic<int>& cache, bool platform::DesktopFacts::*fact) {
  int known = cache.load(std::memory_order_acquire);
  if (known != 0) return known == 2;
  if (!platform::HasCurrent() || !platform::Current().desktop) return false;  // ask again later
  bool answer = platform::Current().desktop->Facts().*fact;
  cache.store(answer ? 2 : 1, std::memory_order_release);
  return answer;
}

platform::FileSystem* Files() {
  if (!platform::HasCurrent()) return nullptr;
  return platform::Current().files.get();
}

// The file system for one operation on a named file. Without one the name is
// not resolved and its checks are not made, so nothing is touched: the caller
// sees an ordinary failure (errno ENODEV) and the debug output says why.
platform::FileSystem* FilesFor(const char* operation, const std::string& fileName) {
  if (platform::FileSystem* files = Files()) return files;
  errno = ENODEV;
  DebugPrintf("Cannot %s %s: no platform file system is current\n", operation, fileName.c_str());
  return nullptr;
}

}  // namespace

// --- System version -------------------------------------------------------------

bool IsWindows9x() { return AskDesktop(gIs9x, &platform::DesktopFacts::windows9x); }
bool IsVistaOrLater() { return AskDesktop(gIsVista, &platform::DesktopFacts::vistaOrLater); }

// --- Application-data folder ----------------------------------------------------

std::string gAppDataFolder;

std::string GetAppDataFolder() { return gAppDataFolder; }

void SetAppDataFolder(const std::string& folder) {
  if (!IsVistaOrLater()) return;
  std::string path = folder;
  if (!path.empty() && !IsSeparator(path.back())) path += '\\';
  gAppDataFolder = path;
}

// --- Cache folder ---------------------------------------------------------------

std::string gCacheFolder;

std::string GetCacheFolder() { return gCacheFolder.empty() ? GetAppDataFolder() + "cached\\" : gCacheFolder; }

void SetCacheFolder(const std::string& folder) {
  gCacheFolder = folder;
  if (!gCacheFolder.empty() && !IsSeparator(gCacheFolder.back())) gCacheFolder += '/';
}

// --- Files ------------------------------------------------------------------------

std::FILE* OpenDiskFile(const std::string& fileName, const char* mode) {
  if (platform::FileSystem* files = FilesFor("open", fileName)) return files->Open(fileName, mode);
  return nullptr;
}

bool RenameDiskFile(const std::string& from, const std::string& to) {
  platform::FileSystem* files = FilesFor("rename", from);
  return files != nullptr && files->Rename(from, to);
}

bool DeleteDiskFile(const std::string& fileName) {
  platform::FileSystem* files = FilesFor("delete", fileName);
  return files != nullptr && files->Delete(fileName);
}

bool AllowEveryoneAccess(const std::string& fileName) {
  platform::FileSystem* files = Files();
  return files != nullptr && files->Exists(fileName);
}

bool DeleteTree(const std::string& dir) {
  if (dir.size() < 2) return false;  // never "", "\" or a drive's root by accident
  platform::FileSystem* files = Files();
  if (files == nullptr) return false;

  std::string prefix = dir;
  if (!IsSeparator(prefix.back())) prefix += '\\';
  std::vector<platform::DirEntry> entries = files->List(prefix + "*.*");
  if (entries.empty()) return false;

  // Keep going after a failure so that as much as possible is removed.
  bool allRemoved = true;
  for (const platform::DirEntry& entry : entries) {
    if (entry.isDirectory) {
      if (entry.name == "." || entry.name == "..") continue;
      // A link to a folder lists as a folder, but its target lies outside the
      // tree: deleting it as a file removes only the link. A real folder refuses
      // that and is emptied.
      if (files->Delete(prefix + entry.name)) continue;
      if (!DeleteTree(prefix + entry.name)) allRemoved = false;
    } else if (!files->Delete(prefix + entry.name)) {
      allRemoved = false;
    }
  }
  if (!files->RemoveDir(dir)) allRemoved = false;
  return allRemoved;
}

void MakeDirectories(const std::string& path) {
  platform::FileSystem* files = Files();
  if (files == nullptr) return;
  for (size_t i = 1; i < path.size(); ++i) {
    if (IsSeparator(path[i])) files->MakeDir(path.substr(0, i));
  }
  if (!path.empty()) files->MakeDir(path);
}

int64_t GetFileWriteTime(const std::string& path) {
  platform::FileSystem* files = Files();
  if (files == nullptr) return 0;
  std::optional<platform::FileTime> time;
  if (path.find_first_of("*?") != std::string::npos) {
    std::vector<platform::DirEntry> entries = files->List(path);
    if (!entries.empty()) time = entries.front().writeTime;
  } else {
    time = files->LastWrite(path);
  }
  if (!time) return 0;
  constexpr int64_t kTicksAt1970 = 116444736000000000LL;  // 100 ns ticks from 1601 to 1970
  return (static_cast<int64_t>(time->windowsTicks) - kTicksAt1970) / 10000000;
}

}  // namespace Kiln

namespace Kiln {

std::string GetWorkingFolder() {
  return platform::HasCurrent() && platform::Current().files ? platform::Current().files->CurrentDir() : std::string();
}

}  // namespace Kiln
