#pragma once
// Where a reader's bytes come from: a file opened through the file layer (see
// OpenFileSource), a block of memory, or whatever else implements it. Every parser
// and decoder of the program, the platform's sound readers among them, reads
// through this one interface, so the same code serves files, packs and memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiln {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to count bytes; fewer only at the end or on a read error. Never negative.
  virtual int Read(void* buffer, int count) = 0;
  // Moves to a position from the start, clamped to the data; false when it cannot.
  virtual bool Seek(int64_t pos) = 0;
  virtual int64_t Tell() = 0;
  // Negative when the source cannot tell.
  virtual int64_t Size() = 0;
};

// Borrows the bytes; they must outlive the source.
std::unique_ptr<ByteSource> MakeMemorySource(const void* data, size_t size);
// Owns the bytes.
std::unique_ptr<ByteSource> MakeMemorySource(std::vector<uint8_t> bytes);

// Reads a whole source from its start, refusing one larger than maxBytes; the
// reason in *error (when given) on failure.
std::optional<std::vector<uint8_t>> ReadAllBytes(ByteSource& source, int64_t maxBytes, std::string* error = nullptr);

}  // namespace Kiln
