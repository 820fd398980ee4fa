/*
 * Keeps an application's settings in one text file below the user's configuration folder, with a
 * parsed copy in memory. SetAppKey has to come first: it works out the path and calls Load, which
 * fills the table and decides whether writing is allowed. Read then answers from the table without
 * going back to the disk. Write and Erase change a copy of the table, pass it to Persist and adopt
 * it only when that succeeds. One lock guards this state, and trouble with the key, folder or file
 * is put in words for Problem.
 */
#include "platform/posix/FileSettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/PosixFileSystem.h"

namespace platform {

namespace {

constexpr const char* kFileName = "settings.ini";

// The application key becomes folder names: nothing in it may climb out of the
// configuration folder or name something else.
bool UsableAsFolders(std::string_view key) {
  // One trailing separator is dropped, as in KeyAsFolders, so "Vendor\Game\" is checked as the two
  // parts "Vendor" and "Game".
  if (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.remove_suffix(1);
  if (key.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    std::string_view part = key.substr(start, end - start);
    // A slash inside a part would add a folder level of its own, and a zero character would cut
    // the path short in system calls.
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string_view::npos ||
        part.find('\0') != std::string_view::npos) {
      return false;
    }
    if (end == key.size()) return true;
    start = end + 1;
  }
}

// Expects a key that UsableAsFolders has accepted; "Vendor\Game\" becomes "Vendor/Game".
std::string KeyAsFolders(std::string key) {
  if (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.pop_back();
  for (char& c : key) {
    if (c == '\\') c = '/';
  }
  return key;
}

enum class ReadResult { Ok, Missing, Failed, TooLarge };

ReadResult ReadFile(const std::string& path, std::string* out, int* error) {
  int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) {
    *error = errno;
    return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *error = errno;
    // The error is saved before this, because close may change errno.
    close(fd);
    return ReadResult::Failed;
  }
  if (static_cast<uint64_t>(st.st_size) > FileSettingsStore::kMaxFileBytes) {
    close(fd);
    return ReadResult::TooLarge;
  }
  out->clear();
  char chunk[16384];
  while (true) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    // A signal interrupted the read before any data came; it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = errno;
      close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    out->append(chunk, static_cast<size_t>(n));
    // Checked again while reading, since the file can grow after fstat gave its size.
    if (out->size() > FileSettingsStore::kMaxFileBytes) {
      close(fd);
      return ReadResult::TooLarge;
    }
  }
  close(fd);
  return ReadResult::Ok;
}

// Moves a file that could not be used out of the way without ever replacing an
// earlier one; "" when it cannot be moved.
std::string KeepAside(const std::string& path) {
  // Tries settings.ini.bad, then settings.ini.bad.1 up to settings.ini.bad.999, and gives up when
  // all are taken.
  for (int n = 0; n < 1000; ++n) {
    std::string candidate = path + ".bad" + (n == 0 ? "" : "." + std::to_string(n));
    // link() refuses an existing name, where rename() would replace it.
    if (link(path.c_str(), candidate.c_str()) == 0) {
      // The old name goes only after the new one exists, so the contents have a name throughout.
      unlink(path.c_str());
      return candidate;
    }
    if (errno == EEXIST) continue;
    // A file system without hard links: check, then rename.
    struct stat st;
    // lstat does not follow links, so even a dangling symbolic link counts as a taken name.
    if (lstat(candidate.c_str(), &st) == 0) continue;
    if (rename(path.c_str(), candidate.c_str()) == 0) return candidate;
    return {};
  }
  return {};
}

}  // namespace

