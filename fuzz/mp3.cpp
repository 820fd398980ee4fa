// MP3 decoding on any bytes: whole decoding and the streaming decoder with a seek
// must refuse or produce PCM within the sound buffer's limit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SoundFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(bytes);
  if (auto pcm = DecodeMp3(*source, &error); pcm && pcm->bytes.size() > kMaxPcmBytes) __builtin_trap();
  if (auto stream = OpenMp3Stream(Kiln::MakeMemorySource(bytes))) {
    int16_t out[1024];
    for (int i = 0; i < 8 && stream->Read(out, 512) > 0; ++i) {}
    stream->Seek(1000);
    stream->Read(out, 512);
  }
  return 0;
}
