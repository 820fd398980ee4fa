/*
 * Opens files by name from memory-mapped packs first and from disk otherwise. AddPakFile maps a
 * pack and files its entries in mPakRecordMap; FOpen looks names up there and returns a handle
 * that either points into the mapping or wraps a FILE. The reading and seeking methods branch on
 * that kind and unmask pack bytes as they go. Archives are shared between the records and open
 * handles, so a mapping lasts as long as anyone uses it. The Pak functions forward to the current
 * platform's interface or, without one, use stdio directly, and FileSource offers a handle as a
 * byte source.
 */
#include "files/PakInterface.h"
#include "files/FileUtils.h"

#include <algorithm>
#include <cstring>

#include "base/Common.h"
#include "base/WideClones.h"
#include "files/PakFormat.h"
#include "platform/Platform.h"

namespace {

// Null when no platform is current, so callers have to test it.
platform::FileSystem* Files() { return platform::HasCurrent() ? platform::Current().files.get() : nullptr; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Pack entries serve only reading modes; "r", "rb" and "rt" in any letter case.
bool IsPackReadMode(const char* mode) {
  std::string m;
  for (const char* p = mode; *p; ++p) m.push_back(UpperAscii(*p));
  return m == "R" || m == "RB" || m == "RT";
}

// A pack keeps one time per file, so it stands for all three; the name is cut to its last
// component, as a directory listing gives it.
void FillFindData(const PakEntry& entry, PakFindData* data) {
  size_t slash = entry.mName.rfind('\\');
  data->mAttributes = 0;
  data->mFileName = slash == std::string::npos ? entry.mName : entry.mName.substr(slash + 1);
  data->mFileSize = uint64_t(entry.mSize);
  data->mCreationTime = data->mLastAccessTime = data->mLastWriteTime = entry.mFileTime;
}

void FillFindData(const platform::DirEntry& entry, PakFindData* data) {
  data->mAttributes = entry.isDirectory ? kPakAttributeDirectory : 0;
  data->mFileName = entry.name;
  data->mFileSize = entry.size;
  data->mCreationTime = data->mLastAccessTime = data->mLastWriteTime = entry.writeTime.windowsTicks;
}

}  // namespace

// --- construction and packs ---------------------------------------------------------

PakInterface::PakInterface() = default;

PakInterface::~PakInterface() = default;

bool PakInterface::AddPakFile(const std::string& fileName) {
  mErrorText.clear();
  platform::FileSystem* files = Files();
  std::unique_ptr<platform::MappedFile> mapping = files ? files->MapReadOnly(fileName) : nullptr;
  if (!mapping) {
    mErrorText = "Unable to open pack " + fileName;
    return false;
  }
  std::vector<Kiln::PakDirEntry> directory;
  std::string problem;
  // The whole directory is checked before any member but the error text changes, so a refused pack
  // leaves the records of earlier packs as they were.
  if (!Kiln::ReadPakDirectory(mapping->Data(), mapping->Size(), &directory, &problem)) {
    mErrorText = "Refused pack " + fileName + ": " + problem;
    if (platform::HasCurrent() && platform::Current().desktop)
      platform::Current().desktop->DebugOutput(mErrorText + "\n");
    return false;
  }

  auto archive = std::make_shared<PakArchive>();
  archive->mFileName = fileName;
  archive->mData = mapping->Data();
  archive->mSize = int64_t(mapping->Size());
  // The archive owns the mapping from here on, which keeps mData valid for every entry and handle
  // that shares the archive.
  archive->mMapping = std::move(mapping);

  // The same pack added again replaces the earlier mapping instead of keeping both.
  const std::string packKey = NormalizePath(fileName);
  std::shared_ptr<PakArchive> previous;
  for (auto it = mPakCollection.begin(); it != mPakCollection.end(); ++it) {
    if (NormalizePath((*it)->mFileName) == packKey) {
      // Holding the old archive keeps its address from being reused, so the clean-up below can
      // tell its records by pointer.
      previous = *it;
      mPakCollection.erase(it);
      break;
    }
  }
  mPakCollection.push_back(archive);

  // The pack itself reads descrambled through the layer under its own name.
  mPakRecordMap[packKey] = PakEntry{archive, fileName, 0, 0, archive->mSize};
  // A name that an earlier pack also holds is overwritten, so the pack added last wins.
  for (const Kiln::PakDirEntry& e : directory) {
    mPakRecordMap[Kiln::StringToUpper(e.mName)] =
        PakEntry{archive, e.mName, e.mFileTime, int64_t(e.mStartPos), int64_t(e.mSize)};
  }
  // This has to follow the loop above: names present in both copies already point to the new
  // archive, so only the leftovers still match the old one.
  if (previous) {
    // Files that only the old copy held go with it; open handles keep their view.
    std::erase_if(mPakRecordMap, [&](const auto& kv) { return kv.second.mArchive == previous; });
  }
  return true;
}

// Makes the key under which records are found: upper case, single backslashes, ".." resolved.
// "gfx/../Music//a.ogg" becomes "MUSIC\A.OGG".
std::string PakInterface::NormalizePath(const std::string& path) {
  std::string_view rest = path;
  // An absolute path inside the working folder is made relative, as the pack's
  // names are. Only absolute names pay for asking the folder.
  if (!rest.empty() && IsSeparator(rest[0])) {
    if (platform::FileSystem* files = Files()) {
      std::string cwd = files->CurrentDir();
      while (cwd.size() > 1 && IsSeparator(cwd.back())) cwd.pop_back();
      // The separator after the folder must be there, or "/game2/a.png" would count as inside
      // "/game". With that folder, "/Game/gfx/a.png" is cut to "gfx/a.png".
      if (!cwd.empty() && rest.size() > cwd.size() && IsSeparator(rest[cwd.size()])) {
        bool same = true;
        for (size_t i = 0; i < cwd.size() && same; ++i) {
          char a = rest[i], b = cwd[i];
          same = IsSeparator(a) ? IsSeparator(b) : UpperAscii(a) == UpperAscii(b);
        }
        if (same) rest.remove_prefix(cwd.size() + 1);
      }
    }
  }

  std::string key;
  key.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (IsSeparator(c)) {
      if (key.empty() || key.back() != '\\') key.push_back('\\');
      continue;
    }
    // ".." as a whole component after a separator drops the component before it.
    if (c == '.' && i + 1 < rest.size() && rest[i + 1] == '.' && !key.empty() && key.back() == '\\' &&
        (i + 2 == rest.size() || IsSeparator(rest[i + 2]))) {
      // Drops the separator, then cuts back to the one before it: "A\B\" becomes "A\", and "A\"
      // becomes empty.
      key.pop_back();
      size_t prev = key.rfind('\\');
      key.resize(prev == std::string::npos ? 0 : prev + 1);
      // Steps over the second dot; the loop below also eats the separators after it, so an emptied
      // key does not begin with a backslash.
      ++i;
      while (i + 1 < rest.size() && IsSeparator(rest[i + 1])) ++i;
      continue;
    }
    key.push_back(UpperAscii(c));
  }
  return key;
}

