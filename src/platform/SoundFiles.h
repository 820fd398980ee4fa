#pragma once
// Reading sound files into PCM: our own WAV and AU readers, Ogg Vorbis through the
// integer decoder, MP3 through libmpg123. Files come through a caller-given byte
// source, so the caller decides where they live (the resource pack, the disk).
// Every reader distrusts its input: lengths are checked against the file before
// anything is allocated, and failures come back with a message saying why.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Sound.h"

namespace platform {

// Largest PCM a reader produces and largest file read whole: the sound buffer's limit.
constexpr uint32_t kMaxPcmBytes = kBufferBytesMax;
constexpr int64_t kMaxSoundFileBytes = kBufferBytesMax;

// A file as a set of callbacks. Move-only: whoever holds it last closes it.
struct ByteSource {
  // Bytes read into dst (at most `bytes`); 0 at the end, negative on error.
  std::function<int64_t(void* dst, int64_t bytes)> read;
  // To an absolute offset; false when that is not possible.
  std::function<bool(int64_t offset)> seek;
  // Total bytes; negative when unknown.
  std::function<int64_t()> size;
  std::function<void()> close;

  ByteSource() = default;
  ByteSource(std::function<int64_t(void*, int64_t)> readFn, std::function<bool(int64_t)> seekFn,
             std::function<int64_t()> sizeFn, std::function<void()> closeFn = {});
  ByteSource(ByteSource&& other) noexcept;
  ByteSource& operator=(ByteSource&& other) noexcept;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  ~ByteSource();

  explicit operator bool() const { return static_cast<bool>(read); }
  // Calls close once; later calls do nothing.
  void Close();
};

// A source over bytes in memory.
ByteSource MemoryByteSource(std::vector<uint8_t> bytes);
// A source over an open stdio file, closed with fclose. Null file: an empty source.
ByteSource StdioByteSource(std::FILE* file);

// Reads a whole source, refusing one larger than maxBytes.
std::optional<std::vector<uint8_t>> ReadAllBytes(ByteSource& source, int64_t maxBytes,
                                                 std::string* error = nullptr);

struct PcmData {
  PcmFormat format;
  std::vector<uint8_t> bytes;   // 8-bit unsigned or 16-bit signed little-endian frames
};

// WAV files: RIFF "WAVE" with a PCM "fmt " chunk (8/16-bit, 1/2 channels) and a
// "data" chunk. A file without "fmt " reads as 16-bit mono 22050 Hz. A "xor " chunk
// gives a key every data byte is XORed with (the sound cache scrambles its copies).
// Any other chunk goes to the visitor when one is given; returning false refuses the
// file (a cache whose source has changed, for one).
using WavChunkVisitor = std::function<bool(const char id[4], const std::vector<uint8_t>& body)>;
std::optional<PcmData> ReadWav(ByteSource& source, std::string* error = nullptr,
                               const WavChunkVisitor& visitor = {});

// AU files: ".snd", big-endian header; 8-bit mu-law (to 16-bit) or 8-bit linear.
std::optional<PcmData> ReadAu(ByteSource& source, std::string* error = nullptr);
// One mu-law byte as a 16-bit sample, with the sound manager's own table.
int16_t MuLawSample(uint8_t byte);

// Ogg Vorbis and MP3, decoded whole to 16-bit.
std::optional<PcmData> DecodeOgg(ByteSource& source, std::string* error = nullptr);
std::optional<PcmData> DecodeMp3(ByteSource& source, std::string* error = nullptr);

// Any of the above, told apart by the first bytes ("RIFF", "OggS", ".snd"; else MP3).
std::optional<PcmData> DecodeSoundFile(ByteSource& source, std::string* error = nullptr);

// A file decoded while it plays: 16-bit frames on demand, with seeking.
class PcmStream {
 public:
  virtual ~PcmStream() = default;
  virtual PcmFormat Format() const = 0;   // bits is always 16
  // Up to `frames` interleaved frames into out; 0 at the end (or on a damaged file).
  virtual int Read(int16_t* out, int frames) = 0;
  virtual bool Seek(uint64_t frame) = 0;
};

std::unique_ptr<PcmStream> OpenWavStream(ByteSource source, std::string* error = nullptr);
std::unique_ptr<PcmStream> OpenOggStream(ByteSource source, std::string* error = nullptr);
std::unique_ptr<PcmStream> OpenMp3Stream(ByteSource source, std::string* error = nullptr);
// Chosen by the first bytes, as DecodeSoundFile does (AU files are not streamed).
std::unique_ptr<PcmStream> OpenPcmStream(ByteSource source, std::string* error = nullptr);

}  // namespace platform
