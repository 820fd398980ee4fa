// WAV reader: whole reads (with a chunk visitor), streaming reads, and what it
// returns played through the mixer.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SoundFiles.h"
#include "platform/headless/NullSoundDevice.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(bytes);
  // The visitor answers false just for a chunk whose id starts with 'x' and whose body has an odd
  // length, so the input decides which answer the reader gets.
  const auto pcm = ReadWav(*source, &error, [](const char* id, const std::vector<uint8_t>& body) {
    return id[0] != 'x' || body.size() % 2 == 0;
  });
  if (pcm && pcm->bytes.size() >= kBufferBytesMin) {
    NullSoundDevice device;
    std::unique_ptr<SoundBuffer> buffer;
    if (device.CreateBuffer(pcm->format, static_cast<uint32_t>(pcm->bytes.size()), &buffer) == kOk) {
      void* p1 = nullptr;
      uint32_t n1 = 0;
      // The lock starts at 0 and spans the whole buffer, so no part wraps round and the second
      // pointer and length can be null.
      if (buffer->Lock(0, static_cast<uint32_t>(pcm->bytes.size()), &p1, &n1, nullptr, nullptr) == kOk) {
        std::copy(pcm->bytes.begin(), pcm->bytes.end(), static_cast<uint8_t*>(p1));
        buffer->Unlock();
      }
      buffer->SetFrequency(static_cast<uint32_t>(pcm->format.rate) * 2 <= kFrequencyMax
                               ? static_cast<uint32_t>(pcm->format.rate) * 2
                               : kFrequencyMax);
      buffer->Play(true);
      int16_t out[512];
      device.Mix(out, 256);
    }
  }

  auto stream = OpenWavStream(Kiln::MakeMemorySource(bytes));
  if (stream) {
    int16_t out[512];
    // Ends at the first read that gives nothing, or after 16 reads, so a long stream cannot
    // stretch the run.
    for (int i = 0; i < 16 && stream->Read(out, 256) > 0; ++i) {}
    // The position is a third of the input's byte count, not of the stream's length: 300 bytes
    // give 100.
    stream->Seek(size / 3);
    stream->Read(out, 256);
  }
  return 0;
}
