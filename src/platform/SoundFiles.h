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

#include "base/ByteSource.h"
#include "platform/Sound.h"

namespace platform {

// Largest PCM a reader produces and largest file read whole: the sound buffer's limit.
constexpr uint32_t kMaxPcmBytes = kBufferBytesMax;
constexpr int64_t kMaxSoundFileBytes = kBufferBytesMax;

// The sound readers read through the program's one byte source; a reader that
// keeps its file (a stream) takes it over.
using Kiln::ByteSource;
using ByteSourcePtr = std::unique_ptr<Kiln::ByteSource>;

struct PcmData {
  PcmFormat format;
  std::vector<uint8_t> bytes;  // 8-bit unsigned or 16-bit signed little-endian frames
};

// WAV files: RIFF "WAVE" with a PCM "fmt " chunk (8/16-bit, 1/2 channels) and a
// "data" chunk. A file without "fmt " reads as 16-bit mono 22050 Hz. A "xor " chunk
// gives a key every data byte is XORed with (the sound cache scrambles its copies).
// Any other chunk goes to the visitor when one is given; returning false refuses the
// file (a cache whose source has changed, for one).
using WavChunkVisitor = std::function<bool(const char id[4], const std::vector<uint8_t>& body)>;
std::optional<PcmData> ReadWav(ByteSource& source, std::string* error = nullptr, const WavChunkVisitor& visitor = {});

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
  virtual PcmFormat Format() const = 0;  // bits is always 16
  // Up to `frames` interleaved frames into out; 0 at the end (or on a damaged file).
  virtual int Read(int16_t* out, int frames) = 0;
  virtual bool Seek(uint64_t frame) = 0;
};

std::unique_ptr<PcmStream> OpenWavStream(ByteSourcePtr source, std::string* error = nullptr);
std::unique_ptr<PcmStream> OpenOggStream(ByteSourcePtr source, std::string* error = nullptr);
std::unique_ptr<PcmStream> OpenMp3Stream(ByteSourcePtr source, std::string* error = nullptr);
// Chosen by the first bytes, as DecodeSoundFile does (AU files are not streamed).
std::unique_ptr<PcmStream> OpenPcmStream(ByteSourcePtr source, std::string* error = nullptr);

}  // namespace platform
