// The file system over POSIX calls: Windows-style names resolved without regard to case.
//
// Sections, in order:
//   directory listings for the resolver; text-mode reads; mapping; helpers; PosixFileSystem; folder locks and
//   the temporary files of cut-short writes.
#include "platform/posix/PosixFileSystem.h"

#include "base/Common.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace platform {

namespace {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

bool LessNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = FoldCase(a[i]), y = FoldCase(b[i]);
    if (x != y) return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // names differing only in case: a fixed order all the same
}

bool PathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// --- directory listings for the resolver -----------------------------------------------
// Resolving a mixed-case path lists each folder on the way; the listings are kept
// while the folder's modification time stays the same.

struct CachedListing {
  struct timespec modified {};
  std::vector<std::string> names;
};

std::mutex gListingMutex;
std::map<std::string, CachedListing>& Listings() {
  static std::map<std::string, CachedListing> listings;
  return listings;
}
constexpr size_t kMaxCachedListings = 256;

std::vector<std::string> ReadFolderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (struct dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

std::optional<std::string> FindNameNoCase(const std::string& folder, const std::string& name) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  std::lock_guard<std::mutex> lock(gListingMutex);
  auto& listings = Listings();
  auto it = listings.find(folder);
  if (it == listings.end() || it->second.modified.tv_sec != st.st_mtim.tv_sec ||
      it->second.modified.tv_nsec != st.st_mtim.tv_nsec) {
    if (listings.size() >= kMaxCachedListings) listings.clear();
    it = listings.insert_or_assign(folder, CachedListing{st.st_mtim, ReadFolderNames(folder)}).first;
  }
  const std::string* best = nullptr;
  for (const auto& candidate : it->second.names) {
    // Several names may differ only in case; always pick the same one.
    if (SameNameNoCase(candidate, name) && (best == nullptr || candidate < *best)) best = &candidate;
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

// --- text-mode reads ------------------------------------------------------------------
// A text-mode stream is the whole file with the CR of every CR LF removed, served
// from memory through a custom stream.

struct TextStream {
  std::string data;
  size_t position = 0;
};

ssize_t TextRead(void* cookie, char* buffer, size_t size) {
  auto* stream = static_cast<TextStream*>(cookie);
  size_t left = stream->data.size() - std::min(stream->position, stream->data.size());
  size_t n = std::min(size, left);
  std::memcpy(buffer, stream->data.data() + stream->position, n);
  stream->position += n;
  return static_cast<ssize_t>(n);
}

int TextSeek(void* cookie, off64_t* offset, int whence) {
  auto* stream = static_cast<TextStream*>(cookie);
  int64_t base = 0;
  if (whence == SEEK_CUR)
    base = static_cast<int64_t>(stream->position);
  else if (whence == SEEK_END)
    base = static_cast<int64_t>(stream->data.size());
  else if (whence != SEEK_SET)
    return -1;
  int64_t target = base + *offset;
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  stream->position = static_cast<size_t>(target);
  *offset = target;
  return 0;
}

int TextClose(void* cookie) {
  delete static_cast<TextStream*>(cookie);
  return 0;
}

bool ReadWholeFile(const std::string& path, std::string* out) {
  int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return false;
  out->clear();
  char chunk[65536];
  while (true) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int saved = errno;
      close(fd);
      errno = saved;
      return false;
    }
    if (n == 0) break;
    out->append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

std::string DropCarriageReturns(const std::string& raw) {
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // Only the CR of a CR LF pair goes; a lone CR is data.
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text.push_back(raw[i]);
  }
  return text;
}

std::FILE* OpenTextForReading(const std::string& path) {
  std::string raw;
  if (!ReadWholeFile(path, &raw)) return nullptr;
  auto* stream = new TextStream{DropCarriageReturns(raw), 0};
  cookie_io_functions_t functions{TextRead, nullptr, TextSeek, TextClose};
  std::FILE* file = fopencookie(stream, "r", functions);
  if (file == nullptr) delete stream;
  return file;
}

// --- mapping ------------------------------------------------------------------------------

class PosixMappedFile : public MappedFile {
 public:
  PosixMappedFile(void* data, size_t size) : mData(data), mSize(size) {}
  ~PosixMappedFile() override {
    if (mData != nullptr) munmap(mData, mSize);
  }
  const uint8_t* Data() const override { return static_cast<const uint8_t*>(mData); }
  size_t Size() const override { return mSize; }

 private:
  void* mData;
  size_t mSize;
};

std::optional<DirEntry> Describe(const std::string& folder, const std::string& name) {
  struct stat st;
  std::string full = Join(folder, name);
  // A dangling link is still listed, described by the link itself.
  if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) return std::nullopt;
  DirEntry entry;
  entry.name = name;
  entry.isDirectory = S_ISDIR(st.st_mode);
  entry.size = entry.isDirectory ? 0 : static_cast<uint64_t>(st.st_size);
  entry.writeTime = MakeFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return entry;
}