// --- opening and reading ---------------------------------------------------------------

PakFileHandle* PakInterface::FOpen(const char* name, const char* mode) {
  if (name == nullptr || mode == nullptr) return nullptr;
  if (IsPackReadMode(mode)) {
    auto it = mPakRecordMap.find(NormalizePath(name));
    if (it != mPakRecordMap.end()) {
      const PakEntry& entry = it->second;
      auto* handle = new PakFileHandle;
      // Sharing the archive lets this handle go on reading after the same pack has been added
      // again.
      handle->mArchive = entry.mArchive;
      // Points at the stored bytes, which are still masked; whoever reads through mData must apply
      // the key.
      handle->mData = entry.mArchive->mData + entry.mStartPos;
      handle->mSize = entry.mSize;
      return handle;
    }
  }
  // Reached for writing modes and for names that no pack holds.
  std::FILE* file = Kiln::OpenDiskFile(name, mode);
  if (file == nullptr) return nullptr;
  auto* handle = new PakFileHandle;
  handle->mFile = file;
  return handle;
}

int PakInterface::FClose(PakFileHandle* handle) {
  if (handle == nullptr) return -1;
  if (handle->mFile) std::fclose(handle->mFile);
  // For a pack entry this gives up its share of the archive, which may unmap a pack that has since
  // been replaced.
  delete handle;
  return 0;
}

