#pragma once
// A byte source with its position and size tracked, for the sound readers: every
// read is bounded by what the file really has left.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/SoundFiles.h"

namespace platform {

class ByteCursor {
 public:
  // Starts at offset 0. Valid() is false when the source cannot tell its size or seek.
  explicit ByteCursor(ByteSource& source);

  bool Valid() const { return mValid; }
  int64_t Size() const { return mSize; }
  int64_t Position() const { return mPosition; }
  int64_t Remaining() const { return mSize - mPosition; }

  bool Seek(int64_t offset);
  // Reads up to `bytes`, less at the end or on a read error; negative when not Valid().
  int64_t ReadSome(void* dst, int64_t bytes);
  // All of `bytes` or false (and nothing promised about dst).
  bool ReadExact(void* dst, int64_t bytes);

 private:
  ByteSource& mSource;
  int64_t mSize = -1;
  int64_t mPosition = 0;
  bool mValid = false;
};

// Sets *error (when given) and returns an empty optional, for one-line failures.
inline std::nullopt_t FailWith(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

// The same for functions that answer with a bool.
inline bool Refuse(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// A decoder together with the byte source it reads: what a stream handed out to
// the music engine owns. Decoder needs Open(error), Format(), Read(out, frames)
// and Seek(frame), and is built over a ByteSource&.
template <typename Decoder>
class OwningPcmStream : public PcmStream {
 public:
  explicit OwningPcmStream(ByteSourcePtr source) : mSource(std::move(source)), mDecoder(*mSource) {}
  PcmFormat Format() const override { return mDecoder.Format(); }
  int Read(int16_t* out, int frames) override { return mDecoder.Read(out, frames); }
  bool Seek(uint64_t frame) override { return mDecoder.Seek(frame); }

  static std::unique_ptr<PcmStream> Open(ByteSourcePtr source, std::string* error) {
    if (!source) {
      Refuse(error, "no file");
      return nullptr;
    }
    auto stream = std::make_unique<OwningPcmStream>(std::move(source));
    if (!stream->mDecoder.Open(error)) return nullptr;
    return stream;
  }

 private:
  ByteSourcePtr mSource;  // declared first: the decoder holds a reference to it
  Decoder mDecoder;
};

}  // namespace platform