void FileSettingsStore::SetAppKey(const std::string& appKey) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  // The former key's state is dropped first, so each early return below leaves an empty table, no
  // path and writing off.
  mAppKey = appKey;
  mTable.Clear();
  mProblem.clear();
  mWritable = false;
  mFolder.clear();
  mPath.clear();
  if (!UsableAsFolders(appKey)) {
    mProblem = "the settings key \"" + appKey + "\" cannot name a settings folder; settings are not kept";
    return;
  }
  std::string base = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
  if (base.empty()) {
    mProblem = "no home folder to keep settings in; settings are not kept";
    return;
  }
  // Key names are case-blind: an existing folder in another letter case is the same key.
  mFolder = ResolveWindowsPath(base + "/" + KeyAsFolders(appKey));
  mPath = mFolder + "/" + kFileName;
  Load();
}

void FileSettingsStore::Load() {
  std::string text;
  int error = 0;
  ReadResult result = ReadFile(mPath, &text, &error);
  switch (result) {
    // No file yet is the normal first start: nothing can be lost, so writing is allowed.
    case ReadResult::Missing: mWritable = true; return;
    case ReadResult::Failed:
      // Writing would replace a file we could not read: leave it for the user.
      mProblem = mPath + ": cannot be read (" + std::strerror(error) + "); settings are not saved";
      return;
    case ReadResult::TooLarge:
    case ReadResult::Ok: break;
  }
  SettingsTable::ParseError parseError;
  bool tooLarge = result == ReadResult::TooLarge;
  // An oversized file is not parsed at all, and parseError is then left out of the message.
  if (!tooLarge && mTable.FromText(text, &parseError)) {
    mWritable = true;
    return;
  }
  std::string where = tooLarge ? mPath + ": larger than a settings file can be"
                               : mPath + ":" + std::to_string(parseError.line) + ": " + parseError.reason;
  // Moving the file frees its path for the next write. If that fails, mWritable stays false and
  // the file is not overwritten.
  std::string kept = KeepAside(mPath);
  if (kept.empty()) {
    mProblem = where + "; the file could not be moved aside, so settings are not saved";
    return;
  }
  mProblem = where + "; the file was kept as " + kept + " and the settings start empty";
  mWritable = true;
}

bool FileSettingsStore::Persist(const SettingsTable& table) {
  std::string problem;
  if (!MakeNativeDirectories(mFolder)) {
    problem = mFolder + ": the settings folder cannot be made (" + std::strerror(errno) + ")";
  } else {
    const std::string text = table.ToText();
    if (WriteFileDurably(mPath, text.data(), text.size(), &problem)) return true;
  }
  // mWritable is not touched, so a later Write or Erase tries the disk again.
  mProblem = problem + "; settings are not saved";
  return false;
}

bool FileSettingsStore::Write(const std::string& keyPath, const std::string& name, const Value& value) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  auto key = KeyBelowApp(mAppKey, keyPath);
  if (!key || !mWritable) return false;
  // The change is made on a copy, so a refused value or a failed save leaves the table in memory
  // as it was.
  SettingsTable next = mTable;
  if (!next.Set(*key, name, value)) return false;
  // Each rewrite is a chance to be cut short: the same text is not written again.
  if (next.ToText() == mTable.ToText()) return true;
  if (!Persist(next)) return false;
  mTable = std::move(next);
  return true;
}

bool FileSettingsStore::Read(const std::string& keyPath, const std::string& name, size_t room, Value* out) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  // The path is empty before SetAppKey and after it found no usable folder.
  if (mPath.empty()) return false;
  return mTable.ReadBelowApp(mAppKey, keyPath, name, room, out);
}

void FileSettingsStore::Erase(const std::string& keyPath, const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  auto key = KeyBelowApp(mAppKey, keyPath);
  if (!key || !mWritable) return;
  SettingsTable next = mTable;
  // When the table's Erase returns false the file is not rewritten; when Persist fails the entry
  // stays in memory too.
  if (next.Erase(*key, name) && Persist(next)) mTable = std::move(next);
}

std::string FileSettingsStore::Problem() const {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mProblem;
}

std::string FileSettingsStore::Folder() const {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mFolder;
}

std::string FileSettingsStore::FilePath() const {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mPath;
}

}  // namespace platform