int PakInterface::FSeek(PakFileHandle* handle, long offset, int origin) {
  if (!handle->IsPackEntry()) return std::fseek(handle->mFile, offset, origin);
  int64_t pos = handle->mPos;
  switch (origin) {
    case SEEK_SET: pos = offset; break;
    case SEEK_CUR: pos = handle->mPos + offset; break;
    case SEEK_END: pos = handle->mSize + offset; break;
    default: break;
  }
  // Unlike fseek, a target outside the entry is pulled to its nearest end and still reported as
  // success: in 100 bytes, SEEK_END with 10 lands on 100. FRead depends on the position staying in
  // this range.
  handle->mPos = std::clamp<int64_t>(pos, 0, handle->mSize);
  return 0;
}

int PakInterface::FTell(PakFileHandle* handle) {
  if (!handle->IsPackEntry()) return int(std::ftell(handle->mFile));
  return int(handle->mPos);
}

namespace {

// Thirty-two stored bytes as one value, so that one instruction unmasks them
// where the processor has registers that wide.
typedef uint8_t Bytes32 __attribute__((vector_size(32)));

// The stored bytes unmasked straight from the mapped pack into the caller's
// buffer, 64 bytes a step: the one pass a read makes over them. A byte at a
// time, reading a pack ran at a third of the speed of a plain copy.
KILN_WIDE_CLONES
void UnmaskCopy(uint8_t* __restrict out, const uint8_t* __restrict in, size_t n) {
  // Adding a single byte to a zero vector spreads it over all 32 lanes.
  const Bytes32 key = Bytes32{} + Kiln::kPakScrambleKey;
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    Bytes32 low, high;
    // memcpy asks for no alignment, which matters because an entry can start at any offset of the
    // pack.
    std::memcpy(&low, in + i, sizeof(low));
    std::memcpy(&high, in + i + 32, sizeof(high));
    low ^= key;
    high ^= key;
    std::memcpy(out + i, &low, sizeof(low));
    std::memcpy(out + i + 32, &high, sizeof(high));
  }
  // Finishes the last 0 to 63 bytes: of 100 bytes, 64 go through the loop above and 36 through
  // here.
  for (; i < n; ++i) out[i] = in[i] ^ Kiln::kPakScrambleKey;
}

}  // namespace

int PakInterface::FRead(void* buffer, int elementSize, int count, PakFileHandle* handle) {
  if (elementSize <= 0 || count <= 0) return 0;
  if (!handle->IsPackEntry()) return int(std::fread(buffer, size_t(elementSize), size_t(count), handle->mFile));
  // The product is taken in 64 bits, as two large ints would overflow. The remainder is never
  // negative because the position stays within the entry.
  int64_t n = std::min<int64_t>(int64_t(elementSize) * count, handle->mSize - handle->mPos);
  UnmaskCopy(static_cast<uint8_t*>(buffer), handle->mData + handle->mPos, static_cast<size_t>(n));
  handle->mPos += n;
  // Counts whole elements, though the bytes of a partial one are copied and passed over too. With
  // 30 bytes left, 10 elements of 4 return 7 and leave the position at the end.
  return int(n / elementSize);
}

// Carriage returns in a pack are dropped wherever they stand, so CR LF text reads as plain LF.
// FRead returns them untouched.
int PakInterface::FGetC(PakFileHandle* handle) {
  if (!handle->IsPackEntry()) return std::fgetc(handle->mFile);
  while (handle->mPos < handle->mSize) {
    int c = handle->mData[handle->mPos++] ^ Kiln::kPakScrambleKey;
    if (c != '\r') return c;
  }
  return -1;
}

int PakInterface::UnGetC(int c, PakFileHandle* handle) {
  if (!handle->IsPackEntry()) return std::ungetc(c, handle->mFile);
  // Only the position moves back; c is not stored, so the next read gives the pack's own byte
  // again, whatever was passed.
  if (handle->mPos > 0) --handle->mPos;
  return c;
}

char16_t* PakInterface::FGetSW(char16_t* buffer, int length, PakFileHandle*) {
  // Nothing reads 16-bit lines; an empty line is the safe answer.
  if (buffer != nullptr && length > 0) buffer[0] = 0;
  return nullptr;
}