std::string ToSlashes(const std::string& path) {
  std::string s = path;
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

}  // namespace

// --- helpers -------------------------------------------------------------------------------

std::string ResolveWindowsPath(const std::string& path) {
  std::string s = ToSlashes(path);
  if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
    s.erase(0, 2);
  }
  if (s.empty() || PathExists(s)) return s;

  const bool absolute = s[0] == '/';
  const bool trailingSlash = s.back() == '/';
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find('/', start);
    if (end == std::string::npos) end = s.size();
    std::string part = s.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!components.empty() && components.back() != "..")
        components.pop_back();
      else if (!absolute)
        components.push_back(part);  // the root's parent is the root
      continue;
    }
    components.push_back(part);
  }

  std::string built = absolute ? "/" : "";
  bool matching = true;
  for (const auto& part : components) {
    std::string next = Join(built, part);
    if (matching && part != ".." && !PathExists(next)) {
      auto found = FindNameNoCase(built.empty() ? "." : built, part);
      if (found)
        next = Join(built, *found);
      else
        matching = false;  // nothing below a missing folder can be found either
    }
    built = next;
  }
  if (built.empty()) built = ".";
  if (trailingSlash && built.back() != '/') built += '/';
  return built;
}

bool MatchWildcard(const std::string& pattern, const std::string& name) {
  auto match = [](const std::string& p, const std::string& n) {
    size_t pi = 0, ni = 0, starP = std::string::npos, starN = 0;
    while (ni < n.size()) {
      if (pi < p.size() && (p[pi] == '?' || FoldCase(p[pi]) == FoldCase(n[ni]))) {
        ++pi;
        ++ni;
      } else if (pi < p.size() && p[pi] == '*') {
        starP = pi++;
        starN = ni;
      } else if (starP != std::string::npos) {
        pi = starP + 1;
        ni = ++starN;
      } else {
        return false;
      }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
  };
  if (match(pattern, name)) return true;
  // "name.*" also finds "name", as the Windows file search does.
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0) {
    return match(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

std::string XdgBaseFolder(const char* variable, const char* fallbackBelowHome) {
  std::string folder;
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') {  // relative values are to be ignored
    folder = value;
  } else {
    const char* home = std::getenv("HOME");
    std::string homeDir = (home != nullptr && home[0] == '/') ? home : "";
    if (homeDir.empty()) {
      struct passwd entry;
      struct passwd* result = nullptr;
      char buffer[4096];
      if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &result) == 0 && result != nullptr &&
          result->pw_dir != nullptr) {
        homeDir = result->pw_dir;
      }
    }
    if (homeDir.empty()) return {};
    folder = Join(homeDir, fallbackBelowHome);
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool MakeNativeDirectories(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  // The first refusal is the cause: every folder below it then fails as missing.
  int firstError = 0;
  const auto make = [&firstError](const std::string& folder) {
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST && firstError == 0) firstError = errno;
  };
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] == '/' && path[i - 1] != '/') make(path.substr(0, i));
  }
  make(path);
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  errno = firstError != 0 ? firstError : ENOTDIR;
  return false;
}

