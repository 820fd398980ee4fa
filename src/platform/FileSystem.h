#pragma once
// Disk access. The data names files Windows-style ("levels\Levels.xml", any letter
// case); every path given here goes through one resolver that turns backslashes
// into slashes and, where the exact name is missing, matches each component
// without regard to case.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct FileTime {
  uint64_t windowsTicks = 0;  // 100 ns units since 1601-01-01 UTC (stored in cache files)
  int64_t unixSeconds = 0;    // seconds since 1970-01-01 UTC
};

struct DirEntry {
  std::string name;  // the name on disk, without folder
  uint64_t size = 0;
  bool isDirectory = false;
  FileTime writeTime;
};

// A read-only view of a whole file; unmapped when destroyed.
class MappedFile {
 public:
  virtual ~MappedFile() = default;
  virtual const uint8_t* Data() const = 0;
  virtual size_t Size() const = 0;
};

// A folder held by this process alone: let go when destroyed, and by the system
// when the process ends, however it ends.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

enum class FolderLockResult {
  Held,           // this process holds the folder now
  HeldElsewhere,  // another process holds it
  Unguarded,      // the folder cannot be locked (a file system without locks, say): nothing is held
};

enum class KnownFolder {
  CommonAppData,    // where the program keeps caches, screenshots, recordings
  CommonDocuments,  // where saved games live
  Cache,            // what can be made again (decoded sounds): the user's cache folder
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The native path for a Windows-style one: the existing file when some letter
  // case of it exists, else the path with slashes (for creating new files).
  virtual std::string Resolve(const std::string& path) = 0;

  // fopen modes "r", "rb", "rt", "w", "wb", "wt", "w+b", "a", "a+" ... Reading in
  // text mode ("r", "rt", no 'b') drops the CR of every CR LF pair.
  virtual std::FILE* Open(const std::string& path, const char* mode) = 0;
  // Null for anything but a regular file (a FIFO, a device, a folder).
  virtual std::unique_ptr<MappedFile> MapReadOnly(const std::string& path) = 0;

  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  virtual bool Delete(const std::string& path) = 0;
  virtual bool MakeDir(const std::string& path) = 0;
  virtual bool RemoveDir(const std::string& path) = 0;
  // Replaces target atomically when both lie on one file system.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Replaces the whole file in one step: a reader (or the next start after a
  // crash) sees either the old contents or the new, never a mixture. On failure
  // the reason, naming the file, goes to *problem when given, else to the error
  // output.
  virtual bool WriteAtomically(const std::string& path, const void* bytes, size_t count,
                               std::string* problem = nullptr) = 0;

  // Entries matching a pattern whose last component may hold '*' and '?'
  // ("*.*" is every entry, as on Windows; "demo*.dmo"; "images/*.png").
  // Names match without regard to case. "." and ".." are listed for "*" patterns
  // of a folder, as Windows lists them. Empty when the folder does not exist.
  virtual std::vector<DirEntry> List(const std::string& pattern) = 0;
  virtual std::optional<FileTime> LastWrite(const std::string& path) = 0;

  virtual std::string CurrentDir() = 0;
  virtual bool ChangeDir(const std::string& path) = 0;

  // The folder for a well-known purpose, without trailing separator; "" when it
  // cannot be had. With create, the folder is made when missing.
  virtual std::string KnownFolderPath(KnownFolder folder, bool create) = 0;

  // Makes the folder when missing and holds it for this process through a lock
  // file in it; *lock keeps the hold when the answer is Held. When the answer
  // is Unguarded, *why says what kept the folder from being locked.
  virtual FolderLockResult LockFolder(const std::string& folder, std::unique_ptr<FolderLock>* lock,
                                      std::string* why) = 0;
  // Removes from the folder the temporary files of WriteAtomically to the named
  // files of the folder (names without folder) whose writer was cut short
  // (killed, or crashed) and is no longer running, and that no process holds
  // locked; the target files, and every other file, are never touched. Gives
  // how many were removed.
  virtual int RemoveLeftoverTemps(const std::string& folder, const std::vector<std::string>& names) = 0;
};

}  // namespace platform
