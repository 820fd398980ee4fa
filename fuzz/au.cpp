// AU reader, and the choice of reader by a file's first bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SoundFiles.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(bytes);
  const auto pcm = ReadAu(*source, &error);
  // A 16-bit sample takes two bytes, so an odd byte count would end in half a sample.
  if (pcm && pcm->format.bits == 16 && pcm->bytes.size() % 2 != 0) __builtin_trap();
  if (size >= 4 && bytes[0] == '.') {
    // ReadAu has already read from the first source, so the second decoder gets a new one over the
    // same bytes.
    std::unique_ptr<Kiln::ByteSource> again = Kiln::MakeMemorySource(bytes);
    DecodeSoundFile(*again, &error);
  }
  return 0;
}
