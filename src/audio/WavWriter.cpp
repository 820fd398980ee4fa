/*
 * Builds the start of a WAV file in memory and puts finished bytes on disk. PutHeader appends 36
 * bytes and stops before the data chunk, which the caller adds along with the sizes.
 */
#include "audio/WavWriter.h"

#include <cstdio>

#include "platform/Platform.h"

namespace Kiln::wav {

void PutHeader(std::vector<uint8_t>& out, uint32_t riffSize, const platform::PcmFormat& format) {
  PutId(out, "RIFF");
  PutU32(out, riffSize);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, static_cast<uint32_t>(format.channels));
  PutU32(out, static_cast<uint32_t>(format.rate));
  PutU32(out, static_cast<uint32_t>(format.BytesPerSecond()));
  PutU16(out, static_cast<uint32_t>(format.BlockAlign()));
  PutU16(out, static_cast<uint32_t>(format.bits));
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  platform::FileSystem* files = platform::Current().files.get();
  std::FILE* out = files->Open(path, "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Closing flushes buffered bytes, so a full disk may show only here. It also comes before the
  // delete because Windows normally refuses to delete an open file.
  const bool closed = std::fclose(out) == 0;
  // A cut-off copy would be read later as a shorter sound: better none at all.
  if (!written || !closed) {
    files->Delete(path);
    return false;
  }
  return true;
}

}  // namespace Kiln::wav
