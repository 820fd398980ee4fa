#pragma once
// Disk access over POSIX, with Windows-style names resolved to what is on disk.
#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace platform {

class PosixFileSystem : public FileSystem {
 public:
  std::string Resolve(const std::string& path) override;
  std::FILE* Open(const std::string& path, const char* mode) override;
  std::unique_ptr<MappedFile> MapReadOnly(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool Delete(const std::string& path) override;
  bool MakeDir(const std::string& path) override;
  bool RemoveDir(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool WriteAtomically(const std::string& path, const void* bytes, size_t count,
                       std::string* problem = nullptr) override;
  std::vector<DirEntry> List(const std::string& pattern) override;
  std::optional<FileTime> LastWrite(const std::string& path) override;
  std::string CurrentDir() override;
  bool ChangeDir(const std::string& path) override;
  std::string KnownFolderPath(KnownFolder folder, bool create) override;
  FolderLockResult LockFolder(const std::string& folder, std::unique_ptr<FolderLock>* lock, std::string* why) override;
  int RemoveLeftoverTemps(const std::string& folder, const std::vector<std::string>& names) override;
};

// --- helpers shared with the other POSIX services ------------------------------------

// Backslashes become slashes, a drive prefix ("C:") is dropped, and where the exact
// path is missing each component is matched without regard to letter case ("."
// and ".." are applied to the text first, as Windows does). Components past the
// first that cannot be found are kept as written, so new files can be made.
std::string ResolveWindowsPath(const std::string& path);

// Windows file-name matching: '*' any run, '?' one character, letter case ignored;
// a pattern ending in ".*" also matches the name without an extension, so "*.*"
// matches every name.
bool MatchWildcard(const std::string& pattern, const std::string& name);

// The XDG base folder named by the variable (an absolute path), else home + the
// fallback (such as ".local/share"); without trailing separator, "" when neither
// can be had. Read anew on every call.
std::string XdgBaseFolder(const char* variable, const char* fallbackBelowHome);

// Makes every folder along a native path; true when the whole path is a folder
// at the end. On failure errno says why the first folder that could not be made
// was refused (EACCES for a parent without the right, not the ENOENT of the
// folders below it).
bool MakeNativeDirectories(const std::string& path);

// open(2) that never blocks on a FIFO or device and refuses anything but a regular
// file (errno EINVAL, or EISDIR for a folder): a named pipe where a data file is
// expected must not hang the program. Returns the descriptor in blocking mode.
int OpenRegularFile(const std::string& nativePath, int flags, unsigned mode = 0644);

// Writes bytes to nativePath through a temporary file beside it that is flushed
// to the disk and renamed over the target, then makes the rename durable: after
// a crash or power cut the file is either the old one or the new one. A symbolic
// link is written through to its target, so the link stays a link. A target
// that is not a regular file (a device, a pipe, a folder, or a link to one) is
// refused and left alone; the file keeps its mode. The temporary file has a
// name of its own and is made exclusively. On failure, problem says why,
// naming the path.
bool WriteFileDurably(const std::string& nativePath, const void* bytes, size_t count, std::string* problem = nullptr);

// The name of the temporary file that the writer with that pid makes, as its
// n-th, beside a file named targetName (the name alone, without its folder).
// It is short enough for any folder however long the target's name is.
std::string TempName(const std::string& targetName, long pid, unsigned n);

// The name of the lock file that LockFolder makes in a folder.
inline constexpr const char* kFolderLockName = ".lock";

// Seconds since 1970 to 100 ns units since 1601, and the pair of both.
FileTime MakeFileTime(int64_t unixSeconds, long nanoseconds);

}  // namespace platform