FileTime MakeFileTime(int64_t unixSeconds, long nanoseconds) {
  constexpr int64_t kTicksPerSecond = 10000000;
  constexpr int64_t kEpochDifference = 116444736000000000;  // 1601 to 1970 in 100 ns units
  FileTime time;
  time.unixSeconds = unixSeconds;
  int64_t ticks = unixSeconds * kTicksPerSecond + nanoseconds / 100 + kEpochDifference;
  time.windowsTicks = ticks > 0 ? static_cast<uint64_t>(ticks) : 0;
  return time;
}

// --- PosixFileSystem ----------------------------------------------------------------------

std::string PosixFileSystem::Resolve(const std::string& path) { return ResolveWindowsPath(path); }

std::FILE* PosixFileSystem::Open(const std::string& path, const char* mode) {
  if (mode == nullptr || mode[0] == '\0') return nullptr;
  std::string resolved = Resolve(path);
  if (resolved.empty()) return nullptr;
  bool binary = std::strchr(mode, 'b') != nullptr;
  bool update = std::strchr(mode, '+') != nullptr;
  if (mode[0] == 'r' && !binary && !update) return OpenTextForReading(resolved);
  int flags = 0;
  switch (mode[0]) {
    case 'r': flags = update ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
  }
  if (std::strchr(mode, 'x') != nullptr) flags |= O_EXCL;
  int fd = OpenRegularFile(resolved, flags);
  if (fd < 0) return nullptr;
  std::string streamMode(1, mode[0]);
  if (update) streamMode.push_back('+');
  std::FILE* file = fdopen(fd, streamMode.c_str());
  if (file == nullptr) close(fd);
  return file;
}

