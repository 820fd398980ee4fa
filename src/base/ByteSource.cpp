/*
 * Serves a block of memory through the ByteSource interface and drains any such source into one
 * byte vector. A memory source keeps a position that Read advances and Seek sets, over bytes the
 * caller keeps alive or over a vector it owns. ReadAllBytes uses only Size, Seek and Read, and
 * reports failure as an empty optional plus a message where one is wanted.
 */
#include "base/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Kiln {

namespace {

class MemorySource : public ByteSource {
 public:
  MemorySource(const void* data, size_t size) : mData(static_cast<const uint8_t*>(data)), mSize(size) {}

  int Read(void* buffer, int count) override {
    if (count <= 0) return 0;
    // mPos never exceeds mSize, so the subtraction cannot wrap: with 10 bytes and mPos 8, a
    // request for 4 gives 2, and the next one 0.
    size_t n = std::min(size_t(count), mSize - mPos);
    if (n) std::memcpy(buffer, mData + mPos, n);
    mPos += n;
    return int(n);
  }
  bool Seek(int64_t pos) override {
    if (pos < 0) return false;
    // The clamp keeps mPos within mSize, which the subtraction in Read relies on.
    mPos = std::min<uint64_t>(uint64_t(pos), mSize);
    return true;
  }
  int64_t Tell() override { return int64_t(mPos); }
  int64_t Size() override { return int64_t(mSize); }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPos = 0;
};

// The bytes live in the source itself; moving the vector keeps its buffer, so
// the borrowed view stays valid.
class OwnedMemorySource : public MemorySource {
 public:
  // The base is built first and takes data() while bytes still holds the buffer; only then does
  // mBytes take it over.
  explicit OwnedMemorySource(std::vector<uint8_t>&& bytes)
      : MemorySource(bytes.data(), bytes.size()), mBytes(std::move(bytes)) {}

 private:
  std::vector<uint8_t> mBytes;
};

std::nullopt_t Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

}  // namespace

std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t size) {
  return std::make_unique<MemorySource>(data, size);
}

std::unique_ptr<ByteSource> MakeMemorySource(std::vector<uint8_t> bytes) {
  return std::make_unique<OwnedMemorySource>(std::move(bytes));
}

std::optional<std::vector<uint8_t>> ReadAllBytes(ByteSource& source, int64_t maxBytes, std::string* error) {
  const int64_t size = source.Size();
  if (size > maxBytes) {
    return Fail(error, "file of " + std::to_string(size) + " bytes is larger than the " + std::to_string(maxBytes) +
                           " allowed");
  }
  if (!source.Seek(0)) return Fail(error, "cannot seek to the start");
  std::vector<uint8_t> bytes;
  try {
    // A known size is read in one piece; an unknown one grows as data really arrives.
    if (size >= 0) bytes.reserve(static_cast<size_t>(size));
    uint8_t chunk[64 * 1024];
    for (;;) {
      const int got = source.Read(chunk, int(sizeof chunk));
      if (got <= 0) break;
      // Checked before the insert, so a source whose Size was negative or too low still cannot
      // grow the result past maxBytes.
      if (static_cast<int64_t>(bytes.size()) + got > maxBytes) {
        return Fail(error, "file is larger than the " + std::to_string(maxBytes) + " bytes allowed");
      }
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
  } catch (const std::bad_alloc&) {
    return Fail(error, "out of memory");
  }
  return bytes;
}

}  // namespace Kiln