// Null only when the entry was already at its end. A line keeps its '\n', and one longer than
// length - 1 is continued by the next call: "ab\r\ncd" gives "ab\n", then "cd".
char* PakInterface::FGetS(char* buffer, int length, PakFileHandle* handle) {
  if (buffer == nullptr || length <= 0) return nullptr;
  if (!handle->IsPackEntry()) return std::fgets(buffer, length, handle->mFile);
  if (handle->mPos >= handle->mSize) return nullptr;
  int stored = 0;
  while (stored < length - 1 && handle->mPos < handle->mSize) {
    char c = char(handle->mData[handle->mPos++] ^ Kiln::kPakScrambleKey);
    if (c == '\r') continue;
    buffer[stored++] = c;
    if (c == '\n') break;
  }
  buffer[stored] = 0;
  return buffer;
}

int PakInterface::FEof(PakFileHandle* handle) {
  if (!handle->IsPackEntry()) return std::feof(handle->mFile);
  // True as soon as the last byte has been read, while feof turns true only after a read has
  // failed.
  return handle->mPos >= handle->mSize ? 1 : 0;
}

// --- directory search --------------------------------------------------------------------

PakSearch* PakInterface::FindFirstFile(const char* pattern, PakFindData* data) {
  auto* search = new PakSearch;
  search->mPattern = NormalizePath(pattern ? pattern : "");
  // Pack matches are reported first and the disk is listed once they run out. A search that is
  // returned belongs to the caller until FindClose; one without a match is freed here.
  if (MatchPakEntry(search, data) || StartDiskSearch(search, data)) return search;
  delete search;
  return nullptr;
}

bool PakInterface::FindNextFile(PakSearch* search, PakFindData* data) {
  if (search == nullptr) return false;
  // Once on the disk a search stays there, so pack records are not visited again.
  if (!search->mOnDisk) return MatchPakEntry(search, data) || StartDiskSearch(search, data);
  return NextDiskEntry(search, data);
}

bool PakInterface::FindClose(PakSearch* search) {
  delete search;
  return true;
}

