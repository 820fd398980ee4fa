/*
 * Translates between the scrambled bytes of a pack and a list of directory entries, in both
 * directions. ReadPakDirectory walks the records through PakCursor, which unmasks as it reads, and
 * checks them before it hands out positions. EncodePakHeader writes the same records in plain form
 * and scrambles them at the end; BuildPak appends the file data in entry order. Start positions
 * are not stored: both sides derive them by adding up sizes, so the order of entries must match
 * the order of the data. Failures return false with a text in error.
 */
#include "files/PakFormat.h"

#include <map>

#include "base/Common.h"

namespace Kiln {

namespace {

// Reads plain values from the scrambled pack, never past its end.
class PakCursor {
 public:
  PakCursor(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

  size_t Pos() const { return mPos; }
  size_t Left() const { return mSize - mPos; }

  // All or nothing: a count beyond the end copies nothing and leaves the position alone, so mPos
  // never passes mSize and Left cannot wrap.
  bool ReadBytes(void* out, size_t count) {
    if (count > Left()) return false;
    auto* dst = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i) dst[i] = mData[mPos + i] ^ kPakScrambleKey;
    mPos += count;
    return true;
  }
  bool ReadU8(uint8_t* v) { return ReadBytes(v, 1); }
  bool ReadU32(uint32_t* v) {
    uint8_t b[4];
    if (!ReadBytes(b, 4)) return false;
    *v = b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
    return true;
  }
  bool ReadU64(uint64_t* v) {
    uint32_t lo, hi;
    if (!ReadU32(&lo) || !ReadU32(&hi)) return false;
    *v = lo | (uint64_t(hi) << 32);
    return true;
  }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPos = 0;
};

void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

void ScramblePakBytes(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) bytes[i] ^= kPakScrambleKey;
}

// "gfx//Cat.png" and "GFX\cat.PNG" both give "GFX\CAT.PNG". Only ASCII letters are folded; other
// bytes stay as they are.
std::string PakNameKey(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (char c : name) {
    if (c == '/' || c == '\\') {
      if (key.empty() || key.back() != '\\') key.push_back('\\');
    } else {
      key.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    }
  }
  return key;
}

// The entries may be used only after a true result.
bool ReadPakDirectory(const uint8_t* pack, size_t packSize, std::vector<PakDirEntry>* entries, std::string* error) {
  entries->clear();
  // This limit comes first because the 32-bit positions computed below rely on it.
  if (packSize > kPakMaxSize) {
    *error = StrFormat("the pack is larger than %u bytes", unsigned(kPakMaxSize));
    return false;
  }
  PakCursor in(pack, packSize);
  uint32_t magic = 0, version = 0;
  if (!in.ReadU32(&magic) || magic != kPakMagic) {
    *error = "not a resource pack (wrong magic number)";
    return false;
  }
  if (!in.ReadU32(&version)) {
    *error = "the pack is cut short before its version";
    return false;
  }
  if (version != kPakVersion) {
    *error = StrFormat("unsupported pack version %u", unsigned(version));
    return false;
  }
  // Sizes are summed before the data area's start is known; checked once it is.
  uint64_t running = 0;
  for (;;) {
    uint8_t flags = 0;
    if (!in.ReadU8(&flags)) {
      *error = StrFormat("the directory has no end mark (entry %zu)", entries->size());
      return false;
    }
    // Only this bit is looked at; the end mark has no name, size or time after it.
    if (flags & kPakEndFlag) break;
    PakDirEntry entry;
    uint8_t nameLength = 0;
    // Having checked the length here, the ReadBytes for the name cannot fail, so its result is not
    // tested.
    if (!in.ReadU8(&nameLength) || nameLength > in.Left()) {
      *error = StrFormat("directory entry %zu is cut off in its name", entries->size());
      return false;
    }
    entry.mName.resize(nameLength);
    in.ReadBytes(entry.mName.data(), nameLength);
    if (!in.ReadU32(&entry.mSize) || !in.ReadU64(&entry.mFileTime)) {
      *error = StrFormat("directory entry %zu (%s) is cut off", entries->size(), entry.mName.c_str());
      return false;
    }
    // Keeping the sum within packSize at each step means it neither overflows nor loses bits when
    // narrowed to mStartPos.
    if (entry.mSize > packSize || running + entry.mSize > packSize) {
      *error =
          StrFormat("directory entry %zu (%s) runs past the end of the pack", entries->size(), entry.mName.c_str());
      return false;
    }
    entry.mStartPos = uint32_t(running);
    running += entry.mSize;
    entries->push_back(std::move(entry));
  }
  const size_t dataStart = in.Pos();
  if (running > packSize - dataStart) {
    *error = StrFormat("the files of the directory need %llu bytes, the pack holds %zu after its directory",
                       static_cast<unsigned long long>(running), packSize - dataStart);
    // Name the first entry that does not fit.
    for (const PakDirEntry& e : *entries) {
      // mStartPos still counts from the start of the data area here, so it is compared with that
      // area's size.
      if (uint64_t(e.mStartPos) + e.mSize > packSize - dataStart) {
        *error = StrFormat("directory entry %s runs past the end of the pack", e.mName.c_str());
        break;
      }
    }
    entries->clear();
    return false;
  }
  // Lookups ignore letter case and take '/' for '\\': of two names that differ
  // only so, one could never be read, and which one wins would depend on the
  // order of the directory. A name with nothing in it names no file.
  std::map<std::string, const PakDirEntry*> folded;
  for (const PakDirEntry& e : *entries) {
    const std::string key = PakNameKey(e.mName);
    if (key.empty() || key == "\\") {
      *error = StrFormat("directory entry %zu has no name", static_cast<size_t>(&e - entries->data()));
      entries->clear();
      return false;
    }
    // The map points into entries, so the vector must not change during this loop, and the
    // messages have to be built before entries is cleared.
    auto [it, fresh] = folded.emplace(key, &e);
    if (!fresh) {
      *error = it->second->mName == e.mName
                   ? StrFormat("directory entry %s is there twice", e.mName.c_str())
                   : StrFormat("directory entries %s and %s differ only in letter case or separators",
                               it->second->mName.c_str(), e.mName.c_str());
      entries->clear();
      return false;
    }
  }
  // Last step, since the checks above need the relative positions. The sums stay within packSize,
  // so they fit.
  for (PakDirEntry& e : *entries) e.mStartPos += uint32_t(dataStart);
  return true;
}

// For two files "a" and "b" of 10 and 20 bytes the header takes 8 bytes, two records of 15 and the
// end flag, 39 in all, so their data starts at 39 and 49.
bool EncodePakHeader(std::vector<PakDirEntry>* entries, std::string* header, std::string* error) {
  std::string out;
  PutU32(&out, kPakMagic);
  PutU32(&out, kPakVersion);
  uint64_t dataSize = 0;
  for (const PakDirEntry& e : *entries) {
    // The length is stored in one byte, and a name with no bytes could not be looked up.
    if (e.mName.empty() || e.mName.size() > kPakMaxNameLength) {
      *error =
          StrFormat("cannot store the name \"%s\": a name holds 1 to %zu bytes", e.mName.c_str(), kPakMaxNameLength);
      return false;
    }
    out.push_back(0);
    out.push_back(char(e.mName.size()));
    out += e.mName;
    PutU32(&out, e.mSize);
    PutU32(&out, uint32_t(e.mFileTime));
    PutU32(&out, uint32_t(e.mFileTime >> 32));
    dataSize += e.mSize;
  }
  out.push_back(char(kPakEndFlag));
  // Tested on 64-bit sums before the positions below are narrowed to 32 bits.
  if (out.size() + dataSize > kPakMaxSize) {
    *error =
        StrFormat("the pack would hold %llu bytes; at most %llu fit",
                  static_cast<unsigned long long>(out.size() + dataSize), static_cast<unsigned long long>(kPakMaxSize));
    return false;
  }
  uint32_t pos = uint32_t(out.size());
  for (PakDirEntry& e : *entries) {
    e.mStartPos = pos;
    pos += e.mSize;
  }
  // Scrambling waits until all fields are in place; appending plain bytes afterwards would mix
  // both forms.
  ScramblePakBytes(reinterpret_cast<uint8_t*>(out.data()), out.size());
  *header = std::move(out);
  return true;
}

bool BuildPak(const std::vector<PakSourceFile>& files, std::string* pack, std::string* error) {
  std::vector<PakDirEntry> entries;
  for (const PakSourceFile& f : files) {
    // The size must be known to fit before it is cut to 32 bits for the entry.
    if (f.mData.size() > kPakMaxSize) {
      *error = StrFormat("%s is too large for a pack", f.mName.c_str());
      return false;
    }
    entries.push_back({f.mName, f.mFileTime, uint32_t(f.mData.size()), 0});
  }
  std::string out;
  if (!EncodePakHeader(&entries, &out, error)) return false;
  for (const PakSourceFile& f : files) {
    size_t at = out.size();
    out += f.mData;
    // Only the bytes just added are scrambled. The header already is, and a second pass over it
    // would turn it back to plain.
    ScramblePakBytes(reinterpret_cast<uint8_t*>(out.data()) + at, f.mData.size());
  }
  *pack = std::move(out);
  return true;
}

}  // namespace Kiln
