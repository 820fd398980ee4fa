// Hostile packs: the directory reader must refuse or describe only bytes inside the
// file, and every entry it accepts must read within it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/PakFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Kiln::PakDirEntry> entries;
  std::string error;
  if (!Kiln::ReadPakDirectory(data, size, &entries, &error)) return 0;
  unsigned sum = 0;
  for (const Kiln::PakDirEntry& e : entries) {
    if (uint64_t(e.mStartPos) + e.mSize > size) __builtin_trap();
    for (uint32_t i = 0; i < e.mSize; ++i) sum += data[e.mStartPos + i] ^ Kiln::kPakScrambleKey;
  }
  return int(sum & 0);
}
