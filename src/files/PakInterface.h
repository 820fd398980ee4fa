#pragma once
// The file layer: every data file of the program is read through it. Reads are
// served from resource packs (one mapped, scrambled file holding many) before the
// disk, so callers never learn which of the two answered them. The interface is
// shaped after the C runtime's stream functions plus a directory search.
#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/ByteSource.h"
#include "platform/FileSystem.h"

// One mapped pack file.
struct PakArchive {
  std::string mFileName;
  std::unique_ptr<platform::MappedFile> mMapping;
  const uint8_t* mData = nullptr;  // start of the read-only view of the whole file
  int64_t mSize = 0;
};

// One file inside a pack.
struct PakEntry {
  // Shared with open handles, so a pack added again can replace its mapping while
  // files of the old one are still being read.
  std::shared_ptr<const PakArchive> mArchive;
  std::string mName;       // as stored in the directory, case kept
  uint64_t mFileTime = 0;  // Win32 FILETIME from the directory
  int64_t mStartPos = 0;   // offset of the first byte from the start of the pack
  int64_t mSize = 0;
};

// An open file: a pack entry, or a disk stream (mFile set).
struct PakFileHandle {
  std::shared_ptr<const PakArchive> mArchive;  // keeps the pack's view alive while open
  const uint8_t* mData = nullptr;              // the entry's first (scrambled) byte
  int64_t mPos = 0;                            // 0 <= mPos <= mSize
  int64_t mSize = 0;
  std::FILE* mFile = nullptr;  // disk files only

  bool IsPackEntry() const { return mFile == nullptr; }
};

// What a directory search reports for one match.
constexpr uint32_t kPakAttributeDirectory = 0x10;
struct PakFindData {
  uint32_t mAttributes = 0;
  std::string mFileName;  // without its folder
  uint64_t mFileSize = 0;
  uint64_t mCreationTime = 0;  // Win32 FILETIME values
  uint64_t mLastAccessTime = 0;
  uint64_t mLastWriteTime = 0;
};

// A running directory search: pack entries in key order, then the disk.
struct PakSearch {
  bool mOnDisk = false;
  std::vector<platform::DirEntry> mDiskEntries;
  size_t mDiskIndex = 0;
  std::string mLastKey;  // key of the last pack entry returned; empty before the first
  std::string mPattern;  // the normalised pattern
};

class PakInterfaceBase {
 public:
  virtual PakFileHandle* FOpen(const char* name, const char* mode) = 0;
  virtual int FClose(PakFileHandle* handle) = 0;
  virtual int FSeek(PakFileHandle* handle, long offset, int origin) = 0;
  virtual int FTell(PakFileHandle* handle) = 0;
  virtual int FRead(void* buffer, int elementSize, int count, PakFileHandle* handle) = 0;
  virtual int FGetC(PakFileHandle* handle) = 0;
  virtual int UnGetC(int c, PakFileHandle* handle) = 0;
  virtual char16_t* FGetSW(char16_t* buffer, int length, PakFileHandle* handle) = 0;
  virtual char* FGetS(char* buffer, int length, PakFileHandle* handle) = 0;
  virtual int FEof(PakFileHandle* handle) = 0;
  // Null when nothing matches (the end of a search is FindNextFile returning false).
  virtual PakSearch* FindFirstFile(const char* pattern, PakFindData* data) = 0;
  virtual bool FindNextFile(PakSearch* search, PakFindData* data) = 0;
  virtual bool FindClose(PakSearch* search) = 0;

 protected:
  ~PakInterfaceBase() = default;  // owned as the concrete layer, never through this
};

class PakInterface : public PakInterfaceBase {
 public:
  PakInterface();
  PakInterface(const PakInterface&) = delete;
  PakInterface& operator=(const PakInterface&) = delete;
  virtual ~PakInterface();

  // Maps a pack and enters its files. A pack whose directory does not fit the
  // file is refused as a whole (GetErrorText says why) and the disk still serves.
  bool AddPakFile(const std::string& fileName);
  std::string GetErrorText() const { return mErrorText; }

  PakFileHandle* FOpen(const char* name, const char* mode) override;
  int FClose(PakFileHandle* handle) override;
  int FSeek(PakFileHandle* handle, long offset, int origin) override;
  int FTell(PakFileHandle* handle) override;
  int FRead(void* buffer, int elementSize, int count, PakFileHandle* handle) override;
  int FGetC(PakFileHandle* handle) override;
  int UnGetC(int c, PakFileHandle* handle) override;
  char16_t* FGetSW(char16_t* buffer, int length, PakFileHandle* handle) override;
  char* FGetS(char* buffer, int length, PakFileHandle* handle) override;
  int FEof(PakFileHandle* handle) override;
  PakSearch* FindFirstFile(const char* pattern, PakFindData* data) override;
  bool FindNextFile(PakSearch* search, PakFindData* data) override;
  bool FindClose(PakSearch* search) override;

  // A path as a pack key: upper case, backslashes, runs of separators collapsed,
  // ".." components resolved, the working folder stripped from an absolute path.
  std::string NormalizePath(const std::string& path);

  std::list<std::shared_ptr<PakArchive>> mPakCollection;
  std::map<std::string, PakEntry> mPakRecordMap;

 private:
  bool MatchPakEntry(PakSearch* search, PakFindData* data);
  bool StartDiskSearch(PakSearch* search, PakFindData* data);
  bool NextDiskEntry(PakSearch* search, PakFindData* data);

  std::string mErrorText;
};

// The current platform bundle's file layer: made at its first use and gone with
// the bundle, so that each bundle (a test's, a tool's) starts with no packs.
// Null while no bundle is current.
PakInterface* CurrentPakInterface();

// Client functions: every reader of data files uses these. They go to the current
// bundle's file layer, or straight to the disk when there is none.
PakInterfaceBase* GetPakInterface();
PakFileHandle* PakOpen(const char* name, const char* mode);
int PakClose(PakFileHandle* handle);
int PakSeek(PakFileHandle* handle, long offset, int origin);
int PakTell(PakFileHandle* handle);
int PakRead(void* buffer, int elementSize, int count, PakFileHandle* handle);
int PakGetChar(PakFileHandle* handle);
int PakUngetChar(int c, PakFileHandle* handle);
int PakEof(PakFileHandle* handle);

namespace Kiln {

// A file as a byte source, opened "rb" like PakOpen: from a pack that holds it,
// else from the disk. Null when neither has it.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& fileName);

}  // namespace Kiln
