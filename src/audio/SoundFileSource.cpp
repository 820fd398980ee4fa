/*
 * Wraps one open file handle in four callbacks: read, seek, size and close. They share the handle
 * and its position, so a read continues where the last read or seek ended.
 */
#include "audio/SoundFileSource.h"

#include <cstdio>

#include "files/PakInterface.h"

namespace Kiln {

platform::ByteSource OpenSoundFile(const std::string& fileName) {
  PakFileHandle* handle = PakOpen(fileName.c_str(), "rb");
  if (handle == nullptr) return platform::ByteSource();
  return platform::ByteSource(
      [handle](void* dst, int64_t bytes) -> int64_t {
        if (bytes <= 0) return 0;
        // The file layer counts in ints.
        const int count = bytes > 0x40000000 ? 0x40000000 : static_cast<int>(bytes);
        const int got = PakRead(dst, 1, count, handle);
        // Any negative result becomes -1; 0 and short counts pass through unchanged.
        return got < 0 ? -1 : got;
      },
      [handle](int64_t offset) {
        return offset >= 0 && offset <= 0x7FFFFFFF &&
               PakSeek(handle, static_cast<long>(offset), SEEK_SET) == 0;
      },
      [handle]() -> int64_t {
        // The size is found by seeking to the end, then returning to the saved position for the
        // next read.
        const int here = PakTell(handle);
        if (here < 0 || PakSeek(handle, 0, SEEK_END) != 0) return -1;
        const int size = PakTell(handle);
        PakSeek(handle, here, SEEK_SET);
        return size;
      },
      [handle] { PakClose(handle); });
}

}  // namespace Kiln
