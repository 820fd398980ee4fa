#pragma once
// A byte source with its position and size tracked, for the sound readers: every
// read is bounded by what the file really has left.
#include <cstdint>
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
  // Reads up to `bytes`, less at the end; negative on a read error.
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

}  // namespace platform