bool PakInterface::MatchPakEntry(PakSearch* search, PakFindData* data) {
  const std::string& pattern = search->mPattern;
  size_t star = pattern.find('*');
  // A pattern without a star is left to the disk search, even if a pack holds exactly that name.
  if (star == std::string::npos) return false;
  // Only the first star is a wildcard, and it also spans separators: "GFX\*.PNG" matches
  // "GFX\SUB\A.PNG".
  const std::string prefix = pattern.substr(0, star);
  const std::string suffix = pattern.substr(star + 1);
  const bool anyEnd = suffix.empty() || suffix == ".*";
  // Keys are ordered by bytes, so the matches for a prefix stand together.
  auto it = search->mLastKey.empty() ? mPakRecordMap.lower_bound(prefix) : mPakRecordMap.upper_bound(search->mLastKey);
  for (; it != mPakRecordMap.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    const std::string& key = it->first;
    // Prefix and suffix may not share characters: "AB*BC" must not match "ABC". The test also
    // keeps the start of the suffix comparison from going below zero.
    if (key.size() < prefix.size() + suffix.size()) continue;
    if (!anyEnd && key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    FillFindData(it->second, data);
    // The search remembers a key instead of an iterator, so it can resume even when records were
    // added or erased between calls.
    search->mLastKey = key;
    return true;
  }
  return false;
}

bool PakInterface::StartDiskSearch(PakSearch* search, PakFindData* data) {
  // Set before the listing, so a search that finds nothing on disk does not start over at the
  // packs. Without a file system the list stays empty.
  search->mOnDisk = true;
  search->mDiskIndex = 0;
  if (platform::FileSystem* files = Files()) search->mDiskEntries = files->List(search->mPattern);
  return NextDiskEntry(search, data);
}

bool PakInterface::NextDiskEntry(PakSearch* search, PakFindData* data) {
  if (search->mDiskIndex >= search->mDiskEntries.size()) return false;
  FillFindData(search->mDiskEntries[search->mDiskIndex++], data);
  return true;
}

// --- client functions ------------------------------------------------------------------

PakInterface* CurrentPakInterface() {
  // The null result is what sends the Pak functions below to plain stdio.
  if (!platform::HasCurrent()) return nullptr;
  return &platform::Current().AttachedOrMade<PakInterface>([] { return std::make_unique<PakInterface>(); });
}

PakInterfaceBase* GetPakInterface() { return CurrentPakInterface(); }

// Without an interface the handle always wraps a FILE. A handle to a pack entry has none, so it
// must be used and closed while a platform is current.
PakFileHandle* PakOpen(const char* name, const char* mode) {
  if (PakInterfaceBase* pak = GetPakInterface()) return pak->FOpen(name, mode);
  std::FILE* file = Kiln::OpenDiskFile(name, mode);
  if (file == nullptr) return nullptr;
  auto* handle = new PakFileHandle;
  handle->mFile = file;
  return handle;
}

int PakClose(PakFileHandle* handle) {
  if (PakInterfaceBase* pak = GetPakInterface()) return pak->FClose(handle);
  if (handle == nullptr) return -1;
  std::fclose(handle->mFile);
  delete handle;
  return 0;
}

int PakSeek(PakFileHandle* handle, long offset, int origin) {
  if (PakInterfaceBase* pak = GetPakInterface()) return pak->FSeek(handle, offset, origin);
  return std::fseek(handle->mFile, offset, origin);
}

int PakTell(PakFileHandle* handle) {
  if (PakInterfaceBase* pak = GetPakInterface()) return pak->FTell(handle);
  return int(std::ftell(handle->mFile));
}

int PakRead(void* buffer, int elementSize, int count, PakFileHandle* handle) {
  if (PakInterfaceBase* pak = GetPakInterface()) return pak->FRead(buffer, elementSize, count, handle);
  // The same guard as in FRead: a negative int turned into size_t would ask for a huge read.
  if (elementSize <= 0 || count <= 0) return 0;
  return int(std::fread(buffer, size_t(elementSize), size_t(count), handle->mFile));
}

int PakGetChar(PakFileHandle* handle) {
  if (PakInterfaceBase* pak = GetPakInterface()) return pak->FGetC(handle);
  return std::fgetc(handle->mFile);
}

int PakUngetChar(int c, PakFileHandle* handle) {
  if (PakInterfaceBase* pak = GetPakInterface()) return pak->UnGetC(c, handle);
  return std::ungetc(c, handle->mFile);
}

int PakEof(PakFileHandle* handle) {
  if (PakInterfaceBase* pak = GetPakInterface()) return pak->FEof(handle);
  return std::feof(handle->mFile);
}

// --- the pack as a byte source --------------------------------------------------------

namespace Kiln {

namespace {

// Owns its handle and closes it when destroyed, so the handle must not be closed elsewhere.
class FileSource : public ByteSource {
 public:
  explicit FileSource(PakFileHandle* handle) : mHandle(handle) {}
  ~FileSource() override { PakClose(mHandle); }

  int Read(void* buffer, int count) override {
    // With elements of one byte the result is the number of bytes read, smaller than count at the
    // end of the file.
    return count <= 0 ? 0 : std::max(0, PakRead(buffer, 1, count, mHandle));
  }
  bool Seek(int64_t pos) override {
    // Positions travel as long and int further down, so larger ones are refused here. For a pack
    // entry a position past its end still succeeds and stops at the end.
    if (pos < 0 || pos > 0x7FFFFFFF) return false;
    return PakSeek(mHandle, long(pos), SEEK_SET) == 0;
  }
  int64_t Tell() override { return PakTell(mHandle); }
  int64_t Size() override {
    // Measured once by going to the end and back, then kept. The position is restored, so a
    // decoder may ask in the middle of reading.
    if (mSize < 0) {
      int here = PakTell(mHandle);
      PakSeek(mHandle, 0, SEEK_END);
      mSize = std::max(0, PakTell(mHandle));
      PakSeek(mHandle, here, SEEK_SET);
    }
    return mSize;
  }

 private:
  PakFileHandle* mHandle;
  int64_t mSize = -1;
};

}  // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& fileName) {
  PakFileHandle* handle = PakOpen(fileName.c_str(), "rb");
  if (handle == nullptr) return nullptr;
  return std::make_unique<FileSource>(handle);
}

}  // namespace Kiln
