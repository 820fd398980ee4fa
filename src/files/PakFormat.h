#pragma once
// The resource pack's file format, shared by the file layer that reads packs and
// the tool that makes them. Every byte of a pack, header and directory included,
// is stored XORed with one key byte. Plain layout (numbers little-endian):
//   magic (4), version (4), directory records, end flag, file data back to back.
// A directory record is: flags (bit 7 clear), name length (1), name, size (4),
// FILETIME (8). The end flag is a flags byte with bit 7 set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kiln {

constexpr uint32_t kPakMagic = 0xBAC04AC0;
constexpr uint32_t kPakVersion = 0;
constexpr uint8_t kPakScrambleKey = 0x6D;
constexpr uint8_t kPakEndFlag = 0x80;
constexpr size_t kPakMaxNameLength = 255;
// Offsets into a pack are ints in the file layer; larger packs are refused.
constexpr uint64_t kPakMaxSize = 0x7FFFFFFF;

// One file of a pack as its directory describes it.
struct PakDirEntry {
  std::string mName;       // as stored, case kept
  uint64_t mFileTime = 0;  // Win32 FILETIME: 100 ns units since 1601
  uint32_t mSize = 0;
  uint32_t mStartPos = 0;  // offset of the first byte from the start of the pack
};

// XORs bytes with the scramble key (the same call scrambles and descrambles).
void ScramblePakBytes(uint8_t* bytes, size_t count);

// A name as lookups tell names apart: letter case folded, '/' taken for '\',
// a run of separators as one. No two entries of a pack may share one.
std::string PakNameKey(std::string_view name);

// Reads and checks the directory of a whole pack held in memory (still scrambled).
// Every record must lie inside the file and every file's data must lie inside the
// data area; a pack failing any check is refused as a whole. On success the
// entries carry their absolute start positions.
bool ReadPakDirectory(const uint8_t* pack, size_t packSize, std::vector<PakDirEntry>* entries, std::string* error);

// The scrambled header and directory for files that will follow in this order;
// their start positions are filled in. False (with error) for a name that cannot
// be stored or a pack that would grow too large.
bool EncodePakHeader(std::vector<PakDirEntry>* entries, std::string* header, std::string* error);

// A whole pack in memory: header, directory and the scrambled data of each file.
struct PakSourceFile {
  std::string mName;
  uint64_t mFileTime = 0;
  std::string mData;
};
bool BuildPak(const std::vector<PakSourceFile>& files, std::string* pack, std::string* error);

}  // namespace Kiln
