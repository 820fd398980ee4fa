// Ogg Vorbis: whole decoding and the streaming decoder with a seek.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SoundFiles.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  ByteSource source = MemoryByteSource(bytes);
  DecodeOgg(source, &error);
  auto stream = OpenOggStream(MemoryByteSource(bytes));
  if (stream) {
    int16_t out[1024];
    for (int i = 0; i < 8 && stream->Read(out, 512) > 0; ++i) {
    }
    stream->Seek(100);
    stream->Read(out, 512);
  }
  return 0;
}