int OpenRegularFile(const std::string& nativePath, int flags, unsigned mode) {
  // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a peer.
  int fd = open(nativePath.c_str(), flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int saved = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = saved;
    return -1;
  }
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

namespace {

bool WriteAllBytes(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write to the path lands in: the path itself, or the end of its
// links. Anything there but a regular file (a device, a pipe, a folder, a
// socket) is refused: renaming over it would replace it.
bool FindWriteTarget(const std::string& path, std::string* target, std::optional<mode_t>* mode, std::string* problem) {
  struct stat st;
  *target = path;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;  // a new file
    *problem = path + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    // Written through to the link's target, so the link stays a link.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
      *problem = path + " is a link to nothing that can be written (" + std::strerror(errno) + ")";
      return false;
    }
    *target = real;
    std::free(real);
    if (stat(target->c_str(), &st) != 0) {
      *problem = path + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!S_ISREG(st.st_mode)) {
    *problem = path + " is not a regular file; it was left as it is";
    return false;
  }
  *mode = st.st_mode & 07777;
  return true;
}

// The temporary files of writes: ".kiln-<digest>-<pid>-<n>.tmp" beside the
// target, the digest being that of the target's own name. The name fits in any
// folder whatever the target is called, no file of a user takes that shape,
// and the digest ties it to the file it stands for. The writer holds a lock on
// the open temporary file until it is renamed: the lock goes with the writer
// however it ends, so a free lock is what says a writer is gone.
constexpr const char kTempPrefix[] = ".kiln-";
constexpr const char kTempSuffix[] = ".tmp";
constexpr size_t kDigestDigits = 16;
constexpr size_t kMaxNumberDigits = 10;

std::string Hex64(uint64_t value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text(kDigestDigits, '0');
  for (size_t i = kDigestDigits; i-- > 0; value >>= 4) text[i] = kDigits[value & 15];
  return text;
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllDigits(const std::string& text, size_t from, size_t to) {
  if (from >= to || to - from > kMaxNumberDigits) return false;
  for (size_t i = from; i < to; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

bool AllHexDigits(const std::string& text, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::string TempName(const std::string& targetName, long pid, unsigned n) {
  return kTempPrefix + Hex64(Kiln::TextDigest(targetName)) + "-" + std::to_string(pid) + "-" + std::to_string(n) +
         kTempSuffix;
}

namespace {

// What a name made by TempName says: the digest of the target's name and the
// writer's pid; a pid of 0 for any other name.
struct TempParts {
  std::string digest;
  pid_t writer = 0;
};

TempParts TempNameParts(const std::string& name) {
  const size_t prefix = sizeof kTempPrefix - 1, suffix = sizeof kTempSuffix - 1;
  if (name.size() <= prefix + kDigestDigits + suffix || name.compare(0, prefix, kTempPrefix) != 0 ||
      name.compare(name.size() - suffix, suffix, kTempSuffix) != 0) {
    return {};
  }
  const size_t digest = prefix, pidAt = digest + kDigestDigits + 1, end = name.size() - suffix;
  if (!AllHexDigits(name, digest, digest + kDigestDigits) || name[pidAt - 1] != '-') return {};
  const size_t dash = name.find('-', pidAt);
  if (dash == std::string::npos || !AllDigits(name, pidAt, dash) || !AllDigits(name, dash + 1, end)) return {};
  const long pid = std::atol(name.substr(pidAt, dash - pidAt).c_str());
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return {};
  return {name.substr(digest, kDigestDigits), static_cast<pid_t>(pid)};
}

// A process that may not be signalled (another user's) is running too.
bool ProcessRunning(pid_t pid) { return pid == getpid() || kill(pid, 0) == 0 || errno == EPERM; }

// A new file beside the target, made exclusively (a name someone planted, a
// link or another writer's file, is never opened) and locked for as long as
// the write lasts. A clean-up that took the lock first may have unlinked the
// name under it: then another name is taken.
int MakeTempBeside(const std::string& target, mode_t mode, std::string* temp) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(target);
  const std::string name = BaseNameOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = (folder == "/" ? "" : folder) + "/" + TempName(name, getpid(), counter++);
    const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fd;
    }
    struct stat st;
    // A folder that takes no locks is written all the same: its temporary
    // files are never taken for a dead writer's (see RemoveLeftoverTemps).
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    if (fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool WriteFileDurably(const std::string& nativePath, const void* bytes, size_t count, std::string* problem) {
  std::string ignored;
  if (problem == nullptr) problem = &ignored;
  std::string target, temp;
  std::optional<mode_t> kept;
  if (!FindWriteTarget(nativePath, &target, &kept, problem)) {
    errno = EINVAL;
    return false;
  }
  const int fd = MakeTempBeside(target, kept.value_or(0644), &temp);
  if (fd < 0) {
    *problem = nativePath + " could not be written: " + std::strerror(errno);
    return false;
  }
  // The umask may have taken bits the file had: it keeps the mode it had.
  bool ok = (!kept || fchmod(fd, *kept) == 0) && WriteAllBytes(fd, static_cast<const uint8_t*>(bytes), count) &&
            fsync(fd) == 0;
  const int writeError = errno;
  // Renamed while still locked, so that no clean-up takes it for a dead writer's.
  const bool renamed = ok && rename(temp.c_str(), target.c_str()) == 0;
  const int renameError = errno;
  if (!renamed) unlink(temp.c_str());
  close(fd);
  if (!renamed) {
    *problem = nativePath + " could not be written: " + std::strerror(ok ? renameError : writeError);
    return false;
  }
  const int dirFd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

bool PosixFileSystem::WriteAtomically(const std::string& path, const void* bytes, size_t count, std::string* problem) {
  std::string resolved = Resolve(path);
  std::string said;
  if (resolved.empty()) {
    said = path + " could not be written: no such path";
  } else if (WriteFileDurably(resolved, bytes, count, &said)) {
    return true;
  }
  // The caller says what was lost; this says why, naming the file.
  if (problem != nullptr) {
    *problem = said;
  } else {
    std::fprintf(stderr, "%s\n", said.c_str());
  }
  return false;
}

std::unique_ptr<MappedFile> PosixFileSystem::MapReadOnly(const std::string& path) {
  std::string resolved = Resolve(path);
  int fd = OpenRegularFile(resolved, O_RDONLY);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return nullptr;
  }
  size_t size = static_cast<size_t>(st.st_size);
  void* data = nullptr;
  if (size > 0) {
    data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
      close(fd);
      return nullptr;
    }
  }
  close(fd);  // the mapping stays valid without the descriptor
  return std::make_unique<PosixMappedFile>(data, size);
}

bool PosixFileSystem::Exists(const std::string& path) {
  struct stat st;
  std::string resolved = Resolve(path);
  return !resolved.empty() && stat(resolved.c_str(), &st) == 0;
}

bool PosixFileSystem::IsDirectory(const std::string& path) {
  struct stat st;
  std::string resolved = Resolve(path);
  return !resolved.empty() && stat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::Delete(const std::string& path) {
  std::string resolved = Resolve(path);
  return !resolved.empty() && unlink(resolved.c_str()) == 0;
}

bool PosixFileSystem::MakeDir(const std::string& path) {
  std::string resolved = Resolve(path);
  return !resolved.empty() && mkdir(resolved.c_str(), 0755) == 0;
}

bool PosixFileSystem::RemoveDir(const std::string& path) {
  std::string resolved = Resolve(path);
  return !resolved.empty() && rmdir(resolved.c_str()) == 0;
}

bool PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  std::string source = Resolve(from), target = Resolve(to);
  return !source.empty() && !target.empty() && rename(source.c_str(), target.c_str()) == 0;
}

std::vector<DirEntry> PosixFileSystem::List(const std::string& pattern) {
  std::vector<DirEntry> entries;
  std::string s = ToSlashes(pattern);
  size_t slash = s.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : Resolve(s.substr(0, slash)));
  std::string namePattern = slash == std::string::npos ? s : s.substr(slash + 1);
  if (namePattern.empty() || folder.empty()) return entries;

  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return entries;
  while (struct dirent* raw = readdir(dir)) {
    std::string name = raw->d_name;
    if (!MatchWildcard(namePattern, name)) continue;
    if (auto entry = Describe(folder, name)) entries.push_back(std::move(*entry));
  }
  closedir(dir);
  // A fixed order: "." and ".." first, then by name without regard to case.
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
    auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
    if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
    return LessNoCase(a.name, b.name);
  });
  return entries;
}

std::optional<FileTime> PosixFileSystem::LastWrite(const std::string& path) {
  struct stat st;
  std::string resolved = Resolve(path);
  if (resolved.empty() || stat(resolved.c_str(), &st) != 0) return std::nullopt;
  return MakeFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

std::string PosixFileSystem::CurrentDir() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool PosixFileSystem::ChangeDir(const std::string& path) {
  std::string resolved = Resolve(path);
  return !resolved.empty() && chdir(resolved.c_str()) == 0;
}

std::string PosixFileSystem::KnownFolderPath(KnownFolder folder, bool create) {
  // Both shared folders of the system are the user's own data folder here.
  std::string path = folder == KnownFolder::Cache ? XdgBaseFolder("XDG_CACHE_HOME", ".cache")
                                                  : XdgBaseFolder("XDG_DATA_HOME", ".local/share");
  if (path.empty()) return {};
  if (create && !MakeNativeDirectories(path)) return {};
  return path;
}

namespace {

class FlockedFile final : public FolderLock {
 public:
  explicit FlockedFile(int fd) : mFd(fd) {}
  ~FlockedFile() override { close(mFd); }
  FlockedFile(const FlockedFile&) = delete;
  FlockedFile& operator=(const FlockedFile&) = delete;

 private:
  int mFd;
};

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

FolderLockResult PosixFileSystem::LockFolder(const std::string& folder, std::unique_ptr<FolderLock>* lock,
                                             std::string* why) {
  const std::string native = WithoutTrailingSlashes(Resolve(folder));
  if (native.empty() || !MakeNativeDirectories(native)) {
    *why =
        (native.empty() ? folder : native) + " cannot be made (" + std::strerror(native.empty() ? ENOENT : errno) + ")";
    return FolderLockResult::Unguarded;
  }
  // The lock is the open file's, so it ends with the process however it ends;
  // the file itself stays, as removing it would let two holders in.
  const std::string lockPath = native + "/" + kFolderLockName;
  const int fd = OpenRegularFile(lockPath, O_RDWR | O_CREAT | O_NOFOLLOW);
  if (fd < 0) {
    *why = errno == EISDIR                     ? lockPath + " is a folder, not a file"
           : errno == EINVAL || errno == ELOOP ? lockPath + " is not a regular file"
                                               : lockPath + " cannot be opened (" + std::strerror(errno) + ")";
    return FolderLockResult::Unguarded;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return FolderLockResult::HeldElsewhere;
    *why = lockPath + " cannot be locked (" + std::strerror(error) + ")";
    return FolderLockResult::Unguarded;
  }
  *lock = std::make_unique<FlockedFile>(fd);
  return FolderLockResult::Held;
}

namespace {

// File systems of this machine's own disks and memory, where a lock is seen
// by every process that could be writing. On a network or user-space file
// system the writer may be on another machine, whose locks need not reach
// here: its temporary files are left, as their writer cannot be known gone.
bool LocksSeenByEveryWriter(int folderFd) {
  struct statfs fs;
  if (fstatfs(folderFd, &fs) != 0) return false;
  static constexpr unsigned long kLocal[] = {
      0xEF53,      // ext2, ext3, ext4
      0x58465342,  // xfs
      0x9123683E,  // btrfs
      0x01021994,  // tmpfs
      0x858458F6,  // ramfs
      0xF2F52010,  // f2fs
      0x2FC12FC1,  // zfs
      0xCA451A4E,  // bcachefs
      0x794C7630,  // overlayfs
      0x52654973,  // reiserfs
      0x3153464A,  // jfs
      0x4D44,      // vfat
      0x2011BAB0,  // exfat
      0x7366746E,  // ntfs3
      0x482B,      // hfsplus
      0x3434,      // nilfs
      0xF15F,      // ecryptfs
  };
  const unsigned long type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul;
  return std::find(std::begin(kLocal), std::end(kLocal), type) != std::end(kLocal);
}

// Takes a write lock of the whole file of the kind fcntl and lockf take (a
// record lock), which flock does not see, without waiting: false when anyone
// holds a record lock on any part of it. Taken as an open file's own lock, so
// that a record lock of this very process is refused too, and held until the
// file is closed, so that no one can take one between this and an unlink.
bool TakeRecordLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file
  int take = F_OFD_SETLK;
  while (fcntl(fd, take, &lock) != 0) {
    if (errno == EINVAL && take == F_OFD_SETLK) {
      take = F_SETLK;  // a system without open-file locks: other processes' locks still refuse it
    } else if (errno != EINTR) {
      return false;  // held (EAGAIN, EACCES), or not known: taken as held
    }
  }
  return true;
}

// The regular file open read-only as readFd (looked: its fstat) opened again
// for writing, as a write lock needs; -1 when it cannot be, or when the name
// no longer stands for it. Only a regular file is ever opened for writing, never
// a device or a FIFO of that name. A temporary file keeps its target's mode, so
// a dead writer's may be read-only: its owner opens it through a mode that lets
// the owner write, and *readOnlyMode says what to put back, removed or not (a
// link elsewhere may keep the file). A file with a second name is someone
// else's too (a tool that merges equal files links them): its mode is never
// touched, so a read-only one stays.
int ReopenForWriting(int folderFd, const std::string& name, int readFd, const struct stat& looked,
                     std::optional<mode_t>* readOnlyMode) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  const mode_t mode = looked.st_mode & 07777;
  int fd = openat(folderFd, name.c_str(), O_RDWR | kFlags);
  if (fd < 0 && errno == EACCES && looked.st_uid == geteuid() && looked.st_nlink == 1 && (mode & S_IWUSR) == 0 &&
      fchmod(readFd, mode | S_IWUSR) == 0) {
    *readOnlyMode = mode;
    fd = openat(folderFd, name.c_str(), O_RDWR | kFlags);
  }
  struct stat opened;
  if (fd >= 0 && (fstat(fd, &opened) != 0 || opened.st_ino != looked.st_ino || opened.st_dev != looked.st_dev)) {
    close(fd);
    fd = -1;
  }
  return fd;
}

// Takes the name from the folder when it is a temporary file of a write to one
// of the named files whose writer is gone: a regular file of TempName's shape,
// whose digest is that of a named file, of no process running here, and which
// nobody holds locked, whatever lock they use. Both kinds of lock are taken
// and held across the unlink, so anyone who locks it after finds it gone (a
// writer then takes another name), and anyone who locked it first keeps it.
// Every descriptor of it stays open until then: closing one lets go of the
// process locks this process holds on the file.
bool RemoveIfLeftover(int folderFd, const std::string& name, const std::set<std::string>& digests) {
  const TempParts temp = TempNameParts(name);
  if (temp.writer <= 0 || digests.count(temp.digest) == 0 || ProcessRunning(temp.writer)) return false;
  const int readFd = openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (readFd < 0) return false;
  struct stat looked, named;
  std::optional<mode_t> readOnlyMode;
  int fd = -1;
  bool removed = false;
  if (fstat(readFd, &looked) == 0 && S_ISREG(looked.st_mode) &&
      (fd = ReopenForWriting(folderFd, name, readFd, looked, &readOnlyMode)) >= 0 &&
      flock(fd, LOCK_EX | LOCK_NB) == 0 && TakeRecordLock(fd) &&
      fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == looked.st_ino &&
      named.st_dev == looked.st_dev) {
    removed = unlinkat(folderFd, name.c_str(), 0) == 0;
  }
  if (readOnlyMode) fchmod(readFd, *readOnlyMode);
  if (fd >= 0) close(fd);
  close(readFd);
  return removed;
}

}  // namespace

int PosixFileSystem::RemoveLeftoverTemps(const std::string& folder, const std::vector<std::string>& names) {
  const std::string native = WithoutTrailingSlashes(Resolve(folder));
  // The digests of the names as written and as they stand in the folder (a
  // write goes to the file of whatever letter case is there).
  std::set<std::string> digests;
  for (const std::string& name : names) {
    digests.insert(Hex64(Kiln::TextDigest(name)));
    if (!native.empty()) digests.insert(Hex64(Kiln::TextDigest(BaseNameOf(Resolve(native + "/" + name)))));
  }
  // A folder that is a link may lead anywhere: only the folder itself is cleared.
  const int folderFd = native.empty() ? -1 : open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) return 0;
  if (!LocksSeenByEveryWriter(folderFd)) {
    close(folderFd);
    return 0;
  }
  const int listFd = dup(folderFd);
  DIR* dir = listFd < 0 ? nullptr : fdopendir(listFd);
  if (dir == nullptr && listFd >= 0) close(listFd);
  int removed = 0;
  while (const dirent* entry = dir == nullptr ? nullptr : readdir(dir)) {
    if (RemoveIfLeftover(folderFd, entry->d_name, digests)) ++removed;
  }
  if (dir != nullptr) closedir(dir);
  close(folderFd);
  return removed;
}

}  // namespace platform
